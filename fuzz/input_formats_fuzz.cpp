// The control-line and FILES.BBS normalisers on any line.
// Input: one byte choosing the counter brackets, then the line.
#include <cmath>
#include <cstdint>

#include "fuzz_host.h"
#include "listing/input_formats.h"
#include "util/plain_text.h"

using namespace tessarv;

// The same line goes through each normaliser. The last three calls form a chain: normalizeFileName
// trims the line, normalizeDescription takes the trimmed line, and parseDownloadCount reads the
// counter from that description.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1) return 0;
  static const char* const kBrackets[][2] = {{"<", ">"}, {"[", "]"}, {"(", ")"}, {"{", "}"}};
  core::ListConfig config;
  // The remainder picks the pair: a first byte of 6 gives 2, so the counter stands in "(" and ")".
  config.counterOpen = kBrackets[bytes[0] % 4][0];
  config.counterClose = kBrackets[bytes[0] % 4][1];
  const std::string line(reinterpret_cast<const char*>(bytes) + 1, size - 1);

  const std::optional<core::AreaRecord> area = listing::parseControlLine(line);
  // Only an empty line gives no area. A line of blanks still gives one, and its directory must end
  // in a backslash like the others.
  FUZZ_CHECK(area.has_value() == !line.empty());
  if (area) {
    FUZZ_CHECK(!area->directory.empty() && area->directory.back() == '\\');
    FUZZ_CHECK(area->description.find('_') == std::string::npos);
  }

  const bool entry = listing::isEntryLine(line);
  const listing::LineClass kind = listing::classifyLine(line).lineClass;
  // Two separate calls decide what an entry is, and they must agree on every line.
  FUZZ_CHECK(entry == (kind == listing::LineClass::Entry));
  if (kind == listing::LineClass::Continuation) FUZZ_CHECK(line.size() >= 2 && line[1] == '>');
  // The other styles only ever add continuation lines, each marker one of
  // the three.
  const listing::LineReading all = listing::classifyLine(line, {.indent = true, .pipe = true});
  FUZZ_CHECK((all.lineClass == listing::LineClass::Entry) == entry);
  if (kind == listing::LineClass::Continuation) FUZZ_CHECK(all.marker == std::size_t{1});
  if (all.marker) {
    // The bound is checked first, because the next check uses the marker as an index into the
    // line.
    FUZZ_CHECK(*all.marker < line.size());
    FUZZ_CHECK(std::string_view(">|+").find(line[*all.marker]) != std::string_view::npos);
  }

  std::string trimmed = line;
  const std::string name = listing::normalizeFileName(trimmed);
  // normalizeFileName changes its argument: it leaves the line trimmed at both ends, which the
  // description step below relies on.
  FUZZ_CHECK(trimmed == util::trimBoth(line));
  if (entry) {
    // What the scan hands to the entry line: NAME.EXT of 2 to 12 characters.
    FUZZ_CHECK(name.size() >= 2 && name.size() <= 12);
    FUZZ_CHECK(name.find('.') != std::string::npos);
  }

  std::string spare;
  const std::string description(listing::normalizeDescription(trimmed, config, spare));
  FUZZ_CHECK(description.compare(0, config.counterOpen.size(), config.counterOpen) == 0);
  if (trimmed.size() < 14) {
    FUZZ_CHECK(description.size() == config.counterOpen.size() + config.counterClose.size() +
                                         std::string_view("0 Description not available").size());
  }
  const float count = listing::parseDownloadCount(description, config);
  // Even a very long run of digits in the counter must not come out as infinity or NaN.
  FUZZ_CHECK(std::isfinite(count));
  return 0;
}
