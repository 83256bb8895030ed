// The scan's progress display on the screen model, cell by cell, from whole
// runs over boards in temporary directories.
#include "run/area_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/host_file_system.h"
#include "run/program_run.h"
#include "support/fake_clock.h"
#include "support/memory_file_system.h"
#include "support/temp_dir.h"

namespace tessarv::run {
namespace {

using console::TextScreen;

constexpr std::uint8_t kYellowOnBlue = 0x1E;
constexpr std::uint8_t kWhiteOnBlue = 0x1F;

class ScanScreen : public ::testing::Test {
 protected:
  testing::TempDir board;
  std::unique_ptr<platform::FileSystem> files = platform::makeHostFileSystem({});
  testing::FakeClock clock;
  TextScreen screen;
  std::filesystem::path oldDir = std::filesystem::current_path();

  void SetUp() override {
    clock.setNow({2026, 12, 22, 10, 0, 0, 0});
    std::filesystem::current_path(board.path());
  }
  void TearDown() override { std::filesystem::current_path(oldDir); }

  run::RunOutcome run() { return run::runProgram(core::Host{*files, clock, screen}); }

  std::string text(int row, int column, int length) {
    return screen.rowText(row).substr(static_cast<std::size_t>(column - 1),
                                      static_cast<std::size_t>(length));
  }
  void expectAttribute(int row, int from, int to, std::uint8_t attribute) {
    for (int column = from; column <= to; ++column) {
      EXPECT_EQ(screen.cell(row, column).attribute, attribute)
          << "row " << row << " column " << column;
    }
  }
};

TEST_F(ScanScreen, NotAvailableLinesKeepTheColoursBeforeThem) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL",
              "GONE1 x First_Gone\r\n"
              "FULL x Full_Area\r\n"
              "GONE2 x After_A_Second_Pass\r\n"
              "EMPTY x Nothing_Present\r\n"
              "GONE3 x After_A_Skipped_Area_With_A_Long_Name_Cut\r\n");
  board.write("FULL/FILES.BBS", "A.ZIP [1] a\r\nB.ZIP b\r\n");
  board.write("FULL/a.zip", "aa");
  board.write("FULL/b.zip", "bbb");
  board.write("EMPTY/FILES.BBS", "NONE.ZIP not here\r\n");

  run::RunOutcome outcome = run();
  ASSERT_EQ(outcome.exitStatus, 0);

  EXPECT_EQ(text(10, 5, 10), "First Gone");
  EXPECT_EQ(text(10, 43, 13), "not available");
  expectAttribute(10, 5, 14, kYellowOnBlue);
  expectAttribute(10, 43, 55, kYellowOnBlue);

  // The second pass: the description written again, the count's digits in
  // column 46, and the line ended with the foreground the panel left.
  EXPECT_EQ(text(11, 5, 9), "Full Area");
  EXPECT_EQ(text(11, 43, 6), "   2  ");
  expectAttribute(11, 5, 13, kYellowOnBlue);
  expectAttribute(11, 45, 47, kYellowOnBlue);

  EXPECT_EQ(text(12, 5, 20), "After A Second Pass ");
  expectAttribute(12, 5, 23, kWhiteOnBlue);
  expectAttribute(12, 43, 55, kWhiteOnBlue);

  // "Gathering Stats..." stays on a skipped area, in yellow.
  EXPECT_EQ(text(13, 5, 15), "Nothing Present");
  EXPECT_EQ(text(13, 43, 18), "Gathering Stats...");
  expectAttribute(13, 43, 60, kYellowOnBlue);

  // A not-available description is cut at 35 characters.
  EXPECT_EQ(text(14, 5, 38), "After A Skipped Area With A Long Na   ");
  expectAttribute(14, 5, 39, kYellowOnBlue);
  EXPECT_EQ(text(14, 43, 13), "not available");

