#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tessarv::platform {
namespace {

// Output is written out in pieces of about this size.
constexpr std::size_t kWriteBufferSize = 64 * 1024;

constexpr std::uint16_t kFirstDateWord = 1 | (1 << 5);                // 1 January 1980
constexpr std::uint16_t kLastDateWord = 31 | (12 << 5) | (127 << 9);  // 31 December 2107

std::string joinPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

bool isDirectory(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

FileId fileIdOf(const struct stat& status) {
  return FileId{static_cast<std::uint64_t>(status.st_dev),
                static_cast<std::uint64_t>(status.st_ino), {}};
}

DirectoryStamp stampOf(const struct stat& status) {
  return DirectoryStamp{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino), status.st_mtim, status.st_ctim};
}

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameStamp(const DirectoryStamp& a, const DirectoryStamp& b) {
  return a.device == b.device && a.inode == b.inode && sameTime(a.modified, b.modified) &&
         sameTime(a.changed, b.changed);
}

std::int64_t nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The same rule as the name index's: a modification time that a change at
// this moment could still carry proves nothing. (The change time is compared
// too, but a rename or removal of a directory also modifies the one above it,
// whose modification time is trusted by this rule.)
bool stampTrusted(const DirectoryStamp& stamp, const timespec& now) {
  return nanoseconds(stamp.modified) + DirectoryIndexCache::kTrustMarginNanoseconds <=
         nanoseconds(now);
}

double monotonicSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The facts of an ordinary file (a symbolic link counts as what it leads to)
// named `name` relative to the open directory `base`, or in the host directory
// `directory` when `base` is AT_FDCWD. Names beginning with "." count as
// hidden and are never found.
std::optional<FoundFile> factsOf(int base, const std::string& directory, const char* name) {
  if (name[0] == '\0' || name[0] == '.') return std::nullopt;
  struct stat info;
  const int found = base == AT_FDCWD ? ::stat(joinPath(directory, name).c_str(), &info)
                                     : ::fstatat(base, name, &info, 0);
  if (found != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FoundFile{static_cast<std::int64_t>(info.st_size), dateWordFromTime(info.st_mtime)};
}

// Held directories are looked up by the DOS path's start (a drive letter, the
// root or the current directory) and the components of its directory part.
void makeHeldKey(const DosPath& path, std::string& key) {
  key.assign(1, path.drive != 0 ? path.drive : path.fromRoot ? '/' : '.');
  const std::size_t count = path.components.size() - (path.endsAtDirectory ? 0 : 1);
  for (std::size_t i = 0; i < count; ++i) {
    key += '\\';
    key += path.components[i];
  }
}

std::string heldKey(const DosPath& path) {
  std::string key;
  makeHeldKey(path, key);
  return key;
}

// Descriptors the program may need are never spent on held directories: one
// is held only while this many more remain below the limit.
constexpr rlim_t kSpareDescriptors = 64;

bool descriptorToSpare(int fd) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  return limit.rlim_cur == RLIM_INFINITY ||
         static_cast<rlim_t>(fd) + kSpareDescriptors < limit.rlim_cur;
}

int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Closes the descriptor unless it is handed on.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Files are opened without blocking so that a FIFO cannot hang the run; once
// the file is known to be an ordinary one, its reads and writes may block.
void clearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Takes a whole-file lock without waiting. A file system that keeps no locks
// (or refuses an exclusive lock on a file open for reading, as NFS does) lets
// the file open unlocked rather than not at all.
HostStatus lockFile(int fd, int operation) {
  while (::flock(fd, operation | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    if (error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL ||
        error == EBADF) {
      return HostStatus::Ok;
    }
    return statusFromErrno(error, HostRequest::Lock);
  }
  return HostStatus::Ok;
}

class PosixReadableFile final : public ReadableFile {
 public:
  PosixReadableFile(int fd, FileId id) : fd_(fd), id_(id) {}
  ~PosixReadableFile() override { ::close(fd_); }
  PosixReadableFile(const PosixReadableFile&) = delete;
  PosixReadableFile& operator=(const PosixReadableFile&) = delete;

  // Unbuffered: the channel layer above buffers.
  HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override {
    got = 0;
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, capacity);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return HostStatus::Ok;
      }
      if (errno != EINTR) return statusFromErrno(errno, HostRequest::Transfer);
    }
  }

  FileId id() const override { return id_; }

 private:
  int fd_;
  FileId id_;
};

