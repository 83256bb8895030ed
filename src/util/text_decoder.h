// The text of an input file, from its bytes as the host hands them over: a
// byte order mark is read and dropped, UTF-16 becomes UTF-8, and a file
// without a mark is told apart as UTF-8 or code page 437. Lines are cut from
// what comes out (a CR, LF, NUL and Ctrl-Z are the same byte in code page
// 437 and UTF-8); each line of UTF-8 text then goes to code page 437 with
// platform/cp437_from_unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessarv::util {

// What a file's bytes turned out to hold.
enum class TextEncoding {
  // No mark, and not valid UTF-8 up to the end of its data, or no character
  // of more than one byte in it: the bytes stand as they are.
  Cp437,
  // No mark; valid UTF-8 up to the end of its data, with at least one
  // character of more than one byte.
  Utf8,
  Utf8Marked,  // began with EF BB BF
  Utf16Le,     // began with FF FE
  Utf16Be,     // began with FE FF
};

// Whether the text of a file read as `encoding` is UTF-8 to be converted to
// code page 437: a marked file always; an unmarked UTF-8 file only when the
// sysop asked for UTF-8 input (`utf8Wanted`), since a file that merely
// happens to be valid UTF-8 may be code page 437 after all.
bool readAsUtf8(TextEncoding encoding, bool utf8Wanted);

// One file's decoder, fed the file's bytes in the chunks they are read in; a
// mark, a character or a UTF-16 unit may be split between chunks. What it
// appends is the file's data with the mark left out: the bytes as they are
// for an unmarked or UTF-8-marked file, UTF-8 for a UTF-16 file (a unit that
// is not part of a character, an unpaired surrogate or a last odd byte,
// becomes U+FFFD). The data ends before the first Ctrl-Z (byte 26 in an
// 8-bit file, the character 26 in a UTF-16 one): the Ctrl-Z and everything
// after it are left out. NUL bytes are passed on for the line reader to drop,
// after the UTF-16 units they belong to have been read.
class TextDecoder {
 public:
  // Appends to `text` what the file's next `bytes` hold. Nothing once
  // ended(). A mark's first bytes are held back until they prove to be a
  // mark or not.
  void feed(std::string_view bytes, std::string& text);
  // The file has no more bytes: appends what was held back (the first bytes
  // of a file shorter than a mark, half a UTF-16 character as U+FFFD) and
  // settles encoding().
  void finish(std::string& text);
  // True once a Ctrl-Z ended the data; the reader need not read on.
  bool ended() const { return ended_; }
  // A mark's encoding is known once the mark is; whether an unmarked file is
  // UTF-8 is known once the data has ended (finish() or ended()), and it
  // reads Cp437 until then.
  TextEncoding encoding() const;
  // True while an unmarked file has shown a character of more than one byte
  // and is valid UTF-8 so far: only the rest of its data can tell whether it
  // is UTF-8 throughout.
  bool utf8Pending() const;
  // False once a mark was read or an unmarked file's bytes broke UTF-8.
  bool utf8Possible() const { return marked_ == TextEncoding::Cp437 && utf8Valid_; }

 private:
  enum class Stage { Mark, Bytes, Utf16 };

  void decideMark(bool atEnd, std::string& text);
  void feedBytes(std::string_view bytes, std::string& text);
  void feedUtf16(std::string_view bytes, std::string& text);
  void emitUtf16Unit(char32_t unit, std::string& text);
  void checkUtf8(std::string_view bytes);

  Stage stage_ = Stage::Mark;
  TextEncoding marked_ = TextEncoding::Cp437;  // the mark's encoding, Cp437 without one
  std::string head_;                           // the first bytes, until the mark is decided
  bool ended_ = false;
  bool finished_ = false;
  // UTF-16: a unit's first byte, and a high surrogate awaiting its low half.
  int oddByte_ = -1;
  char32_t highSurrogate_ = 0;
  // Unmarked files: the UTF-8 check so far.
  bool utf8Valid_ = true;
  bool multiByte_ = false;
  int continuations_ = 0;                          // continuation bytes still due
  std::uint8_t nextLow_ = 0x80, nextHigh_ = 0xBF;  // the range of the next one
};

}  // namespace tessarv::util
