#include "platform/directory_index.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "platform/dos_path.h"

namespace tessarv::platform {
namespace {

// Whether a text is folded as it is hashed and compared, or comes folded. A
// template argument, so that each loop is made for its case: the lookups of a
// run hash and compare a name each.
template <bool FoldText>
char foldedByte(char c) {
  return FoldText ? foldCase(c) : c;
}

// FNV-1a over the text, folded as it goes when asked.
template <bool FoldText>
std::uint64_t hashOf(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(foldedByte<FoldText>(c));
    hash *= 1099511628211ull;
  }
  return hash;
}

// `name`, which a NUL ends, folded equals `text`, itself folded first when
// asked.
template <bool FoldText>
bool foldsTo(const char* name, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (name[i] == '\0' || foldCase(name[i]) != foldedByte<FoldText>(text[i])) return false;
  }
  return name[text.size()] == '\0';
}

// The table's size when its first name comes.
constexpr std::size_t kFirstSlots = 16;

constexpr std::uint32_t kPositionMask = (std::uint32_t{1} << DirectoryIndex::kPositionBits) - 1;

// The hash's top bits, as a slot keeps them above the position.
std::uint32_t tagOf(std::uint64_t hash) {
  return static_cast<std::uint32_t>(hash >> (64 - (32 - DirectoryIndex::kPositionBits)))
         << DirectoryIndex::kPositionBits;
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

// Blocks 0 to kDoublings - 1 double in size; the later ones all have the
// largest size.
namespace {
constexpr std::size_t kDoublings =
    DirectoryIndex::kLastBlockShift - DirectoryIndex::kFirstBlockShift;
constexpr std::uint64_t kDoublingEnd = ((std::uint64_t{1} << kDoublings) - 1)
                                       << DirectoryIndex::kFirstBlockShift;
}  // namespace

inline std::uint64_t DirectoryIndex::blockStart(std::size_t block) {
  if (block <= kDoublings) return ((std::uint64_t{1} << block) - 1) << kFirstBlockShift;
  return kDoublingEnd + (std::uint64_t{block - kDoublings} << kLastBlockShift);
}

inline std::size_t DirectoryIndex::blockSize(std::size_t block) {
  return std::size_t{1} << (block < kDoublings ? kFirstBlockShift + block : kLastBlockShift);
}

inline std::size_t DirectoryIndex::blockOf(std::uint64_t offset) {
  if (offset < kDoublingEnd)
    return static_cast<std::size_t>(std::bit_width((offset >> kFirstBlockShift) + 1)) - 1;
  return kDoublings + static_cast<std::size_t>((offset - kDoublingEnd) >> kLastBlockShift);
}

inline const char* DirectoryIndex::textAt(std::uint32_t offset) const {
  const std::size_t block = blockOf(offset);
  return blocks_[block].get() + (offset - blockStart(block));
}

DirectoryIndex::DirectoryIndex(const DirectoryIndex& other)
    : maxTextBytes_(other.maxTextBytes_),
      textBytes_(other.textBytes_),
      textEnd_(other.textEnd_),
      starts_(other.starts_),
      slots_(other.slots_),
      twins_(other.twins_) {
  blocks_.reserve(other.blocks_.size());
  for (std::size_t block = 0; block < other.blocks_.size(); ++block) {
    if (!other.blocks_[block]) {
      blocks_.emplace_back();
      continue;
    }
    blocks_.push_back(std::make_unique<char[]>(blockSize(block)));
    std::copy_n(other.blocks_[block].get(), blockSize(block), blocks_.back().get());
  }
}

DirectoryIndex& DirectoryIndex::operator=(const DirectoryIndex& other) {
  if (this != &other) *this = DirectoryIndex(other);
  return *this;
}

bool DirectoryIndex::add(std::string_view name) {
  if (name.size() > kMaxNameBytes || name.size() >= maxTextBytes_ - textBytes_ ||
      size() >= kMaxNames)
    return false;
  // The name goes where the last one ended, or to the start of the first
  // later block that holds it whole.
  std::uint64_t offset = textEnd_;
  std::size_t block = blockOf(offset);
  if (offset == blockStart(block) ||
      offset + name.size() + 1 > blockStart(block) + blockSize(block)) {
    if (offset != blockStart(block)) ++block;
    while (blockSize(block) < name.size() + 1) ++block;
    offset = blockStart(block);
  }
  // Every start then fits 32 bits, and so does every position + 1, since
  // each name takes a byte at least (its NUL).
  if (offset + name.size() + 1 > kMaxTextBytes) return false;
  while (blocks_.size() < block) blocks_.emplace_back();  // skipped: too small for the name
  if (blocks_.size() == block) blocks_.push_back(std::make_unique<char[]>(blockSize(block)));
  char* const at = blocks_[block].get() + (offset - blockStart(block));
  std::copy(name.begin(), name.end(), at);
  at[name.size()] = '\0';
  textEnd_ = offset + name.size() + 1;
  textBytes_ += name.size() + 1;

  const std::size_t position = size();
  starts_.push_back(static_cast<std::uint32_t>(offset));
  twins_.push_back(false);
  if (4 * size() > 3 * slots_.size()) rehash(slots_.empty() ? kFirstSlots : 2 * slots_.size());
  const std::uint64_t hash = hashOf<true>(name);
  const std::size_t slot = slotFor<true>(name, hash);
  if (slots_[slot] == 0) {
    slots_[slot] = tagOf(hash) | static_cast<std::uint32_t>(position + 1);
  } else {
    twins_[(slots_[slot] & kPositionMask) - 1] = true;
  }
  return true;
}

std::string_view DirectoryIndex::name(std::size_t position) const {
  return std::string_view(textAt(starts_[position]));
}

std::vector<std::string> DirectoryIndex::names() const {
  std::vector<std::string> all;
  all.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) all.emplace_back(name(i));
  return all;
}