class PosixWritableFile final : public WritableFile {
 public:
  PosixWritableFile(int fd, FileId id) : fd_(fd), id_(id) { buffer_.reserve(kWriteBufferSize); }
  ~PosixWritableFile() override {
    if (fd_ >= 0) close();
  }
  PosixWritableFile(const PosixWritableFile&) = delete;
  PosixWritableFile& operator=(const PosixWritableFile&) = delete;

  HostStatus append(std::string_view record) override {
    if (fd_ < 0 || failure_ != HostStatus::Ok) return refusal();
    if (!buffer_.empty() && buffer_.size() + record.size() > kWriteBufferSize) {
      if (const HostStatus status = writeOut(); status != HostStatus::Ok) return status;
    }
    if (const HostStatus status = reserve(fileSize_ + buffer_.size() + record.size());
        status != HostStatus::Ok) {
      // The disk cannot hold this line; every line taken before it has its
      // room, so it goes to the file now, whole.
      writeOut();
      failure_ = status;
      return status;
    }
    buffer_.append(record);
    recordEnds_.push_back(buffer_.size());
    if (buffer_.size() >= kWriteBufferSize) return writeOut();
    return HostStatus::Ok;
  }

  // Interim: every list is written in place until the replacement lands.
  HostStatus sync() override {
    if (fd_ < 0 || failure_ != HostStatus::Ok) return refusal();
    return writeOut();
  }
  HostStatus commit() override { return close(); }
  HostStatus syncDirectory() override { return HostStatus::Ok; }
  bool discard() override {
    buffer_.clear();
    recordEnds_.clear();
    if (fd_ >= 0) close();
    return !replaced_;
  }
  bool writtenInPlace() const override { return true; }

  HostStatus close() {
    if (fd_ < 0) return failure_;
    HostStatus status = failure_ == HostStatus::Ok ? writeOut() : failure_;
    releaseReservation();
    // A file system that writes out late may only report its failure here.
    if (::close(fd_) != 0 && errno != EINTR && status == HostStatus::Ok) {
      status = statusFromErrno(errno, HostRequest::Transfer);
      failure_ = status;
    }
    fd_ = -1;
    return status;
  }

  FileId id() const override { return id_; }

