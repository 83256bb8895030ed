/*
 * Checks how TextDecoder finds a file's encoding and passes on its text, whatever the sizes of the
 * reads. The table kFiles holds whole files with the expected text and encoding; decodeInChunks
 * feeds one of them in pieces and then calls finish. WholeFiles runs the table in one piece, and
 * EveryCutGivesTheSameText runs it again with cuts at every byte. The later tests look at broken
 * characters after ASCII stretches of different lengths, at the moment the encoding is settled,
 * and at which encodings readAsUtf8 accepts.
 */
#include "util/text_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarv::util {
namespace {

using namespace std::string_literals;

struct Decoded {
  std::string text;
  TextEncoding encoding;
};

// The cuts are offsets into the file in ascending order; no cuts means a single feed. Each feed
// appends to the same text, so the pieces join up by themselves.
Decoded decodeInChunks(std::string_view file, const std::vector<std::size_t>& cuts) {
  TextDecoder decoder;
  Decoded out{{}, TextEncoding::Cp437};
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    decoder.feed(file.substr(from, cut - from), out.text);
    from = cut;
  }
  decoder.feed(file.substr(from), out.text);
  // finish has to come before encoding is read: without a mark, the verdict on UTF-8 may be open
  // until the end of the file.
  decoder.finish(out.text);
  out.encoding = decoder.encoding();
  return out;
}

struct Case {
  const char* what;
  std::string file;
  std::string text;
  TextEncoding encoding;
};

