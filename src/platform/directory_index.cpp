#include "platform/directory_index.h"

#include <algorithm>

#include "platform/dos_path.h"

namespace tessarv::platform {
namespace {

// FNV-1a over the text, folded as it goes when asked.
std::uint64_t hashOf(std::string_view text, bool foldText) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(foldText ? foldCase(c) : c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// `name` folded equals `text`, itself folded first when asked.
bool foldsTo(std::string_view name, std::string_view text, bool foldText) {
  if (name.size() != text.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (foldCase(name[i]) != (foldText ? foldCase(text[i]) : text[i])) return false;
  }
  return true;
}

}  // namespace

DirectoryIndex::DirectoryIndex(std::size_t maxTextBytes)
    : maxTextBytes_(std::min(maxTextBytes, kMaxTextBytes)) {}

DirectoryIndex::DirectoryIndex(const std::vector<std::string>& names, std::size_t maxTextBytes)
    : DirectoryIndex(maxTextBytes) {
  for (const std::string& name : names) {
    if (!add(name)) break;
  }
}

bool DirectoryIndex::add(std::string_view name) {
  // Every start then fits 32 bits, and so does every position + 1, since
  // each name takes a byte at least (its NUL).
  if (name.size() >= maxTextBytes_ - text_.size()) return false;
  const std::size_t position = size();
  starts_.push_back(static_cast<std::uint32_t>(text_.size()));
  text_.append(name);
  text_.push_back('\0');
  twins_.push_back(false);
  if (2 * size() > slots_.size()) grow();  // at most half full
  const std::size_t slot = slotFor(name, true);
  if (slots_[slot] == 0) {
    slots_[slot] = static_cast<std::uint32_t>(position + 1);
  } else {
    twins_[slots_[slot] - 1] = true;
  }
  return true;
}

std::string_view DirectoryIndex::name(std::size_t position) const {
  const std::size_t end = position + 1 < size() ? starts_[position + 1] : text_.size();
  return std::string_view(text_).substr(starts_[position], end - 1 - starts_[position]);
}

std::vector<std::string> DirectoryIndex::names() const {
  std::vector<std::string> all;
  all.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) all.emplace_back(name(i));
  return all;
}

const char* DirectoryIndex::findFolded(std::string_view foldedName, bool* twins) const {
  if (twins != nullptr) *twins = false;
  if (slots_.empty()) return nullptr;
  const std::uint32_t found = slots_[slotFor(foldedName, false)];
  if (found == 0) return nullptr;
  if (twins != nullptr) *twins = twins_[found - 1];
  return text_.data() + starts_[found - 1];
}

std::size_t DirectoryIndex::positionOf(const char* name) const {
  const auto start = static_cast<std::uint32_t>(name - text_.data());
  return static_cast<std::size_t>(std::lower_bound(starts_.begin(), starts_.end(), start) -
                                  starts_.begin());
}

std::size_t DirectoryIndex::slotFor(std::string_view text, bool foldText) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hashOf(text, foldText) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = slots_[slot];
    if (held == 0 || foldsTo(name(held - 1), text, foldText)) return slot;
  }
}

void DirectoryIndex::grow() {
  std::vector<std::uint32_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : 2 * old.size(), 0);
  for (const std::uint32_t held : old) {
    if (held != 0) slots_[slotFor(name(held - 1), true)] = held;
  }
}

}  // namespace tessarv::platform
