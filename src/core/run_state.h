// The program-wide state of one run, owned by one object and passed to the
// operations that need several of its parts; what one area or one list holds
// lives with the area scan and the list writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "core/channels.h"
#include "core/error_policy.h"
#include "core/listing_options.h"
#include "core/warnings.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace tessarv::core {

// Eight characters "MM-DD-YY"; "??-??-??" for a missing date.
using ShortDate = std::string;
inline constexpr const char* kMissingDate = "??-??-??";

struct ListConfig {
  std::string allHeaderFile;
  std::string newHeaderFile;
  std::string areaHeaderTemplate;
  std::string counterOpen;
  std::string counterClose;
  std::int16_t newFileDays = 0;
  std::string controlDir;
};

struct AreaRecord {
  std::string directory;    // ends in "\"
  std::string description;  // underscores turned into blanks
};

// What a lookup found of a listed file; a file not found lists as 0 bytes
// with the missing date.
struct FileFacts {
  std::int64_t size = 0;
  ShortDate date = kMissingDate;
};

// The counts are single precision on purpose, as are RunCounters: from 2^24
// (16,777,216) on, adding 1 leaves the value as it is, so a count stops there.
// The lists and the screen have always shown these counts so.
struct AreaTotals {
  float fileCount = 0;
  float downloadCount = 0;
  std::int64_t byteCount = 0;
};

// Single precision on purpose: each counter stops counting at 2^24 (see
// AreaTotals).
struct RunCounters {
  float listedAll = 0;
  float listedNew = 0;
  float missingFiles = 0;
};

// What the command line asks of the run.
struct RunOptions {
  // No screen output at all; the report on standard error stays, without its
  // notices.
  bool quiet = false;
  // -q twice: the report leaves out the areas not available as well, for a
  // board that lists offline areas on purpose.
  bool quieter = false;
  // How FILES.BBS and FLSEARCH.CTL are read: the program's own dialect unless
  // --continuation, --tabs or --input-charset says otherwise.
  ListingOptions listing{};
};

// The services a run takes from its host.
struct Host {
  platform::FileSystem& files;
  platform::Clock& clock;
  console::TextScreen& screen;
};

struct Run {
  explicit Run(Host h, RunOptions o = {})
      : host(h), options(o), channels(h.files, policy), warnings(!o.quiet, &h.files) {
    channels.chooseUnmarkedText(
        options.listing.utf8Input ? UnmarkedText::Utf8WhenValid : UnmarkedText::Cp437, warnings);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Host host;
  RunOptions options;
  ErrorPolicy policy;
  Channels channels;
  // What standard error receives after the screen.
  Warnings warnings;

  ListConfig config;
  bool configMissing = true;
  ShortDate todayDate;
  RunCounters counters;

  console::TextScreen& screen() { return host.screen; }
  platform::Clock& clock() { return host.clock; }
  platform::FileSystem& files() { return host.files; }
};

}  // namespace tessarv::core
