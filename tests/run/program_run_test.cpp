// The run's own lock, the leftovers of killed runs, and what the run tells
// the sysop about the lists, on an in-memory disk.
#include "run/program_run.h"

#include <gtest/gtest.h>

#include "console/text_screen.h"
#include "support/fake_clock.h"
#include "support/memory_file_system.h"

namespace tessarv::run {
namespace {

using Lines = std::vector<std::string>;

// A complete small area on the in-memory disk: a configuration, a control file that names A, one
// FILES.BBS entry whose file exists, and earlier lists whose texts let a test tell a kept list
// from a rewritten one.
class ProgramRun : public ::testing::Test {
 protected:
  testing::MemoryFileSystem files;
  testing::FakeClock clock;
  console::TextScreen screen;

  void SetUp() override {
    clock.setNow({2024, 6, 15, 21, 30, 5, 0});
    files.addFile("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
    files.addFile(".\\FLSEARCH.CTL", "A x Area\r\n");
    files.addFile("A\\FILES.BBS", "ONE.ZIP [1] The one file\r\n");
    files.addFile("A\\ONE.ZIP", "1234");
    files.addFile("ALLFILES.LST", "EARLIER ALLFILES\r\n");
    files.addFile("NEWFILES.LST", "EARLIER NEWFILES\r\n");
  }

  // Takes the lock and passes a plain pointer to it, so the lock object stays here and lives until
  // runProgram has returned. Where the directory takes no new file, takeRunLock gives no lock
  // without refusing, and the run gets a null pointer.
  RunOutcome run() {
    const RunLockResult lock = takeRunLock(files);
    EXPECT_FALSE(lock.refused);
    return runProgram(core::Host{files, clock, screen}, {}, lock.lock.get());
  }
};

TEST_F(ProgramRun, ASecondRunIsRefusedAndAnUnwritableDirectoryRunsWithoutTheLock) {
  files.setRunLockedElsewhere(true);
  const RunLockResult refused = takeRunLock(files);
  EXPECT_TRUE(refused.refused);
  EXPECT_EQ(refused.report, "tessarv: a run is already writing the lists in this directory\n");
  // Cleared first, so that the refusal checked further down can only come from the lock held here.
  files.setRunLockedElsewhere(false);

  const RunLockResult held = takeRunLock(files);
  EXPECT_FALSE(held.refused);
  EXPECT_TRUE(held.lock && files.runLockHeld());
  EXPECT_TRUE(takeRunLock(files).refused) << "the lock is held until released";

  testing::MemoryFileSystem readOnly;
  readOnly.setDirectoryWritable(false);
  const RunLockResult without = takeRunLock(readOnly);
  EXPECT_FALSE(without.refused);
  EXPECT_FALSE(without.lock);
}

TEST_F(ProgramRun, LeftoversOfKilledRunsAreRemovedOnlyUnderTheLock) {
  const std::string leftAll = testing::MemoryFileSystem::temporaryPath("ALLFILES.LST", 77);
  const std::string leftNew = testing::MemoryFileSystem::temporaryPath("NEWFILES.LST", 78);
  files.addFile(leftAll, "half a list");
  files.addFile(leftNew, "half another");
  // No lock is passed, so this run has to leave both leftovers where they are.
  const RunOutcome unlocked = runProgram(core::Host{files, clock, screen});
  EXPECT_EQ(unlocked.exitStatus, 0);
  EXPECT_TRUE(files.exists(leftAll) && files.exists(leftNew));

  // Before anything else is read.
  const std::size_t before = files.log().size();
  const RunOutcome locked = run();
  EXPECT_EQ(locked.exitStatus, 0);
  EXPECT_FALSE(files.exists(leftAll) || files.exists(leftNew));
  // More than two new entries, so both indexes below exist and the clean-up is followed by other
  // work.
  ASSERT_GT(files.log().size(), before + 2);
  EXPECT_EQ(files.log()[before], "leftovers ALLFILES.LST");
  EXPECT_EQ(files.log()[before + 1], "leftovers NEWFILES.LST");
  // The order is by byte value: ALLFILES.LST precedes A\FILES.BBS because L (0x4C) is below the
  // backslash (0x5C). No temporary file of the run itself remains either.
  EXPECT_EQ(files.paths(), (Lines{".\\FLSEARCH.CTL", "ALLFILES.LST", "A\\FILES.BBS", "A\\ONE.ZIP",
                                  "NEWFILES.LST", "TESSARV.CFG"}));
}

// A directory that takes no new file: the lists are written in place, with a
// warning; a run that then ends early names the list it kept.
TEST_F(ProgramRun, ListsWrittenInPlaceAreNamedInWarnings) {
  files.setDirectoryWritable(false);
  const RunOutcome whole = run();
  EXPECT_EQ(whole.exitStatus, 0);
  const std::string warning =
      " is written in place, not replaced whole: its directory cannot take a new file\n";
  EXPECT_EQ(whole.report(), "tessarv: warning: ALLFILES.LST" + warning +
                                "tessarv: warning: NEWFILES.LST" + warning);
  EXPECT_TRUE(files.content("ALLFILES.LST").find("ONE.ZIP") != std::string::npos);

  // The first run wrote this list in place, so the known text is put back for the check that it is
  // kept.
  files.addFile("NEWFILES.LST", "EARLIER NEWFILES\r\n");
  // That is 253 bytes: ALLFILES.LST takes 243, the size checked at the end, and the 10 left cannot
  // hold what NEWFILES.LST is given first.
  files.setSpaceLeft(3 * 81 + 10);  // the ALLFILES banner, not the NEWFILES one
  const RunOutcome full = run();
  EXPECT_EQ(full.exitStatus, 61);
  EXPECT_EQ(full.report(), "tessarv: warning: ALLFILES.LST" + warning +
                               "tessarv: warning: NEWFILES.LST" + warning +
                               "tessarv: run ended: disk full (error 61) in NEWFILES.LST; the "
                               "earlier NEWFILES.LST was kept\n");
  EXPECT_EQ(files.content("NEWFILES.LST"), "EARLIER NEWFILES\r\n");
  EXPECT_EQ(files.content("ALLFILES.LST").size(), 3 * 81u);
}

}  // namespace
}  // namespace tessarv::run
