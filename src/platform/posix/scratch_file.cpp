/*
 * Keeps scratch data in a file that no directory entry names once it is open, so closing the
 * descriptor frees it. openPosixScratch tries an unnamed file first and falls back to a named one
 * on any failure. Appends move the descriptor's own offset while readAt passes its offset
 * explicitly, so the two can be mixed freely.
 */
#include "platform/posix/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/posix/descriptor.h"
#include "platform/posix/status_from_errno.h"

namespace tessarv::platform {

namespace {

class PosixScratchFile final : public ScratchFile {
 public:
  explicit PosixScratchFile(Descriptor fd) : fd_(std::move(fd)) {}

  HostStatus append(std::string_view data) override {
    // A write may take only part: of 10 bytes with 4 taken, the last 6 go round again. On failure,
    // what was already written stays in the file.
    while (!data.empty()) {
      const ssize_t n = ::write(fd_.get(), data.data(), data.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return statusFromErrno(errno, HostRequest::Transfer);
      }
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return HostStatus::Ok;
  }

  HostStatus readAt(std::uint64_t offset, char* buffer, std::size_t capacity,
                    std::size_t& got) override {
    // At or past the end of the file this stays 0 with Ok.
    got = 0;
    for (;;) {
      const ssize_t n = ::pread(fd_.get(), buffer, capacity, static_cast<off_t>(offset));
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return HostStatus::Ok;
      }
      if (errno != EINTR) return statusFromErrno(errno, HostRequest::Transfer);
    }
  }

 private:
  Descriptor fd_;
};

std::string temporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? std::string(dir) : std::string("/tmp");
}

#ifdef O_TMPFILE
constexpr int kUnnamedFlag = O_TMPFILE;
#else
constexpr int kUnnamedFlag = 0;
#endif

// O_TMPFILE where the host and the file system have it; -1 with errno set
// otherwise.
int openUnnamed(const std::string& directory) {
  // With a flag of 0 the open below would address the directory itself, so it is refused here.
  if (kUnnamedFlag == 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return openRetrying(directory, kUnnamedFlag | O_RDWR | O_CLOEXEC, 0600);
}

}  // namespace

HostStatus openPosixScratch(std::unique_ptr<ScratchFile>& out) {
  const std::string directory = temporaryDirectory();
  Descriptor fd(openUnnamed(directory));
  if (!fd.valid()) {
    // mkostemp overwrites the six X's in place, so the unlink below sees the real name.
    std::string name = directory + "/tessarv-XXXXXX";
    fd = Descriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd.valid()) return statusFromErrno(errno, HostRequest::Create);
    // Unlinked at once: the file lives only as long as the descriptor.
    ::unlink(name.c_str());
  }
  out = std::make_unique<PosixScratchFile>(std::move(fd));
  return HostStatus::Ok;
}

}  // namespace tessarv::platform
