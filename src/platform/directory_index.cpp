#include "platform/directory_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/dos_path.h"

namespace tessarv::platform {
namespace {

std::int64_t nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

struct ReadDirectory {
  DirectoryIndex index;
  struct stat status;
};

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

// Reads every name of an open directory stream, which it closes. The
// directory's status is taken before the names, so a change made while they
// are read shows as a newer time stamp on the next use.
std::optional<ReadDirectory> readNames(DIR* dir) {
  if (dir == nullptr) return std::nullopt;
  ReadDirectory result;
  bool complete = ::fstat(::dirfd(dir), &result.status) == 0;
  while (complete) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      complete = errno == 0;
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    result.index.add(entry->d_name);
  }
  ::closedir(dir);
  if (!complete) return std::nullopt;
  return result;
}

// A stream of its own for a directory held open elsewhere, so that reading it
// moves no one else's position.
DIR* openStream(int directoryFd) {
  const int fd = ::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) ::close(fd);
  return dir;
}

}  // namespace

DirectoryIndex::DirectoryIndex(const std::vector<std::string>& names) {
  for (const std::string& name : names) add(name);
}

void DirectoryIndex::add(std::string_view name) {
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

std::size_t DirectoryIndexCache::KeyHash::operator()(const Key& key) const {
  return std::hash<std::uint64_t>()(key.inode) ^ (std::hash<std::uint64_t>()(key.device) << 1);
}

DirectoryIndexCache::DirectoryIndexCache(std::size_t maxDirectories, std::size_t maxNames)
    : maxDirectories_(maxDirectories < 1 ? 1 : maxDirectories), maxNames_(maxNames) {}

const DirectoryIndex* DirectoryIndexCache::find(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return nullptr;
  const Key key{static_cast<std::uint64_t>(status.st_dev),
                static_cast<std::uint64_t>(status.st_ino)};
  if (const DirectoryIndex* index = lookup(key, status)) return index;
  std::optional<ReadDirectory> read = readNames(::opendir(path.c_str()));
  if (!read) return nullptr;
  return store(std::move(read->index), read->status);
}

const DirectoryIndex* DirectoryIndexCache::find(int directoryFd, const struct stat& status) {
  if (!S_ISDIR(status.st_mode)) return nullptr;
  const Key key{static_cast<std::uint64_t>(status.st_dev),
                static_cast<std::uint64_t>(status.st_ino)};
  if (const DirectoryIndex* index = lookup(key, status)) return index;
  std::optional<ReadDirectory> read = readNames(openStream(directoryFd));
  if (!read) return nullptr;
  return store(std::move(read->index), read->status);
}

// The kept index of the directory when it is still up to date; otherwise the
// stale one is dropped.
const DirectoryIndex* DirectoryIndexCache::lookup(const Key& key, const struct stat& status) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  if (it->second.trusted && sameTime(it->second.modified, status.st_mtim)) {
    it->second.lastUse = ++useClock_;
    return &it->second.index;
  }
  nameCount_ -= it->second.index.size();
  entries_.erase(it);
  return nullptr;
}

const DirectoryIndex* DirectoryIndexCache::store(DirectoryIndex index, const struct stat& status) {
  ++builds_;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const Key readKey{static_cast<std::uint64_t>(status.st_dev),
                    static_cast<std::uint64_t>(status.st_ino)};
  const bool trusted = nanoseconds(status.st_mtim) + kTrustMarginNanoseconds <= nanoseconds(now);
  if (const auto it = entries_.find(readKey); it != entries_.end()) {
    nameCount_ -= it->second.index.size();
    entries_.erase(it);
  }
  nameCount_ += index.size();
  auto [it, inserted] =
      entries_.try_emplace(readKey, Entry{std::move(index), status.st_mtim, trusted, ++useClock_});
  evictBeyondLimits(readKey);
  return &it->second.index;
}

void DirectoryIndexCache::evictBeyondLimits(const Key& keep) {
  while (entries_.size() > 1 && (entries_.size() > maxDirectories_ || nameCount_ > maxNames_)) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == keep) continue;
      if (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
    }
    nameCount_ -= oldest->second.index.size();
    entries_.erase(oldest);
  }
}

}  // namespace tessarv::platform