 private:
  // Room on the disk for the first `bytes` of the new content, taken ahead
  // in chunks, so that a full disk refuses the line it cannot hold and never
  // one that was already taken, in this list or the other. Before the
  // earlier content is cut away the room is taken past its end.
  HostStatus reserve(std::uint64_t bytes) {
    if (!reserving_ || bytes <= reserved_) return HostStatus::Ok;
    if (!replaced_ && !oldSizeKnown_) {
      struct stat info;
      if (::fstat(fd_, &info) == 0) oldSize_ = static_cast<std::uint64_t>(info.st_size);
      oldSizeKnown_ = true;
    }
    const std::uint64_t base = replaced_ ? 0 : oldSize_;
    for (const std::uint64_t want :
         {std::max<std::uint64_t>(bytes - reserved_, kWriteBufferSize), bytes - reserved_}) {
      if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(base + reserved_),
                      static_cast<off_t>(want)) == 0) {
        reserved_ += want;
        return HostStatus::Ok;
      }
      if (errno == EINTR) continue;
      if (errno != ENOSPC && errno != EDQUOT && errno != EFBIG) {
        // A file system that cannot reserve: writing out finds a full disk
        // itself, and the cut-back keeps the file's lines whole.
        reserving_ = false;
        return HostStatus::Ok;
      }
    }
    return HostStatus::NoSpace;
  }

  // Gives back the room taken past the end of the file.
  void releaseReservation() {
    if (reserved_ == 0) return;
    const std::uint64_t end = replaced_ ? fileSize_ : oldSize_;
    const std::uint64_t reservedEnd = (replaced_ ? 0 : oldSize_) + reserved_;
    if (reservedEnd > end) {
      (void)::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(end),
                        static_cast<off_t>(reservedEnd - end));
    }
    reserved_ = 0;
  }

  HostStatus refusal() const { return failure_ != HostStatus::Ok ? failure_ : HostStatus::IoError; }

  // Writes the buffer at the end of what is in the file. When the disk takes
  // only part of it, the file is cut back to the end of the last record that
  // went in whole, and the failure sticks: the run ends on it.
  HostStatus writeOut() {
    if (buffer_.empty()) return HostStatus::Ok;
    HostStatus status = HostStatus::Ok;
    if (!replaced_) {
      // The earlier content goes only now, when the new content is ready.
      if (::ftruncate(fd_, 0) != 0) return fail(statusFromErrno(errno, HostRequest::Transfer), 0);
      replaced_ = true;
      // Cutting freed the room taken past the old end; take it again at the
      // start, where the new content goes (it was just freed, so it fits).
      if (reserved_ != 0 &&
          ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(reserved_)) != 0) {
        reserved_ = 0;
      }
    }
    std::size_t done = 0;
    while (done < buffer_.size()) {
      const ssize_t n = ::pwrite(fd_, buffer_.data() + done, buffer_.size() - done,
                                 static_cast<off_t>(fileSize_ + done));
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n == 0) {
        status = HostStatus::NoSpace;
        break;
      } else if (errno != EINTR) {
        status = statusFromErrno(errno, HostRequest::Transfer);
        break;
      }
    }
    if (status != HostStatus::Ok) return fail(status, done);
    fileSize_ += buffer_.size();
    buffer_.clear();
    recordEnds_.clear();
    return HostStatus::Ok;
  }

  // `written` bytes of the buffer reached the file.
  HostStatus fail(HostStatus status, std::size_t written) {
    std::size_t whole = 0;
    for (std::size_t end : recordEnds_) {
      if (end > written) break;
      whole = end;
    }
    if (replaced_) {
      fileSize_ += whole;
      // Best effort: cutting a file shorter needs no room on the disk.
      (void)::ftruncate(fd_, static_cast<off_t>(fileSize_));
    }
    buffer_.clear();
    recordEnds_.clear();
    failure_ = status;
    return status;
  }

  int fd_;
  FileId id_;
  std::string buffer_;
  std::vector<std::size_t> recordEnds_;  // end of each buffered record in buffer_
  std::uint64_t fileSize_ = 0;           // bytes of whole records in the file
  bool replaced_ = false;                // the earlier content is cut away
  bool reserving_ = true;                // the file system takes reservations
  std::uint64_t reserved_ = 0;           // bytes of new content with room on the disk
  std::uint64_t oldSize_ = 0;            // size of the earlier content
  bool oldSizeKnown_ = false;
  HostStatus failure_ = HostStatus::Ok;
};

}  // namespace

HostStatus statusFromErrno(int error, HostRequest request) {
  const bool writing = request == HostRequest::OpenWrite || request == HostRequest::Create;
  switch (error) {
    case ENOENT:
      // Creating fails this way only when the directory is gone.
      return request == HostRequest::Create ? HostStatus::NoPath : HostStatus::NotFound;
    case ENOTDIR:
      return HostStatus::NoPath;
    case EISDIR:
      return HostStatus::IsDirectory;
    case ENXIO:  // a FIFO without a reader, a socket, a device without a driver
    case ENODEV:
      return request == HostRequest::Transfer ? HostStatus::IoError : HostStatus::IsDirectory;
    case EACCES:
    case EPERM:
      return writing ? HostStatus::ReadOnly : HostStatus::AccessDenied;
    case EROFS:
      return HostStatus::ReadOnly;
    case ETXTBSY:
      return HostStatus::Locked;
    case EWOULDBLOCK:
      return request == HostRequest::Lock       ? HostStatus::Locked
             : request == HostRequest::Transfer ? HostStatus::IoError
                                                : HostStatus::Other;
    case EMFILE:
    case ENFILE:
      return HostStatus::NoHandles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return HostStatus::NoSpace;
    case EIO:
      return HostStatus::IoError;
    default:
      return request == HostRequest::Transfer ? HostStatus::IoError : HostStatus::Other;
  }
}