const char* DirectoryIndex::findFolded(std::string_view foldedName, bool* twins) const {
  return findIn<false>(foldedName, twins);
}

const char* DirectoryIndex::find(std::string_view name, bool* twins) const {
  return findIn<true>(name, twins);
}

template <bool FoldText>
const char* DirectoryIndex::findIn(std::string_view text, bool* twins) const {
  if (twins != nullptr) *twins = false;
  if (slots_.empty()) return nullptr;
  const std::uint32_t found =
      slots_[slotFor<FoldText>(text, hashOf<FoldText>(text))] & kPositionMask;
  if (found == 0) return nullptr;
  if (twins != nullptr) *twins = twins_[found - 1];
  return textAt(starts_[found - 1]);
}

std::size_t DirectoryIndex::positionOf(const char* name) const {
  // The block that holds it, then its offset among the starts, which rise.
  const std::less<const char*> before;
  for (std::size_t block = 0; block < blocks_.size(); ++block) {
    const char* const first = blocks_[block].get();
    if (first == nullptr || before(name, first) || !before(name, first + blockSize(block)))
      continue;
    const auto start = static_cast<std::uint32_t>(blockStart(block) + (name - first));
    return static_cast<std::size_t>(std::lower_bound(starts_.begin(), starts_.end(), start) -
                                    starts_.begin());
  }
  return size();
}

template <bool FoldText>
std::size_t DirectoryIndex::slotFor(std::string_view text, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t tag = tagOf(hash);
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = slots_[slot];
    if (held == 0) return slot;
    if ((held & ~kPositionMask) == tag &&
        foldsTo<FoldText>(textAt(starts_[(held & kPositionMask) - 1]), text))
      return slot;
  }
}

void DirectoryIndex::reserve(std::size_t count) {
  const std::size_t names = std::min(size() + count, kMaxNames);
  if (names == 0) return;
  // Doubling, as the lists would, so that batch after batch costs no more
  // copies than name after name.
  if (names > starts_.capacity()) {
    starts_.reserve(std::max(names, 2 * starts_.capacity()));
    twins_.reserve(starts_.capacity());
  }
  std::size_t slotCount = slots_.empty() ? kFirstSlots : slots_.size();
  while (4 * names > 3 * slotCount) slotCount *= 2;
  if (slotCount != slots_.size()) rehash(slotCount);
}

void DirectoryIndex::rehash(std::size_t slotCount) {
  std::vector<std::uint32_t> old = std::move(slots_);
  slots_.assign(slotCount, 0);
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint32_t held : old) {
    if (held == 0) continue;
    // Each spelling once: the first free slot is its place.
    std::size_t slot = hashOf<true>(name((held & kPositionMask) - 1)) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = held;
  }
}

}  // namespace tessarv::platform
