#include "platform/posix/directory_index_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <utility>

#include "platform/posix/descriptor.h"
#include "platform/posix/directory_names.h"
#include "platform/posix/directory_stamp.h"

namespace tessarv::platform {
namespace {

// Reads every name of the directory open as `fd` (`atStart`: never read, so
// at its first entry), into an index of at most `maxText` bytes of text;
// nothing when the names do not fit or the host failed. The caller takes the
// directory's status before the names, so a change made while they are read
// shows as a newer time stamp on the next use.
std::optional<DirectoryIndex> readNames(int fd, std::size_t maxText, bool atStart) {
  DirectoryIndex index(maxText);
  DirectoryEntries entries(fd, atStart);
  bool fits = true;
  while (fits && entries.next()) {
    index.reserve(entries.nameCount());
    fits = entries.forEachName([&](const char* name) { return index.add(name); });
  }
  if (!fits || entries.failed()) return std::nullopt;
  return index;
}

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
  // The status is taken again of the directory opened, which may not be the
  // one `status` was taken of.
  const Descriptor fd(openRetrying(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  struct stat opened;
  if (!fd.valid() || ::fstat(fd.get(), &opened) != 0) return nullptr;
  std::optional<DirectoryIndex> index = readNames(fd.get(), maxIndexText_, true);
  if (!index) return nullptr;
  const StampGrain grain = grainFor(opened.st_dev, [&] { return stampGrainOf(fd.get()); });
  return store(std::move(*index), opened, grain);
}

const DirectoryIndex* DirectoryIndexCache::find(int directoryFd, const struct stat& status,
                                                bool atStart) {
  if (!S_ISDIR(status.st_mode)) return nullptr;
  if (const DirectoryIndex* index = lookup(status)) return index;
  // `status` is of this open directory, taken before its names.
  std::optional<DirectoryIndex> index = readNames(directoryFd, maxIndexText_, atStart);
  if (!index) return nullptr;
  const StampGrain grain = grainFor(status.st_dev, [&] { return stampGrainOf(directoryFd); });
  return store(std::move(*index), status, grain);
}

// The kept index of the directory when it is still up to date; otherwise the
// stale one is dropped.
const DirectoryIndex* DirectoryIndexCache::lookup(const struct stat& status) {
  const Key key = keyOf(status);
  Indexes::Entry* entry = indexes_.kept(key);
  if (entry == nullptr) return nullptr;
  if (entry->trusted && sameTime(entry->stamp, status.st_mtim)) return &indexes_.use(*entry).index;
  indexes_.drop(key);
  ++changes_;
  return nullptr;
}

const DirectoryIndex* DirectoryIndexCache::store(DirectoryIndex index, const struct stat& status,
                                                 StampGrain grain) {
  const bool trusted =
      madeByRun(stampOf(status)) || modifiedLongEnoughAgo(status.st_mtim, calendarNow(), grain);
  ++changes_;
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