std::uint16_t dateWordFromTime(std::time_t time) {
  std::tm local{};
  if (::localtime_r(&time, &local) == nullptr) return time < 0 ? kFirstDateWord : kLastDateWord;
  const int year = local.tm_year + 1900;
  if (year < 1980) return kFirstDateWord;
  if (year > 2107) return kLastDateWord;
  return static_cast<std::uint16_t>(local.tm_mday | ((local.tm_mon + 1) << 5) |
                                    ((year - 1980) << 9));
}

PosixFileSystem::PosixFileSystem(const DriveMap& drives) {
  for (const auto& [letter, directory] : drives) {
    const char upper =
        (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (upper >= 'A' && upper <= 'Z' && !directory.empty()) drives_[upper - 'A'] = directory;
  }
}

PosixFileSystem::~PosixFileSystem() {
  releaseHeldDirectories();
}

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

// Finds the host directory that holds the path's last component, or that the
// path names when it ends at a directory. Every directory on the way is
// checked; the starting one only when something is not found in it. With
// `stamps`, the stamp of the starting directory and of each one on the way is
// kept, each taken before the next component is looked up in it; the list
// stays empty when a stamp could not be taken.
HostStatus PosixFileSystem::walkDirectories(const DosPath& path, std::string& directory,
                                            std::vector<StampedPath>* stamps) {
  ++walks_;
  if (path.drive != 0) {
    directory = drives_[path.drive - 'A'];
    if (directory.empty()) return path.fromRoot ? HostStatus::NoPath : HostStatus::NoDrive;
  } else {
    directory = path.fromRoot ? "/" : ".";
  }
  if (stamps != nullptr) {
    stamps->clear();
    struct stat start;
    if (::stat(directory.c_str(), &start) == 0) {
      stamps->push_back(StampedPath{directory, stampOf(start)});
    } else {
      stamps = nullptr;
    }
  }
  const std::size_t count = path.components.size() - (path.endsAtDirectory ? 0 : 1);
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    const HostStatus status = findEntry(directory, path.components[i], name);
    if (status == HostStatus::NotFound) return HostStatus::NoPath;
    if (status != HostStatus::Ok) return status;
    directory = joinPath(directory, name);
    struct stat info;
    if (::stat(directory.c_str(), &info) != 0) {
      const HostStatus failure = statusFromErrno(errno, HostRequest::Lookup);
      return failure == HostStatus::NotFound ? HostStatus::NoPath : failure;
    }
    if (!S_ISDIR(info.st_mode)) return HostStatus::NoPath;
    if (stamps != nullptr) stamps->push_back(StampedPath{directory, stampOf(info)});
  }
  if (count == 0 && path.endsAtDirectory && !isDirectory(directory)) return HostStatus::NoPath;
  return HostStatus::Ok;
}

// The held directory for `key`, or nullptr. When its latest full check is
// due (kCheckSeconds ago, or a file in it was opened since), the directory
// and those above it are checked now, `checkedNow` is set, and a directory
// that changed is dropped.
PosixFileSystem::HeldDirectory* PosixFileSystem::findHeld(const std::string& key,
                                                          bool& checkedNow) {
  checkedNow = false;
  HeldDirectory* held = nullptr;
  if (lastHeld_ < held_.size() && held_[lastHeld_].key == key) {
    held = &held_[lastHeld_];  // lookups come area by area
  } else {
    const auto it = std::find_if(held_.begin(), held_.end(),
                                 [&](const HeldDirectory& h) { return h.key == key; });
    if (it == held_.end()) return nullptr;
    held = &*it;
    lastHeld_ = static_cast<std::size_t>(it - held_.begin());
  }
  const double now = monotonicSeconds();
  if (held->checkedAt < 0 || now - held->checkedAt > kCheckSeconds) {
    if (!unchanged(*held)) {
      dropHeld(held);
      return nullptr;
    }
    for (const StampedPath& above : held->above) {
      struct stat status;
      if (::stat(above.path.c_str(), &status) != 0 || !sameStamp(stampOf(status), above.stamp)) {
        dropHeld(held);
        return nullptr;
      }
    }
    held->checkedAt = now;
    checkedNow = true;
  }
  held->lastUse = ++heldUseClock_;
  return held;
}

