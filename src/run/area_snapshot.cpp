/*
 * Packs the facts of each entry line into 12 bytes and unpacks them again. add() appends in
 * reading order, so the second pass must ask by the same index, holds() before facts(). A fact
 * that does not fit still takes its slot, which keeps later indexes in step.
 */
#include "run/area_snapshot.h"

namespace tessarv::run {

namespace {

constexpr std::uint32_t kNoDate = 0;
constexpr std::uint32_t kUnkept = 0xFFFFF;  // above every packed date
constexpr std::int64_t kSizeLimit = std::int64_t{1} << 44;

std::uint32_t nameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// "MM-DD-YY" as a number; a date of another shape is not kept.
std::uint32_t packedDate(const core::ShortDate& date) {
  if (date.size() != 8 || date[2] != '-' || date[5] != '-') return kUnkept;
  const char* const d = date.data();
  if (!isDigit(d[0]) || !isDigit(d[1]) || !isDigit(d[3]) || !isDigit(d[4]) || !isDigit(d[6]) ||
      !isDigit(d[7])) {
    return date == core::kMissingDate ? kNoDate : kUnkept;
  }
  const auto pair = [d](std::size_t at) {
    return static_cast<std::uint32_t>((d[at] - '0') * 10 + (d[at + 1] - '0'));
  };
  // The 1 added keeps "00-00-00" apart from kNoDate: "12-31-94" gives 123195, and the largest,
  // 1000000, still fits 20 bits.
  return (pair(0) * 100 + pair(3)) * 100 + pair(6) + 1;
}

core::ShortDate unpackedDate(std::uint32_t packed) {
  if (packed == kNoDate) return core::kMissingDate;
  std::uint32_t number = packed - 1;
  char text[8] = {'0', '0', '-', '0', '0', '-', '0', '0'};
  // Digits come off the low end, so the places run backwards and skip the dashes.
  for (const std::size_t at : {7, 6, 4, 3, 1, 0}) {
    text[at] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
  return core::ShortDate(text, sizeof text);
}

}  // namespace

void AreaSnapshot::add(std::string_view name, const core::FileFacts& facts) {
  // clear() resets only the count, so blocks left from an earlier area are refilled before a new
  // one is allocated.
  if (size_ == blocks_.size() * kBlock)
    blocks_.push_back(std::make_unique_for_overwrite<Fact[]>(kBlock));
  std::uint32_t date = packedDate(facts.date);
  std::uint64_t size = 0;
  // The date field marks the whole fact as unkept, whichever part did not fit.
  if (facts.size < 0 || facts.size >= kSizeLimit) {
    date = kUnkept;
  } else {
    size = static_cast<std::uint64_t>(facts.size);
  }
  blocks_[size_ / kBlock][size_ % kBlock] = {nameHash(name),
                                             static_cast<std::uint32_t>(size & 0xFFFFFFFFu),
                                             static_cast<std::uint32_t>((size >> 32) << 20 | date)};
  ++size_;
}

bool AreaSnapshot::holds(std::size_t index, std::string_view name) const {
  // The bound comes first: slots past size_ may hold an earlier area's facts or lie in no block.
  return index < size_ && at(index).nameHash == nameHash(name);
}

std::optional<core::FileFacts> AreaSnapshot::facts(std::size_t index) const {
  const Fact& fact = at(index);
  const std::uint32_t date = fact.sizeHighAndDate & 0xFFFFF;
  if (date == kUnkept) return std::nullopt;
  // Widened before the shift, which would otherwise lose the high bits.
  const std::uint64_t size = std::uint64_t{fact.sizeHighAndDate >> 20} << 32 | fact.sizeLow;
  return core::FileFacts{static_cast<std::int64_t>(size), unpackedDate(date)};
}

}  // namespace tessarv::run
