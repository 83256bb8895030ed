/*
 * Builds hidden temporary names for a list and recognises them later by their shape alone. Both
 * functions share the constants below, so changing the mark, the length or the letters also
 * changes which leftovers are recognised.
 */
#include "platform/temporary_list_name.h"

#include <random>

namespace tessarv::platform {

namespace {

constexpr std::string_view kTemporaryMark = ".tessarv-";
constexpr std::size_t kTemporaryLetters = 6;
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

std::string temporaryListName(std::string_view name) {
  static thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string temporary(1, '.');
  temporary.append(name).append(kTemporaryMark);
  for (std::size_t i = 0; i < kTemporaryLetters; ++i) temporary += kLetters[pick(random)];
  return temporary;
}

bool isTemporaryOf(std::string_view entry, std::string_view name) {
  const std::size_t stem = 1 + name.size() + kTemporaryMark.size();
  // The size test must come first: it keeps front() and the substr() offsets within the entry. For
  // "A.LST" the stem is 1 + 5 + 9 = 15, so only 21-character entries go on.
  if (entry.size() != stem + kTemporaryLetters || entry.front() != '.' ||
      entry.substr(1, name.size()) != name ||
      entry.substr(1 + name.size(), kTemporaryMark.size()) != kTemporaryMark) {
    return false;
  }
  return entry.substr(stem).find_first_not_of(kLetters) == std::string_view::npos;
}

}  // namespace tessarv::platform
