#include "platform/posix/directory_index_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <utility>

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
// The directory's status is taken before the names (or given: `known`, taken
// of the same open directory), so a change made while they are read shows as
// a newer time stamp on the next use.
std::optional<ReadDirectory> readNames(DIR* dir, std::size_t maxText,
                                       const struct stat* known = nullptr) {
  if (dir == nullptr) return std::nullopt;
  ReadDirectory result{DirectoryIndex(maxText), {}};
  if (known != nullptr) {
    result.status = *known;
  } else if (::fstat(::dirfd(dir), &result.status) != 0) {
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

namespace {

DirectoryIndexCache::Key keyOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

DirectoryIndexCache::Key keyOf(const DirectoryStamp& stamp) {
  return {stamp.device, stamp.inode};
}

}  // namespace

DirectoryIndexCache::DirectoryIndexCache(std::size_t maxDirectories, std::size_t maxNames,
                                         std::size_t maxIndexText)
    : maxIndexText_(maxIndexText), indexes_(maxDirectories, maxNames) {}

const DirectoryIndex* DirectoryIndexCache::find(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return nullptr;
  return find(path, status);
}

const DirectoryIndex* DirectoryIndexCache::find(const std::string& path,
                                                const struct stat& status) {
  if (!S_ISDIR(status.st_mode)) return nullptr;
  if (const DirectoryIndex* index = lookup(status)) return index;
  std::optional<ReadDirectory> read = readNames(::opendir(path.c_str()), maxIndexText_);
  if (!read) return nullptr;
  const StampGrain grain = grainFor(read->status.st_dev, [&] { return stampGrainOf(path); });
  return store(std::move(read->index), read->status, grain);
}

const DirectoryIndex* DirectoryIndexCache::find(int directoryFd, const struct stat& status) {
  if (!S_ISDIR(status.st_mode)) return nullptr;
  if (const DirectoryIndex* index = lookup(status)) return index;
  // The stream is of the directory `status` was taken of, before its names.
  std::optional<ReadDirectory> read = readNames(openStream(directoryFd), maxIndexText_, &status);
  if (!read) return nullptr;
  const StampGrain grain = grainFor(read->status.st_dev, [&] { return stampGrainOf(directoryFd); });
  return store(std::move(read->index), read->status, grain);
}

// The kept index of the directory when it is still up to date; otherwise the
// stale one is dropped.
const DirectoryIndex* DirectoryIndexCache::lookup(const struct stat& status) {
  const Key key = keyOf(status);
  Indexes::Entry* entry = indexes_.kept(key);
  if (entry == nullptr) return nullptr;
  if (entry->trusted && sameTime(entry->stamp, status.st_mtim)) return &indexes_.use(*entry).index;
  indexes_.drop(key);
  return nullptr;
}

const DirectoryIndex* DirectoryIndexCache::store(DirectoryIndex index, const struct stat& status,
                                                 StampGrain grain) {
  const bool trusted =
      madeByRun(stampOf(status)) || modifiedLongEnoughAgo(status.st_mtim, calendarNow(), grain);
  return &indexes_.store(keyOf(status), status.st_mtim, std::move(index), trusted).index;
}

template <class Probe>
StampGrain DirectoryIndexCache::grainFor(std::uint64_t device, Probe grainOf) {
  for (const auto& [known, grain] : grains_) {
    if (known == device) return grain;
  }
  const StampGrain grain = grainOf();
  grains_.emplace_back(device, grain);
  return grain;
}

bool DirectoryIndexCache::trusts(const std::string& path, const DirectoryStamp& stamp,
                                 const timespec& now) {
  if (madeByRun(stamp)) return true;
  const StampGrain grain = grainFor(stamp.device, [&] { return stampGrainOf(path); });
  return modifiedLongEnoughAgo(stamp.modified, now, grain);
}

bool DirectoryIndexCache::madeByRun(const DirectoryStamp& stamp) const {
  return own_->madeByRun(keyOf(stamp), stamp);
}

namespace {

void recordChange(OwnChanges<DirectoryIndexCache::Key, DirectoryStamp>& own,
                  const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
  own.record(keyOf(status), stampOf(status));
}

}  // namespace

void DirectoryIndexCache::tookOwnChange(const std::string& path) {
  recordChange(*own_, path);
}

std::function<void()> DirectoryIndexCache::ownChangeNotice(std::string path) {
  return [own = std::weak_ptr<Changes>(own_), path = std::move(path)] {
    if (const std::shared_ptr<Changes> changes = own.lock()) recordChange(*changes, path);
  };
}

}  // namespace tessarv::platform
