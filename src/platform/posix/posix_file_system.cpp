#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/change_noting_file.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/directory_names.h"
#include "platform/posix/file_facts.h"
#include "platform/posix/file_lock.h"
#include "platform/posix/list_target.h"
#include "platform/posix/posix_readable_file.h"
#include "platform/posix/run_lock_file.h"
#include "platform/posix/scratch_file.h"
#include "platform/posix/status_from_errno.h"

namespace tessarv::platform {

// Not delegating: the own clock must be constructed before the held
// directories take it (it is declared before them).
PosixFileSystem::PosixFileSystem(const DriveMap& drives)
    : calls_(SystemCalls::host()),
      paths_(drives, indexes_),
      held_(indexes_, ownClock_),
      hostNameClock_(ownClock_) {}

PosixFileSystem::PosixFileSystem(const DriveMap& drives, Clock& clock, SystemCalls& calls,
                                 std::size_t maxIndexText)
    : calls_(calls),
      indexes_(DirectoryIndexCache::kDefaultMaxDirectories, DirectoryIndexCache::kDefaultMaxNames,
               maxIndexText),
      paths_(drives, indexes_),
      held_(indexes_, clock),
      hostNameClock_(clock) {}

DriveMap PosixFileSystem::driveMapFromEnvironment() {
  DriveMap drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string name = std::string("TESSARV_DRIVE_") + letter;
    if (const char* value = std::getenv(name.c_str()); value != nullptr && *value != '\0') {
      drives[letter] = value;
    }
  }
  return drives;
}

// Held directories never take a descriptor that an open needs.
int PosixFileSystem::openReleasing(const std::string& path, int flags, mode_t mode) {
  int fd = openRetrying(path, flags, mode);
  if (fd < 0 && (errno == EMFILE || errno == ENFILE) && !held_.empty()) {
    held_.releaseAll();
    fd = openRetrying(path, flags, mode);
  }
  return fd;
}

HostStatus PosixFileSystem::walkToFile(std::string_view dosPath, DosPath& path,
                                       std::string& directory, std::vector<StampedPath>* stamps) {
  if (const HostStatus status = parseDosPath(dosPath, Wildcards::Refused, path);
      status != HostStatus::Ok) {
    return status;
  }
  if (const HostStatus status = paths_.walkDirectories(path, directory, stamps);
      status != HostStatus::Ok) {
    return status;
  }
  return path.endsAtDirectory ? HostStatus::IsDirectory : HostStatus::Ok;
}

HostStatus PosixFileSystem::resolveForOpen(std::string_view dosPath, DosPath& path,
                                           std::string& directory, std::string& name,
                                           bool& reachedEntry) {
  if (const HostStatus status = walkToFile(dosPath, path, directory); status != HostStatus::Ok) {
    return status;
  }
  reachedEntry = true;
  return paths_.findEntry(directory, path.components.back(), name);
}

void PosixFileSystem::readAhead(std::string_view dosPath) {
  DosPath path;
  std::string directory;
  if (walkToFile(dosPath, path, directory) == HostStatus::Ok) indexes_.readAhead(directory);
}

HostStatus PosixFileSystem::noteRefusal(HostStatus status, int error, std::string_view dosPath) {
  reason_ = {};
  if (status == HostStatus::Ok) return status;
  const bool fromError = error != 0 && (statusFromErrno(error, HostRequest::Lookup) == status ||
                                        statusFromErrno(error, HostRequest::OpenRead) == status ||
                                        statusFromErrno(error, HostRequest::OpenWrite) == status ||
                                        statusFromErrno(error, HostRequest::Create) == status);
  if (fromError) reason_.text = std::strerror(error);
  (void)hostPathOf(dosPath, reason_.hostPath);
  return status;
}

HostStatus PosixFileSystem::openRead(std::string_view dosPath, ShareMode share,
                                     std::unique_ptr<ReadableFile>& out) {
  errno = 0;
  const HostStatus status = openReadOnce(dosPath, share, out);
  return noteRefusal(status, errno, dosPath);
}

namespace {

// The host path of a file a walk reached, as a failure's reason will name it
// (see shownHostPath): a walk from the current directory starts with "./",
// which the absolute path leaves out.
std::string shownPathOf(const std::string& hostPath, const DosPath& path) {
  const bool fromCurrent = path.drive == 0 && !path.fromRoot;
  return fromCurrent && hostPath.rfind("./", 0) == 0 ? hostPath.substr(2) : hostPath;
}

}  // namespace

