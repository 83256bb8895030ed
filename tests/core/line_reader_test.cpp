#include "core/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessarv::core {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// A file that hands out its bytes a few at a time, so that marks, characters
// and lines fall across reads, and tells how far it was read.
class ChunkedFile : public platform::ReadableFile {
 public:
  ChunkedFile(std::string content, std::size_t chunk, std::size_t* readTo)
      : content_(std::move(content)), chunk_(chunk), readTo_(readTo) {}
  platform::HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override {
    got = std::min({capacity, chunk_, content_.size() - at_});
    std::copy_n(content_.data() + at_, got, buffer);
    at_ += got;
    if (readTo_) *readTo_ = at_;
    return platform::HostStatus::Ok;
  }
  platform::FileId id() const override { return {}; }
  platform::HostStatus rewind() override {
    at_ = 0;
    return platform::HostStatus::Ok;
  }
  bool sharingChangeable() const override { return true; }
  platform::HostStatus shareForReading() override { return platform::HostStatus::Ok; }
  // Another program writes more to the file.
  void append(const std::string& more) { content_ += more; }

 private:
  std::string content_;
  std::size_t chunk_;
  std::size_t at_ = 0;
  std::size_t* readTo_;
};

struct Reading {
  Lines lines;
  Lines asRead;
};

Reading readAll(const std::string& content, UnmarkedText unmarked, std::size_t chunk = 3) {
  LineReader reader;
  reader.start(std::make_unique<ChunkedFile>(content, chunk, nullptr), unmarked);
  Reading r;
  std::string line;
  std::string raw;
  while (!reader.atEnd()) {
    raw = "left from the line before";
    EXPECT_TRUE(reader.readLine(line, &raw));
    // Only a line that differs from what the file holds comes with it.
    if (!raw.empty()) {
      EXPECT_NE(raw, line);
    }
    r.lines.push_back(line);
    r.asRead.push_back(raw.empty() ? line : raw);
  }
  EXPECT_FALSE(reader.readLine(line));
  return r;
}

std::string utf16(const std::u16string& text, bool little) {
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += little ? low : high;
    out += little ? high : low;
  }
  return out;
}

constexpr auto kCp437 = UnmarkedText::Cp437;
constexpr auto kUtf8 = UnmarkedText::Utf8WhenValid;

// Unmarked text, with and without UTF-8 wanted: a file valid UTF-8 throughout
// with a character of more than one byte is UTF-8 when wanted; anything else
// stays byte for byte.
TEST(LineReader, UnmarkedTextIsUtf8OnlyWhenWantedAndValidThroughout) {
  struct Case {
    std::string content;
    Lines asUtf8;  // with UTF-8 wanted
  } cases[] = {
      {"plain\r\nascii", {"plain", "ascii"}},
      {"caf\xC3\xA9\r\n\xC3\x9F\xC3\xBC", {"caf\x82", "\xE1\x81"}},  // two bytes
      {"\xE2\x95\x90\xE2\x95\x97 \xE2\x82\xAC", {"\xCD\xBB ?"}},     // three: ═╗ and €
      {"x\xF0\x9F\x98\x80y", {"x?y"}},                               // four, no form
      {"\xC5\x91 \xC5\x81 \xD0\x96", {"o L ?"}},                     // ő Ł Ж
      {"e\xCC\x81!", {"\x82!"}},                                     // e and U+0301
      {"ok\r\n\xE2\x82", {"ok", "\xE2\x82"}},                        // cut short at the end
      {"caf\xC3\xA9\r\n\xC3", {"caf\xC3\xA9", "\xC3"}},              // a lone lead byte
      {"caf\xC3\xA9\r\n\x82t\xE9", {"caf\xC3\xA9", "\x82t\xE9"}},    // code page 437 after
      {"\xC9\xBB ok\r\n\xC8\xCD\xCD\xBC", {"\xC9\xBB ok", "\xC8\xCD\xCD\xBC"}},  // box art
      {"\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80", {"\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80"}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{4}, std::size_t{65536}}) {
      SCOPED_TRACE("content \"" + c.content + "\", chunk " + std::to_string(chunk));
      Reading utf8 = readAll(c.content, kUtf8, chunk);
      EXPECT_EQ(utf8.lines, c.asUtf8);
      Reading cp437 = readAll(c.content, kCp437, chunk);
      EXPECT_EQ(cp437.lines, readAll(c.content, kCp437, 65536).asRead);
      EXPECT_EQ(cp437.lines, cp437.asRead);
    }
  }
  // The line as the file holds it goes with the converted one.
  EXPECT_EQ(readAll("caf\xC3\xA9 x\r\n", kUtf8).asRead, Lines{"caf\xC3\xA9 x"});
}

