#include "platform/posix/directory_index_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "platform/posix/directory_names.h"
#include "platform/posix/directory_stamp.h"

namespace tessarv::platform {
namespace {

struct ReadDirectory {
  DirectoryIndex index;
  struct stat status;
};

// Reads every name of an open directory stream, which it closes, into an
// index of at most `maxText` bytes of text; nothing when the names do not fit.
// The directory's status is taken before the names, so a change made while
// they are read shows as a newer time stamp on the next use.
std::optional<ReadDirectory> readNames(DIR* dir, std::size_t maxText) {
  if (dir == nullptr) return std::nullopt;
  ReadDirectory result{DirectoryIndex(maxText), {}};
  if (::fstat(::dirfd(dir), &result.status) != 0) {
    ::closedir(dir);
    return std::nullopt;
  }
  bool fits = true;
  const bool complete = readEntryNames(dir, [&](const char* name) {
    fits = result.index.add(name);
    return fits;
  });
  if (!complete || !fits) return std::nullopt;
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

std::size_t DirectoryIndexCache::KeyHash::operator()(const Key& key) const {
  return std::hash<std::uint64_t>()(key.inode) ^ (std::hash<std::uint64_t>()(key.device) << 1);
}

DirectoryIndexCache::DirectoryIndexCache(std::size_t maxDirectories, std::size_t maxNames,
                                         std::size_t maxIndexText)
    : maxDirectories_(maxDirectories < 1 ? 1 : maxDirectories),
      maxNames_(maxNames),
      maxIndexText_(maxIndexText) {}

const DirectoryIndex* DirectoryIndexCache::find(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return nullptr;
  const Key key{static_cast<std::uint64_t>(status.st_dev),
                static_cast<std::uint64_t>(status.st_ino)};
  if (const DirectoryIndex* index = lookup(key, status)) return index;
  std::optional<ReadDirectory> read = readNames(::opendir(path.c_str()), maxIndexText_);
  if (!read) return nullptr;
  return store(std::move(read->index), read->status);
}

const DirectoryIndex* DirectoryIndexCache::find(int directoryFd, const struct stat& status) {
  if (!S_ISDIR(status.st_mode)) return nullptr;
  const Key key{static_cast<std::uint64_t>(status.st_dev),
                static_cast<std::uint64_t>(status.st_ino)};
  if (const DirectoryIndex* index = lookup(key, status)) return index;
  std::optional<ReadDirectory> read = readNames(openStream(directoryFd), maxIndexText_);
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
  const Key readKey{static_cast<std::uint64_t>(status.st_dev),
                    static_cast<std::uint64_t>(status.st_ino)};
  const bool trusted = modifiedLongEnoughAgo(status.st_mtim, calendarNow());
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