// The s suffix keeps the NUL bytes inside the literals, where a plain C string would end at the
// first one. Some literals are split because a hex escape would swallow a following letter such as
// b or A as another digit. Expected text follows a few rules: a mark and everything from Ctrl-Z on
// are dropped, a file without a mark keeps its bytes, and UTF-16 becomes UTF-8 with EF BF BD for
// each broken unit. The surrogate pair D83D DE00 is 10000 + F400 + 200 = 1F600 in hex, which is F0
// 9F 98 80 in UTF-8.
const Case kFiles[] = {
    {"empty", ""s, ""s, TextEncoding::Cp437},
    {"ASCII alone", "FOO.ZIP  text\r\n"s, "FOO.ZIP  text\r\n"s, TextEncoding::Cp437},
    {"UTF-8 of one to four bytes", "A\xC3\xA9\xE2\x95\x90\xF0\x9F\x98\x80\r\n"s,
     "A\xC3\xA9\xE2\x95\x90\xF0\x9F\x98\x80\r\n"s, TextEncoding::Utf8},
    {"overlong two bytes", "Caf\xC3\xA9 \xC0\xAF"s, "Caf\xC3\xA9 \xC0\xAF"s, TextEncoding::Cp437},
    {"overlong three bytes", "\xC3\xA9\xE0\x80\xAF"s, "\xC3\xA9\xE0\x80\xAF"s, TextEncoding::Cp437},
    {"overlong four bytes", "\xC3\xA9\xF0\x80\x80\xAF"s, "\xC3\xA9\xF0\x80\x80\xAF"s,
     TextEncoding::Cp437},
    {"surrogate in UTF-8", "\xC3\xA9\xED\xA0\x80"s, "\xC3\xA9\xED\xA0\x80"s, TextEncoding::Cp437},
    {"beyond U+10FFFF", "\xC3\xA9\xF4\x90\x80\x80"s, "\xC3\xA9\xF4\x90\x80\x80"s,
     TextEncoding::Cp437},
    {"F5 lead", "\xC3\xA9\xF5\x80\x80\x80"s, "\xC3\xA9\xF5\x80\x80\x80"s, TextEncoding::Cp437},
    {"lone continuation byte", "\xC3\xA9\x80"s, "\xC3\xA9\x80"s, TextEncoding::Cp437},
    {"cut short at the end", "Caf\xC3"s, "Caf\xC3"s, TextEncoding::Cp437},
    // "─┐" is a valid UTF-8 pair, "│" is not: the file stays as it is.
    {"box art", "\xC4\xBF\r\n\xB3 \xB3\r\n"s, "\xC4\xBF\r\n\xB3 \xB3\r\n"s, TextEncoding::Cp437},
    {"code page 437 letters",
     "Caf\x82 \x81"
     "ber\r\n"s,
     "Caf\x82 \x81"
     "ber\r\n"s,
     TextEncoding::Cp437},
    {"NUL is ASCII", "\xC3\xA9\0x"s, "\xC3\xA9\0x"s, TextEncoding::Utf8},
    {"Ctrl-Z ends the data", "Caf\xC3\xA9\r\n\x1A\xFF\xFE"s, "Caf\xC3\xA9\r\n"s,
     TextEncoding::Utf8},
    {"Ctrl-Z first",
     "\x1A"
     "abc"s,
     ""s, TextEncoding::Cp437},
    {"Ctrl-Z second", "A\x1A\xC3\xA9"s, "A"s, TextEncoding::Cp437},
    {"multi-byte only after Ctrl-Z", "plain\x1A\xC3\xA9"s, "plain"s, TextEncoding::Cp437},
    {"cut short by Ctrl-Z", "\xC3\xA9\xC3\x1A\xA9"s, "\xC3\xA9\xC3"s, TextEncoding::Cp437},
    {"UTF-8 mark",
     "\xEF\xBB\xBF"
     "FOO.ZIP Caf\xC3\xA9\r\n"s,
     "FOO.ZIP Caf\xC3\xA9\r\n"s, TextEncoding::Utf8Marked},
    {"UTF-8 mark before ASCII", "\xEF\xBB\xBFLINE\r\n"s, "LINE\r\n"s, TextEncoding::Utf8Marked},
    {"UTF-8 mark alone", "\xEF\xBB\xBF"s, ""s, TextEncoding::Utf8Marked},
    {"UTF-8 mark, bad bytes passed on", "\xEF\xBB\xBF\xFFx"s, "\xFFx"s, TextEncoding::Utf8Marked},
    {"UTF-8 mark once only", "\xEF\xBB\xBF\xEF\xBB\xBFx"s, "\xEF\xBB\xBFx"s,
     TextEncoding::Utf8Marked},
    {"mark's start in a short file", "\xEF\xBB"s, "\xEF\xBB"s, TextEncoding::Cp437},
    {"mark's start then text", "\xEF\xBBx\r\n"s, "\xEF\xBBx\r\n"s, TextEncoding::Cp437},
    {"FF then text", "\xFFx"s, "\xFFx"s, TextEncoding::Cp437},
    {"FE alone", "\xFE"s, "\xFE"s, TextEncoding::Cp437},
    {"UTF-16 LE",
     "\xFF\xFE"
     "C\0a\0f\0\xE9\0\r\0\n\0\x50\x25"s,
     "Caf\xC3\xA9\r\n\xE2\x95\x90"s, TextEncoding::Utf16Le},
    {"UTF-16 BE", "\xFE\xFF\0C\0a\0f\0\xE9\0\r\0\n\x25\x50"s, "Caf\xC3\xA9\r\n\xE2\x95\x90"s,
     TextEncoding::Utf16Be},
    {"UTF-16 mark alone", "\xFF\xFE"s, ""s, TextEncoding::Utf16Le},
    {"surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"s, TextEncoding::Utf16Le},
    {"surrogate pair BE", "\xFE\xFF\xD8\x3D\xDE\x00"s, "\xF0\x9F\x98\x80"s, TextEncoding::Utf16Be},
    {"high surrogate without its low half",
     "\xFF\xFE\x3D\xD8"
     "A\0"s,
     "\xEF\xBF\xBD"
     "A"s,
     TextEncoding::Utf16Le},
    {"two high surrogates, then a pair", "\xFF\xFE\x3D\xD8\x3D\xD8\x00\xDE"s,
     "\xEF\xBF\xBD\xF0\x9F\x98\x80"s, TextEncoding::Utf16Le},
    {"low surrogate alone",
     "\xFF\xFE\x00\xDE"
     "A\0"s,
     "\xEF\xBF\xBD"
     "A"s,
     TextEncoding::Utf16Le},
    {"high surrogate at the end",
     "\xFF\xFE"
     "A\0\x3D\xD8"s,
     "A\xEF\xBF\xBD"s, TextEncoding::Utf16Le},
    {"odd last byte",
     "\xFF\xFE"
     "A\0B"s,
     "A\xEF\xBF\xBD"s, TextEncoding::Utf16Le},
    {"UTF-16 NUL passed on", "\xFF\xFE\0\0A\0"s, "\0A"s, TextEncoding::Utf16Le},
    {"UTF-16 Ctrl-Z ends the data",
     "\xFF\xFE"
     "A\0\x1A\0\x3D\xD8"s,
     "A"s, TextEncoding::Utf16Le},
    // U+011A is 1A 01 in UTF-16 LE: its byte 26 is no Ctrl-Z.
    {"byte 26 inside a UTF-16 unit", "\xFF\xFE\x1A\x01"s, "\xC4\x9A"s, TextEncoding::Utf16Le},
};

// The plain case first: if this fails too, the fault is not in how pieces are joined.
TEST(TextDecoderTest, WholeFiles) {
  for (const Case& c : kFiles) {
    const Decoded d = decodeInChunks(c.file, {});
    EXPECT_EQ(d.text, c.text) << c.what;
    EXPECT_EQ(d.encoding, c.encoding) << c.what;
  }
}

