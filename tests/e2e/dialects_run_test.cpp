// Whole FILES.BBS lists in the dialects real boards use, through the built
// program with --continuation and --tabs, compared with the lists a sysop
// should get, line by line.
#include <gtest/gtest.h>

#include "support/list_lines.h"
#include "support/temp_board.h"

namespace tessarv {
namespace {

using testing::block;
using testing::body;
using testing::continuation;
using testing::entry;
using testing::joined;
using testing::Lines;
using testing::ProgramResult;
using testing::TempDir;

// Each test gets its own instance and so its own empty board, with only the configuration in
// place. A test adds FLSEARCH.CTL, the FILES.BBS lists and the files they name, and only then
// calls run().
class DialectRun : public ::testing::Test {
 protected:
  TempDir board;

  void SetUp() override { board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n"); }
  // The size shows up twice in the expected lists, in the file's entry and in the byte total of
  // its area's block. The age is set last because writing the file would renew its time.
  void file(const std::string& path, std::size_t size, int age) {
    board.write(path, std::string(size, 'x'));
    board.setAge(path, age);
  }
  // Reads the date back from the file itself, so the expected entry agrees with the disk whatever
  // day the test runs. The file must have been made with file() first.
  std::string date(const std::string& path) { return testing::shortDateOfFile(board / path); }
  // Runs in one test share the board and write the same two lists, so read the lists of one run
  // before starting the next. The exit status is left for the caller to check.
  ProgramResult run(const std::vector<std::string>& arguments = {}) {
    return testing::runProgramIn(board.path(), {}, arguments);
  }
};

TEST_F(DialectRun, IndentedLinesContinueTheEntryAbove) {
  board.write("FLSEARCH.CTL", "A1 x Indented_Area\r\n");
  const std::string deep(33, ' ');
  // Eight blanks are the least that continue an entry; the line with seven is dropped. The line
  // under GONE.ZIP must disappear with its entry and not be attached to NEW.ZIP, the last entry
  // that was listed.
  board.write("A1/FILES.BBS",
              "Welcome to the area\r\n"
              "          Indented before the first entry\r\n"
              "OLD.ZIP   Old tool\r\n" +
                  deep + "first line of more\r\n" + deep +
                  "second line of more\r\n"
                  "NEW.ZIP [2] New tool\r\n"
                  "        eight blanks continue it too\r\n"
                  "       seven blanks do not\r\n"
                  "GONE.ZIP Not on disk\r\n" +
                  deep + "after a missing file\r\n");
  file("A1/old.zip", 100, 400);
  file("A1/new.zip", 10, 2);
  // OLD.ZIP has no counter in its list line, so its entry is expected with [0].
  const std::string oldEntry = entry("OLD.ZIP", date("A1/old.zip"), 100, "[0] Old tool");
  const std::string newEntry = entry("NEW.ZIP", date("A1/new.zip"), 10, "[2] New tool");
  // Lines before the first entry have nothing to continue. They stay as lead text with their
  // blanks untouched, in both lists and with or without the option.
  const Lines lead = {"Welcome to the area", "          Indented before the first entry"};

  ProgramResult result = run({"--continuation=indent"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // The block's figures are the files, the sum of their counters and the sum of their sizes: 2
  // files, 0 + 2 = 2 and 100 + 10 = 110.
  EXPECT_EQ(
      body(board.read("ALLFILES.LST")),
      joined({block(false, "Indented Area", "2", "2", "110"),
              lead,
              {oldEntry, continuation("first line of more"), continuation("second line of more"),
               newEntry, continuation("eight blanks continue it too"), " "}}));
  // OLD.ZIP is too old for this list, and its continuation lines must go with it. The figures then
  // cover NEW.ZIP alone.
  EXPECT_EQ(body(board.read("NEWFILES.LST")),
            joined({block(true, "Indented Area", "1", "2", "10"),
                    lead,
                    {newEntry, continuation("eight blanks continue it too"), " "}}));

  // The program's own dialect: one line per file.
  result = run();
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(
      body(board.read("ALLFILES.LST")),
      joined({block(false, "Indented Area", "2", "2", "110"), lead, {oldEntry, newEntry, " "}}));
}

TEST_F(DialectRun, PipeLinesContinueWithTheirMarkerBlanked) {
  board.write("FLSEARCH.CTL", "P1 x Pipe_Area\r\n");
  const std::string deep(31, ' ');
  // The lines under NEW.ZIP are the edge cases: a box border, a marker followed by just a blank, a
  // marker with nothing after it, and a deep line with no marker.
  board.write("P1/FILES.BBS",
              "   | Pipe line before the first entry\r\n"
              "NEW.ZIP [3] New pipe tool\r\n" +
                  deep + "| FAST!! Not a Z utility.\r\n" + deep + "+------------+\r\n" + deep +
                  "| \r\n" + deep + "|\r\n" + deep +
                  "  indented, no marker\r\n"
                  "OLD.ZIP [1] Old pipe tool\r\n"
                  " + one blank is enough\r\n");
  file("P1/new.zip", 10, 2);
  file("P1/old.zip", 100, 400);
  const std::string newEntry = entry("NEW.ZIP", date("P1/new.zip"), 10, "[3] New pipe tool");
  const std::string oldEntry = entry("OLD.ZIP", date("P1/old.zip"), 100, "[1] Old pipe tool");
  // Three blanks, the blanked marker and the blank after it make five; a lead line keeps its place
  // and is not moved to the description column.
  const Lines lead = {"     Pipe line before the first entry"};
  // Only the first + of the border is a marker, so the closing one stays in the text. The marker
  // with a blank after it gives an empty continuation line, while the bare | is no pipe line and
  // gives none.
  const Lines newMore = {continuation("FAST!! Not a Z utility."), continuation("------------+"),
                         continuation("")};

  ProgramResult result = run({"--continuation=pipe"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // The counters 3 and 1 add up to 4 here; NEWFILES.LST holds just NEW.ZIP and shows 3.
  EXPECT_EQ(body(board.read("ALLFILES.LST")),
            joined({block(false, "Pipe Area", "2", "4", "110"),
                    lead,
                    {newEntry},
                    newMore,
                    {oldEntry, continuation("one blank is enough"), " "}}));
  EXPECT_EQ(body(board.read("NEWFILES.LST")),
            joined({block(true, "Pipe Area", "1", "3", "10"), lead, {newEntry}, newMore, {" "}}));

  // With both styles the marker-less lines come too; a "|" alone is an
  // indented line.
  result = run({"--continuation=pipe,indent"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(body(board.read("NEWFILES.LST")),
            joined({block(true, "Pipe Area", "1", "3", "10"),
                    lead,
                    {newEntry},
                    newMore,
                    {continuation("|"), continuation("indented, no marker"), " "}}));
}

TEST_F(DialectRun, TabsPartNameFromDescriptionAndControlFields) {
  board.write("FLSEARCH.CTL", "T1\tx\tTab_Area\r\n");
  // Covers one tab before a counter, two tabs in a row where no counter stands, a tab inside a
  // description and a description of a single letter.
  board.write("T1/FILES.BBS",
              "Tabbed\theader line\r\n"
              "NEW.ZIP\t[4]\tNew\ttabbed tool\r\n"
              "OLD.C\t\tOld\tsource\r\n"
              "SHORT.ZIP\tx\r\n");
  file("T1/new.zip", 10, 2);
  file("T1/old.c", 100, 400);
  file("T1/short.zip", 1, 400);

  ProgramResult result = run({"--tabs"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string newEntry = entry("NEW.ZIP", date("T1/new.zip"), 10, "[4] New tabbed tool");
  // In the lead line the tab fills up to column 8, so the six letters of Tabbed are followed by
  // two blanks. Inside a description a tab comes out as one blank. The one-letter description is
  // expected with the file name in front and no counter.
  EXPECT_EQ(body(board.read("ALLFILES.LST")),
            joined({block(false, "Tab Area", "3", "4", "111"),
                    {"Tabbed  header line", newEntry,
                     entry("OLD.C", date("T1/old.c"), 100, "[0] Old source"),
                     entry("SHORT.ZIP", date("T1/short.zip"), 1, "SHORT.ZIP x"), " "}}));
  EXPECT_EQ(body(board.read("NEWFILES.LST")), joined({block(true, "Tab Area", "1", "4", "10"),
                                                      {"Tabbed  header line", newEntry, " "}}));
}

// A board in the program's own dialect reads the same with every option on.
TEST_F(DialectRun, OwnDialectListsAreTheSameWithTheOptions) {
  board.write("FLSEARCH.CTL", "A1 x Own_Dialect\r\nA2   x   Second_Area\r\n");
  // The list has no tab, and its lines come close to the other dialects without matching them:
  // seven blanks instead of eight, a bar that is not the first character, a dash where a pipe or
  // plus would count. Adding a line that does match would make the two runs differ by right.
  board.write("A1/FILES.BBS",
              " >lead continuation\r\n"
              "  A short indent\r\n"
              "\r\n"
              "OLD.ZIP [3] Old file\r\n"
              " >more about it\r\n"
              "       seven blanks\r\n"
              "Comment | with a bar\r\n"
              "  - dash line\r\n"
              "NEW.ZIP    A new one with a description long enough to be wrapped onto a "
              "second line\r\n"
              "x> marker after text\r\n"
              "GONE.ZIP [1] Missing\r\n"
              " >after missing\r\n"
              "FOO.ZIP\r\n");
  file("A1/old.zip", 100, 400);
  file("A1/new.zip", 10, 2);
  file("A1/foo.zip", 5, 1);
  board.write("A2/FILES.BBS", "ONE.TXT [9] One\r\n");
  file("A2/one.txt", 3, 3);

  ProgramResult plain = run();
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  const Lines all = body(board.read("ALLFILES.LST"));
  const Lines news = body(board.read("NEWFILES.LST"));
  // Two empty lists would also compare equal, so the plain run must first prove that it listed
  // something.
  ASSERT_GT(all.size(), 20u);

  ProgramResult dialects = run({"--continuation=marker,indent,pipe", "--tabs"});
  ASSERT_EQ(dialects.exitStatus, 0) << dialects.err;
  EXPECT_EQ(body(board.read("ALLFILES.LST")), all);
  EXPECT_EQ(body(board.read("NEWFILES.LST")), news);
  EXPECT_EQ(dialects.out, plain.out);
  EXPECT_EQ(dialects.err, plain.err);
}

// Once per FILES.BBS, what an option would have changed.
TEST_F(DialectRun, NoticesPointAtTheOptionThatWouldHaveMattered) {
  board.write("FLSEARCH.CTL", "A1 x Mixed_Area\r\n");
  const std::string deep(33, ' ');
  // Three dropped lines suit indent (indented, eight blanks, deep pipe) and three suit pipe
  // (shallow pipe, deep pipe, shallow plus). The deep pipe line suits both, so with either style
  // on it is kept and the other style's count falls to 2. The line before the first entry and
  // those under the missing GONE.ZIP are not counted.
  board.write("A1/FILES.BBS",
              "          indented before the first entry\r\n"
              "TAB.ZIP\t[2] Tabbed one\r\n" +
                  deep +
                  "indented\r\n"
                  " | shallow pipe\r\n"
                  "OK.ZIP [1] Fine\r\n"
                  "        eight blanks\r\n" +
                  deep +
                  "| deep pipe\r\n"
                  "TAB2.ZIP\tTabbed two\r\n"
                  " + shallow plus\r\n"
                  "GONE.ZIP Missing\r\n" +
                  deep +
                  "after a missing file\r\n"
                  " | after a missing file\r\n");
  for (const char* name : {"A1/tab.zip", "A1/ok.zip", "A1/tab2.zip"}) file(name, 10, 100);
  const std::string tabs =
      "tessarv: warning: A1\\FILES.BBS: 2 entry lines have a tab between the file name and the "
      "description (the first is line 2); a tab is no blank to the line rules, so the download "
      "counter is not read (the description begins at the first blank); --tabs reads such a tab "
      "as a blank\n";
  const std::string dropped = "tessarv: warning: A1\\FILES.BBS: 3 lines after entries were dropped";
  // The notices of a case stand in the order the program prints them, tabs before dropped lines,
  // because they are joined and compared as one text.
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> notices;
  } cases[] = {
      {{},
       {tabs,
        dropped +
            " that --continuation=indent would keep, 3 that --continuation=pipe would keep\n"}},
      {{"--continuation=indent"},
       {tabs,
        "tessarv: warning: A1\\FILES.BBS: 2 lines after entries were dropped that "
        "--continuation=pipe would keep\n"}},
      {{"--continuation=pipe", "--tabs"},
       {"tessarv: warning: A1\\FILES.BBS: 2 lines after entries were dropped that "
        "--continuation=indent would keep\n"}},
      {{"--continuation=indent,pipe", "--tabs"}, {}},
      {{"-q"}, {}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& word : c.arguments) shown += " " + word;
    SCOPED_TRACE("tessarv" + shown);
    ProgramResult result = run(c.arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // Only the dialect notices; the others belong to other causes.
    std::string notices;
    std::size_t at = 0;
    while (at < result.err.size()) {
      // The end lies one past the line break, so each line keeps its own and the collected text
      // can be compared directly with the expected notices.
      std::size_t end = result.err.find('\n', at) + 1;
      std::string line = result.err.substr(at, end - at);
      if (line.find("--tabs") != std::string::npos ||
          line.find("--continuation") != std::string::npos) {
        notices += line;
      }
      at = end;
    }
    std::string expected;
    for (const std::string& notice : c.notices) expected += notice;
    // Comparing the whole text also catches a notice that is repeated or comes from an option
    // already switched on.
    EXPECT_EQ(notices, expected);
  }
}

}  // namespace
}  // namespace tessarv
