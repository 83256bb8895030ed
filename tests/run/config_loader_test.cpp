/*
 * Writes TESSARV.CFG in various shapes, lets loadConfig read it and checks the configuration it
 * leaves in the run. The file's six lines are, in order, the two header files, the area template,
 * the bracket style, the number of days and the control directory. The fixture joins a real file
 * system with a fake clock and a screen whose bells are counted, so waits and beeps can be checked
 * without happening. Failures show in three ways: a field falls back, the configuration is marked
 * missing, or RunEnded is thrown.
 */
#include "run/config_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "platform/host_file_system.h"
#include "support/fake_clock.h"
#include "support/foreign_lock.h"
#include "support/temp_board.h"

namespace tessarv::run {
namespace {

namespace fs = std::filesystem;

// Attached to the screen as its observer, this is how the tests tell a silent failure from a
// reported one.
class BellCounter : public console::ScreenObserver {
 public:
  void screenChanged() override {}
  void bell() override { ++bells; }
  int bells = 0;
};

// Every test runs in a fresh temporary directory, the run's current
// directory, with the real host file system over it.
class LoadConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current directory belongs to the whole process, so the old one is kept for TearDown to
    // restore.
    previous_ = fs::current_path();
    fs::current_path(dir_.path());
    files_ = platform::makeHostFileSystem({});
    freshRun();
  }

  void TearDown() override {
    // The run was built on references to the file system, clock and screen, so it goes before the
    // file system. The directory is left last, as Windows does not delete one that is still
    // current.
    run_.reset();
    files_.reset();
    fs::current_path(previous_);
  }

  // A run that has not loaded anything yet, on a blank screen.
  void freshRun(core::RunOptions options = {}) {
    // The old run still refers to the old screen and must be gone before that screen is replaced.
    run_.reset();
    screen_ = std::make_unique<console::TextScreen>();
    // Only the bells start again at zero; the clock keeps the time slept in earlier runs of the
    // same test.
    bells_.bells = 0;
    screen_->setObserver(&bells_);
    run_ = std::make_unique<tessarv::core::Run>(core::Host{*files_, clock_, *screen_}, options);
  }

  // Writes the bytes as given, so that a test can use bare LF or leave out the last line end.
  void writeConfig(const std::string& bytes) const { dir_.write("TESSARV.CFG", bytes); }

  // Lines with CR LF ends.
  void writeLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    writeConfig(bytes);
  }

  // The complete example file with line `number` replaced, loaded by a fresh run.
  void loadWithLine(int number, const std::string& line) {
    std::vector<std::string> lines = {"ALLHDR.TXT", "NEWHDR.TXT", "<Default>",
                                      "2",          "14",         "D:\\BBS"};
    // Lines count from 1, so 3 replaces "<Default>". The number must lie between 1 and 6, as the
    // index is not checked.
    lines[static_cast<std::size_t>(number - 1)] = line;
    freshRun();  // the earlier run lets go of the file first (Windows refuses to write it
                 // meanwhile)
    writeLines(lines);
    loadConfig(*run_);
  }

  // This and the two accessors below look the object up at each call. A reference kept across
  // freshRun() would dangle.
  tessarv::core::Run& run() { return *run_; }
  const core::ListConfig& config() { return run_->config; }
  console::TextScreen& screen() { return *screen_; }

  fs::path previous_;
  testing::TempDir dir_;
  testing::FakeClock clock_;
  BellCounter bells_;
  std::unique_ptr<console::TextScreen> screen_;
  std::unique_ptr<platform::FileSystem> files_;
  // Declared last and so destroyed first, before the file system, screen and clock it refers to.
  std::unique_ptr<tessarv::core::Run> run_;
};

// Style 2 becomes square brackets and the directory gains its closing backslash. A successful load
// closes its probe channel, rings no bell and does not wait.
TEST_F(LoadConfigTest, ReadsACompleteFile) {
  writeLines({"ALLHDR.TXT", "NEWHDR.TXT", "<Default>", "2", "14", "D:\\BBS"});
  loadConfig(run());
  EXPECT_FALSE(run().configMissing);
  EXPECT_EQ(config().allHeaderFile, "ALLHDR.TXT");
  EXPECT_EQ(config().newHeaderFile, "NEWHDR.TXT");
  EXPECT_EQ(config().areaHeaderTemplate, "<Default>");
  EXPECT_EQ(config().counterOpen, "[");
  EXPECT_EQ(config().counterClose, "]");
  EXPECT_EQ(config().newFileDays, 14);
  EXPECT_EQ(config().controlDir, "D:\\BBS\\");
  EXPECT_FALSE(run().channels.isOpen(core::Channel::Probe));
  EXPECT_EQ(bells_.bells, 0);
  EXPECT_EQ(clock_.totalSlept(), 0.0);
}

