#include "platform/posix/status_from_errno.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace tessarv::platform {
namespace {

struct ErrnoCase {
  int error;
  HostRequest request;
  HostStatus expected;
};

TEST(StatusFromErrnoTest, TranslatesHostErrorsByRequest) {
  const std::vector<ErrnoCase> cases = {
      {ENOENT, HostRequest::OpenRead, HostStatus::NotFound},
      {ENOENT, HostRequest::Create, HostStatus::NoPath},
      {ENOTDIR, HostRequest::Lookup, HostStatus::NoPath},
      {EISDIR, HostRequest::OpenWrite, HostStatus::IsDirectory},
      {ENXIO, HostRequest::OpenWrite, HostStatus::IsDirectory},
      {EACCES, HostRequest::OpenRead, HostStatus::AccessDenied},
      {EACCES, HostRequest::OpenWrite, HostStatus::ReadOnly},
      {EACCES, HostRequest::Create, HostStatus::ReadOnly},
      {EROFS, HostRequest::Create, HostStatus::ReadOnly},
      {EWOULDBLOCK, HostRequest::Lock, HostStatus::Locked},
      {ETXTBSY, HostRequest::OpenWrite, HostStatus::Locked},
      {EMFILE, HostRequest::OpenRead, HostStatus::NoHandles},
      {ENFILE, HostRequest::Create, HostStatus::NoHandles},
      {ENOSPC, HostRequest::Create, HostStatus::NoSpace},
      {ENOSPC, HostRequest::Transfer, HostStatus::NoSpace},
      {EDQUOT, HostRequest::Transfer, HostStatus::NoSpace},
      {EIO, HostRequest::Transfer, HostStatus::IoError},
      {EBADF, HostRequest::Transfer, HostStatus::IoError},
      {ELOOP, HostRequest::OpenRead, HostStatus::Other},
  };
  for (const ErrnoCase& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(statusFromErrno(c.error, c.request), c.expected);
  }
}

}  // namespace
}  // namespace tessarv::platform