  EXPECT_EQ(text(22, 19, 3), " 2 ");
  EXPECT_EQ(text(23, 57, 3), " 0 ");
  EXPECT_EQ(screen.cell(22, 20).attribute, 0x3F);
}

TEST_F(ScanScreen, SkippedAreaShowsGatheringOverTheDescriptionsEnd) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL", "EMPTY x " + std::string(45, 'D') + "\r\n");
  board.write("EMPTY/FILES.BBS", "");
  ASSERT_EQ(run().exitStatus, 0);
  // 40 characters from column 5 run to 44; the words from 43 cover two.
  EXPECT_EQ(text(10, 5, 56), std::string(38, 'D') + "Gathering Stats...");
}

TEST_F(ScanScreen, MissingControlFileIsReportedOnRowTen) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\nBBS\r\n");
  run::RunOutcome outcome = run();
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(text(10, 1, 30), "BBS\\FLSEARCH.CTL not available");
  expectAttribute(10, 1, 30, kYellowOnBlue);
  EXPECT_FALSE(board.exists("ALLFILES.LST"));
}

// One area at a time over an in-memory board, run day 12-22-26, files up
// to 7 days old new, both lists open.
class OneArea : public ::testing::Test {
 protected:
  static constexpr std::uint16_t kToday = (46 << 9) | (12 << 5) | 22;
  static constexpr std::uint16_t kOld = 0x1A4F;  // 02-15-93

  testing::MemoryFileSystem files;
  testing::FakeClock clock;
  TextScreen screen;
  core::Run run{core::Host{files, clock, screen}};
  listing::ListPair lists{run.channels};
  AreaSnapshot snapshot;

  void SetUp() override {
    run.config.areaHeaderTemplate = "<Default>";
    run.config.newFileDays = 7;
    run.config.counterOpen = "[";
    run.config.counterClose = "]";
    run.todayDate = "12-22-26";
    run.channels.openWrite(core::Channel::AllFiles, "ALLFILES.LST");
    run.channels.openWrite(core::Channel::NewFiles, "NEWFILES.LST");
  }
  AreaOutcome scan(const std::string& directory) {
    return scanArea(run, core::AreaRecord{directory, "Area"}, lists, snapshot);
  }
  static std::string notices(const AreaFindings& findings) {
    core::Warnings warnings;
    findings.report(warnings, "FILES.BBS");
    return warnings.report(false);
  }
};

TEST_F(OneArea, AnAreaWithoutItsFilesBbsIsNotAvailableAndSaysWhy) {
  files.addDirectory("C:\\EMPTY");
  AreaOutcome outcome = scan("C:\\EMPTY\\");
  EXPECT_FALSE(outcome.available);
  EXPECT_EQ(outcome.whyNot, core::FileErrorCode::FileNotFound);
  EXPECT_FALSE(outcome.listed);
  EXPECT_NE(run.warnings.report(false).find("area \"Area\" not available"), std::string::npos);
}

TEST_F(OneArea, AnAreaOfNoBytesEndsAfterItsFirstPassAndItsNewTotalsCarry) {
  files.addFile("C:\\A\\FILES.BBS", "Z.ZIP [3] zero bytes, new\r\nM.ZIP not on disk\r\n");
  files.addFile("C:\\A\\Z.ZIP", "", kToday);
  AreaOutcome outcome = scan("C:\\A\\");
  EXPECT_TRUE(outcome.available);
  EXPECT_FALSE(outcome.listed);
  EXPECT_EQ(outcome.entries, 0.0f);
  EXPECT_NE(notices(outcome.findings).find("1 listed file not found (M.ZIP); 1 of size 0 (Z.ZIP)"),
            std::string::npos);
  EXPECT_FALSE(lists.news.blockWritten());
  EXPECT_EQ(lists.news.totals().fileCount, 1.0f);
  EXPECT_EQ(lists.news.totals().downloadCount, 3.0f);
  EXPECT_EQ(lists.all.totals().fileCount, 0.0f);
}

