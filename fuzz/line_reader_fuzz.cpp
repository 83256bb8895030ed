// The line reader of the channel layer against a plain reading of the line
// rule, over data handed over in chunks of fuzzed sizes, read as code page
// 437 and with UTF-8 wanted.
// Input: one byte N (0-7, and 8 for UTF-8 wanted), N chunk sizes of two
// bytes each, then the file.
#include <algorithm>
#include <cstdint>

#include "core/channels.h"
#include "core/warnings.h"
#include "fuzz_host.h"
#include "platform/cp437_from_unicode.h"

namespace {

namespace core = tessarv::core;
using tessarv::core::Channels;
using tessarv::core::ErrorPolicy;
using tessarv::core::FileErrorCode;

// Ctrl-Z ends the data and NUL bytes are dropped. Then the first CR or LF
// decides. An LF first: the data is cut at every LF, and one CR at the end of
// a piece goes; a last piece needs no LF. Otherwise a line ends at CR, which
// takes an LF directly after it along; an LF stays in the text, and so does a
// CR directly after an LF that does not itself follow a CR; a last line needs
// no CR.
std::vector<std::string> unixLines(const std::string& data) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < data.size()) {
    std::size_t lf = data.find('\n', from);
    if (lf == std::string::npos) {
      lines.push_back(data.substr(from));
      break;
    }
    std::string piece = data.substr(from, lf - from);
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    lines.push_back(piece);
    from = lf + 1;
  }
  return lines;
}

std::vector<std::string> dosLines(const std::string& data) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < data.size()) {
    std::string text;
    while (i < data.size()) {
      const char c = data[i++];
      if (c == '\r') {
        if (i < data.size() && data[i] == '\n') ++i;
        break;
      }
      const bool followsCr = !text.empty() && text.back() == '\r';
      text += c;
      if (c == '\n' && !followsCr && i < data.size() && data[i] == '\r') text += data[i++];
    }
    lines.push_back(text);
  }
  return lines;
}

std::vector<std::string> linesOf(std::string data) {
  data.erase(std::remove(data.begin(), data.end(), '\0'), data.end());
  const std::size_t firstEnd = data.find_first_of("\r\n");
  if (firstEnd != std::string::npos && data[firstEnd] == '\n') return unixLines(data);
  return dosLines(data);
}

// Well-formed UTF-8, written out by the table of lead bytes and the ranges
// of their second byte.
bool wellFormedUtf8(const std::string& data, bool& multiByte) {
  multiByte = false;
  for (std::size_t i = 0; i < data.size();) {
    const auto b = static_cast<std::uint8_t>(data[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    multiByte = true;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) length = 2;
    if (b >= 0xE0 && b <= 0xEF) length = 3;
    if (b >= 0xF0 && b <= 0xF4) length = 4;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
    if (length == 0 || i + length > data.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<std::uint8_t>(data[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

// The lines in code page 437, and as the file holds them (`asRead`).
std::vector<std::string> referenceLines(std::string data, bool utf8Wanted,
                                        std::vector<std::string>& asRead) {
  bool converted = data.rfind("\xEF\xBB\xBF", 0) == 0;
  if (converted) data.erase(0, 3);
  data = data.substr(0, data.find('\x1a'));
  bool multiByte = false;
  if (!converted && utf8Wanted && wellFormedUtf8(data, multiByte)) converted = multiByte;
  std::vector<std::string> lines = linesOf(data);
  asRead = lines;
  if (converted) {
    for (std::string& line : lines) line = tessarv::platform::cp437FromUtf8(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t count = bytes[0] % 8;
  const bool utf8Wanted = (bytes[0] & 8) != 0;
  if (size < 1 + 2 * count) return 0;
  std::vector<std::size_t> chunks;
  for (std::size_t i = 0; i < count; ++i) {
    chunks.push_back(bytes[1 + 2 * i] | static_cast<std::size_t>(bytes[2 + 2 * i]) << 8);
  }
  std::string data(reinterpret_cast<const char*>(bytes) + 1 + 2 * count, size - 1 - 2 * count);

  tessarv::fuzzing::ChunkedFileSystem files(data, chunks);
  ErrorPolicy policy;
  Channels channels(files, policy);
  tessarv::core::Warnings warnings;
  channels.chooseUnmarkedText(
      utf8Wanted ? core::UnmarkedText::Utf8WhenValid : core::UnmarkedText::Cp437, warnings);
  // UTF-16 has a reading of its own (util/text_decoder's tests).
  if (data.rfind("\xFF\xFE", 0) == 0 || data.rfind("\xFE\xFF", 0) == 0) return 0;
  FUZZ_CHECK(channels.openRead(core::Channel::Probe, "IN.TXT"));
  std::vector<std::string> lines;
  std::vector<std::string> linesAsRead;
  std::string line;
  std::string asRead;
  while (!channels.atEnd(core::Channel::Probe)) {
    asRead = "left from the line before";
    FUZZ_CHECK(channels.readLine(core::Channel::Probe, line, &asRead));
    // The line as read comes only where it differs.
    FUZZ_CHECK(asRead.empty() || asRead != line);
    lines.push_back(line);
    linesAsRead.push_back(asRead.empty() ? line : asRead);
    FUZZ_CHECK(lines.size() <= data.size());
  }
  std::vector<std::string> referenceAsRead;
  FUZZ_CHECK(lines == referenceLines(data, utf8Wanted, referenceAsRead));
  FUZZ_CHECK(linesAsRead == referenceAsRead);
  // Past the end a read fails with 62, is skipped, and leaves its variable.
  std::string kept = "kept";
  FUZZ_CHECK(!channels.readLine(core::Channel::Probe, kept));
  FUZZ_CHECK(kept == "kept");
  FUZZ_CHECK(policy.lastErrorCode() == FileErrorCode::InputPastEndOfFile);
  channels.close(core::Channel::Probe);
  return 0;
}
