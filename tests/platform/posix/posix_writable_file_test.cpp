#include "platform/posix/posix_writable_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/posix/descriptor.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_readable_file.h"
#include "platform/posix/system_calls.h"
#include "platform/system_clock.h"
#include "support/temp_board.h"

namespace tessarv::platform {
namespace {

using tessarv::testing::TempDir;

// A list file takes its handle, never a bare number it might leak.
static_assert(std::is_constructible_v<PosixWritableFile, Descriptor, FileId, SystemCalls&>);
static_assert(!std::is_constructible_v<PosixWritableFile, int, FileId, SystemCalls&>);
static_assert(!std::is_constructible_v<PosixReadableFile, int, FileId>);

// Refuses the next reservations of room with the given error numbers (0 lets
// one through), then lets the host's calls through; with `writeError`, every
// write fails with it.
class RefusingReservations : public SystemCalls {
 public:
  explicit RefusingReservations(std::vector<int> errors, int writeError = 0)
      : errors_(std::move(errors)), writeError_(writeError) {}
  int fallocate(int fd, int mode, off_t offset, off_t length) override {
    if ((mode & FALLOC_FL_PUNCH_HOLE) == 0 && next_ < errors_.size() && errors_[next_++] != 0) {
      errno = errors_[next_ - 1];
      return -1;
    }
    return SystemCalls::fallocate(fd, mode, offset, length);
  }
  ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) override {
    if (writeError_ != 0) {
      errno = writeError_;
      return -1;
    }
    return SystemCalls::pwrite(fd, buffer, count, offset);
  }

 private:
  std::vector<int> errors_;
  std::size_t next_ = 0;
  int writeError_;
};

struct ReservationCase {
  std::vector<int> errors;  // of the first reservations, in order
  HostStatus expected;
};

// A signal that interrupts the reservation is no full disk: the same room is
// asked for again.
TEST(PosixWritableFileTest, AnInterruptedReservationIsTriedAgain) {
  const std::vector<ReservationCase> cases = {
      {{EINTR}, HostStatus::Ok},
      {{EINTR, EINTR}, HostStatus::Ok},
      {{ENOSPC, EINTR}, HostStatus::Ok},  // the chunk does not fit, the line does
      {{ENOSPC, ENOSPC}, HostStatus::NoSpace},
      {{EINTR, ENOSPC, ENOSPC}, HostStatus::NoSpace},
  };
  for (const ReservationCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.errors));
    TempDir dir;
    SystemClock clock;
    RefusingReservations calls(c.errors);
    PosixFileSystem fs(DriveMap{{'C', dir.path()}}, clock, calls);
    std::unique_ptr<WritableFile> file;
    ASSERT_EQ(fs.openWrite("C:OUT.LST", file), HostStatus::Ok);
    EXPECT_EQ(file->append("line\r\n"), c.expected);
    EXPECT_EQ(file->sync(), c.expected);
    if (c.expected == HostStatus::Ok) {
      ASSERT_EQ(file->commit(), HostStatus::Ok);
      EXPECT_EQ(dir.read("OUT.LST"), "line\r\n");
    } else {
      EXPECT_TRUE(file->discard());
      EXPECT_FALSE(dir.exists("OUT.LST"));
    }
  }
}

// The disk has room for the first line only, and writing it out fails: that
// I/O error, not the full disk, is the one the run ends on.
TEST(PosixWritableFileTest, AnIoErrorWritingOutBeforeAFullDiskStaysAnIoError) {
  TempDir dir;
  SystemClock clock;
  // The first line's chunk is refused and the line itself taken; both tries
  // for the second are refused.
  RefusingReservations calls({ENOSPC, 0, ENOSPC, ENOSPC}, EIO);
  PosixFileSystem fs(DriveMap{{'C', dir.path()}}, clock, calls);
  std::unique_ptr<WritableFile> file;
  ASSERT_EQ(fs.openWrite("C:OUT.LST", file), HostStatus::Ok);
  EXPECT_EQ(file->append("line\r\n"), HostStatus::Ok);
  EXPECT_EQ(file->append("more\r\n"), HostStatus::IoError);
  EXPECT_EQ(file->sync(), HostStatus::IoError);
  EXPECT_TRUE(file->discard());
  EXPECT_FALSE(dir.exists("OUT.LST"));
}

// A list written beside its name stays one to the end, whether it took the
// name or was thrown away.
TEST(PosixWritableFileTest, AListBesideItsNameIsNeverTakenForOneInPlace) {
  TempDir dir;
  SystemClock clock;
  PosixFileSystem fs(DriveMap{{'C', dir.path()}}, clock, SystemCalls::host());
  std::unique_ptr<WritableFile> kept;
  std::unique_ptr<WritableFile> dropped;
  ASSERT_EQ(fs.openWrite("C:KEPT.LST", kept), HostStatus::Ok);
  ASSERT_EQ(fs.openWrite("C:DROPPED.LST", dropped), HostStatus::Ok);
  ASSERT_EQ(kept->append("line\r\n"), HostStatus::Ok);
  ASSERT_EQ(kept->sync(), HostStatus::Ok);
  ASSERT_EQ(kept->commit(), HostStatus::Ok);
  ASSERT_EQ(kept->syncDirectory(), HostStatus::Ok);
  EXPECT_TRUE(dropped->discard());
  EXPECT_FALSE(kept->writtenInPlace());
  EXPECT_FALSE(dropped->writtenInPlace());
}

}  // namespace
}  // namespace tessarv::platform
