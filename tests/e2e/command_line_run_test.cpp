// The built program's options, as a sysop types them, on real boards in
// temporary directories.
#include <gtest/gtest.h>

#include <filesystem>

#include "run/command_line.h"
#include "support/temp_board.h"

namespace tessarv {
namespace {

using testing::ProgramResult;
using testing::TempDir;

// One byte, 77 equal bytes and one closing byte make a line of 79 characters before CR LF. A list
// that ends with it was written through to its last line, so it cannot be the earlier list or a
// cut-off one.
const std::string kFooterEnd = "\xc0" + std::string(77, '\xc4') + "\xd9\r\n";

// A board whose run writes both lists, over lists of an earlier run.
void writeBoard(const TempDir& board) {
  // The last line, here the board's own folder, says where FLSEARCH.CTL is found; the -C test
  // below replaces it with a drive.
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL", "A1 x First_Area\r\n");
  board.write("A1/FILES.BBS", "ONE.ZIP [1] The first file\r\n");
  board.write("A1/one.zip", "1111");
  board.write("ALLFILES.LST", "earlier all\r\n");
  board.write("NEWFILES.LST", "earlier new\r\n");
}

// Compares the whole text, so a list that was merely opened and truncated fails just like one that
// was rewritten.
void expectEarlierLists(const TempDir& board) {
  EXPECT_EQ(board.read("ALLFILES.LST"), "earlier all\r\n");
  EXPECT_EQ(board.read("NEWFILES.LST"), "earlier new\r\n");
}

TEST(CommandLineRun, HelpAndVersionTouchNoFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"-h"}, run::usageText()},
      {{"--help"}, run::usageText()},
      {{"-V"}, "tessarv 1.0.0\n"},
      {{"--version"}, "tessarv 1.0.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    // A new board for each case, so that a list damaged by one case cannot make the next one fail.
    TempDir board;
    writeBoard(board);
    const ProgramResult result = testing::runProgramIn(board.path(), {}, c.arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    expectEarlierLists(board);
  }
}

TEST(CommandLineRun, UsageErrorsExitTwoAndLeaveTheListsAlone) {
  // A usage error is its reason and a pointer to --help; a directory that
  // cannot be entered is the host's reason alone.
  const std::string pointer = "Try 'tessarv --help' for more information.\n";
  // The -q --help extra case fixes the precedence: a stray argument is an error even after --help,
  // and no usage text comes out. TESSARV.CFG exists as a plain file on each board, which is why
  // entering it gives a different host reason than the missing directory does.
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--frob"}, "tessarv: unrecognized option '--frob'\n" + pointer},
      {{"-x"}, "tessarv: invalid option -- 'x'\n" + pointer},
      {{"extra"}, "tessarv: unexpected argument 'extra'\n" + pointer},
      {{"-q", "--help", "extra"}, "tessarv: unexpected argument 'extra'\n" + pointer},
      {{"-C"}, "tessarv: option '-C' needs a value (DIR)\n" + pointer},
      {{"-C", "no-such-dir"},
       "tessarv: cannot enter directory 'no-such-dir': No such file or directory\n"},
      {{"-C", "TESSARV.CFG"}, "tessarv: cannot enter directory 'TESSARV.CFG': Not a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    TempDir board;
    writeBoard(board);
    const ProgramResult result = testing::runProgramIn(board.path(), {}, c.arguments);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    expectEarlierLists(board);
  }
}

TEST(CommandLineRun, QuietRunShowsNoScreenAndWritesTheLists) {
  TempDir board;
  writeBoard(board);
  const ProgramResult result = testing::runProgramIn(board.path(), {}, {"-q"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  // The earlier lists do not end with the footer, so this also proves that the silent run replaced
  // them.
  EXPECT_TRUE(board.read("ALLFILES.LST").ends_with(kFooterEnd));
  EXPECT_TRUE(board.read("NEWFILES.LST").ends_with(kFooterEnd));
}

TEST(CommandLineRun, QuietRunWithoutConfigurationShowsNothingOnItsScreen) {
  TempDir empty;
  const ProgramResult result = testing::runProgramIn(empty.path(), {}, {"--quiet"});
  // A missing configuration exits with 1, which keeps it apart from the 2 of a usage error.
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(empty.exists("ALLFILES.LST"));
}

TEST(CommandLineRun, DirectoryOptionRunsAsIfStartedThere) {
  TempDir elsewhere;
  TempDir board;
  writeBoard(board);
  // FLSEARCH.CTL on drive D:, whose relative folder is taken from the board.
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\nD:\\\r\n");
  board.write("ddrive/FLSEARCH.CTL", "A1 x First_Area\r\n");
  // With the board's own copy gone, the run can succeed only by reading the one under ddrive. That
  // folder is given as a relative path and does not exist in elsewhere, so it must be resolved
  // after -C has taken effect.
  std::filesystem::remove(board / "FLSEARCH.CTL");
  const ProgramResult result =
      testing::runProgramIn(elsewhere.path(), {"TESSARV_DRIVE_D=ddrive"}, {"-C", board.path()});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string all = board.read("ALLFILES.LST");
  EXPECT_NE(all.find("\r\nONE.ZIP "), std::string::npos);
  EXPECT_TRUE(all.ends_with(kFooterEnd));
  EXPECT_FALSE(elsewhere.exists("ALLFILES.LST"));
  // The underscore of First_Area in the control file is shown as a blank.
  EXPECT_NE(result.out.find("First Area"), std::string::npos);

  // Each -C is entered from the one before.
  board.write("ALLFILES.LST", "earlier all\r\n");
  // For a board at /tmp/b the options become -C /tmp -C b. Started from /, the name b alone leads
  // nowhere unless the first -C already counts. The path must not end in a slash, or filename()
  // would be empty.
  const std::filesystem::path path(board.path());
  const ProgramResult nested =
      testing::runProgramIn("/", {"TESSARV_DRIVE_D=ddrive"},
                            {"-C", path.parent_path().string(), "-C", path.filename().string()});
  EXPECT_EQ(nested.exitStatus, 0) << nested.err;
  EXPECT_TRUE(board.read("ALLFILES.LST").ends_with(kFooterEnd));
}

}  // namespace
}  // namespace tessarv