HostStatus PosixFileSystem::openReadOnce(std::string_view dosPath, ShareMode share,
                                         std::unique_ptr<ReadableFile>& out) {
  out.reset();
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  std::string shown;  // where a failed read happened, for the sysop
  // A file in a held directory (an area's FILES.BBS, once its area is
  // scanned) is opened there, without a walk; anything else is walked to,
  // and its directory held for the lookups that follow (the pass over an
  // area's FILES.BBS), so that it is opened there too. Every refusal takes
  // the walk, which tells why.
  Descriptor fd = openInHeld(dosPath, kFlags, shown);
  if (fd.get() < 0) {
    DosPath path;
    std::string directory;
    std::vector<StampedPath> stamps;
    if (const HostStatus status = walkToFile(dosPath, path, directory, &stamps);
        status != HostStatus::Ok) {
      return status;
    }
    held_.checkAtNextUse(path);
    std::string key;
    HeldDirectories::makeKey(path, key);
    std::string name;
    if (HeldDirectory* held = held_.hold(key, directory, stamps);
        held != nullptr && held_.nameIn(*held, path.components.back(), name)) {
      fd = Descriptor(::openat(held->fd.get(), name.c_str(), kFlags));
    }
    if (fd.get() < 0) {
      if (const HostStatus status = paths_.findEntry(directory, path.components.back(), name);
          status != HostStatus::Ok) {
        return status;
      }
      fd = Descriptor(openReleasing(joinPath(directory, name), kFlags));
      if (fd.get() < 0) return statusFromErrno(errno, HostRequest::OpenRead);
    }
    shown = shownPathOf(joinPath(directory, name), path);
  }
  struct stat info;
  if (calls_.fstat(fd.get(), &info) != 0) return statusFromErrno(errno, HostRequest::Lookup);
  if (!S_ISREG(info.st_mode)) return HostStatus::IsDirectory;
  clearNonBlocking(fd.get(), kFlags);
  if (const HostStatus status =
          lockFile(calls_, fd.get(), share == ShareMode::Exclusive ? LOCK_EX : LOCK_SH);
      status != HostStatus::Ok) {
    return status;
  }
  out = std::make_unique<PosixReadableFile>(ReadDescriptor{std::move(fd), &calls_}, fileIdOf(info),
                                            std::move(shown));
  return HostStatus::Ok;
}

Descriptor PosixFileSystem::openInHeld(std::string_view dosPath, int flags, std::string& shown) {
  DosPath& path = lookupPath_;
  if (held_.empty() ||
      parseDosPathAgain(dosPath, Wildcards::Refused, path, lookupDirectory_) != HostStatus::Ok ||
      path.endsAtDirectory) {
    return Descriptor();
  }
  const std::string& key = lookupKey();
  bool checkedNow = false;
  HeldDirectory* held = held_.find(key, checkedNow);
  std::string name;
  if (held == nullptr || !held_.nameIn(*held, path.components.back(), name)) return Descriptor();
  // As after any open there: the next lookup checks the directory in full.
  held_.checkAtNextUse(path);
  Descriptor fd(::openat(held->fd.get(), name.c_str(), flags));
  if (fd.get() >= 0) shown = shownPathOf(joinPath(held->hostPath, name), path);
  return fd;
}

const std::string& PosixFileSystem::lookupKey() {
  // Lookups come area by area: the key of the directory before serves again.
  if (lookupDirectory_.empty() || lookupDirectory_ != keyDirectory_) {
    HeldDirectories::makeKey(lookupPath_, lookupKey_);
    keyDirectory_ = lookupDirectory_;
  }
  return lookupKey_;
}

HostStatus PosixFileSystem::openWrite(std::string_view dosPath,
                                      std::unique_ptr<WritableFile>& out) {
  errno = 0;
  out.reset();
  DosPath path;
  ListTarget target;
  if (const HostStatus status = resolveList(dosPath, path, target); status != HostStatus::Ok) {
    return status;
  }
  held_.checkAtNextUse(path);
  HostStatus status = openList(target, calls_, out);
  // Held directories never take a descriptor that an open needs.
  if (status == HostStatus::NoHandles && !held_.empty()) {
    held_.releaseAll();
    status = openList(target, calls_, out);
  }
  if (status != HostStatus::Ok || out->writtenInPlace()) return noteRefusal(status, errno, dosPath);
  // The temporary just made, and later its rename or removal, are the run's
  // own changes to the directory.
  indexes_.tookOwnChange(target.directory);
  out = std::make_unique<ChangeNotingFile>(std::move(out),
                                           indexes_.ownChangeNotice(target.directory));
  return noteRefusal(status, 0, dosPath);
}

namespace {

// The stamp of the host directory `path`, to tell whether a step changed it.
std::optional<DirectoryStamp> stampNow(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return stampOf(status);
}

}  // namespace

HostStatus PosixFileSystem::lockRun(std::unique_ptr<RunLock>& out) {
  const std::optional<DirectoryStamp> before = stampNow(".");
  const HostStatus status = lockRunDirectory(".", calls_, out);
  // Making the lock file is the run's own change.
  if (stampNow(".") != before) indexes_.tookOwnChange(".");
  return status;
}

HostStatus PosixFileSystem::openScratch(std::unique_ptr<ScratchFile>& out) {
  return openPosixScratch(out);
}

void PosixFileSystem::removeLeftovers(std::string_view dosPath) {
  DosPath path;
  ListTarget target;
  if (resolveList(dosPath, path, target) != HostStatus::Ok) return;
  const std::optional<DirectoryStamp> before = stampNow(target.directory);
  removeTemporaries(target);
  if (stampNow(target.directory) != before) indexes_.tookOwnChange(target.directory);
}