TEST_F(LoadConfigTest, IgnoresEverythingAfterTheSixthLine) {
  writeLines({"A.TXT", "B.TXT", "T.TPL", "4", "7", "C:\\", "5", "junk"});
  loadConfig(run());
  EXPECT_FALSE(run().configMissing);
  EXPECT_EQ(config().counterOpen, "{");
  EXPECT_EQ(config().counterClose, "}");
  EXPECT_EQ(config().newFileDays, 7);
  // The line already ends in a backslash and gets no second one.
  EXPECT_EQ(config().controlDir, "C:\\");
}

struct TextCase {
  std::string line;
  std::string stored;
};

// Names follow the DOS 8.3 form: the 12 letters of VERYLONGNAME are too many. A drive may stand in
// front, but a directory may not. A refused name becomes empty and does not mark the configuration
// missing.
TEST_F(LoadConfigTest, HeaderFileLinesKeepUsableNamesTrimmedOnly) {
  const std::vector<TextCase> cases = {
      {"  allhdr.txt  ", "allhdr.txt"},
      {"D:\\HDR.TXT", "D:\\HDR.TXT"},
      {"HDR", "HDR"},
      {"", ""},
      {"   ", ""},
      {"D:\\BBS\\HDR.TXT", ""},
      {"VERYLONGNAME.TXT", ""},
      {"VERYLONGNAME", ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    writeLines({c.line, c.line, "<Default>", "2", "14", "D:\\BBS"});
    freshRun();
    loadConfig(run());
    EXPECT_EQ(config().allHeaderFile, c.stored);
    EXPECT_EQ(config().newHeaderFile, c.stored);
    EXPECT_FALSE(run().configMissing);
  }
}

// Unlike a header file name, a refused template becomes "<Default>" instead of empty: MYTEMPLATE
// has 10 letters, more than 8. An empty line stays empty and does not select the built-in block.
TEST_F(LoadConfigTest, TemplateLineFallsBackToTheBuiltInBlockWhenUnusable) {
  const std::vector<TextCase> cases = {
      {"", ""},
      {"MYTEMPLATE", "<Default>"},
      {"D:\\TEMPLATES\\AREA.TPL", "<Default>"},
      {"HEADER", "HEADER"},
      {"  area.tpl ", "area.tpl"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    loadWithLine(3, c.line);
    EXPECT_EQ(config().areaHeaderTemplate, c.stored);
  }
}

struct StyleCase {
  std::string line;
  std::string open;
  std::string close;
};

// The style must be exactly one digit from 1 to 4. This line is not trimmed, so "1 " and " 1" are
// refused, and so is "01".
TEST_F(LoadConfigTest, StyleLineChoosesTheBracketsOrMarksTheConfigMissing) {
  const std::vector<StyleCase> cases = {
      {"1", "<", ">"}, {"2", "[", "]"}, {"3", "(", ")"}, {"4", "{", "}"},
      {"1 ", "", ""},  {" 1", "", ""},  {"5", "", ""},   {"0", "", ""},
      {"01", "", ""},  {"", "", ""},    {"[", "", ""},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    loadWithLine(4, c.line);
    EXPECT_EQ(config().counterOpen, c.open);
    EXPECT_EQ(config().counterClose, c.close);
    // The rows with a valid style all have an opening bracket, so an empty one stands for a
    // refused style.
    EXPECT_EQ(run().configMissing, c.open.empty());
    // Reading goes on after an invalid style.
    EXPECT_EQ(config().newFileDays, 14);
    EXPECT_EQ(config().controlDir, "D:\\BBS\\");
    // A bad style is silent, whereas a missing file rings once.
    EXPECT_EQ(bells_.bells, 0);
  }
}

struct DaysCase {
  std::string line;
  int days;
};

// Blanks inside the number are skipped, so "1 4" is 14, and reading stops at the first other
// character, so "30 x" is 30. Text without a number gives 0. Of the halves, 7.5 goes up to 8 and
// 6.5 down to 6.
TEST_F(LoadConfigTest, DaysLineIsRoundedHalvesToEven) {
  const std::vector<DaysCase> cases = {
      {"14", 14},         {"1 4", 14}, {"7.5", 8},   {"6.5", 6},       {"-3", -3},
      {"abc", 0},         {"", 0},     {"30 x", 30}, {"32767", 32767}, {"-32768", -32768},
      {"32767.4", 32767},
  };
  for (const DaysCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    loadWithLine(5, c.line);
    EXPECT_EQ(config().newFileDays, c.days);
    EXPECT_FALSE(run().configMissing);
  }
}

TEST_F(LoadConfigTest, DaysBeyondSixteenBitsEndTheRun) {
  for (const std::string line : {"40000", "-32769", "32767.5", "1e400"}) {
    SCOPED_TRACE("line \"" + line + "\"");
    try {
      loadWithLine(5, line);
      // Reached only if nothing was thrown. It records the failure without stopping, so the
      // remaining lines are still tried.
      ADD_FAILURE() << "the run went on";
    } catch (const core::RunEnded& ended) {
      EXPECT_EQ(ended.code, core::FileErrorCode::Overflow);
    }
  }
}

// Blanks around the path are trimmed first and the backslash is added after that, so an empty or
// blank line becomes a lone backslash.
TEST_F(LoadConfigTest, ControlDirectoryLineEndsInABackslash) {
  const std::vector<TextCase> cases = {
      {"D:\\BBS\\", "D:\\BBS\\"},   {"", "\\"},   {"   ", "\\"}, {"D:", "D:\\"},
      {"  d:\\bbs  ", "d:\\bbs\\"}, {"\\", "\\"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    loadWithLine(6, c.line);
    EXPECT_EQ(config().controlDir, c.stored);
  }
}

struct ShortFileCase {
  // Names the row in the failure trace, since the bytes themselves would be hard to read there.
  const char* what;
  std::string bytes;
  bool missing;
  std::string allHeader, newHeader, areaTemplate, open, close;
  int days;
  std::string controlDir;
};

// A file that ends early leaves the fields it does not reach at their start:
// without the style line the configuration is missing, silently (no window,
// no bell, no probe left open); from the style line on it is usable.
TEST_F(LoadConfigTest, ShortFilesLeaveTheLinesTheyLackAtTheirStart) {
  // Even the empty file yields a control directory of "\", as if its sixth line were there but
  // empty. When the file itself is missing, the field stays empty.
  const std::vector<ShortFileCase> cases = {
      {"empty", "", true, "", "", "", "", "", 0, "\\"},
      {"three lines", "ALLHDR.TXT\r\nNEWHDR.TXT\r\nHEADER\r\n", true, "ALLHDR.TXT", "NEWHDR.TXT",
       "HEADER", "", "", 0, "\\"},
      // The last line has no line end: it is read all the same.
      {"four lines", "A.TXT\r\nB.TXT\r\nHEADER\r\n3", false, "A.TXT", "B.TXT", "HEADER", "(", ")",
       0, "\\"},
      {"six lines with Unix line ends", "ALLHDR.TXT\nNEWHDR.TXT\n<Default>\n2\n14\nD:\\BBS\n",
       false, "ALLHDR.TXT", "NEWHDR.TXT", "<Default>", "[", "]", 14, "D:\\BBS\\"},
  };
  for (const ShortFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    freshRun();
    writeConfig(c.bytes);
    loadConfig(run());
    EXPECT_EQ(run().configMissing, c.missing);
    EXPECT_EQ(config().allHeaderFile, c.allHeader);
    EXPECT_EQ(config().newHeaderFile, c.newHeader);
    EXPECT_EQ(config().areaHeaderTemplate, c.areaTemplate);
    EXPECT_EQ(config().counterOpen, c.open);
    EXPECT_EQ(config().counterClose, c.close);
    EXPECT_EQ(config().newFileDays, c.days);
    EXPECT_EQ(config().controlDir, c.controlDir);
    EXPECT_EQ(bells_.bells, 0);
    // Row 10 is where the error window puts its message, so 80 blanks show that no window was
    // drawn.
    EXPECT_EQ(screen().rowText(10), std::string(80, ' '));
    EXPECT_FALSE(run().channels.isOpen(core::Channel::Probe));
  }
}

TEST_F(LoadConfigTest, MissingFileIsReportedInAnErrorWindow) {
  loadConfig(run());
  EXPECT_TRUE(run().configMissing);
  EXPECT_EQ(config().areaHeaderTemplate, "");
  EXPECT_EQ(config().controlDir, "");
  EXPECT_EQ(bells_.bells, 1);
  // The pause of a little over ten seconds passes on the fake clock only.
  EXPECT_GT(clock_.totalSlept(), 10.0);
  EXPECT_LT(clock_.totalSlept(), 11.0);

  // Yellow on red (the foreground 30 lifts red to the next colour and does not
  // blink), rows 6 to 19 and columns 15 to 64, no shadow.
  constexpr std::uint8_t kWindow = 78;
  // Columns count from 1. An attribute is the background times 16 plus the foreground: 78 is 4 *
  // 16 + 14.
  const auto expectCell = [&](int row, int column, int character, std::uint8_t attribute) {
    const console::TextScreen::Cell& cell = screen().cell(row, column);
    EXPECT_EQ(cell.character, character) << "row " << row << " column " << column;
    EXPECT_EQ(cell.attribute, attribute) << "row " << row << " column " << column;
  };
  // The numbers are code page 437 characters: 201, 187, 200 and 188 are the corners of a double
  // frame, 205 and 186 its horizontal and vertical lines.
  expectCell(6, 15, 201, kWindow);
  expectCell(6, 64, 187, kWindow);
  expectCell(19, 15, 200, kWindow);
  expectCell(19, 64, 188, kWindow);
  for (int column = 16; column <= 63; ++column) {
    // Columns 34 to 46 of the top edge hold the 13 characters of the caption, checked further
    // down.
    if (column < 34 || column > 46) expectCell(6, column, 205, kWindow);
    expectCell(19, column, 205, kWindow);
  }
  for (int row = 7; row <= 18; ++row) {
    expectCell(row, 15, 186, kWindow);
    expectCell(row, 64, 186, kWindow);
    // Row 10 carries the message and is checked piece by piece below.
    if (row != 10) {
      for (int column = 16; column <= 63; ++column) expectCell(row, column, ' ', kWindow);
    }
  }
  // The blank after \xB5 also ends the escape; an E right behind it would be read as another hex
  // digit.
  const std::string caption = "\xB5 E R R O R \xC6";
  for (int i = 0; i < 13; ++i) {
    // Where char is signed, 0xB5 would turn into -75 and never equal the cell's 181, hence the
    // cast.
    expectCell(6, 34 + i, static_cast<std::uint8_t>(caption[i]), kWindow);
  }
  // No shadow right of or below the window.
  expectCell(20, 17, ' ', 0x07);
  expectCell(7, 65, ' ', 0x07);

  // The message, bright white on black, from column 22.
  const std::string message = "There is no Configuration available";
  for (int i = 0; i < static_cast<int>(message.size()); ++i) {
    expectCell(10, 22 + i, static_cast<std::uint8_t>(message[i]), 0x0F);
  }
  // The message has 35 characters and fills columns 22 to 56; the cells on both sides keep the
  // window's colours.
  for (int column = 16; column <= 21; ++column) expectCell(10, column, ' ', kWindow);
  for (int column = 57; column <= 63; ++column) expectCell(10, column, ' ', kWindow);
  EXPECT_FALSE(screen().cursorVisible());
  // The cursor is left at the start of the row below the message, with the message's colours still
  // set.
  EXPECT_EQ(screen().cursorRow(), 11);
  EXPECT_EQ(screen().cursorColumn(), 1);
  EXPECT_EQ(screen().foreground(), 15);
  EXPECT_EQ(screen().background(), 0);
}

// Quiet drops only the bell and the pause; the configuration is still marked missing.
TEST_F(LoadConfigTest, QuietRunNeitherBeepsNorWaitsForAMissingFile) {
  freshRun(core::RunOptions{.quiet = true});
  loadConfig(run());
  EXPECT_TRUE(run().configMissing);
  EXPECT_EQ(bells_.bells, 0);
  EXPECT_EQ(clock_.totalSlept(), 0.0);
}

TEST_F(LoadConfigTest, ConfigHeldByAnotherProgramIsReportedMissing) {
  writeLines({"ALLHDR.TXT", "NEWHDR.TXT", "<Default>", "2", "14", "D:\\BBS"});
  // The lock lasts to the end of the test, so the complete file written above cannot be read while
  // loadConfig runs.
  testing::ForeignLock other(dir_ / "TESSARV.CFG", testing::LockKind::Shared);
  if (!other.held()) GTEST_SKIP() << "no file locks here";
  loadConfig(run());
  EXPECT_TRUE(run().configMissing);
  EXPECT_EQ(config().allHeaderFile, "");
  EXPECT_EQ(config().counterOpen, "");
  EXPECT_EQ(bells_.bells, 1);
  // substr counts from 0, so 21 is column 22, and 35 is the length of the message.
  EXPECT_EQ(screen().rowText(10).substr(21, 35), "There is no Configuration available");
}

// Unlike a missing or locked file, this ends the run with an exception, and no bell rings before
// it.
TEST_F(LoadConfigTest, ConfigThatIsADirectoryEndsTheRun) {
  dir_.makeDirectory("TESSARV.CFG");
  try {
    loadConfig(run());
    ADD_FAILURE() << "the run went on";
  } catch (const core::RunEnded& ended) {
    EXPECT_EQ(ended.code, core::FileErrorCode::PathFileAccessError);
  }
  EXPECT_EQ(bells_.bells, 0);
}

}  // namespace
}  // namespace tessarv::run
