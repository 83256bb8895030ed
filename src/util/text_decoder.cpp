/*
 * Turns a file's bytes into text in one pass, chunk by chunk. The first bytes wait in head_ until
 * decideMark settles the stage; they and all later bytes then go through feedBytes or feedUtf16.
 * Eight-bit data is copied unchanged while checkUtf8 follows it, so whether an unmarked file is
 * UTF-8 is known only after its text has been handed out. Split characters are carried in members,
 * so chunks must come in file order, with one decoder for each file and finish after the last
 * chunk.
 */
#include "util/text_decoder.h"

#include <algorithm>
#include <cstring>

namespace tessarv::util {

namespace {

constexpr char kCtrlZ = 26;
constexpr char32_t kReplacement = 0xFFFD;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// True while `head` could still grow into `mark`.
bool mayBecome(std::string_view head, std::string_view mark) {
  return head.size() < mark.size() && startsWith(mark, head);
}

// The lead byte takes the top bits and each further byte six more: U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

bool readAsUtf8(TextEncoding encoding, bool utf8Wanted) {
  switch (encoding) {
    case TextEncoding::Cp437:
      return false;
    case TextEncoding::Utf8:
      return utf8Wanted;
    case TextEncoding::Utf8Marked:
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
      return true;
  }
  return false;
}

TextEncoding TextDecoder::encoding() const {
  if (marked_ != TextEncoding::Cp437) return marked_;
  const bool settled = finished_ || ended_;
  // A character cut off by the end of the data leaves continuations_ above 0, so such a file
  // counts as code page 437.
  if (settled && utf8Valid_ && multiByte_ && continuations_ == 0) return TextEncoding::Utf8;
  return TextEncoding::Cp437;
}

bool TextDecoder::utf8Pending() const {
  return marked_ == TextEncoding::Cp437 && stage_ != Stage::Mark && !finished_ && !ended_ &&
         utf8Valid_ && multiByte_;
}

void TextDecoder::feed(std::string_view bytes, std::string& text) {
  if (ended_ || finished_ || bytes.empty()) return;
  if (stage_ == Stage::Mark) {
    // Only the few bytes a mark needs are held; the rest goes on below.
    const std::size_t take = std::min(bytes.size(), kUtf8Mark.size() - head_.size());
    head_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    decideMark(false, text);
    // Still undecided means that the whole chunk went into head_, so nothing is lost here.
    if (stage_ == Stage::Mark) return;
  }
  if (stage_ == Stage::Utf16) {
    feedUtf16(bytes, text);
  } else {
    feedBytes(bytes, text);
  }
}

void TextDecoder::finish(std::string& text) {
  if (finished_) return;
  if (!ended_) {
    if (stage_ == Stage::Mark) decideMark(true, text);
    // A lone high half and an odd byte after it together give one U+FFFD.
    if (stage_ == Stage::Utf16 && (oddByte_ >= 0 || highSurrogate_ != 0)) {
      appendUtf8(text, kReplacement);
    }
  }
  oddByte_ = -1;
  highSurrogate_ = 0;
  finished_ = true;
}

// Decides from the bytes held so far, or, at the end of a file shorter than a
// mark, takes them as text.
void TextDecoder::decideMark(bool atEnd, std::string& text) {
  if (startsWith(head_, kUtf8Mark)) {
    marked_ = TextEncoding::Utf8Marked;
    stage_ = Stage::Bytes;
    head_.erase(0, kUtf8Mark.size());
  } else if (startsWith(head_, kUtf16LeMark) || startsWith(head_, kUtf16BeMark)) {
    marked_ = head_[0] == '\xFF' ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
    stage_ = Stage::Utf16;
    head_.erase(0, kUtf16LeMark.size());
  } else if (!atEnd && (mayBecome(head_, kUtf8Mark) || mayBecome(head_, kUtf16LeMark) ||
                        mayBecome(head_, kUtf16BeMark))) {
    // Waits for more: FF alone may yet become FF FE, and EF BB may yet become EF BB BF.
    return;
  } else {
    stage_ = Stage::Bytes;
  }
  // Bytes held beyond the mark are data and go out before the rest of the chunk: after FF FE 41,
  // the 41 becomes the first half of a unit.
  const std::string rest = std::move(head_);
  // A moved-from string has unspecified content, so it is emptied explicitly.
  head_.clear();
  if (stage_ == Stage::Utf16) {
    feedUtf16(rest, text);
  } else {
    feedBytes(rest, text);
  }
}

void TextDecoder::feedBytes(std::string_view bytes, std::string& text) {
  if (ended_) return;  // a Ctrl-Z among the bytes held for the mark
  const std::size_t z = bytes.find(kCtrlZ);
  if (z != std::string_view::npos) {
    // Cut before the check, so bytes after the Ctrl-Z cannot affect whether the file counts as
    // UTF-8.
    bytes = bytes.substr(0, z);
    ended_ = true;
  }
  if (marked_ == TextEncoding::Cp437) checkUtf8(bytes);
  text.append(bytes);
}

// Follows the bytes of an unmarked file through the rules of well-formed
// UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
void TextDecoder::checkUtf8(std::string_view bytes) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080U;
  for (std::size_t i = 0; i < bytes.size() && utf8Valid_; ++i) {
    // Between characters, ASCII is passed eight bytes at a time.
    if (continuations_ == 0) {
      std::uint64_t word = 0;
      // The mask tests the top bit of all eight bytes at once, so byte order does not matter;
      // memcpy allows any alignment. A word with a high byte is left to the byte-by-byte steps
      // below.
      while (i + sizeof word <= bytes.size()) {
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if ((word & kHighBits) != 0) break;
        i += sizeof word;
      }
      // The words may have used up the chunk exactly, and bytes[i] would then lie past its end.
      if (i == bytes.size()) break;
    }
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (continuations_ > 0) {
      if (b < nextLow_ || b > nextHigh_) {
        utf8Valid_ = false;
        break;
      }
      --continuations_;
      // Only the first continuation byte has a narrower range: E0 9F fails because 9F is below A0,
      // while after E0 A0 any byte from 80 to BF will do.
      nextLow_ = 0x80;
      nextHigh_ = 0xBF;
      continue;
    }
    if (b < 0x80) continue;
    // Set even if the lead byte proves invalid below; readers of this flag also test utf8Valid_.
    multiByte_ = true;
    if (b >= 0xC2 && b <= 0xDF) {
      continuations_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      continuations_ = 2;
      if (b == 0xE0) nextLow_ = 0xA0;   // below: an overlong form
      if (b == 0xED) nextHigh_ = 0x9F;  // above: a surrogate
    } else if (b >= 0xF0 && b <= 0xF4) {
      continuations_ = 3;
      if (b == 0xF0) nextLow_ = 0x90;   // below: an overlong form
      if (b == 0xF4) nextHigh_ = 0x8F;  // above: beyond U+10FFFF
    } else {
      utf8Valid_ = false;  // a continuation byte alone, C0, C1 or F5 to FF
    }
  }
}

void TextDecoder::feedUtf16(std::string_view bytes, std::string& text) {
  const bool little = marked_ == TextEncoding::Utf16Le;
  for (std::size_t i = 0; i < bytes.size() && !ended_; ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    // -1 stands for no byte held, since 0 is a real half of a unit. The held byte may come from
    // the previous chunk.
    if (oddByte_ < 0) {
      oddByte_ = b;
      continue;
    }
    const auto first = static_cast<char32_t>(oddByte_);
    oddByte_ = -1;
    // The bytes 41 00 make 0041 in little-endian order and 4100 in big-endian order.
    emitUtf16Unit(little ? (static_cast<char32_t>(b) << 8 | first) : (first << 8 | b), text);
  }
}

void TextDecoder::emitUtf16Unit(char32_t unit, std::string& text) {
  const bool high = unit >= 0xD800 && unit <= 0xDBFF;
  const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
  if (highSurrogate_ != 0) {
    const char32_t pending = highSurrogate_;
    highSurrogate_ = 0;
    if (low) {
      // Each half carries ten bits: D83D and DE00 give 10000 + F400 + 200 = 1F600, all in hex.
      appendUtf8(text, 0x10000 + ((pending - 0xD800) << 10) + (unit - 0xDC00));
      return;
    }
    appendUtf8(text, kReplacement);  // a high half without its low half
  }
  // The unit that failed to complete a pair is still handled for itself: a second high half starts
  // a new wait, and a letter follows the U+FFFD.
  if (high) {
    highSurrogate_ = unit;
  } else if (low) {
    appendUtf8(text, kReplacement);
  } else if (unit == static_cast<char32_t>(kCtrlZ)) {
    // Stops the loop in feedUtf16, so the rest of the chunk is dropped.
    ended_ = true;
  } else {
    appendUtf8(text, unit);
  }
}

}  // namespace tessarv::util