// A byte order mark decides whatever is wanted, and is no part of a line; the
// line rule then reads the decoded text.
TEST(LineReader, MarkedTextIsDecodedAndConverted) {
  struct Case {
    std::string content;
    Lines lines;
    Lines asRead;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "caf\xC3\xA9\r\nx",
       {"caf\x82", "x"},
       {"caf\xC3\xA9", "x"}},
      {"\xEF\xBB\xBF", {}, {}},
      {"\xEF\xBB\xBFline\n", {"line"}, {"line"}},
      {"\xEF\xBB", {"\xEF\xBB"}, {"\xEF\xBB"}},  // shorter than a mark: text
      // A marked file that breaks UTF-8 has "?" where it breaks.
      {"\xEF\xBB\xBF\x82t\xC3\xA9", {"?t\x82"}, {"\x82t\xC3\xA9"}},
      {utf16(u"caf\u00E9\r\n\u2550\u2557 \u20AC", true),
       {"caf\x82", "\xCD\xBB ?"},
       {"caf\xC3\xA9", "\xE2\x95\x90\xE2\x95\x97 \xE2\x82\xAC"}},
      {utf16(u"caf\u00E9\r\n\u2550\u2557 \u20AC", false),
       {"caf\x82", "\xCD\xBB ?"},
       {"caf\xC3\xA9", "\xE2\x95\x90\xE2\x95\x97 \xE2\x82\xAC"}},
      {utf16(u"a\nb\r\nc\rd", true), {"a", "b", "c\rd"}, {"a", "b", "c\rd"}},  // LF first
      {utf16(u"a\0b\r\n\x1A"s
             u"after",
             true),
       {"ab"},
       {"ab"}},  // NUL dropped, Ctrl-Z ends
      {utf16(u"\U0001F600!", false), {"?!"}, {"\xF0\x9F\x98\x80!"}},
  };
  for (const Case& c : cases) {
    for (UnmarkedText unmarked : {kCp437, kUtf8}) {
      for (std::size_t chunk : {std::size_t{1}, std::size_t{65536}}) {
        SCOPED_TRACE("content \"" + c.content + "\", chunk " + std::to_string(chunk));
        Reading r = readAll(c.content, unmarked, chunk);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.asRead, c.asRead);
      }
    }
  }
}

// Lines beyond ASCII wait for the verdict of the whole file: one invalid byte
// far beyond the first read keeps the first line byte for byte; until the
// first byte beyond ASCII, nothing is read ahead.
TEST(LineReader, ReadsAheadFromTheFirstByteBeyondAsciiUntilTheFileDecides) {
  const std::string far(200000, 'a');
  EXPECT_EQ(readAll("caf\xC3\xA9\r\n" + far + "\r\n\xFF", kUtf8, 4096).lines,
            (Lines{"caf\xC3\xA9", far, "\xFF"}));
  EXPECT_EQ(readAll("caf\xC3\xA9\r\n" + far + "\r\n\xC3\xA9", kUtf8, 4096).lines,
            (Lines{"caf\x82", far, "\x82"}));
  EXPECT_EQ(readAll(far + "\r\nx\xC3\xA9", kUtf8, 4096).lines, (Lines{far, "x\x82"}));

  std::size_t readTo = 0;
  LineReader reader;
  reader.start(std::make_unique<ChunkedFile>("one\r\ntwo\r\n" + far + "\xC3\xA9", 8, &readTo),
               kUtf8);
  std::string line;
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "one");
  EXPECT_LT(readTo, 1000u);
  // An invalid byte decides at once.
  reader.start(std::make_unique<ChunkedFile>("t\xE9 x\r\nmore\r\n" + far, 8, &readTo), kUtf8);
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "t\xE9 x");
  EXPECT_LT(readTo, 1000u);
}

