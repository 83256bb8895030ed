#include "platform/posix/list_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/list_opening.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/file_facts.h"
#include "platform/posix/file_lock.h"
#include "platform/posix/host_path_resolver.h"
#include "platform/posix/posix_writable_file.h"
#include "platform/posix/status_from_errno.h"
#include "platform/temporary_list_name.h"

namespace tessarv::platform {

namespace {

constexpr int kMostLinks = 40;  // as the host allows on one path

int openDirectoryOf(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  // A directory that may be entered but not read still takes new files.
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return fd;
}

// What of the earlier list a new one could not take over, in the sysop's
// words.
struct CarriedOver {
  std::string owner;  // why its owner and group were not taken, else empty
  std::string mode;   // why its permission bits were not taken, else empty
};

// As the superuser, the earlier list's owner and group. Before the bits:
// changing the owner clears set-id bits.
void carryOwner(SystemCalls& calls, int fd, const struct stat& earlier, CarriedOver& carried) {
  if (::geteuid() != 0) return;
  if (calls.fchown(fd, earlier.st_uid, earlier.st_gid) != 0) carried.owner = std::strerror(errno);
}

// The warning's words: "the earlier list's owner and group (Operation not
// permitted)", "... permission bits 0640 (...); it has 0644".
std::string notCarriedText(const CarriedOver& carried, const struct stat& earlier, int fd) {
  std::string text;
  if (!carried.owner.empty()) text = "the earlier list's owner and group (" + carried.owner + ")";
  if (!carried.mode.empty()) {
    char bits[16];
    std::snprintf(bits, sizeof bits, "%04o", static_cast<unsigned>(earlier.st_mode & 07777));
    text += text.empty() ? "the earlier list's " : ", nor its ";
    text += std::string("permission bits ") + bits + " (" + carried.mode + ")";
    struct stat now;
    if (::fstat(fd, &now) == 0) {
      std::snprintf(bits, sizeof bits, "%04o", static_cast<unsigned>(now.st_mode & 07777));
      text += std::string("; it has ") + bits;
    }
  }
  return text;
}

// A sticky directory lets only the owner of an entry (or of the directory)
// rename over it.
bool renameRefused(const struct stat& directory, const struct stat& earlier) {
  const uid_t user = ::geteuid();
  return (directory.st_mode & S_ISVTX) != 0 && user != 0 && earlier.st_uid != user &&
         directory.st_uid != user;
}

}  // namespace

HostStatus followToTarget(const std::string& directory, const std::string& name,
                          ListTarget& target) {
  target = ListTarget{directory, name};
  for (int links = 0;; ++links) {
    const std::string path = joinPath(target.directory, target.name);
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return HostStatus::Ok;  // a new list, or a dangling link's target
      const HostStatus status = statusFromErrno(errno, HostRequest::Lookup);
      return status == HostStatus::NotFound ? HostStatus::NoPath : status;
    }
    if (!S_ISLNK(info.st_mode)) return HostStatus::Ok;
    if (links == kMostLinks) return HostStatus::Other;
    // Some file systems give a link no size: the buffer grows until it holds it.
    std::string text(static_cast<std::size_t>(info.st_size) + 256, '\0');
    ssize_t length;
    while ((length = ::readlink(path.c_str(), text.data(), text.size())) ==
           static_cast<ssize_t>(text.size())) {
      text.resize(text.size() * 2);
    }
    if (length < 0) return statusFromErrno(errno, HostRequest::Lookup);
    text.resize(static_cast<std::size_t>(length));
    // A link to "x/" names a directory.
    if (text.size() > 1 && text.back() == '/') return HostStatus::IsDirectory;
    const std::size_t slash = text.rfind('/');
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    std::string place = slash == std::string::npos ? std::string() : text.substr(0, slash);
    if (slash == 0) place.assign(1, '/');
    if (name.empty() || name == "." || name == "..") return HostStatus::IsDirectory;
    if (text.front() == '/') {
      target.directory = place;
    } else if (!place.empty()) {
      target.directory = joinPath(target.directory, place);
    }
    target.name = name;
  }
}

namespace {

// The POSIX host's steps of opening a list (see list_opening.h).
class PosixListOpening final : public ListOpening {
 public:
  PosixListOpening(const ListTarget& target, SystemCalls& calls) : target_(target), calls_(calls) {}

  HostStatus openDirectory() override {
    directory_ = Descriptor(openDirectoryOf(target_.directory));
    if (!directory_.valid()) {
      const HostStatus status = statusFromErrno(errno, HostRequest::Lookup);
      return status == HostStatus::NotFound ? HostStatus::NoPath : status;
    }
    if (calls_.fstat(directory_.get(), &directoryInfo_) != 0) {
      return statusFromErrno(errno, HostRequest::Lookup);
    }
    return HostStatus::Ok;
  }