TEST_F(OneArea, AListedAreaWritesItsBlocksAndCountsItsEntries) {
  files.addFile("C:\\A\\FILES.BBS", "N.ZIP [2] new\r\nO.ZIP old\r\nM.ZIP missing\r\n");
  files.addFile("C:\\A\\N.ZIP", "nn", kToday);
  files.addFile("C:\\A\\O.ZIP", "ooo", kOld);
  AreaOutcome outcome = scan("C:\\A\\");
  EXPECT_TRUE(outcome.available);
  EXPECT_TRUE(outcome.listed);
  EXPECT_EQ(outcome.entries, 3.0f);
  EXPECT_TRUE(lists.all.blockWritten());
  EXPECT_TRUE(lists.news.blockWritten());
  EXPECT_EQ(lists.all.totals().byteCount, 0);  // zeroed by the block
  EXPECT_EQ(run.counters.listedAll, 2.0f);
  EXPECT_EQ(run.counters.listedNew, 1.0f);
  EXPECT_EQ(run.counters.missingFiles, 1.0f);
}

// Each file of the area that a line's first word names is listed or told:
// lines that are no entries, entries whose 8.3 reading finds nothing, and
// tab-led lines read as entries each have a line of their own.
TEST_F(OneArea, FilesThatLinesNameAndDoNotListAreTold) {
  files.addFile("C:\\A\\FILES.BBS",
                "Welcome to the area\r\n"
                "README  read me first\r\n"
                "ONE.ZIP [1] one\r\n"
                "AmigaFax1_42.lha   502K Fax package\r\n"
                "foo.readme Read me\r\n"
                "\t\t  3.0 D, 12/93\r\n"
                "GONE.ZIP not on disk\r\n"
                "ms-vscode.live-server Live Server\r\n"
                " AmigaFax1_42.lha led by a blank\r\n"
                "AmigaFax1_42.lha\tled by its name, parted by a tab\r\n"
                "bar.readme read as BAR.REA, another file\r\n");
  for (const char* name : {"README", "ONE.ZIP", "AmigaFax1_42.lha", "foo.readme",
                           "ms-vscode.live-server", "BAR.REA", "bar.readme"}) {
    files.addFile(std::string("C:\\A\\") + name, "data", kOld);
  }
  AreaOutcome outcome = scan("C:\\A\\");
  EXPECT_EQ(run.counters.listedAll, 2.0f);  // the lists are as before
  EXPECT_EQ(run.counters.missingFiles, 3.0f);
  core::Warnings warnings;
  outcome.findings.report(warnings, "A\\FILES.BBS");
  EXPECT_EQ(warnings.report(true),
            "tessarv: warning: A\\FILES.BBS: 6 lines name files of this area that are not listed "
            "(the first: line 2 \"README\"); --long-names lists them\n");
  EXPECT_EQ(warnings.report(false),
            "tessarv: warning: A\\FILES.BBS: 1 listed file not found (GONE.ZIP)\n"
            "tessarv: warning: A\\FILES.BBS: 6 lines name files of this area that are not listed "
            "(the first: line 2 \"README\"); --long-names lists them\n"
            "tessarv: warning: A\\FILES.BBS: 1 line begins with a tab and was read as an entry "
            "line (line 6 \"\\x09\\x09  3.0 D, 12/93\"); --tabs --continuation=indent reads it as "
            "a description\n");
}

