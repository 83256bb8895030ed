// Whole runs over a small real board with one file operation made to fail, at
// every operation index in turn, for failures that are skipped and failures
// that end the run, and with a stop signal at every operation. The outcome of
// every run is checked against the lists of the run without a fault:
// - a skipped failure leaves exactly what skipping that step leaves: a list
//   whose creation was refused keeps its earlier content, a header file that
//   could not be opened is not copied, an area whose FILES.BBS could not be
//   opened (at its probe or as the probe's open is kept for reading) is
//   missing from both lists whole, a control file that could not be opened
//   keeps both earlier lists, a template that could not be opened gives ten
//   blank block lines;
// - a failure that ends the run, or a stop signal, gives its exit status and
//   leaves both lists byte for byte as they were before the run, with no
//   temporary file beside them; only a failure once the first list has taken
//   its name leaves that list new, and says so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "console/text_screen.h"
#include "platform/interrupt_signal.h"
#include "platform/posix/posix_file_system.h"
#include "run/program_run.h"
#include "support/fake_clock.h"
#include "support/fault_injecting_file_system.h"
#include "support/posix/lock_change_race.h"
#include "support/temp_board.h"

namespace tessarv::run {
namespace {

using platform::HostStatus;
using testing::FileOperation;
using testing::OperationRecord;
using Lines = std::vector<std::string>;

const std::string kOldAll = "EARLIER ALLFILES\r\n";
const std::string kOldNew = "EARLIER NEWFILES\r\n";
constexpr std::size_t kTemplateLines = 3;
constexpr std::size_t kAllHeaderLines = 2;
constexpr std::size_t kNewHeaderLines = 1;
constexpr std::size_t kBannerLines = 3;
constexpr std::size_t kFooterLines = 5;

// The areas of the board, in control-file order, as their FILES.BBS paths.
const char* const kAreaFiles[] = {"A1\\FILES.BBS", "A2\\FILES.BBS", "A3\\FILES.BBS"};

struct RunResult {
  bool refused = false;  // the run lock was held by another run
  RunOutcome outcome;
  std::optional<std::string> all;  // ALLFILES.LST, when present
  std::optional<std::string> news;
  std::vector<OperationRecord> operations;
};

Lines splitRecords(const std::string& text) {
  Lines lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a torn last line: " << text.substr(at);
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string joinRecords(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// One list of the fault-free run in its parts.
struct ListModel {
  struct Area {
    Lines block;  // the header block, when the list has one for the area
    Lines rest;   // everything after it, the one-blank end line included
  };
  Lines header, banner, footer;
  std::vector<Area> areas;

  Lines lines() const {
    Lines out = header;
    out.insert(out.end(), banner.begin(), banner.end());
    for (const Area& a : areas) {
      out.insert(out.end(), a.block.begin(), a.block.end());
      out.insert(out.end(), a.rest.begin(), a.rest.end());
    }
    out.insert(out.end(), footer.begin(), footer.end());
    return out;
  }
};

ListModel modelOf(const std::string& list, std::size_t headerLines) {
  Lines lines = splitRecords(list);
  ListModel m;
  EXPECT_GE(lines.size(), headerLines + kBannerLines + kFooterLines);
  auto at = lines.begin();
  m.header.assign(at, at + static_cast<long>(headerLines));
  at += static_cast<long>(headerLines);
  m.banner.assign(at, at + kBannerLines);
  at += kBannerLines;
  const auto footer = lines.end() - kFooterLines;
  m.footer.assign(footer, lines.end());
  while (at < footer) {
    ListModel::Area area;
    // Block lines, and only they, begin with "|".
    while (at < footer && !at->empty() && at->front() == '|') area.block.push_back(*at++);
    while (at < footer) {
      area.rest.push_back(*at);
      if (*at++ == " ") break;
    }
    m.areas.push_back(std::move(area));
  }
  return m;
}

// The code the channel layer gives a host failure of each kind of operation.
core::FileErrorCode codeFor(FileOperation operation, HostStatus status) {
  switch (operation) {
    case FileOperation::OpenRead:
    case FileOperation::OpenProbe:
    case FileOperation::OpenWrite:
      if (status == HostStatus::Locked) return core::FileErrorCode::PermissionDenied;
      if (status == HostStatus::IsDirectory) return core::FileErrorCode::PathFileAccessError;
      if (operation == FileOperation::OpenWrite) {
        // A list's file that cannot be made says why.
        if (status == HostStatus::NoSpace) return core::FileErrorCode::DiskFull;
        if (status == HostStatus::IoError) return core::FileErrorCode::DeviceIoError;
        return core::FileErrorCode::TooManyFiles;
      }
      // An input the device cannot open is no file that is missing.
      return status == HostStatus::NotFound ? core::FileErrorCode::FileNotFound
                                            : core::FileErrorCode::DeviceIoError;
    case FileOperation::Read:
      return core::FileErrorCode::DeviceIoError;
    case FileOperation::Commit:
      if (status == HostStatus::Locked) return core::FileErrorCode::PermissionDenied;
      if (status == HostStatus::IsDirectory) return core::FileErrorCode::PathFileAccessError;
      [[fallthrough]];
    default:
      return status == HostStatus::NoSpace ? core::FileErrorCode::DiskFull
                                           : core::FileErrorCode::DeviceIoError;
  }
}

const std::string kKept = "; the earlier lists were kept";

bool hasMessage(const RunOutcome& outcome, const std::string& part) {
  return outcome.report().find(part) != std::string::npos;
}

// The last line of the report on standard error, without its newline.
std::string lastLine(const RunOutcome& outcome) {
  const std::string report = outcome.report();
  if (report.empty()) return {};
  const std::size_t start = report.rfind('\n', report.size() - 2);
  return report.substr(start == std::string::npos ? 0 : start + 1,
                       report.size() - (start == std::string::npos ? 0 : start + 1) - 1);
}

// The host's files, with lines appended to one of them by another program
// each time the run reads it from its first byte again.
class AppendingAtRewind : public platform::FileSystem {
 public:
  AppendingAtRewind(std::string hostPath, std::string lines)
      : hostPath_(std::move(hostPath)), lines_(std::move(lines)) {}

  platform::HostStatus openRead(std::string_view dosPath, platform::ShareMode share,
                                std::unique_ptr<platform::ReadableFile>& out) override {
    std::unique_ptr<platform::ReadableFile> file;
    const platform::HostStatus status = real_.openRead(dosPath, share, file);
    std::string host;
    real_.hostPathOf(dosPath, host);
    if (status == platform::HostStatus::Ok) {
      out = std::make_unique<Reader>(std::move(file),
                                     std::filesystem::equivalent(host, hostPath_) ? this : nullptr);
    }
    return status;
  }
  platform::HostStatus openWrite(std::string_view dosPath,
                                 std::unique_ptr<platform::WritableFile>& out) override {
    return real_.openWrite(dosPath, out);
  }
  platform::HostStatus lockRun(std::unique_ptr<platform::RunLock>& out) override {
    return real_.lockRun(out);
  }
  void removeLeftovers(std::string_view dosPath) override { real_.removeLeftovers(dosPath); }
  std::optional<platform::FoundFile> findFirst(std::string_view dosPath) override {
    return real_.findFirst(dosPath);
  }
  std::optional<platform::FoundFile> findHostName(std::string_view dosDirectory,
                                                  std::string_view hostName) override {
    return real_.findHostName(dosDirectory, hostName);
  }
  platform::HostStatus openScratch(std::unique_ptr<platform::ScratchFile>& out) override {
    return real_.openScratch(out);
  }
  platform::HostReason lastReason() const override { return real_.lastReason(); }
  platform::HostStatus hostPathOf(std::string_view dosPath, std::string& hostPath) override {
    return real_.hostPathOf(dosPath, hostPath);
  }

 private:
  class Reader : public platform::ReadableFile {
   public:
    Reader(std::unique_ptr<platform::ReadableFile> real, AppendingAtRewind* appending)
        : real_(std::move(real)), appending_(appending) {}
    platform::HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override {
      return real_->read(buffer, capacity, got);
    }
    platform::FileId id() const override { return real_->id(); }
    platform::HostReason lastReason() const override { return real_->lastReason(); }
    platform::HostStatus rewind() override {
      if (appending_ != nullptr) {
        std::ofstream(appending_->hostPath_, std::ios::binary | std::ios::app)
            << appending_->lines_;
      }
      return real_->rewind();
    }
    bool sharingChangeable() const override { return real_->sharingChangeable(); }
    platform::HostStatus shareForReading() override { return real_->shareForReading(); }

   private:
    std::unique_ptr<platform::ReadableFile> real_;
    AppendingAtRewind* appending_;
  };

  platform::PosixFileSystem real_;
  std::string hostPath_;
  std::string lines_;
};

class RunFaults : public ::testing::Test {
 protected:
  testing::TempDir board;

  void SetUp() override {
    board.write("TESSARV.CFG", "ALL.HDR\r\nNEW.HDR\r\nAREA.TPL\r\n2\r\n7\r\n.\r\n");
    board.write("ALL.HDR", "All files of the board\r\nupdated nightly\r\n");
    board.write("NEW.HDR", "New files of the week\r\n");
    board.write("AREA.TPL",
                "|" + std::string(28, ' ') + "@1\r\n|Files %2 downloads @3\r\n|Bytes %4");
    board.write("FLSEARCH.CTL",
                "A1 x First_Area\r\nA2 x Old_Files_Only\r\nNOPE x Missing_Area\r\n"
                "A3 x Third_Area\r\n");
    board.write("A1/FILES.BBS",
                "Leading comment\r\n"
                "OLD.ZIP [3] An old file\r\n"
                " >continued old\r\n"
                "NEW.ZIP [5] A new file with a long description that wraps onto a second "
                "line for sure\r\n"
                " >continued new\r\n"
                "GONE.ZIP [1] Not on disk\r\n");
    file("A1/old.zip", 100, 2020);
    file("A1/new.zip", 2000, 2024);
    board.write("A2/FILES.BBS", "TOOL.ARJ [7] A tool\r\n");
    file("A2/tool.arj", 30, 2021);
    board.write("A3/FILES.BBS", "Top of three\r\nFRESH.ZIP Fresh one\r\n");
    file("A3/fresh.zip", 5, 2024);
  }

  // New files are dated three days before the clock's day.
  void file(const std::string& path, std::size_t size, int year) {
    board.write(path, std::string(size, 'x'));
    board.setDate(path, year, 6, year == 2024 ? 12 : 1);
  }

  RunResult runWithFault(int failAt, HostStatus status) {
    testing::FakeClock clock;
    return runWith(clock, [&](testing::FaultInjectingFileSystem& files) {
      files.failOperation(failAt, status);
    });
  }

  // A run over the file system that `make` gives, made in the board.
  RunResult runOn(const std::function<std::unique_ptr<platform::FileSystem>()>& make) {
    board.write("ALLFILES.LST", kOldAll);
    board.write("NEWFILES.LST", kOldNew);
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(board.path());
    RunResult result;
    {
      const std::unique_ptr<platform::FileSystem> files = make();
      testing::FakeClock clock;
      clock.setNow({2024, 6, 15, 21, 30, 5, 0});
      console::TextScreen screen;
      const RunLockResult lock = takeRunLock(*files);
      result.outcome = runProgram(core::Host{*files, clock, screen}, {}, lock.lock.get());
    }
    std::filesystem::current_path(home);
    if (board.exists("ALLFILES.LST")) result.all = board.read("ALLFILES.LST");
    if (board.exists("NEWFILES.LST")) result.news = board.read("NEWFILES.LST");
    return result;
  }

  RunResult runWith(testing::FakeClock& clock,
                    const std::function<void(testing::FaultInjectingFileSystem&)>& arm) {
    board.write("ALLFILES.LST", kOldAll);
    board.write("NEWFILES.LST", kOldNew);
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(board.path());
    platform::PosixFileSystem real;
    testing::FaultInjectingFileSystem files(real);
    arm(files);
    clock.setNow({2024, 6, 15, 21, 30, 5, 0});
    console::TextScreen screen;
    RunResult result;
    const RunLockResult lock = takeRunLock(files);
    result.refused = lock.refused;
    if (!lock.refused) {
      result.outcome = runProgram(core::Host{files, clock, screen}, {}, lock.lock.get());
    }
    std::filesystem::current_path(home);
    result.operations = files.operations();
    if (board.exists("ALLFILES.LST")) result.all = board.read("ALLFILES.LST");
    if (board.exists("NEWFILES.LST")) result.news = board.read("NEWFILES.LST");
    return result;
  }
};

// A file whose probe found it and that another program takes before it is
// read: the run reads the probe's own open, so the only way in between is
// the change of its lock (a program waiting for the file wins the race). An
// area so taken is left out and named; a control file so taken ends the run
// with the earlier lists kept, as one that the probe did not find.
TEST_F(RunFaults, AFileTakenBetweenItsProbeAndItsReadIsNamed) {
  testing::FakeClock clock;
  const RunResult clean = runWith(clock, [](auto&) {});
  ASSERT_EQ(clean.outcome.exitStatus, 0);
  struct Case {
    const char* file;
    const char* shown;
  };
  for (const Case c :
       {Case{"A1/FILES.BBS", "A1\\FILES.BBS"}, Case{"FLSEARCH.CTL", ".\\FLSEARCH.CTL"}}) {
    SCOPED_TRACE(c.file);
    testing::LockChangeRace race(board / c.file);
    const RunResult r = runOn([&] {
      return std::make_unique<platform::PosixFileSystem>(platform::DriveMap{}, clock, race);
    });
    EXPECT_TRUE(race.tookIt());
    EXPECT_EQ(r.outcome.endedBy, core::FileErrorCode::None);
    EXPECT_TRUE(hasMessage(
        r.outcome, "tessarv: warning: " + std::string(c.shown) + " is held by another program"))
        << r.outcome.report();
    EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{});
    if (std::string(c.file) == "FLSEARCH.CTL") {
      EXPECT_EQ(r.outcome.exitStatus, 1);
      EXPECT_EQ(r.all, kOldAll);
      EXPECT_EQ(r.news, kOldNew);
      EXPECT_EQ(lastLine(r.outcome),
                "tessarv: run ended: .\\FLSEARCH.CTL could not be read" + kKept);
      continue;
    }
    EXPECT_EQ(r.outcome.exitStatus, 0);
    EXPECT_TRUE(hasMessage(r.outcome, "area \"First Area\" not available")) << r.outcome.report();
    ListModel all = modelOf(*clean.all, kAllHeaderLines);
    ListModel news = modelOf(*clean.news, kNewHeaderLines);
    all.areas.erase(all.areas.begin());
    news.areas.erase(news.areas.begin());
    EXPECT_EQ(r.all, joinRecords(all.lines()));
    EXPECT_EQ(r.news, joinRecords(news.lines()));
  }
}

// Lines appended to a FILES.BBS while the run reads it, between its two
// passes: the second pass stops where the first one ended, so the area's
// totals are those of its entries, and the lists are those of the file as
// the first pass read it.
TEST_F(RunFaults, AFilesBbsAppendedToBetweenThePassesGivesTotalsOfItsEntries) {
  file("A1/late.zip", 700, 2024);
  testing::FakeClock clock;
  const RunResult clean = runWith(clock, [](auto&) {});
  ASSERT_EQ(clean.outcome.exitStatus, 0);
  const std::string appended = "LATE.ZIP [9] Added during the run\r\n";
  const RunResult r =
      runOn([&] { return std::make_unique<AppendingAtRewind>(board / "A1/FILES.BBS", appended); });
  EXPECT_EQ(board.read("A1/FILES.BBS").substr(board.read("A1/FILES.BBS").size() - appended.size()),
            appended);
  EXPECT_EQ(r.outcome.exitStatus, 0) << r.outcome.report();
  EXPECT_EQ(r.all, clean.all);
  EXPECT_EQ(r.news, clean.news);
}

// The superuser's run whose change of owner the host refuses: the lists are
// replaced and standard error says which of them lost the earlier owner.
TEST_F(RunFaults, ARootRunWhoseOwnerIsRefusedNamesTheLists) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser carries owners over";
  struct RefusingOwner : platform::SystemCalls {
    int fchown(int, uid_t, gid_t) override {
      errno = EPERM;
      return -1;
    }
  } calls;
  testing::FakeClock clock;
  const RunResult clean = runWith(clock, [](auto&) {});
  const RunResult r = runOn([&] {
    for (const char* list : {"ALLFILES.LST", "NEWFILES.LST"}) {
      EXPECT_EQ(::chown(list, 1234, 5678), 0);
    }
    return std::make_unique<platform::PosixFileSystem>(platform::DriveMap{}, clock, calls);
  });
  EXPECT_EQ(r.outcome.exitStatus, 0);
  EXPECT_EQ(r.all, clean.all);
  EXPECT_EQ(r.news, clean.news);
  for (const char* list : {"ALLFILES.LST", "NEWFILES.LST"}) {
    EXPECT_TRUE(hasMessage(r.outcome, "tessarv: warning: " + std::string(list) +
                                          ": the new list does not keep the earlier list's "
                                          "owner and group (Operation not permitted)\n"))
        << r.outcome.report();
  }
}

// What skipping the failed open leaves in both lists, and the exit status.
struct Expected {
  int exitStatus;
  std::optional<std::string> all, news;
};

Expected afterSkippedOpen(const std::vector<OperationRecord>& log, std::size_t failed,
                          const ListModel& allModel, const ListModel& newModel) {
  const OperationRecord& op = log[failed];
  ListModel all = allModel, news = newModel;
  auto earlierOpens = [&](const std::string& path) {
    int n = 0;
    for (std::size_t i = 0; i < failed; ++i) {
      if (log[i].path == path && log[i].operation == op.operation) ++n;
    }
    return n;
  };
  if (op.path == "TESSARV.CFG" || op.path == ".\\FLSEARCH.CTL") {
    // No usable configuration, or no control file to read: at its probe, or
    // at its open for reading once the lists were open.
    return {1, kOldAll, kOldNew};
  }
  if (op.path == "ALLFILES.LST") {
    return {1, kOldAll, joinRecords(news.lines())};
  } else if (op.path == "NEWFILES.LST") {
    return {1, joinRecords(all.lines()), kOldNew};
  } else if (op.path == "ALL.HDR") {
    all.header.clear();
  } else if (op.path == "NEW.HDR") {
    news.header.clear();
  } else if (op.path == "AREA.TPL") {
    // Blocks come area by area, ALLFILES first.
    int n = earlierOpens(op.path);
    for (std::size_t a = 0; a < all.areas.size(); ++a) {
      for (ListModel* list : {&all, &news}) {
        Lines& block = list->areas[a].block;
        if (block.empty()) continue;
        if (n-- == 0) block.assign(10, std::string(79, ' '));
      }
    }
  } else {
    for (std::size_t a = 0; a < std::size(kAreaFiles); ++a) {
      if (op.path != kAreaFiles[a]) continue;
      if (op.operation == FileOperation::OpenRead && earlierOpens(op.path) == 1) {
        // The second pass found nothing to read: blocks and the end line.
        for (ListModel* list : {&all, &news}) list->areas[a].rest = {" "};
      } else {
        all.areas.erase(all.areas.begin() + static_cast<long>(a));
        news.areas.erase(news.areas.begin() + static_cast<long>(a));
      }
    }
  }
  return {0, joinRecords(all.lines()), joinRecords(news.lines())};
}

// After a run that a failure ended at `op`: both lists as they were before
// the run, unless the failure came once ALLFILES.LST had taken its name.
// True for a failure between the two renames.
bool expectListsAfterAnEarlyEnd(const RunResult& r, const RunResult& clean,
                                const OperationRecord& op, const std::string& where) {
  const std::string last = lastLine(r.outcome);
  if (op.operation == FileOperation::Commit && op.path == "NEWFILES.LST") {
    // Between the two renames: ALLFILES.LST is new, and the sysop is told.
    EXPECT_EQ(r.all, clean.all) << where;
    EXPECT_EQ(r.news, kOldNew) << where;
    EXPECT_TRUE(hasMessage(r.outcome, "ALLFILES.LST is the new list, but NEWFILES.LST")) << where;
    EXPECT_TRUE(last.ends_with("; the earlier NEWFILES.LST was kept")) << where << ": " << last;
    return true;
  }
  if (op.operation == FileOperation::SyncDirectory) {
    // After both renames: both lists are new.
    EXPECT_EQ(r.all, clean.all) << where;
    EXPECT_EQ(r.news, clean.news) << where;
    EXPECT_TRUE(hasMessage(r.outcome, "both lists are new")) << where;
    EXPECT_FALSE(last.ends_with(kKept)) << where;
    return false;
  }
  EXPECT_EQ(r.all, kOldAll) << where;
  EXPECT_EQ(r.news, kOldNew) << where;
  EXPECT_TRUE(last.ends_with(kKept)) << where << ": " << last;
  return false;
}

TEST_F(RunFaults, EveryOperationFailingInTurn) {
  const RunResult clean = runWithFault(0, HostStatus::Ok);
  ASSERT_EQ(clean.outcome.exitStatus, 0);
  ASSERT_EQ(clean.outcome.report().find("run ended"), std::string::npos) << clean.outcome.report();
  ASSERT_TRUE(clean.all && clean.news);
  const ListModel allModel = modelOf(*clean.all, kAllHeaderLines);
  const ListModel newModel = modelOf(*clean.news, kNewHeaderLines);
  ASSERT_EQ(allModel.areas.size(), 3u);
  ASSERT_EQ(newModel.areas.size(), 3u);
  ASSERT_EQ(allModel.areas[0].block.size(), kTemplateLines);
  ASSERT_EQ(newModel.areas[0].block.size(), kTemplateLines);
  ASSERT_TRUE(newModel.areas[1].block.empty()) << "the second area has no new file";
  ASSERT_EQ(clean.operations.front().operation, FileOperation::LockRun);

  const HostStatus statuses[] = {HostStatus::Locked, HostStatus::NotFound, HostStatus::IsDirectory,
                                 HostStatus::IoError, HostStatus::NoSpace};
  int faults = 0, skipped = 0, ended = 0, halfway = 0;
  for (const HostStatus status : statuses) {
    for (int n = 1;; ++n) {
      const RunResult r = runWithFault(n, status);
      if (r.operations.size() < static_cast<std::size_t>(n)) break;
      ++faults;
      const auto failed = static_cast<std::size_t>(n - 1);
      const OperationRecord& op = r.operations[failed];
      ASSERT_TRUE(op.failed);
      const std::string where = "fault " + std::to_string(n) + " (" + op.path + ", operation " +
                                std::to_string(static_cast<int>(op.operation)) + ", status " +
                                std::to_string(static_cast<int>(status)) + ")";
      EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{}) << where;
      if (op.operation == FileOperation::LockRun) {
        // Another run holds the lock: nothing happens. Any other failure:
        // the run goes on without the lock.
        const bool refused = status == HostStatus::Locked;
        EXPECT_EQ(r.refused, refused) << where;
        EXPECT_EQ(r.all, refused ? kOldAll : *clean.all) << where;
        EXPECT_EQ(r.news, refused ? kOldNew : *clean.news) << where;
        EXPECT_EQ(r.operations.size(), refused ? 1 : clean.operations.size()) << where;
        continue;
      }
      const core::FileErrorCode code = codeFor(op.operation, status);
      if (core::isSkipCode(code) && op.operation == FileOperation::Commit) {
        // A list held by another program past the host's wait keeps its
        // earlier content, as one locked at the open; the other takes its name.
        ++skipped;
        const bool all = op.path == "ALLFILES.LST";
        EXPECT_EQ(r.outcome.endedBy, core::FileErrorCode::None) << where;
        EXPECT_EQ(r.outcome.exitStatus, 1) << where;
        EXPECT_EQ(r.all, all ? kOldAll : *clean.all) << where;
        EXPECT_EQ(r.news, all ? *clean.news : kOldNew) << where;
        // ... and the report names the list that kept its content.
        EXPECT_NE(r.outcome.report().find(
                      "tessarv: warning: " + op.path +
                      ": held by another program at the end of the run (error 70); it keeps "
                      "the earlier list\n"),
                  std::string::npos)
            << where << "\n"
            << r.outcome.report();
        continue;
      }
      if (core::isSkipCode(code)) {
        ++skipped;
        ASSERT_TRUE(testing::isOpen(op.operation)) << where;
        const Expected e = afterSkippedOpen(r.operations, failed, allModel, newModel);
        EXPECT_EQ(r.outcome.endedBy, core::FileErrorCode::None) << where;
        EXPECT_EQ(r.outcome.exitStatus, e.exitStatus) << where;
        EXPECT_EQ(r.all, e.all) << where;
        EXPECT_EQ(r.news, e.news) << where;
        continue;
      }
      ++ended;
      EXPECT_EQ(r.outcome.endedBy, code) << where;
      EXPECT_EQ(r.outcome.exitStatus, static_cast<int>(code)) << where;
      // The last line on standard error names the file, and the line of it
      // that was being read.
      const std::string ending = "tessarv: run ended: " + std::string(core::errorMeaning(code)) +
                                 " (error " + std::to_string(static_cast<int>(code)) + ") in " +
                                 op.path;
      const std::string endLine = lastLine(r.outcome);
      if (op.operation == FileOperation::Read) {
        const std::string prefix = ending + ", line ";
        const std::string rest = endLine.substr(std::min(prefix.size(), endLine.size()));
        const std::size_t digits = rest.find_first_not_of("0123456789");
        EXPECT_TRUE(endLine.starts_with(prefix) && digits != 0 && digits != std::string::npos &&
                    rest.front() != '0' && rest[digits] == ';')
            << where << ": " << endLine;
      } else {
        EXPECT_TRUE(endLine == ending || endLine.starts_with(ending + ";"))
            << where << ": " << endLine;
      }
      if (expectListsAfterAnEarlyEnd(r, clean, op, where)) ++halfway;
    }
  }
  // Enough of both kinds to mean something: every open refused in turn, and
  // every later step of the run failing.
  EXPECT_EQ(faults, static_cast<int>(std::size(statuses) * clean.operations.size()));
  EXPECT_GT(skipped, 30);
  EXPECT_GT(ended, 300);
  // A failure between the two renames for every status that ends the run
  // there (Locked at a commit is skipped).
  EXPECT_EQ(halfway, static_cast<int>(std::size(statuses)) - 1);
  std::printf("faults injected: %d, skipped: %d, run-ending: %d\n", faults, skipped, ended);
}

// Areas named and not one readable (an unmounted disk) would give lists of no
// area: the earlier lists stay and the run ends with 1. A control file that
// names no area still gives lists of no area.
TEST_F(RunFaults, NoAreaReadableKeepsTheEarlierLists) {
  board.write("FLSEARCH.CTL", "NOPE x Missing_Area\r\nGONE x Gone_Too\r\n");
  testing::FakeClock clock;
  const RunResult none = runWith(clock, [](auto&) {});
  EXPECT_EQ(none.outcome.exitStatus, 1);
  EXPECT_EQ(none.all, kOldAll);
  EXPECT_EQ(none.news, kOldNew);
  EXPECT_EQ(lastLine(none.outcome), "tessarv: run ended: not one area could be read" + kKept);
  EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{});