  HostStatus testEarlier(bool& exists) override {
    exists = hasEarlier_ = true;
    if (::fstatat(directory_.get(), target_.name.c_str(), &earlier_, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return statusFromErrno(errno, HostRequest::Lookup);
      exists = hasEarlier_ = false;
      id_ = FileId{static_cast<std::uint64_t>(directoryInfo_.st_dev),
                   static_cast<std::uint64_t>(directoryInfo_.st_ino), target_.name};
      return HostStatus::Ok;
    }
    if (!S_ISREG(earlier_.st_mode)) return HostStatus::IsDirectory;
    int fd;
    do {
      fd = ::openat(directory_.get(), target_.name.c_str(),
                    O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return statusFromErrno(errno, HostRequest::OpenWrite);
    earlierFd_ = Descriptor(fd);
    if (calls_.fstat(earlierFd_.get(), &earlier_) != 0) {
      return statusFromErrno(errno, HostRequest::Lookup);
    }
    if (!S_ISREG(earlier_.st_mode)) return HostStatus::IsDirectory;
    // Like the DOS read-only attribute, a list that no one may write is
    // refused even to a user whom the host would let write it.
    if ((earlier_.st_mode & 0222) == 0) return HostStatus::ReadOnly;
    clearNonBlocking(earlierFd_.get());
    if (const HostStatus status = lockFile(calls_, earlierFd_.get(), LOCK_EX);
        status != HostStatus::Ok) {
      return status;
    }
    (void)calls_.flock(earlierFd_.get(), LOCK_UN);
    id_ = fileIdOf(earlier_);
    return HostStatus::Ok;
  }

  bool mayReplaceEarlier() const override { return !renameRefused(directoryInfo_, earlier_); }

  const std::string& listName() const override { return target_.name; }

  Made makeTemporary(const std::string& name, std::unique_ptr<WritableFile>& out,
                     HostStatus& failure) override {
    // Its path before the file is made: should memory run out once it is
    // there, the file goes without another allocation.
    const std::string path = joinPath(target_.directory, name);
    // Readable by no one else until its bits are the earlier list's.
    Descriptor file;
    if (const Made made = create(name, hasEarlier_ ? 0600 : 0666, file, failure);
        made != Made::Made) {
      return made;
    }
    try {
      CarriedOver carried;
      if (hasEarlier_) {
        carryOwner(calls_, file.get(), earlier_, carried);
        if (calls_.fchmod(file.get(), earlier_.st_mode & 07777) != 0) {
          carried.mode = std::strerror(errno);
          // Left private, the list would shut its readers out: it is made
          // again with the bits of a new list (0666 less the umask).
          (void)::unlinkat(directory_.get(), name.c_str(), 0);
          file = Descriptor();
          if (const Made made = create(name, 0666, file, failure); made != Made::Made) return made;
          carried.owner.clear();
          carryOwner(calls_, file.get(), earlier_, carried);
        }
      }
      std::string missed = notCarriedText(carried, earlier_, file.get());
      auto list = std::make_unique<PosixWritableFile>(
          std::move(file), id_, calls_, Replacement{std::move(directory_), name, target_.name});
      list->setNotCarriedOver(std::move(missed));
      out = std::move(list);
    } catch (...) {
      (void)::unlink(path.c_str());
      throw;
    }
    return Made::Made;
  }

  HostStatus openInPlace(std::unique_ptr<WritableFile>& out) override {
    out = std::make_unique<PosixWritableFile>(std::move(earlierFd_), id_, calls_);
    return HostStatus::Ok;
  }

 private:
  // Creates the temporary file `name` with `mode` (less the umask).
  Made create(const std::string& name, mode_t mode, Descriptor& file, HostStatus& failure) {
    int fd;
    do {
      fd = ::openat(directory_.get(), name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      const int error = errno;
      if (error == EEXIST) return Made::NameTaken;
      if (error == EACCES || error == EPERM || error == EROFS) return Made::NoNewFile;
      failure = statusFromErrno(error, HostRequest::Create);
      return Made::Failed;
    }
    file = Descriptor(fd);
    return Made::Made;
  }

  const ListTarget& target_;
  SystemCalls& calls_;
  Descriptor directory_;
  struct stat directoryInfo_ {};
  bool hasEarlier_ = false;
  struct stat earlier_ {};
  Descriptor earlierFd_;  // held from the test to a write in place
  FileId id_;
};

}  // namespace

HostStatus openList(const ListTarget& target, SystemCalls& calls,
                    std::unique_ptr<WritableFile>& out) {
  PosixListOpening steps(target, calls);
  return openListFile(steps, out);
}

void removeTemporaries(const ListTarget& target) {
  const int fd = openDirectoryOf(target.directory);
  if (fd < 0) return;
  DIR* entries = ::fdopendir(fd);
  if (entries == nullptr) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    if (!isTemporaryOf(entry->d_name, target.name)) continue;
    struct stat info;
    if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      (void)::unlinkat(fd, entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

}  // namespace tessarv::platform
