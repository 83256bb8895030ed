// What a run does with each answer the host can give: the code the file layer
// hands to the policy for it, and so whether the step is skipped or the run
// ends. The host's error numbers reach the policy only through this
// translation and the code mapping above it, so both are tested together.
#include "platform/posix/status_from_errno.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "core/host_status_code.h"

namespace tessarv::platform {
namespace {

using core::FileErrorCode;

enum class Step { OpenInput, ReadInput, Search, OpenList, WriteList };

FileErrorCode codeOf(int error, Step step) {
  switch (step) {
    case Step::OpenInput:
      return core::openReadCode(statusFromErrno(error, HostRequest::OpenRead));
    case Step::ReadInput:
      return core::inputCode(statusFromErrno(error, HostRequest::Transfer));
    case Step::Search:
      return core::inputCode(statusFromErrno(error, HostRequest::Lookup));
    case Step::OpenList:
      return core::openWriteCode(statusFromErrno(error, HostRequest::Create));
    case Step::WriteList:
      return core::writeOutCode(statusFromErrno(error, HostRequest::Transfer));
  }
  return FileErrorCode::None;
}

struct AnswerCase {
  int error;
  Step step;
  FileErrorCode code;
};

TEST(StatusFromErrnoTest, EachHostAnswerGivesTheRunItsCode) {
  const std::vector<AnswerCase> cases = {
      // Not there: the input is skipped (its area "not available").
      {ENOENT, Step::OpenInput, FileErrorCode::FileNotFound},
      {ENOMEDIUM, Step::OpenInput, FileErrorCode::FileNotFound},
      {ENOTDIR, Step::OpenInput, FileErrorCode::PathNotFound},
      {ENOENT, Step::OpenList, FileErrorCode::PathNotFound},
      // A name the host rejects is a malformed name: skipped.
      {ELOOP, Step::OpenInput, FileErrorCode::BadFileName},
      {ENAMETOOLONG, Step::OpenInput, FileErrorCode::BadFileName},
      // Another program's lock: skipped; a permission refused ends the run.
      {ETXTBSY, Step::OpenList, FileErrorCode::PermissionDenied},
      {EACCES, Step::OpenInput, FileErrorCode::PathFileAccessError},
      {EROFS, Step::OpenList, FileErrorCode::PathFileAccessError},
      {EISDIR, Step::OpenInput, FileErrorCode::PathFileAccessError},
      // Out of memory and no descriptor free, at any step.
      {ENOMEM, Step::OpenInput, FileErrorCode::OutOfMemory},
      {ENOMEM, Step::ReadInput, FileErrorCode::OutOfMemory},
      {ENOMEM, Step::Search, FileErrorCode::OutOfMemory},
      {ENOMEM, Step::OpenList, FileErrorCode::OutOfMemory},
      {ENOMEM, Step::WriteList, FileErrorCode::OutOfMemory},
      {EMFILE, Step::OpenInput, FileErrorCode::TooManyFiles},
      {ENFILE, Step::Search, FileErrorCode::TooManyFiles},
      {EMFILE, Step::OpenList, FileErrorCode::TooManyFiles},
      // Making a list's file: no room or no free inode, a failed device.
      {ENOSPC, Step::OpenList, FileErrorCode::DiskFull},
      {EIO, Step::OpenList, FileErrorCode::DeviceIoError},
      // A device that fails under an input is never a missing file.
      {EIO, Step::OpenInput, FileErrorCode::DeviceIoError},
      {ESTALE, Step::OpenInput, FileErrorCode::DeviceIoError},
      {EIO, Step::ReadInput, FileErrorCode::DeviceIoError},
      {EIO, Step::Search, FileErrorCode::DeviceIoError},
      {ESTALE, Step::Search, FileErrorCode::DeviceIoError},
      {EBADF, Step::ReadInput, FileErrorCode::DeviceIoError},
      // Lists: a full disk or quota is "disk full", whatever step meets it.
      {ENOSPC, Step::WriteList, FileErrorCode::DiskFull},
      {EDQUOT, Step::WriteList, FileErrorCode::DiskFull},
      {EFBIG, Step::WriteList, FileErrorCode::DiskFull},
      {EIO, Step::WriteList, FileErrorCode::DeviceIoError},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "errno " << c.error << ", step " << static_cast<int>(c.step));
    EXPECT_EQ(codeOf(c.error, c.step), c.code);
  }
}

// Only an absence, a rejected name or another program's lock lets the run go
// on without the input; every other answer ends it.
TEST(StatusFromErrnoTest, OnlyAbsenceAndLocksAreSkipped) {
  const std::vector<int> skipped = {ENOENT, ENOMEDIUM, ENOTDIR, ELOOP, ENAMETOOLONG};
  const std::vector<int> ending = {EACCES, EPERM,  EISDIR, ENOMEM, EMFILE,   ENFILE,
                                   EIO,    ESTALE, EBADF,  ENXIO,  EOVERFLOW};
  for (const int error : skipped) {
    SCOPED_TRACE(error);
    EXPECT_TRUE(core::isSkipCode(codeOf(error, Step::OpenInput)));
  }
  for (const int error : ending) {
    SCOPED_TRACE(error);
    EXPECT_FALSE(core::isSkipCode(codeOf(error, Step::OpenInput)));
    EXPECT_FALSE(core::isSkipCode(codeOf(error, Step::ReadInput)));
    EXPECT_FALSE(core::isSkipCode(codeOf(error, Step::Search)));
  }
}

}  // namespace
}  // namespace tessarv::platform