// The second pass writes its figures into the screen model only when they
// would show; the cells end as when every figure is written in turn, also
// where a shorter text (1E+07 after 9999999) leaves a digit of the one before.
TEST_F(OneArea, TheLastFiguresShowAsWhenEachWasWritten) {
  files.addFile("C:\\A\\FILES.BBS", "A.ZIP a\r\nB.ZIP b\r\nC.ZIP c\r\nGONE.ZIP g\r\n");
  for (const char* name : {"C:\\A\\A.ZIP", "C:\\A\\B.ZIP", "C:\\A\\C.ZIP"}) {
    files.addFile(name, "x", kOld);
  }
  run.counters.listedAll = 9999998.0f;
  screen.setWindow(10, 19);
  screen.moveCursor(10, 1);
  scan("C:\\A\\");
  const auto text = [&](int row, int column, int length) {
    return screen.rowText(row).substr(static_cast<std::size_t>(column - 1),
                                      static_cast<std::size_t>(length));
  };
  EXPECT_EQ(text(22, 19, 10), " 1E+07 9  ");
  EXPECT_EQ(text(23, 19, 4), " 0  ");
  EXPECT_EQ(text(23, 57, 4), " 1  ");
  EXPECT_EQ(text(10, 45, 4), " 4  ");
  EXPECT_EQ(screen.cell(22, 20).attribute, 0x3F);
  EXPECT_EQ(screen.cell(10, 46).attribute, 0x1E);
}

// A memory disk on which something happens when FILES.BBS is read again
// for its second pass (the first pass has read it by then); the change is
// made in place, so the open that is read again sees it. It counts the
// directory searches.
class ChangingDisk : public testing::MemoryFileSystem {
 public:
  std::function<void(ChangingDisk&)> betweenPasses;
  int searches = 0;

  platform::HostStatus openRead(std::string_view dosPath, platform::ShareMode share,
                                std::unique_ptr<platform::ReadableFile>& out) override {
    const platform::HostStatus status = MemoryFileSystem::openRead(dosPath, share, out);
    if (status == platform::HostStatus::Ok && dosPath.ends_with("FILES.BBS")) {
      out = std::make_unique<Reader>(*this, std::string(dosPath), std::move(out));
    }
    return status;
  }
  std::optional<platform::FoundFile> findFirst(std::string_view dosPath) override {
    ++searches;
    return MemoryFileSystem::findFirst(dosPath);
  }

 private:
  // Reads the file as it is now once it is read again.
  class Reader : public platform::ReadableFile {
   public:
    Reader(ChangingDisk& disk, std::string path, std::unique_ptr<platform::ReadableFile> first)
        : disk_(disk), path_(std::move(path)), first_(std::move(first)) {}
    platform::HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override {
      if (first_) return first_->read(buffer, capacity, got);
      got = std::min(capacity, now_.size() - at_);
      std::copy_n(now_.data() + at_, got, buffer);
      at_ += got;
      return platform::HostStatus::Ok;
    }
    platform::FileId id() const override { return {}; }
    platform::HostStatus rewind() override {
      if (first_ && disk_.betweenPasses) disk_.betweenPasses(disk_);
      first_.reset();
      now_ = disk_.content(path_);
      at_ = 0;
      return platform::HostStatus::Ok;
    }
    bool sharingChangeable() const override { return true; }
    platform::HostStatus shareForReading() override { return platform::HostStatus::Ok; }

   private:
    ChangingDisk& disk_;
    std::string path_;
    std::unique_ptr<platform::ReadableFile> first_;
    std::string now_;
    std::size_t at_ = 0;
  };
};

// A whole run with -q over `disk`, on a fixed day.
RunOutcome runQuietly(platform::FileSystem& disk) {
  testing::FakeClock clock;
  clock.setNow({2026, 12, 22, 10, 0, 0, 0});
  TextScreen screen;
  return runProgram(core::Host{disk, clock, screen}, core::RunOptions{.quiet = true});
}

