#include "core/warnings.h"

#include <cstdint>

#include "platform/charset.h"

namespace tessarv::core {

namespace {

bool isControl(std::uint8_t byte) {
  return byte < 32 || byte == 127;
}

void appendEscaped(std::string& out, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

// Control bytes as \xNN; every other byte as it is.
std::string withoutControls(std::string text) {
  std::size_t at = 0;
  while (at < text.size() && !isControl(static_cast<std::uint8_t>(text[at]))) ++at;
  if (at == text.size()) return text;
  std::string out = text.substr(0, at);
  for (; at < text.size(); ++at) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (isControl(byte)) {
      appendEscaped(out, byte);
    } else {
      out += text[at];
    }
  }
  return out;
}

}  // namespace

std::string shownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (isControl(byte)) {
      appendEscaped(out, byte);
    } else if (byte >= 128) {
      platform::appendGlyph(out, byte, platform::Charset::Utf8);
    } else {
      out += c;
    }
  }
  return out;
}

std::string shortenedText(std::string_view text) {
  if (text.size() <= kQuotedLength) return shownText(text);
  return shownText(text.substr(0, kQuotedLength)) + "...";
}

std::string quotedText(std::string_view text) {
  return "\"" + shortenedText(text) + "\"";
}

std::string notReplacedText(std::string_view list, FileErrorCode code) {
  const std::string why = code == FileErrorCode::PermissionDenied
                              ? std::string("held by another program")
                              : std::string(errorMeaning(code));
  return std::string(list) + ": " + why + " at the end of the run (error " +
         std::to_string(static_cast<int>(code)) + "); it keeps the earlier list";
}

void Warnings::add(Kind kind, std::string text) {
  text = withoutControls(std::move(text));
  if (!seen_.insert(text).second) return;
  lines_.push_back({kind, std::move(text)});
}

void Warnings::warn(std::string text) {
  add(Kind::Warning, std::move(text));
}

void Warnings::notice(std::string text) {
  add(Kind::Notice, std::move(text));
}

void Warnings::unavailable(std::string text) {
  add(Kind::Unavailable, std::move(text));
}

void Warnings::leftOut(std::string text) {
  add(Kind::Unavailable, std::move(text));
}

void Warnings::setEnding(std::string text) {
  ending_ = withoutControls(std::move(text));
}

void Warnings::addToEnding(std::string_view note) {
  if (ending_.empty()) return;
  ending_ += "; ";
  ending_ += note;
}

std::string Warnings::report(bool quiet, bool quieter) const {
  std::string out;
  for (const Line& line : lines_) {
    if ((quiet || quieter) && line.kind == Kind::Notice) continue;
    if (quieter && line.kind == Kind::Unavailable) continue;
    out += "tessarv: warning: " + line.text + "\n";
  }
  if (!ending_.empty()) out += "tessarv: " + ending_ + "\n";
  return out;
}

}  // namespace tessarv::core