  board.write("FLSEARCH.CTL", "\r\n");
  const RunResult empty = runWith(clock, [](auto&) {});
  EXPECT_EQ(empty.outcome.exitStatus, 0);
  ASSERT_TRUE(empty.all && empty.news);
  EXPECT_TRUE(modelOf(*empty.all, kAllHeaderLines).areas.empty());
  EXPECT_TRUE(modelOf(*empty.news, kNewHeaderLines).areas.empty());
}

// The stop-signal handlers of the program, installed afresh for each run
// (each is used once) and taken away again at the end of the test.
class InterruptHandlers {
 public:
  InterruptHandlers() { arm(); }
  ~InterruptHandlers() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    platform::clearPendingStop();
  }
  void arm() {
    platform::clearPendingStop();
    platform::installInterruptHandlers();
  }
};

// A stop signal arriving at every operation index in turn: the run stops at
// the next file operation and answers 128 plus the signal's number, and both
// lists are as they were before the run. Only a signal that comes once the
// last list is being put on the disk finds nothing left to stop: from there
// on the run goes through both renames.
TEST_F(RunFaults, StopSignalAtEveryOperation) {
  InterruptHandlers handlers;
  testing::FakeClock cleanClock;
  const RunResult clean = runWith(cleanClock, [](auto&) {});
  ASSERT_EQ(clean.outcome.exitStatus, 0);
  std::size_t lastSync = 0;
  for (std::size_t i = 0; i < clean.operations.size(); ++i) {
    if (clean.operations[i].operation == FileOperation::Sync) lastSync = i + 1;
  }
  ASSERT_GT(lastSync, 0u);
  int stopped = 0;
  for (std::size_t n = 1; n <= clean.operations.size(); ++n) {
    handlers.arm();
    constexpr std::pair<int, platform::StopKind> kSignals[] = {
        {SIGINT, platform::StopKind::Interrupt},
        {SIGTERM, platform::StopKind::Terminate},
        {SIGHUP, platform::StopKind::HangUp}};
    const auto [signal, kind] = kSignals[n % std::size(kSignals)];
    testing::FakeClock clock;
    const RunResult r = runWith(clock, [&](testing::FaultInjectingFileSystem& files) {
      files.interruptAt(static_cast<int>(n), signal);
    });
    const std::string where = "signal " + std::to_string(signal) + " at operation " +
                              std::to_string(n) + " (" + clean.operations[n - 1].path + ")";
    EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{}) << where;
    if (n >= lastSync) {
      EXPECT_EQ(r.outcome.exitStatus, 0) << where;
      EXPECT_EQ(r.all, clean.all) << where;
      EXPECT_EQ(r.news, clean.news) << where;
      continue;
    }
    ++stopped;
    EXPECT_EQ(r.outcome.exitStatus, 128 + signal) << where;
    EXPECT_EQ(r.outcome.interruptedBy, kind) << where;
    EXPECT_EQ(r.outcome.endedBy, core::FileErrorCode::None) << where;
    // Promptly: after the signal only the step under way finishes its reads.
    for (std::size_t i = n; i < r.operations.size(); ++i) {
      const OperationRecord& later = r.operations[i];
      EXPECT_TRUE(later.operation == FileOperation::Read && later.path == r.operations[n - 1].path)
          << where << ": operation " << i + 1 << " on " << later.path;
    }
    EXPECT_EQ(r.all, kOldAll) << where;
    EXPECT_EQ(r.news, kOldNew) << where;
    EXPECT_EQ(lastLine(r.outcome),
              "tessarv: run interrupted (" + platform::stopName(kind) + ")" + kKept)
        << where;
  }
  EXPECT_GT(stopped, 100);
}

