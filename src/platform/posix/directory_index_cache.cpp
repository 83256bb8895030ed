#include "platform/posix/directory_index_cache.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <utility>

#include "platform/posix/descriptor.h"
#include "platform/posix/directory_names.h"
#include "platform/posix/directory_stamp.h"
#include "platform/posix/file_facts.h"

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
    : maxIndexText_(maxIndexText),
      indexes_(maxDirectories, maxNames),
      ahead_([maxIndexText](const std::string& hostPath) {
        return listAhead(hostPath, maxIndexText);
      }) {}

namespace {

// The facts of the entry `name` of the open directory `fd`, as factsOf
// would give them.
DirectoryIndexCache::EntryFacts entryFactsOf(int fd, const char* name) {
  using Kind = DirectoryIndexCache::EntryFacts::Kind;
  if (name[0] == '\0' || name[0] == '.') return {Kind::None};
  struct stat info;
  if (::fstatat(fd, name, &info, 0) != 0) {
    return {errno == ENOENT || errno == ENOTDIR ? Kind::None : Kind::Unknown};
  }
  if (!S_ISREG(info.st_mode)) return {Kind::None};
  return {Kind::File, dateWordFromTime(info.st_mtime), static_cast<std::int64_t>(info.st_size)};
}

}  // namespace

// On the read-ahead's thread: touches nothing but its arguments.
std::optional<DirectoryIndexCache::ListedAhead> DirectoryIndexCache::listAhead(
    const std::string& hostPath, std::size_t maxText) {
  const Descriptor fd(openRetrying(hostPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  struct stat status;
  if (!fd.valid() || ::fstat(fd.get(), &status) != 0) return std::nullopt;
  std::optional<DirectoryIndex> index = readNames(fd.get(), maxText, true);
  if (!index || index->size() > kMaxNamesAhead) return std::nullopt;
  Facts facts;
  facts.reserve(index->size());
  for (std::size_t i = 0; i < index->size(); ++i) {
    facts.push_back(entryFactsOf(fd.get(), index->name(i).data()));
  }
  return ListedAhead{status, std::move(*index), std::move(facts), calendarNow()};
}

void DirectoryIndexCache::readAhead(const std::string& hostPath) {
  if (ahead_.started()) {
    ahead_.ask(hostPath, hostPath);
    return;
  }
  // The thread takes the signal mask of the one that starts it.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  const bool blocked = ::pthread_sigmask(SIG_BLOCK, &all, &before) == 0;
  if (blocked) ahead_.ask(hostPath, hostPath);
  if (blocked) ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

const DirectoryIndex* DirectoryIndexCache::find(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return nullptr;
  return find(path, status);
}

const DirectoryIndex* DirectoryIndexCache::find(const std::string& path,
                                                const struct stat& status) {
  if (!S_ISDIR(status.st_mode)) return nullptr;
  if (Indexes::Entry* entry = lookup(status)) return &entry->index;
  // The status is taken again of the directory opened, which may not be the
  // one `status` was taken of.
  const Descriptor fd(openRetrying(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  struct stat opened;
  if (!fd.valid() || ::fstat(fd.get(), &opened) != 0) return nullptr;
  std::optional<DirectoryIndex> index = readNames(fd.get(), maxIndexText_, true);
  if (!index) return nullptr;
  const StampGrain grain = grainFor(opened.st_dev, [&] { return stampGrainOf(fd.get()); });
  return &store(std::move(*index), opened, grain).index;
}

const DirectoryIndex* DirectoryIndexCache::find(int directoryFd, const struct stat& status,
                                                bool atStart) {
  const Facts* facts = nullptr;
  return find(directoryFd, status, atStart, std::string(), facts);
}

const DirectoryIndex* DirectoryIndexCache::find(int directoryFd, const struct stat& status,
                                                bool atStart, const std::string& hostPath,
                                                const Facts*& facts) {
  facts = nullptr;
  if (!S_ISDIR(status.st_mode)) return nullptr;
  Indexes::Entry* entry = lookup(status);
  const StampGrain grain = grainFor(status.st_dev, [&] { return stampGrainOf(directoryFd); });
  if (entry == nullptr && !hostPath.empty()) {
    // Read ahead from this very directory as it is now, at a safe distance
    // after its last change: as good as reading it now.
    std::optional<ListedAhead> ahead = ahead_.take(hostPath);
    if (ahead && keyOf(ahead->status) == keyOf(status) &&
        sameTime(ahead->status.st_mtim, status.st_mtim) &&
        (madeByRun(stampOf(status)) ||
         modifiedLongEnoughAgo(status.st_mtim, ahead->readAt, grain))) {
      ++listedAhead_;
      entry = &store(std::move(ahead->index), status, grain, std::move(ahead->facts));
    }
  }
  if (entry == nullptr) {
    // `status` is of this open directory, taken before its names.
    std::optional<DirectoryIndex> index = readNames(directoryFd, maxIndexText_, atStart);
    if (!index) return nullptr;
    entry = &store(std::move(*index), status, grain);
  }
  facts = &entry->stamp.entries;
  return &entry->index;
}

// The kept index of the directory when it is still up to date; otherwise the
// stale one is dropped. Facts read ahead belong to the pass that took them
// (a file rewritten in place leaves its directory's stamp as it was), so a
// later use gets none.
DirectoryIndexCache::Indexes::Entry* DirectoryIndexCache::lookup(const struct stat& status) {
  const Key key = keyOf(status);
  Indexes::Entry* entry = indexes_.kept(key);
  if (entry == nullptr) return nullptr;
  if (entry->trusted && sameTime(entry->stamp.modified, status.st_mtim)) {
    entry->stamp.entries = {};
    return &indexes_.use(*entry);
  }
  indexes_.drop(key);
  ++changes_;
  return nullptr;
}

DirectoryIndexCache::Indexes::Entry& DirectoryIndexCache::store(DirectoryIndex index,
                                                                const struct stat& status,
                                                                StampGrain grain, Facts facts) {
  const bool trusted =
      madeByRun(stampOf(status)) || modifiedLongEnoughAgo(status.st_mtim, calendarNow(), grain);
  ++changes_;
  return indexes_.store(keyOf(status), Kept{status.st_mtim, std::move(facts)}, std::move(index),
                        trusted);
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