// Whether a file read byte for byte is UTF-8 after all, for the warning: the
// rest of the file is read to tell.
TEST(LineReader, TellsAUtf8FileReadAsCodePage437) {
  const std::string far(100000, 'a');
  struct Case {
    std::string content;
    UnmarkedText unmarked;
    bool utf8;
  } cases[] = {
      {"caf\xC3\xA9\r\nx", kCp437, true},
      {"one\r\n" + far + "\xC3\xA9", kCp437, true},  // beyond what was read
      {"one\r\n" + far + "\xC3\xA9\xFF", kCp437, false},
      {"ascii\r\nonly", kCp437, false},
      {"caf\x82", kCp437, false},
      {"caf\xC3\xA9", kUtf8, false},  // read as UTF-8
      {"\xEF\xBB\xBF"
       "caf\xC3\xA9",
       kCp437, false},  // marked: converted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("content \"" + c.content.substr(0, 20) + "\"");
    LineReader reader;
    reader.start(std::make_unique<ChunkedFile>(c.content, 4096, nullptr), c.unmarked);
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(reader.utf8ReadAsCp437(), c.utf8);
  }
}

// A second reading starts again from the first byte, mark and all, and
// stops where the first reading ended: what the file gained meanwhile waits.
TEST(LineReaderTest, ASecondReadingReadsWhatTheFirstRead) {
  for (const std::string& content : {"one\r\ntwo\r\n"s, "\xff\xfeo\0n\0e\0\r\0\n\0"s}) {
    auto file = std::make_unique<ChunkedFile>(content, 3, nullptr);
    ChunkedFile* grows = file.get();
    LineReader reader;
    reader.start(std::move(file), UnmarkedText::Cp437);
    Lines first;
    std::string line;
    while (reader.readLine(line)) first.push_back(line);
    grows->append("three\r\n");
    platform::HostReason reason;
    ASSERT_EQ(reader.restart(reason), platform::HostStatus::Ok);
    Lines second;
    while (reader.readLine(line)) second.push_back(line);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(second, first);
  }
}

// A peek never reads and never takes a line: where it gives one, that is the
// next line read, as read; where the buffer does not hold the next line
// whole, or the line would be converted, it gives nothing.
TEST(LineReader, APeekShowsTheNextLineWithoutTakingIt) {
  struct Case {
    std::string content;
    UnmarkedText unmarked;
    std::size_t chunk;
    std::vector<bool> peeked;  // before each line, whether the peek gives it
  };
  const std::vector<Case> cases = {
      // The first line decides the line ends, so it is never peeked.
      {"one\r\ntwo\r\nthree\r\n", kCp437, 4096, {false, true, true}},
      {"one\ntwo\r\nthree", kCp437, 4096, {false, true, false}},
      // A DOS line that keeps an LF takes the byte-by-byte rules.
      {"one\rtw\no\rthree\r", kCp437, 4096, {false, false, false}},
      // Lines across the reads' ends.
      {"one\r\ntwo\r\nthree\r\n", kCp437, 3, {false, false, false}},
      {"\xef\xbb\xbfone\r\nt\xc3\xa9\r\nthree\r\n"s, kCp437, 4096, {false, false, true}},
      {"one\r\ntw\xc3\xa9\r\nthree\r\n", kUtf8, 4096, {false, false, true}},
      {utf16(u"one\r\ntwo\r\n", true), kCp437, 4096, {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    std::size_t readTo = 0;
    LineReader reader;
    reader.start(std::make_unique<ChunkedFile>(c.content, c.chunk, &readTo), c.unmarked);
    const Lines expected = readAll(c.content, c.unmarked, c.chunk).lines;
    ASSERT_EQ(expected.size(), c.peeked.size());
    std::string line;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::size_t before = readTo;
      std::string_view next;
      const bool peeked = reader.peekLine(next);
      EXPECT_EQ(peeked, c.peeked[i]) << "line " << i;
      EXPECT_EQ(readTo, before);
      const std::string seen(peeked ? next : std::string_view());
      ASSERT_TRUE(reader.readLine(line));
      EXPECT_EQ(line, expected[i]);
      if (peeked) {
        EXPECT_EQ(seen, line);
      }
    }
    std::string_view next;
    EXPECT_FALSE(reader.peekLine(next));
  }
}

}  // namespace
}  // namespace tessarv::core