// Memory running out under any operation of the run ends it as a run-ending
// code does: at once, with code 7, and the lists as after any other such end.
TEST_F(RunFaults, OutOfMemoryAtEveryOperation) {
  const RunResult clean = runWithFault(0, HostStatus::Ok);
  ASSERT_EQ(clean.outcome.exitStatus, 0);
  // The first operation, the run lock, comes before the run.
  for (std::size_t n = 2; n <= clean.operations.size(); ++n) {
    testing::FakeClock clock;
    const RunResult r = runWith(clock, [&](testing::FaultInjectingFileSystem& files) {
      files.runOutOfMemoryAt(static_cast<int>(n));
    });
    const OperationRecord& op = r.operations[n - 1];
    const std::string where =
        "out of memory at operation " + std::to_string(n) + " (" + op.path + ")";
    EXPECT_EQ(r.outcome.endedBy, core::FileErrorCode::OutOfMemory) << where;
    EXPECT_EQ(r.outcome.exitStatus, 7) << where;
    // Only a list already in place has its directory synced on the way out.
    for (std::size_t i = n; i < r.operations.size(); ++i) {
      EXPECT_EQ(r.operations[i].operation, FileOperation::SyncDirectory)
          << where << ": operation " << i + 1 << " on " << r.operations[i].path;
    }
    expectListsAfterAnEarlyEnd(r, clean, op, where);
    EXPECT_EQ(testing::leftoverFiles(board.path()), std::vector<std::string>{}) << where;
  }
}

// The ten-second wait of the missing-configuration report ends at the first
// step after the signal, and the run stops there.
TEST_F(RunFaults, StopSignalEndsTheMissingConfigurationWait) {
  InterruptHandlers handlers;
  struct SignallingClock : testing::FakeClock {
    void sleepFor(double seconds) override {
      FakeClock::sleepFor(seconds);
      if (sleepCalls() == 1) std::raise(SIGTERM);
    }
  } clock;
  std::filesystem::remove(board / "TESSARV.CFG");
  const RunResult r = runWith(clock, [](auto&) {});
  EXPECT_EQ(r.outcome.exitStatus, 128 + SIGTERM);
  EXPECT_EQ(r.outcome.interruptedBy, platform::StopKind::Terminate);
  EXPECT_EQ(clock.sleepCalls(), 1);
  EXPECT_EQ(r.all, kOldAll);
  EXPECT_EQ(r.news, kOldNew);
}

}  // namespace
}  // namespace tessarv::run