HostStatus PosixFileSystem::resolveList(std::string_view dosPath, DosPath& path,
                                        ListTarget& target) {
  std::string directory;
  std::string name;
  bool reachedEntry = false;
  const HostStatus found = resolveForOpen(dosPath, path, directory, name, reachedEntry);
  if (found == HostStatus::NotFound && reachedEntry) {
    name = path.components.back();  // a new file takes the spelling it is named by
  } else if (found != HostStatus::Ok) {
    return found;
  }
  return followToTarget(directory, name, target);
}

// Finds only ordinary files (a symbolic link counts as what it leads to);
// names beginning with "." count as hidden and are never found. A wildcard
// pattern matches only host names of the 8.3 form, first in directory order.
std::optional<FoundFile> PosixFileSystem::findFirst(std::string_view dosPath) {
  int error = 0;
  std::optional<FoundFile> found = search(dosPath, error);
  searchStatus_ = HostStatus::Ok;
  if (found || error == 0) return found;
  searchStatus_ = statusFromErrno(error, HostRequest::Lookup);
  // A path that leads nowhere finds nothing: only a host that could not
  // answer is a failure of the search.
  switch (searchStatus_) {
    case HostStatus::NotFound:
    case HostStatus::NoPath:
    case HostStatus::BadName:
    case HostStatus::IsDirectory:
    case HostStatus::AccessDenied:
    case HostStatus::ReadOnly:
    case HostStatus::Locked:
      searchStatus_ = HostStatus::Ok;
      break;
    default:
      noteRefusal(searchStatus_, error, dosPath);
      break;
  }
  return found;
}

std::optional<FoundFile> PosixFileSystem::search(std::string_view dosPath, int& error) {
  // Lookups come by the hundred thousand, name after name in one directory:
  // a name in the directory of the lookup before is read alone, as a view of
  // the text, and the parse and the key reuse their storage.
  DosPath& path = lookupPath_;
  HostStatus parsed = HostStatus::Ok;
  std::string_view name;
  const bool sameDirectory =
      !path.components.empty() && !path.endsAtDirectory &&
      parseNameAfter(dosPath, lookupDirectory_, Wildcards::InLastComponent, parsed, name);
  if (sameDirectory) {
    if (parsed != HostStatus::Ok) return std::nullopt;
  } else {
    if (parseDosPathAgain(dosPath, Wildcards::InLastComponent, path, lookupDirectory_) !=
            HostStatus::Ok ||
        path.endsAtDirectory) {
      return std::nullopt;
    }
    name = path.components.back();
  }
  const std::string& key = lookupKey();

  // A held directory's index answers, found or not, as the directory was at
  // its latest check; the facts of a file found come from the file itself.
  bool checkedNow = false;
  std::optional<FoundFile> found;
  if (HeldDirectory* held = held_.find(key, checkedNow);
      held != nullptr && held_.findIn(*held, name, found, &error)) {
    return found;
  }
  // The rest reads the whole parse.
  if (sameDirectory) path.components.back().assign(name);
  const std::string& last = path.components.back();

  std::string directory;
  std::vector<StampedPath> stamps;
  errno = 0;
  if (paths_.walkDirectories(path, directory, &stamps) != HostStatus::Ok) {
    error = errno;
    return std::nullopt;
  }
  if (HeldDirectory* held = held_.hold(key, directory, stamps);
      held != nullptr && held_.findIn(*held, last, found, &error)) {
    return found;
  }
  if (!hasWildcard(last)) {
    std::string name;
    errno = 0;
    if (paths_.findEntry(directory, last, name) != HostStatus::Ok) {
      error = errno;
      return std::nullopt;
    }
    return factsOf(AT_FDCWD, directory, name.c_str(), &error);
  }
  // The first ordinary file in directory order whose name matches; a
  // directory too large to index is read for it.
  const NameFields pattern = patternFieldsOf(last);
  std::optional<FoundFile> facts;
  const auto matches = [&](const char* name) {
    const std::optional<NameFields> fields = nameFieldsOf(name);
    if (fields && fieldsMatch(pattern, *fields)) facts = factsOf(AT_FDCWD, directory, name, &error);
    return facts.has_value();
  };
  if (const DirectoryIndex* index = indexes_.find(directory)) {
    for (std::size_t i = 0; i < index->size(); ++i) {
      if (matches(index->name(i).data())) break;
    }
    return facts;
  }
  errno = 0;
  if (!readEntryNames(directory, [&](const char* name) { return !matches(name); }) && !facts) {
    error = errno != 0 ? errno : EIO;
  }
  return facts;
}

HostStatus PosixFileSystem::hostPathOf(std::string_view dosPath, std::string& hostPath) {
  DosPath path;
  if (const HostStatus status = parseDosPath(dosPath, Wildcards::Refused, path);
      status != HostStatus::Ok) {
    return status;
  }
  return paths_.hostPathOf(path, hostPath);
}

}  // namespace tessarv::platform
