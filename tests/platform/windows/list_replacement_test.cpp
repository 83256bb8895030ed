/*
 * Runs replaceList on real files in a temporary folder, with a fake clock that counts the waits.
 * The fixture puts an earlier list and a finished new one side by side, and each test checks the
 * returned status, the file contents or the number of waits. A list held open by a reader is tried
 * again until it is free or the time is up; a missing new file fails at once.
 */
#include "platform/windows/list_replacement.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace tessarv::platform {
namespace {

namespace fs = std::filesystem;
using testing::FakeClock;
using testing::TempDir;

// A reader of the earlier list that does not let it be renamed over, as
// Notepad or a virus scanner holds a file.
HANDLE holdWithoutDeleteSharing(const std::wstring& path) {
  // FILE_SHARE_DELETE is left out on purpose: while this handle is open, Windows refuses to rename
  // another file over the path, though others may still read and write it.
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Lets the reader go at its `release`th wait.
class ReleasingClock : public FakeClock {
 public:
  ReleasingClock(HANDLE& held, int release) : held_(held), release_(release) {}
  void sleepFor(double seconds) override {
    // The base call comes first so that sleepCalls() already counts this wait: with `release` 12,
    // the twelfth wait closes the handle.
    FakeClock::sleepFor(seconds);
    if (sleepCalls() == release_ && held_ != INVALID_HANDLE_VALUE) {
      CloseHandle(held_);
      // `held_` refers to the test's own variable, so the mark shows there too and keeps the
      // handle from being closed twice.
      held_ = INVALID_HANDLE_VALUE;
    }
  }

 private:
  HANDLE& held_;
  int release_;
};

class ListReplacement : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("ALLFILES.LST", "earlier\r\n");
    dir.write(".ALLFILES.LST.new", "new\r\n");
  }
  std::wstring host(const char* name) { return fs::path(dir / name).wstring(); }
  TempDir dir;
};

TEST_F(ListReplacement, TheNewListTakesTheNameInOneStep) {
  FakeClock clock;
  EXPECT_EQ(replaceList(host(".ALLFILES.LST.new"), host("ALLFILES.LST"), clock), HostStatus::Ok);
  EXPECT_EQ(dir.read("ALLFILES.LST"), "new\r\n");
  EXPECT_FALSE(dir.exists(".ALLFILES.LST.new"));
  EXPECT_EQ(clock.sleepCalls(), 0);
}

TEST_F(ListReplacement, AListThatWasNotThereIsCreated) {
  FakeClock clock;
  fs::remove(dir / "ALLFILES.LST");
  EXPECT_EQ(replaceList(host(".ALLFILES.LST.new"), host("ALLFILES.LST"), clock), HostStatus::Ok);
  EXPECT_EQ(dir.read("ALLFILES.LST"), "new\r\n");
}

TEST_F(ListReplacement, AReaderThatLetsGoWithinTheTimeIsWaitedFor) {
  HANDLE held = holdWithoutDeleteSharing(host("ALLFILES.LST"));
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ReleasingClock clock(held, 12);
  EXPECT_EQ(replaceList(host(".ALLFILES.LST.new"), host("ALLFILES.LST"), clock), HostStatus::Ok);
  // Eleven waits end with the reader still there; the twelfth frees the list, and the next try
  // succeeds without a thirteenth.
  EXPECT_EQ(clock.sleepCalls(), 12);
  EXPECT_EQ(dir.read("ALLFILES.LST"), "new\r\n");
}

TEST_F(ListReplacement, AReaderThatHoldsOnKeepsTheEarlierList) {
  HANDLE held = holdWithoutDeleteSharing(host("ALLFILES.LST"));
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  FakeClock clock;
  EXPECT_EQ(replaceList(host(".ALLFILES.LST.new"), host("ALLFILES.LST"), clock),
            HostStatus::Locked);
  // About the whole time, give or take one wait.
  EXPECT_NEAR(clock.totalSlept(), kReplaceSeconds, kReplaceRetrySeconds);
  // Closed before the fixture ends, as an open handle without delete sharing keeps the file from
  // being deleted.
  CloseHandle(held);
  EXPECT_EQ(dir.read("ALLFILES.LST"), "earlier\r\n");
  EXPECT_EQ(dir.read(".ALLFILES.LST.new"), "new\r\n");
}

TEST_F(ListReplacement, OtherFailuresAreNotWaitedFor) {
  FakeClock clock;
  EXPECT_EQ(replaceList(host("MISSING.TMP"), host("ALLFILES.LST"), clock), HostStatus::NoPath);
  EXPECT_EQ(clock.sleepCalls(), 0);
}

}  // namespace
}  // namespace tessarv::platform
