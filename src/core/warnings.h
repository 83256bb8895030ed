// What the run tells the sysop on standard error once the screen is done: a
// line for every input it skipped or could not use, and the line that says
// why the run ended. The screen and the lists never show these.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_error_code.h"
#include "platform/file_system.h"

namespace tessarv::core {

// A text read from an input file (a name, a path, a line of TESSARV.CFG) as
// standard error shows it: every control byte (below 32, and 127) as \xNN,
// so that a tab or an ESC neither breaks the line nor steers the terminal;
// bytes from 128 up as their code page 437 characters in UTF-8, as the final
// screen shows them. A backslash stays as it is, so C:\FILES\ reads as
// written.
std::string shownText(std::string_view text);
// At most kQuotedLength bytes of the text, and "..." when it had more, shown
// as shownText does: a long line of a file stays a part of one line.
std::string shortenedText(std::string_view text);
// shortenedText in double quotes.
std::string quotedText(std::string_view text);
inline constexpr std::size_t kQuotedLength = 60;

// "ALLFILES.LST: held by another program at the end of the run (error 70);
// it keeps the earlier list": a list that the run wrote whole but could not
// put under its name. `code` is the one its commit left.
std::string notReplacedText(std::string_view list, FileErrorCode code);

class Warnings {
 public:
  // Bytes of lines kept in memory; past them the lines move to a scratch file
  // of `spillTo`, so that memory stays flat however many areas speak. Low,
  // since a small board's whole run takes about 4 MiB: a board of thousands
  // of areas, a line of about 180 bytes each, then stays within a few percent
  // of a small one (64 KiB is 1.5% of it, where 1 MiB would be 25%).
  static constexpr std::size_t kInMemoryBytes = std::size_t{64} << 10;

  // `keepNotices` false for a quiet run, whose report leaves the notices
  // out: they are not kept either. Without `spillTo`, or when its scratch
  // file cannot be made or written, every line stays in memory.
  explicit Warnings(bool keepNotices = true, platform::FileSystem* spillTo = nullptr)
      : spillTo_(spillTo), keepNotices_(keepNotices) {}

  // About the configuration and the files the whole run depends on
  // (TESSARV.CFG, headers, template, FLSEARCH.CTL): always shown. `text` is
  // the line without its "tessarv: warning: ".
  void warn(std::string text);
  // About a single area or entry (an area not available, listed files
  // missing, ...): left out of a quiet run's report, so that a board that
  // lists offline files on purpose has silent nights.
  void notice(std::string text);
  // An area the run could not read, for whatever reason: shown in a quiet run
  // too, so that status 0 never hides an area that dropped out; left out only
  // when the sysop asks for quieter still (-qq).
  void unavailable(std::string text);
  // Files of an area that its FILES.BBS names but the lists leave out: shown
  // and left out as an area not available is.
  void leftOut(std::string text);

  // Why the run ended, without "tessarv: ": "run ended: disk full (error 61)
  // in ALLFILES.LST". Shown after every warning; a later call replaces it.
  void setEnding(std::string text);
  // Adds "; " and `note` to the ending line; nothing when there is none.
  void addToEnding(std::string_view note);

  // Every line for standard error, in the order met, each "tessarv: " and
  // ended by a newline, handed to `sink` in pieces of whole lines; nothing
  // when there is nothing to say. `quiet` leaves the notices out, `quieter`
  // the areas not available too. A control byte left in a line (a host
  // path's, say) is shown as \xNN, so that every line stays one line.
  void writeReport(bool quiet, bool quieter,
                   const std::function<void(std::string_view)>& sink) const;
  // The same lines as one text.
  std::string report(bool quiet, bool quieter = false) const;

 private:
  enum class Kind : char { Warning = 'W', Unavailable = 'U', Notice = 'N' };
  // Lines in memory, as their kind's letter, their text and a newline: a
  // block of kFirstBlockBytes up to kInMemoryBytes (or of one longer line)
  // filled and never grown, so that nothing kept is ever copied in memory.
  // `start` is where its first line begins among all lines kept.
  static constexpr std::size_t kFirstBlockBytes = 4096;
  struct Block {
    std::uint64_t start;
    std::string lines;
  };

  void add(Kind kind, std::string text);
  // True when the line kept at `offset` has the text `text`.
  bool keptAt(std::uint64_t offset, std::string_view text) const;
  // Moves the blocks in memory to the scratch file.
  void spill();
  void index(std::uint32_t hash, std::uint64_t offset);

  // Each line once: the first spilled_ bytes in the scratch file, the rest in
  // blocks_, in the order met.
  std::vector<Block> blocks_;
  std::uint64_t spilled_ = 0;
  std::uint64_t kept_ = 0;  // bytes of every line kept, spilled or not
  std::unique_ptr<platform::ScratchFile> scratch_;
  platform::FileSystem* spillTo_;
  bool keepNotices_;
  bool spillFailed_ = false;
  // Each cause once: a template missing for every area is one line. An open
  // table of 8 bytes a slot, at most three quarters full (11 to 21 bytes a
  // line): a 32-bit hash of a line's text above 1 + where the line begins; 0
  // for a free slot. A match is confirmed against the kept text. A line that
  // begins past 4 GiB is not entered (it may then be said twice, never lost).
  std::vector<std::uint64_t> byHash_;
  std::size_t indexed_ = 0;
  std::string ending_;
};

}  // namespace tessarv::core
