// What each answer of the host does to a run, at each input operation of a
// small board: an answer that means the input is not there (or is another
// program's) is skipped, with its warning where the run probes; every other
// answer ends the run with its code, names the input and the host's reason,
// and keeps both earlier lists. Never a run that carries on as if a disk
// that failed had simply no file.
#include "core/host_status_code.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "platform/host_file_system.h"
#include "run/program_run.h"
#include "support/fake_clock.h"
#include "support/fault_injecting_file_system.h"
#include "support/temp_dir.h"

namespace tessarv::core {
namespace {

using platform::HostStatus;
using testing::FileOperation;

const std::string kEarlier = "EARLIER\r\n";

struct Target {
  FileOperation operation;
  const char* path;
};

// The input operations of the board, in the order the run makes them.
const Target kTargets[] = {
    {FileOperation::OpenProbe, ".\\FLSEARCH.CTL"}, {FileOperation::OpenRead, ".\\FLSEARCH.CTL"},
    {FileOperation::Read, ".\\FLSEARCH.CTL"},      {FileOperation::OpenProbe, "A1\\FILES.BBS"},
    {FileOperation::OpenRead, "A1\\FILES.BBS"},    {FileOperation::Read, "A1\\FILES.BBS"},
    {FileOperation::Lookup, "A1\\ONE.ZIP"},
};

// What each answer gives where a file is opened, read and searched for;
// None: the step is skipped and the run goes on.
struct AnswerCase {
  HostStatus status;
  FileErrorCode atOpen;
  FileErrorCode atRead;
  FileErrorCode atLookup;
};

const AnswerCase kAnswers[] = {
    {HostStatus::NotFound, FileErrorCode::None, FileErrorCode::DeviceIoError, FileErrorCode::None},
    {HostStatus::NoPath, FileErrorCode::None, FileErrorCode::DeviceIoError, FileErrorCode::None},
    {HostStatus::BadName, FileErrorCode::None, FileErrorCode::DeviceIoError, FileErrorCode::None},
    {HostStatus::Locked, FileErrorCode::None, FileErrorCode::DeviceIoError, FileErrorCode::None},
    {HostStatus::AccessDenied, FileErrorCode::PathFileAccessError, FileErrorCode::DeviceIoError,
     FileErrorCode::None},
    {HostStatus::NoMemory, FileErrorCode::OutOfMemory, FileErrorCode::OutOfMemory,
     FileErrorCode::OutOfMemory},
    {HostStatus::NoHandles, FileErrorCode::TooManyFiles, FileErrorCode::TooManyFiles,
     FileErrorCode::TooManyFiles},
    {HostStatus::IoError, FileErrorCode::DeviceIoError, FileErrorCode::DeviceIoError,
     FileErrorCode::DeviceIoError},
    {HostStatus::Other, FileErrorCode::DeviceIoError, FileErrorCode::DeviceIoError,
     FileErrorCode::DeviceIoError},
};

FileErrorCode expectedCode(const AnswerCase& answer, FileOperation operation) {
  switch (operation) {
    case FileOperation::Read:
      return answer.atRead;
    case FileOperation::Lookup:
      return answer.atLookup;
    default:
      return answer.atOpen;
  }
}

class HostAnswers : public ::testing::Test {
 protected:
  testing::TempDir board;

  void SetUp() override {
    board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
    board.write("FLSEARCH.CTL", "A1 x First_Area\r\nA2 x Second_Area\r\n");
    board.write("A1/FILES.BBS", "ONE.ZIP [1] The first file\r\n");
    board.write("A1/one.zip", "1111");
    board.write("A2/FILES.BBS", "TWO.ZIP [2] The second file\r\n");
    board.write("A2/two.zip", "22");
  }

  run::RunOutcome runFailing(const Target& target, HostStatus status) {
    board.write("ALLFILES.LST", kEarlier);
    board.write("NEWFILES.LST", kEarlier);
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(board.path());
    run::RunOutcome outcome;
    {
      const std::unique_ptr<platform::FileSystem> real = platform::makeHostFileSystem({});
      testing::FaultInjectingFileSystem files(*real);
      files.failFirst(target.operation, target.path, status);
      testing::FakeClock clock;
      clock.setNow({2024, 6, 15, 21, 30, 5, 0});
      console::TextScreen screen;
      outcome = run::runProgram(core::Host{files, clock, screen}, {}, nullptr);
    }
    std::filesystem::current_path(home);
    return outcome;
  }
};

TEST_F(HostAnswers, EachAnswerAtEachInputOperation) {
  for (const AnswerCase& answer : kAnswers) {
    for (const Target& target : kTargets) {
      SCOPED_TRACE(::testing::Message()
                   << "status " << static_cast<int>(answer.status) << " at "
                   << static_cast<int>(target.operation) << " of " << target.path);
      const run::RunOutcome outcome = runFailing(target, answer.status);
      const FileErrorCode code = expectedCode(answer, target.operation);
      const std::string path = target.path;
      if (code == FileErrorCode::None) {
        EXPECT_EQ(outcome.endedBy, FileErrorCode::None) << outcome.report();
        if (testing::isOpen(target.operation) && path == ".\\FLSEARCH.CTL") {
          // No control file, or none to read once the lists were begun: no
          // list, and the sysop is told.
          EXPECT_EQ(outcome.exitStatus, 1);
          EXPECT_NE(outcome.report().find("warning: .\\FLSEARCH.CTL"), std::string::npos)
              << outcome.report();
          EXPECT_EQ(board.read("ALLFILES.LST"), kEarlier);
          EXPECT_EQ(board.read("NEWFILES.LST"), kEarlier);
        } else if (testing::isOpen(target.operation)) {
          // The area is left out, and named, whether its probe or its open
          // for reading right after was refused.
          EXPECT_EQ(outcome.exitStatus, 0);
          EXPECT_NE(outcome.report().find("warning: A1\\FILES.BBS"), std::string::npos)
              << outcome.report();
          EXPECT_NE(outcome.report().find("area \"First Area\" not available"), std::string::npos)
              << outcome.report();
          EXPECT_EQ(board.read("ALLFILES.LST").find("ONE.ZIP"), std::string::npos);
          EXPECT_NE(board.read("ALLFILES.LST").find("TWO.ZIP"), std::string::npos);
        } else if (target.operation == FileOperation::Lookup) {
          // Not there: the entry is missing from the list, and named.
          EXPECT_EQ(outcome.exitStatus, 0);
          EXPECT_NE(outcome.report().find("1 listed file not found (ONE.ZIP)"), std::string::npos)
              << outcome.report();
        }
        continue;
      }
      EXPECT_EQ(outcome.endedBy, code) << outcome.report();
      EXPECT_EQ(outcome.exitStatus, static_cast<int>(code));
      const std::string line = target.operation == FileOperation::Read ? ", line 1" : "";
      const std::string ending = "tessarv: run ended: " + std::string(errorMeaning(code)) +
                                 " (error " + std::to_string(static_cast<int>(code)) + ") in " +
                                 path + line + " (" + path +
                                 ": injected fault); the earlier lists were kept\n";
      EXPECT_TRUE(outcome.report().ends_with(ending)) << outcome.report();
      EXPECT_EQ(board.read("ALLFILES.LST"), kEarlier);
      EXPECT_EQ(board.read("NEWFILES.LST"), kEarlier);
    }
  }
}

}  // namespace
}  // namespace tessarv::core
