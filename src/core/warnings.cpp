#include "core/warnings.h"

namespace tessarv::core {

void Warnings::add(Kind kind, std::string text) {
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

void Warnings::setEnding(std::string text) {
  ending_ = std::move(text);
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