// A read may end anywhere: inside the mark, a character, a UTF-16 unit or a
// surrogate pair.
TEST(TextDecoderTest, EveryCutGivesTheSameText) {
  for (const Case& c : kFiles) {
    std::vector<std::size_t> everyByte;
    // Cuts run from 1 to size - 1, so neither piece is empty. A file of three bytes is cut at 1
    // and at 2, and then at both.
    for (std::size_t cut = 1; cut < c.file.size(); ++cut) {
      const Decoded d = decodeInChunks(c.file, {cut});
      EXPECT_EQ(d.text, c.text) << c.what << ", cut at " << cut;
      EXPECT_EQ(d.encoding, c.encoding) << c.what << ", cut at " << cut;
      everyByte.push_back(cut);
    }
    // With all the cuts at once, each feed holds one byte, so state has to survive several feeds
    // within one character.
    const Decoded d = decodeInChunks(c.file, everyByte);
    EXPECT_EQ(d.text, c.text) << c.what << ", byte by byte";
    EXPECT_EQ(d.encoding, c.encoding) << c.what << ", byte by byte";
  }
}

// ASCII is passed several bytes at a time: a character beyond it, whole or
// broken, at every place of such a stretch, after one that makes the file
// UTF-8 unless something breaks it.
TEST(TextDecoderTest, UnmarkedTextIsCheckedAtEveryPlace) {
  // Twenty lengths move the character through every offset of an eight-byte block more than once.
  for (std::size_t n = 0; n < 20; ++n) {
    SCOPED_TRACE("after " + std::to_string(n) + " bytes");
    const std::string before(n, 'a');
    // ASCII after the character makes a short sequence broken in the middle of the text, not
    // merely unfinished at the end.
    const std::string after(9, 'b');
    const struct {
      std::string character;
      TextEncoding encoding;
    } cases[] = {
        {"\xC3\xA9", TextEncoding::Utf8},
        {"\xE2\x95\x90", TextEncoding::Utf8},
        {"\xF0\x9F\x98\x80", TextEncoding::Utf8},
        {"\xC3", TextEncoding::Cp437},          // cut short by ASCII
        {"\xE2\x95", TextEncoding::Cp437},      // cut short by ASCII
        {"\xA9", TextEncoding::Cp437},          // a continuation byte alone
        {"\xE0\x80\x80", TextEncoding::Cp437},  // overlong
    };
    for (const auto& c : cases) {
      // The leading C3 A9 is valid, so the file counts as UTF-8 unless the character under test is
      // broken. Without it, a file of ASCII alone would be Cp437 anyway.
      const std::string file = "\xC3\xA9" + before + c.character + after;
      EXPECT_EQ(decodeInChunks(file, {}).encoding, c.encoding) << file;
      // The character starts at offset n + 2, after the two leading bytes and the n letters, so
      // this cut falls right behind its first byte. For n = 0 that is offset 3.
      EXPECT_EQ(decodeInChunks(file, {n + 3}).encoding, c.encoding) << file;
    }
  }
}

TEST(TextDecoderTest, WhenTheEncodingIsKnown) {
  // Only collects the output of the three decoders; this test looks at the encoding and not at the
  // text.
  std::string text;
  TextDecoder unmarked;
  unmarked.feed("Caf\xC3\xA9", text);
  EXPECT_EQ(unmarked.encoding(), TextEncoding::Cp437);  // the rest may prove it wrong
  unmarked.finish(text);
  EXPECT_EQ(unmarked.encoding(), TextEncoding::Utf8);

  TextDecoder endedByCtrlZ;
  // Ctrl-Z ends the data, so nothing can follow that proves UTF-8 wrong, and the encoding is
  // settled without finish.
  endedByCtrlZ.feed("Caf\xC3\xA9\x1A", text);
  EXPECT_TRUE(endedByCtrlZ.ended());
  EXPECT_EQ(endedByCtrlZ.encoding(), TextEncoding::Utf8);

  TextDecoder marked;
  // Two bytes of mark are enough to settle UTF-16, before any text has come.
  marked.feed("\xFE\xFF", text);
  EXPECT_EQ(marked.encoding(), TextEncoding::Utf16Be);
  EXPECT_FALSE(marked.ended());
}

// A file with a mark is read as UTF-8 text in either case, and Cp437 in neither. The option
// matters only for UTF-8 that was recognised without a mark.
TEST(TextDecoderTest, WhichTextIsConverted) {
  struct Row {
    TextEncoding encoding;
    bool withoutOption, withOption;
  };
  const Row rows[] = {
      {TextEncoding::Cp437, false, false},    {TextEncoding::Utf8, false, true},
      {TextEncoding::Utf8Marked, true, true}, {TextEncoding::Utf16Le, true, true},
      {TextEncoding::Utf16Be, true, true},
  };
  for (const Row& r : rows) {
    // The encoding is printed as its number, to tell which row failed.
    EXPECT_EQ(readAsUtf8(r.encoding, false), r.withoutOption) << static_cast<int>(r.encoding);
    EXPECT_EQ(readAsUtf8(r.encoding, true), r.withOption) << static_cast<int>(r.encoding);
  }
}

}  // namespace
}  // namespace tessarv::util