// The second pass lists what the first pass found, so the header block and
// the entries below it agree while files come and go; a FILES.BBS rewritten
// between the passes has its changed lines looked up again, and says so.
TEST(SecondPass, UsesTheFirstPassFactsAndLooksChangedLinesUpAgain) {
  const std::string twoFiles = "ONE.ZIP first\r\nTWO.ZIP second\r\n";
  const std::string changed = "changed during the run";
  const std::string grew = "grew during the run; the lines added after it was first read wait";
  struct Case {
    const char* what;
    std::function<void(ChangingDisk&)> change;
    std::vector<std::string> listed;    // in ALLFILES.LST
    std::vector<std::string> unlisted;  // not in it
    int searches;
    const std::string* said;  // the warning's words after "A\FILES.BBS: ", with -q too
  };
  const Case cases[] = {
      {"nothing changes", nullptr, {"ONE.ZIP", "TWO.ZIP", "Total Files     : 2 "}, {}, 2, nullptr},
      {"a file removed",
       [](ChangingDisk& d) { d.remove("A\\TWO.ZIP"); },
       {"ONE.ZIP", "TWO.ZIP", "Total Files     : 2 "},
       {},
       2,
       nullptr},
      {"a listed file uploaded",
       [](ChangingDisk& d) { d.addFile("A\\TWO.ZIP", "late"); },
       {"ONE.ZIP", "Total Files     : 1 "},
       {"TWO.ZIP"},
       2,
       nullptr},
      {"a line renamed",
       [](ChangingDisk& d) {
         d.addFile("A\\FILES.BBS", "ONE.ZIP first\r\nTRE.ZIP third\r\n");
         d.addFile("A\\TRE.ZIP", "333");
       },
       {"ONE.ZIP", "TRE.ZIP"},
       {"TWO.ZIP"},
       3,
       &changed},
      // Appended lines wait for the next run (the second pass reads no
      // further than the first), and the sysop is told.
      {"a line added",
       [](ChangingDisk& d) {
         d.addFile("A\\FILES.BBS", "ONE.ZIP first\r\nTWO.ZIP second\r\nTRE.ZIP third\r\n");
         d.addFile("A\\TRE.ZIP", "333");
       },
       {"ONE.ZIP", "TWO.ZIP", "Total Files     : 2 "},
       {"TRE.ZIP"},
       2,
       &grew},
      {"a line removed",
       [](ChangingDisk& d) { d.addFile("A\\FILES.BBS", "ONE.ZIP first\r\n"); },
       {"ONE.ZIP"},
       {"TWO.ZIP"},
       2,
       &changed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChangingDisk disk;
    disk.addFile("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
    disk.addFile(".\\FLSEARCH.CTL", "A x Area\r\n");
    disk.addFile("A\\FILES.BBS", twoFiles);
    disk.addFile("A\\ONE.ZIP", "1");
    if (c.what != std::string("a listed file uploaded")) disk.addFile("A\\TWO.ZIP", "22");
    disk.betweenPasses = c.change;
    const RunOutcome outcome = runQuietly(disk);
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.report();
    const std::string& all = disk.content("ALLFILES.LST");
    for (const std::string& text : c.listed) EXPECT_NE(all.find(text), std::string::npos) << text;
    for (const std::string& text : c.unlisted) EXPECT_EQ(all.find(text), std::string::npos) << text;
    EXPECT_EQ(disk.searches, c.searches);
    const std::string report = outcome.report();
    EXPECT_EQ(report.find("tessarv: warning: A\\FILES.BBS: " + (c.said ? *c.said : "")) !=
                  std::string::npos,
              c.said != nullptr)
        << report;
  }
}

// While an area is scanned the host is told of the next one, so that it may
// read that directory meanwhile: the area the next control line names (an
// empty line names none, so the area after it is not told of).
TEST(NextArea, TheHostHearsOfEachNextAreaBeforeThisOneIsScanned) {
  testing::MemoryFileSystem disk;
  disk.addFile("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  disk.addFile(".\\FLSEARCH.CTL", "A x First\r\n\r\nB x Second\r\nC:\\BBS\\C x Third\r\n");
  disk.addFile("A\\FILES.BBS", "ONE.ZIP first\r\n");
  disk.addFile("A\\ONE.ZIP", "1");
  const RunOutcome outcome = runQuietly(disk);
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.report();
  EXPECT_EQ(disk.readAheads(), (std::vector<std::string>{"C:\\BBS\\C\\FILES.BBS"}));
}

}  // namespace
}  // namespace tessarv::run
