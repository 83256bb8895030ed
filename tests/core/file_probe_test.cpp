// The file probe on the host's real files.
#include "core/file_probe.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/run_state.h"
#include "platform/host_file_system.h"
#include "support/fake_clock.h"
#include "support/foreign_lock.h"
#include "support/temp_dir.h"

namespace tessarv::core {
namespace {

// The order of the members matters: state is built from files, clock and screen, so it comes after
// them and is destroyed before them. The directory comes first and so outlives everything that may
// have files open in it.
class FileProbe : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::unique_ptr<platform::FileSystem> files = platform::makeHostFileSystem({});
  testing::FakeClock clock;
  console::TextScreen screen;
  core::Run state{Host{*files, clock, screen}};
};

TEST_F(FileProbe, AnswersAndCodes) {
  dir.write("FREE.TXT", "x");
  dir.makeDirectory("SUB");
  dir.write("HELD.TXT", "x");
  // Even a shared lock makes the probe answer false. The lock lasts until the end of the test, so
  // it covers the whole loop.
  testing::ForeignLock held(dir / "HELD.TXT", testing::LockKind::Shared);
  ASSERT_TRUE(held.held());
  struct Case {
    std::string name;
    bool exists;
    FileErrorCode code;
  } cases[] = {
      {"", false, FileErrorCode::BadFileNameOrNumber},
      {dir / "*.BBS", false, FileErrorCode::BadFileName},
      {dir / "MISSING.TXT", false, FileErrorCode::FileNotFound},
      {dir / "NODIR/FILE.TXT", false, FileErrorCode::PathNotFound},
      {dir / "HELD.TXT", false, FileErrorCode::PermissionDenied},
      {dir / "free.txt", true, FileErrorCode::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fileExists(state.channels, state.policy, c.name), c.exists) << c.name;
    // The last case succeeds right after a refused one and expects None, so a successful probe
    // must not leave the earlier code standing.
    EXPECT_EQ(state.policy.lastErrorCode(), c.code) << c.name;
    EXPECT_FALSE(state.channels.isOpen(core::Channel::Probe)) << c.name;
  }
  // The probe let go of the file again.
  EXPECT_TRUE(testing::foreignProgramCanLock(dir / "FREE.TXT", testing::LockKind::Exclusive));
}

TEST_F(FileProbe, DirectoryEndsTheRun) {
  dir.makeDirectory("SUB");
  // A directory is not answered with false like a missing file; the probe throws RunEnded, and
  // returning normally is the failure.
  try {
    fileExists(state.channels, state.policy, dir / "SUB");
    FAIL() << "the run went on";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.code, FileErrorCode::PathFileAccessError);
  }
}

}  // namespace
}  // namespace tessarv::core