// True when the held directory is still where and as it was when resolved:
// same identity, not removed, same time stamps. Its status is kept.
bool PosixFileSystem::unchanged(HeldDirectory& held) {
  return ::fstat(held.fd, &held.current) == 0 && held.current.st_nlink > 0 &&
         sameStamp(stampOf(held.current), held.stamp);
}

// Looks the last component up in a held directory through its name index.
// False when the directory cannot be indexed.
bool PosixFileSystem::findInHeld(HeldDirectory& held, const std::string& last,
                                 std::optional<FoundFile>& found) {
  found.reset();
  const DirectoryIndex* index = indexes_.find(held.fd, held.current);
  if (index == nullptr) return false;
  if (!hasWildcard(last)) {
    // The directory is as it was when its index was read, so the index knows
    // whether an entry has the exact name; only where several names share
    // one spelling does the host have to be asked.
    bool twins = false;
    const char* name = index->findFolded(foldCase(last), &twins);
    if (name == nullptr) return true;
    struct stat exact;
    if (twins && last != name &&
        ::fstatat(held.fd, last.c_str(), &exact, AT_SYMLINK_NOFOLLOW) == 0) {
      name = last.c_str();
    }
    found = factsOf(held.fd, {}, name);
    return true;
  }
  const NameFields pattern = patternFieldsOf(last);
  for (std::size_t i = 0; i < index->size() && !found; ++i) {
    const std::string_view name = index->name(i);
    const std::optional<NameFields> fields = nameFieldsOf(name);
    if (fields && fieldsMatch(pattern, *fields)) found = factsOf(held.fd, {}, name.data());
  }
  return true;
}

