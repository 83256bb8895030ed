// An area header block from a fuzzed template, description and totals.
// Input: one byte L, L bytes of description, 12 bytes of totals (file count
// and downloads as floats, bytes as a 32-bit integer), then the template.
#include <cstdint>
#include <cstring>

#include "console/text_screen.h"
#include "fuzz_host.h"
#include "listing/area_header.h"
#include "support/memory_file_system.h"

using namespace tessarv;

namespace {

// The block's lines: each is 79 characters and CR LF (a template line may
// itself hold an LF and a CR, so the line ends alone cannot part them).
std::vector<std::string> records(const std::string& text) {
  constexpr std::size_t kRecord = 79 + 2;
  FUZZ_CHECK(text.size() % kRecord == 0);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size(); at += kRecord) {
    FUZZ_CHECK(text.compare(at + 79, 2, "\r\n") == 0);
    lines.push_back(text.substr(at, 79));
  }
  return lines;
}

// The template's lines as the block reads them: at most ten.
std::vector<std::string> templateLines(testing::MemoryFileSystem& files) {
  core::ErrorPolicy policy;
  core::Channels channels(files, policy);
  channels.openRead(core::Channel::Probe, "AREA.TPL");
  std::vector<std::string> lines;
  while (lines.size() < 10 && !channels.atEnd(core::Channel::Probe)) {
    std::string line;
    channels.readLine(core::Channel::Probe, line);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1 || size < 1u + bytes[0] + 12) return 0;
  const char* text = reinterpret_cast<const char*>(bytes);
  const std::size_t length = bytes[0];
  const std::string description(text + 1, length);
  float fileCount = 0, downloads = 0;
  std::int32_t byteCount = 0;
  std::memcpy(&fileCount, text + 1 + length, 4);
  std::memcpy(&downloads, text + 5 + length, 4);
  std::memcpy(&byteCount, text + 9 + length, 4);
  const std::string templ(text + 13 + length, size - 13 - length);

  testing::MemoryFileSystem files;
  files.addFile("AREA.TPL", templ);
  fuzzing::FixedClock clock;
  console::TextScreen screen;
  core::Run run(core::Host{files, clock, screen});
  run.config.areaHeaderTemplate = "AREA.TPL";
  core::AreaRecord area;
  area.description = description;
  listing::ListPair lists(run.channels);
  lists.all.totals() = {fileCount, downloads, byteCount};
  lists.news.totals() = {downloads, fileCount, -static_cast<std::int64_t>(byteCount)};
  FUZZ_CHECK(run.channels.openWrite(core::Channel::AllFiles, "ALLFILES.LST"));
  FUZZ_CHECK(run.channels.openWrite(core::Channel::NewFiles, "NEWFILES.LST"));
  listing::writeAreaHeaderBlock(run, area, lists.all);
  listing::writeAreaHeaderBlock(run, area, lists.news);
  // One block per list and area, however often it is asked for.
  listing::writeAreaHeaderBlock(run, area, lists.all);
  FUZZ_CHECK(lists.all.totals().byteCount == 0 && lists.news.totals().fileCount == 0);
  for (const core::Channel list : {core::Channel::AllFiles, core::Channel::NewFiles}) {
    FUZZ_CHECK(run.channels.sync(list) && run.channels.commit(list));
  }
  run.channels.closeAll();

  const std::vector<std::string> source = templateLines(files);
  for (const char* list : {"ALLFILES.LST", "NEWFILES.LST"}) {
    const std::vector<std::string> block = records(files.content(list));
    FUZZ_CHECK(block.size() == source.size());
    for (std::size_t i = 0; i < block.size(); ++i) {
      FUZZ_CHECK(block[i].size() == 79);
      std::string plain = source[i].substr(0, 79);
      plain.resize(79, ' ');
      // A line without placeholders comes through as it stands.
      if (plain.find_first_of("%@") == std::string::npos) FUZZ_CHECK(block[i] == plain);
    }
  }
  return 0;
}