// Holds the directory that a walk just resolved, when every stamp taken on
// the way can be trusted; returns it, or nullptr when it is not held.
PosixFileSystem::HeldDirectory* PosixFileSystem::hold(const std::string& key,
                                                      const std::string& directory,
                                                      std::vector<StampedPath>& stamps) {
  if (stamps.empty()) return nullptr;
  const auto same = std::find_if(held_.begin(), held_.end(),
                                 [&](const HeldDirectory& held) { return held.key == key; });
  if (same != held_.end()) dropHeld(&*same);
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  for (const StampedPath& stamped : stamps) {
    if (!stampTrusted(stamped.stamp, now)) return nullptr;
  }
  const int fd = openRetrying(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  HeldDirectory held;
  held.fd = fd;
  // The directory opened must be the one the walk stamped, unchanged since.
  if (!descriptorToSpare(fd) || ::fstat(fd, &held.current) != 0 ||
      !sameStamp(stampOf(held.current), stamps.back().stamp)) {
    ::close(fd);
    return nullptr;
  }
  held.key = key;
  held.hostPath = directory;
  held.stamp = stamps.back().stamp;
  stamps.pop_back();
  held.above = std::move(stamps);
  held.checkedAt = monotonicSeconds();
  held.lastUse = ++heldUseClock_;
  if (held_.size() >= kHeldDirectories) {
    dropHeld(&*std::min_element(
        held_.begin(), held_.end(),
        [](const HeldDirectory& a, const HeldDirectory& b) { return a.lastUse < b.lastUse; }));
  }
  held_.push_back(std::move(held));
  return &held_.back();
}

void PosixFileSystem::dropHeld(HeldDirectory* held) {
  ::close(held->fd);
  held_.erase(held_.begin() + (held - held_.data()));
}

void PosixFileSystem::releaseHeldDirectories() {
  for (HeldDirectory& held : held_) ::close(held.fd);
  held_.clear();
}

// Opening a file in a held directory starts a new stretch of lookups there
// (a pass over its FILES.BBS): the next lookup checks it in full.
void PosixFileSystem::checkAtNextUse(const DosPath& path) {
  if (held_.empty()) return;
  const std::string key = heldKey(path);
  for (HeldDirectory& held : held_) {
    if (held.key == key) held.checkedAt = -1;
  }
}

// Held directories never take a descriptor that an open needs.
int PosixFileSystem::openReleasing(const std::string& path, int flags, mode_t mode) {
  int fd = openRetrying(path, flags, mode);
  if (fd < 0 && (errno == EMFILE || errno == ENFILE) && !held_.empty()) {
    releaseHeldDirectories();
    fd = openRetrying(path, flags, mode);
  }
  return fd;
}

// The host name of `component` in `directory`: the exact name when an entry
// has it, else the first entry equal to it ignoring a-z case. The exact test
// needs no index, so it stays right even when an index is out of date.
HostStatus PosixFileSystem::findEntry(const std::string& directory, const std::string& component,
                                      std::string& hostName) {
  if (component == "." || component == "..") {
    hostName = component;
    return HostStatus::Ok;
  }
  struct stat info;
  if (::lstat(joinPath(directory, component).c_str(), &info) == 0) {
    hostName = component;
    return HostStatus::Ok;
  }
  const int error = errno;
  if (error != ENOENT) return statusFromErrno(error, HostRequest::Lookup);
  const DirectoryIndex* index = hasAsciiLetter(component) ? indexes_.find(directory) : nullptr;
  const char* found = index != nullptr ? index->findFolded(foldCase(component)) : nullptr;
  if (found == nullptr) return isDirectory(directory) ? HostStatus::NotFound : HostStatus::NoPath;
  hostName = found;
  return HostStatus::Ok;
}

HostStatus PosixFileSystem::resolveForOpen(std::string_view dosPath, DosPath& path,
                                           std::string& directory, std::string& name,
                                           bool& reachedEntry) {
  if (const HostStatus status = parseDosPath(dosPath, Wildcards::Refused, path);
      status != HostStatus::Ok) {
    return status;
  }
  if (const HostStatus status = walkDirectories(path, directory); status != HostStatus::Ok) {
    return status;
  }
  if (path.endsAtDirectory) return HostStatus::IsDirectory;
  reachedEntry = true;
  return findEntry(directory, path.components.back(), name);
}

HostStatus PosixFileSystem::openRead(std::string_view dosPath, ShareMode share,
                                     std::unique_ptr<ReadableFile>& out) {
  out.reset();
  DosPath path;
  std::string directory;
  std::string name;
  bool reachedEntry = false;
  if (const HostStatus status = resolveForOpen(dosPath, path, directory, name, reachedEntry);
      status != HostStatus::Ok) {
    return status;
  }

  checkAtNextUse(path);
  Descriptor fd(
      openReleasing(joinPath(directory, name), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return statusFromErrno(errno, HostRequest::OpenRead);
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return statusFromErrno(errno, HostRequest::Lookup);
  if (!S_ISREG(info.st_mode)) return HostStatus::IsDirectory;
  clearNonBlocking(fd.get());
  if (const HostStatus status =
          lockFile(fd.get(), share == ShareMode::Exclusive ? LOCK_EX : LOCK_SH);
      status != HostStatus::Ok) {
    return status;
  }
  out = std::make_unique<PosixReadableFile>(fd.release(), fileIdOf(info));
  return HostStatus::Ok;
}

HostStatus PosixFileSystem::openWrite(std::string_view dosPath,
                                      std::unique_ptr<WritableFile>& out) {
  out.reset();
  DosPath path;
  std::string directory;
  std::string name;
  bool reachedEntry = false;
  const HostStatus found = resolveForOpen(dosPath, path, directory, name, reachedEntry);
  if (found == HostStatus::NotFound && reachedEntry) {
    name = path.components.back();  // a new file takes the spelling it is named by
  } else if (found != HostStatus::Ok) {
    return found;
  }
  const std::string hostPath = joinPath(directory, name);

  // Opened without cutting: the earlier content stays until the first output
  // is written out. Creating is exclusive, so that the read-only test below
  // never refuses a file this open made itself.
  constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int opened = -1;
  bool created = false;
  checkAtNextUse(path);
  for (int attempt = 0; attempt < 3 && opened < 0; ++attempt) {
    opened = openReleasing(hostPath, kFlags);
    if (opened >= 0) break;
    if (errno != ENOENT) return statusFromErrno(errno, HostRequest::OpenWrite);
    opened = openReleasing(hostPath, kFlags | O_CREAT | O_EXCL, 0666);
    if (opened >= 0) {
      created = true;
    } else if (errno != EEXIST) {
      return statusFromErrno(errno, HostRequest::Create);
    }
  }
  // Still nothing: a symbolic link that leads nowhere.
  if (opened < 0) return HostStatus::Other;
  Descriptor fd(opened);

  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return statusFromErrno(errno, HostRequest::Lookup);
  if (!S_ISREG(info.st_mode)) return HostStatus::IsDirectory;
  // Like the DOS read-only attribute, a file that no one may write is refused
  // even to a user whom the host would let write it.
  if (!created && (info.st_mode & 0222) == 0) return HostStatus::ReadOnly;
  clearNonBlocking(fd.get());
  if (const HostStatus status = lockFile(fd.get(), LOCK_EX); status != HostStatus::Ok) {
    return status;
  }
  out = std::make_unique<PosixWritableFile>(fd.release(), fileIdOf(info));
  return HostStatus::Ok;
}

HostStatus PosixFileSystem::lockRun(std::unique_ptr<RunLock>&) {
  return HostStatus::Other;
}

void PosixFileSystem::removeLeftovers(std::string_view) {}

// Finds only ordinary files (a symbolic link counts as what it leads to);
// names beginning with "." count as hidden and are never found. A wildcard
// pattern matches only host names of the 8.3 form, first in directory order.
std::optional<FoundFile> PosixFileSystem::findFirst(std::string_view dosPath) {
  // Lookups come by the hundred thousand: the parse and the key reuse their
  // storage from one to the next.
  DosPath& path = lookupPath_;
  if (parseDosPath(dosPath, Wildcards::InLastComponent, path) != HostStatus::Ok) {
    return std::nullopt;
  }
  if (path.endsAtDirectory) return std::nullopt;
  const std::string& last = path.components.back();
  std::string& key = lookupKey_;
  makeHeldKey(path, key);

  // A file found through a held directory is the answer: its facts come from
  // the file itself. Finding nothing is the answer only once the directory is
  // known to be unchanged, so a file that has just appeared is never missed.
  bool checkedNow = false;
  std::optional<FoundFile> found;
  if (HeldDirectory* held = findHeld(key, checkedNow);
      held != nullptr && findInHeld(*held, last, found)) {
    if (found || checkedNow || unchanged(*held)) return found;
    dropHeld(held);
  }

  std::string directory;
  std::vector<StampedPath> stamps;
  if (walkDirectories(path, directory, &stamps) != HostStatus::Ok) return std::nullopt;
  if (HeldDirectory* held = hold(key, directory, stamps);
      held != nullptr && findInHeld(*held, last, found)) {
    return found;
  }
  if (!hasWildcard(last)) {
    std::string name;
    if (findEntry(directory, last, name) != HostStatus::Ok) return std::nullopt;
    return factsOf(AT_FDCWD, directory, name.c_str());
  }
  const DirectoryIndex* index = indexes_.find(directory);
  if (index == nullptr) return std::nullopt;
  const NameFields pattern = patternFieldsOf(last);
  for (std::size_t i = 0; i < index->size(); ++i) {
    const std::string_view name = index->name(i);
    const std::optional<NameFields> fields = nameFieldsOf(name);
    if (!fields || !fieldsMatch(pattern, *fields)) continue;
    if (std::optional<FoundFile> facts = factsOf(AT_FDCWD, directory, name.data())) return facts;
  }
  return std::nullopt;
}

}  // namespace tessarv::platform
