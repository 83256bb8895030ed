// Whole runs of the built program over boards in temporary directories,
// compared with the lists a sysop should get, line by line.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/list_lines.h"
#include "support/temp_board.h"

namespace tessarv {
namespace {

using testing::block;
using testing::body;
using testing::continuation;
using testing::entry;
using testing::Lines;
using testing::ProgramResult;
using testing::shortDateOfFile;
using testing::splitCrLf;
using testing::TempDir;

const std::string kCrLf = "\r\n";

std::string rule(int n, char c) {
  return std::string(static_cast<std::size_t>(n), c);
}

// A screen row as printed: texts placed at their columns, trailing blanks gone.
std::string row(std::initializer_list<std::pair<int, std::string>> texts) {
  // Columns count from 1. Replacing as many blanks as the text is long keeps later columns in
  // place, and a row of blanks alone comes out empty, because npos + 1 wraps to 0.
  std::string r(80, ' ');
  for (const auto& [column, text] : texts)
    r.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return r.substr(0, r.find_last_not_of(' ') + 1);
}

// Row 24's rule of 80 characters 196, as UTF-8.
std::string cp437Rule() {
  return testing::cp437ToUtf8(rule(80, '\xc4'));
}

// Gives each test a board directory of its own: the test fills it through config(), file() and
// board.write(), calls run(), then reads the lists back from the same directory.
class BoardRun : public ::testing::Test {
 protected:
  TempDir board;

  // Writes the six lines in the order the program reads them: two header files, area template,
  // counter style, age limit in days and the directory that holds FLSEARCH.CTL. Tests that need
  // another style or directory write the file themselves.
  void config(const std::string& allHeader = "", const std::string& newHeader = "",
              const std::string& templ = "<Default>", const std::string& days = "7") {
    board.write("TESSARV.CFG", allHeader + kCrLf + newHeader + kCrLf + templ + kCrLf + "2" + kCrLf +
                                   days + kCrLf + "." + kCrLf);
  }
  // A file of `size` bytes, `age` days old.
  void file(const std::string& path, std::size_t size, int age) {
    board.write(path, std::string(size, 'x'));
    board.setAge(path, age);
  }
  // Taken from the file on disk, so expected entries follow the age set by file(); call it only
  // after the file has been made.
  std::string date(const std::string& path) { return shortDateOfFile(board / path); }
  ProgramResult run() { return testing::runProgramIn(board.path()); }
};

TEST_F(BoardRun, LinesGoWhereTheyBelong) {
  config();
  // The order matters: A6 must come right before A7 for its new file to be carried there.
  // Underscores in a name come out as blanks, so Area_One is expected as "Area One".
  board.write("FLSEARCH.CTL",
              "A1 x Area_One\r\n"
              "A2 x All_New_Files_Empty\r\n"
              "A3 x No_New_File\r\n"
              "A4 x Empty_List\r\n"
              "A5 x No_List\r\n"
              "A6 x Skipped_With_New\r\n"
              "A7 x Gets_The_Carry\r\n"
              "\r\n");
  // Each continuation follows an entry with a different fate, to show that it shares it: the one
  // after OLD.ZIP goes to the full list only, the one after GONE.ZIP to neither. The comment after
  // the entries reaches neither list, unlike the one before them.
  board.write("A1/FILES.BBS",
              " >lead continuation\r\n"
              "Comment line\r\n"
              "OLD.ZIP [3] Old file\r\n"
              " >cont after all-only\r\n"
              "GONE.ZIP [1] Missing file\r\n"
              " >cont after missing\r\n"
              "Comment after entries\r\n"
              "FOO.ZIP\r\n"
              "EMPTY.ZIP [2] Zero bytes new\r\n"
              " >cont after empty new\r\n"
              "NEW.ZIP [4] A new one\r\n"
              " >cont after new\r\n");
  // The names on disk are in lower case while FILES.BBS has them in upper case, so the test also
  // needs lookups that ignore case. With the limit of 7 days only old.zip is too old to be new;
  // gone.zip is deliberately not made.
  file("A1/old.zip", 100, 400);
  file("A1/foo.zip", 50, 1);
  file("A1/empty.zip", 0, 1);
  file("A1/new.zip", 10, 2);
  board.write("A2/FILES.BBS", "HAS.ZIP [1] Has a size\r\nZERO.ZIP [6] New and empty\r\n");
  file("A2/has.zip", 7, 300);
  file("A2/zero.zip", 0, 0);
  board.write("A3/FILES.BBS", "Top comment\r\nOLD1.ZIP Old one\r\n");
  file("A3/old1.zip", 1, 30);
  board.write("A4/FILES.BBS", "");
  // A directory without FILES.BBS gives a warning and "not available", whereas the empty FILES.BBS
  // of A4 gives no warning. Neither changes the exit status.
  board.makeDirectory("A5");
  board.write("A6/FILES.BBS", "NOTHING.ZIP [2] Only an empty new file\r\n");
  file("A6/nothing.zip", 0, 1);
  board.write("A7/FILES.BBS", "FRESH.ZIP [1] Fresh\r\n");
  file("A7/fresh.zip", 10, 1);

  ProgramResult result = run();
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err,
            "tessarv: warning: A1\\FILES.BBS: 1 listed file not found (GONE.ZIP); 1 of size 0 "
            "(EMPTY.ZIP)\n"
            "tessarv: warning: A2\\FILES.BBS: 1 listed file of size 0 (ZERO.ZIP)\n"
            "tessarv: warning: A5\\FILES.BBS not found (" +
                board.path() +
                "/A5/FILES.BBS); area \"No List\" not available\n"
                "tessarv: warning: A6\\FILES.BBS: 1 listed file of size 0 (NOTHING.ZIP)\n");

  Lines all = body(board.read("ALLFILES.LST"));
  Lines expectedAll;
  auto add = [](Lines& to, const Lines& more) { to.insert(to.end(), more.begin(), more.end()); };
  // Files, downloads and bytes cover what the full list shows: OLD, FOO and NEW make 3 files, 3 +
  // 0 + 4 = 7 downloads and 100 + 50 + 10 = 160 bytes. Missing and empty files do not count here.
  add(expectedAll, block(false, "Area One", "3", "7", "160"));
  // An entry without a description repeats its file name here; the new list says "[0] Description
  // not available" instead.
  add(expectedAll,
      {"  lead continuation", "Comment line",
       entry("OLD.ZIP", date("A1/old.zip"), 100, "[3] Old file"),
       continuation("cont after all-only"), entry("FOO.ZIP", date("A1/foo.zip"), 50, "FOO.ZIP"),
       entry("NEW.ZIP", date("A1/new.zip"), 10, "[4] A new one"), continuation("cont after new"),
       " "});
  add(expectedAll, block(false, "All New Files Empty", "1", "1", "7"));
  add(expectedAll, {entry("HAS.ZIP", date("A2/has.zip"), 7, "[1] Has a size"), " "});
  add(expectedAll, block(false, "No New File", "1", "0", "1"));
  add(expectedAll, {"Top comment", entry("OLD1.ZIP", date("A3/old1.zip"), 1, "[0] Old one"), " "});
  add(expectedAll, block(false, "Gets The Carry", "1", "1", "10"));
  add(expectedAll, {entry("FRESH.ZIP", date("A7/fresh.zip"), 10, "[1] Fresh"), " "});
  EXPECT_EQ(all, expectedAll);

  Lines news = body(board.read("NEWFILES.LST"));
  Lines expectedNew;
  // An empty file does count among the new ones: FOO, EMPTY and NEW give 0 + 2 + 4 = 6 downloads
  // and 50 + 0 + 10 = 60 bytes.
  add(expectedNew, block(true, "Area One", "3", "6", "60"));
  add(expectedNew, {"  lead continuation", "Comment line",
                    entry("FOO.ZIP", date("A1/foo.zip"), 50, "[0] Description not available"),
                    entry("EMPTY.ZIP", date("A1/empty.zip"), 0, "[2] Zero bytes new"),
                    entry("NEW.ZIP", date("A1/new.zip"), 10, "[4] A new one"),
                    continuation("cont after new"), " "});
  // Every new file of this area is empty: the block comes with its first entry.
  add(expectedNew, block(true, "All New Files Empty", "1", "6", "0"));
  add(expectedNew, {entry("ZERO.ZIP", date("A2/zero.zip"), 0, "[6] New and empty"), " "});
  // An area without new files gets no block in this list, yet its leading comment and the closing
  // blank line are still written.
  add(expectedNew, {"Top comment", " "});
  // The skipped area's empty new file is carried into the next block.
  add(expectedNew, block(true, "Gets The Carry", "2", "3", "10"));
  add(expectedNew, {entry("FRESH.ZIP", date("A7/fresh.zip"), 10, "[1] Fresh"), " "});
  EXPECT_EQ(news, expectedNew);

  // The final screen: progress lines under the labels, and the counters.
  Lines screen;
  std::size_t at = 0;
  while (at < result.out.size()) {
    std::size_t end = result.out.find('\n', at);
    // A last line without a line feed still counts; at then passes the end and the loop stops.
    if (end == std::string::npos) end = result.out.size();
    screen.push_back(result.out.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_GE(screen.size(), 25u);
  EXPECT_EQ(screen[8], row({{5, "Processing Directory:"}, {45, "Line #"}}));
  // The number counts file entries, not lines of FILES.BBS: Area One has twelve lines but five
  // entries, the missing GONE.ZIP among them.
  EXPECT_EQ(screen[9], row({{5, "Area One"}, {46, "5"}}));
  EXPECT_EQ(screen[10], row({{5, "All New Files Empty"}, {46, "2"}}));
  EXPECT_EQ(screen[11], row({{5, "No New File"}, {46, "1"}}));
  EXPECT_EQ(screen[12], row({{5, "Empty List"}, {43, "Gathering Stats..."}}));
  EXPECT_EQ(screen[13], row({{5, "No List"}, {43, "not available"}}));
  EXPECT_EQ(screen[14], row({{5, "Skipped With New"}, {43, "Gathering Stats..."}}));
  EXPECT_EQ(screen[15], row({{5, "Gets The Carry"}, {46, "1"}}));
  // The totals add up without the skipped A6. All files are OLD, FOO, NEW, HAS, OLD1 and FRESH;
  // the 5 new ones are FOO, EMPTY, NEW, ZERO and FRESH, so the carried NOTHING.ZIP is in its
  // block's count but not in this one.
  EXPECT_EQ(
      screen[21],
      row({{2, "Total All Files :"}, {20, "6"}, {40, "Sub Header Used :"}, {58, "<Default>"}}));
  EXPECT_EQ(screen[22],
            row({{2, "Total New Files :"}, {20, "5"}, {40, "BBS Files Del   :"}, {58, "3"}}));
  EXPECT_EQ(screen[23], cp437Rule());
}

TEST_F(BoardRun, EmptyControlFileGivesHeadersBannersAndFootersOnly) {
  config("ALL.HDR", "NEW.HDR");
  board.write("ALL.HDR", "All header\r\nsecond line");
  board.write("NEW.HDR", "New header\n");
  board.write("FLSEARCH.CTL", "");
  ProgramResult result = run();
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  Lines all = splitCrLf(board.read("ALLFILES.LST"));
  // Two header lines here against one in NEWFILES.LST account for the 10 and 9 lines; the other
  // eight are the same number in both. The second argument of body() is the number of header
  // lines.
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(all[0], "All header");
  EXPECT_EQ(all[1], "second line");
  EXPECT_EQ(body(board.read("ALLFILES.LST"), 2), Lines{});
  Lines news = splitCrLf(board.read("NEWFILES.LST"));
  ASSERT_EQ(news.size(), 9u);
  EXPECT_EQ(news[0], "New header");  // a Unix text file
  EXPECT_EQ(body(board.read("NEWFILES.LST"), 1), Lines{});
}

// The earlier list must survive to the byte, and the list that did not exist must not appear. The
// path on the screen starts with the "." of the configuration's sixth line.
TEST_F(BoardRun, MissingControlFileWritesNoList) {
  config();
  board.write("ALLFILES.LST", "earlier list");
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(board.read("ALLFILES.LST"), "earlier list");
  EXPECT_FALSE(board.exists("NEWFILES.LST"));
  EXPECT_NE(result.out.find(".\\FLSEARCH.CTL not available"), std::string::npos) << result.out;
}

TEST_F(BoardRun, UnusableCounterStyleScansNothing) {
  // The blank before the 2 is what makes the style unusable. The control file exists, so status 1
  // cannot come from its absence, and the labels of the totals are still drawn.
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n 2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL", "");
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_FALSE(board.exists("ALLFILES.LST"));
  EXPECT_EQ(result.out.find("Processing"), std::string::npos);
  EXPECT_NE(result.out.find("Total All Files :"), std::string::npos);
}

TEST_F(BoardRun, OverflowingAgeLimitEndsTheRunWithItsCode) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n40000\r\n.\r\n");
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 6);
  EXPECT_EQ(result.err,
            "tessarv: warning: TESSARV.CFG, line 5 \"40000\": the age limit must lie within "
            "-32768 to 32767 days; the run ends\n"
            "tessarv: run ended: overflow (error 6) in TESSARV.CFG, line 5; the earlier lists were "
            "kept\n");
}

TEST_F(BoardRun, DirectoryNamedLikeTheConfigurationEndsTheRun) {
  board.makeDirectory("TESSARV.CFG");
  ProgramResult result = run();
  // As with the overflow, the status is the error's own code, here 75.
  EXPECT_EQ(result.exitStatus, 75);
  EXPECT_EQ(
      result.err,
      "tessarv: run ended: path/file access error (error 75) in TESSARV.CFG; the earlier lists "
      "were kept\n");
}

TEST_F(BoardRun, DriveLettersMapThroughTheEnvironment) {
  TempDir drive;
  // Style 1 goes with counters in angle brackets, as in <9>, where style 2 has [9]. The sixth line
  // sends the program to the mapped drive for its control file.
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n1\r\n7\r\nD:\\BBS\r\n");
  // Only D has a variable in the environment. The area on Q must be reported as not available
  // without failing the run or adding lines to the list.
  drive.write("bbs/flsearch.ctl", "D:\\FILES\\UTIL x Utilities\r\nQ:\\NOWHERE x Unmapped\r\n");
  drive.write("files/util/files.bbs", "TOOL.ZIP <9> A tool\r\n");
  drive.write("files/util/tool.zip", "12345");
  drive.setAge("files/util/tool.zip", 100);
  ProgramResult result = testing::runProgramIn(board.path(), {"TESSARV_DRIVE_D=" + drive.path()});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  Lines all = body(board.read("ALLFILES.LST"));
  // The block takes six lines, so the single entry stands at index 6 and the closing blank line at
  // 7.
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(all[6],
            entry("TOOL.ZIP", shortDateOfFile(drive / "files/util/tool.zip"), 5, "<9> A tool"));
  EXPECT_NE(result.out.find("    Unmapped                              not available"),
            std::string::npos);
}

// A board written with a Unix host's tools: every input file ends its lines
// in LF alone, and the lists are those of its CR LF twin.
TEST(UnixBoard, GivesTheListsOfItsCrLfTwin) {
  // GONE.ZIP and NONE.ZIP are never made, so both boards also go through the missing-file path.
  // With 30 days as the limit, new.zip and game.zip are new and old.zip is not.
  const std::vector<std::pair<std::string, std::vector<std::string>>> inputs = {
      {"TESSARV.CFG", {"ALL.HDR", "NEW.HDR", "AREA.TPL", "2", "30", "."}},
      {"FLSEARCH.CTL", {"A1 x Utilities_and_Archivers", "A2 x Games", "A3 x Empty"}},
      {"A1/FILES.BBS",
       {"Comment before the entries", " >lead continuation", "OLD.ZIP [3] An old archive",
        " >its continuation",
        "NEW.ZIP [1] A new one with a description long enough to wrap "
        "onto a second line of the list",
        "GONE.ZIP [2] Not on disk"}},
      {"A2/FILES.BBS", {"GAME.ZIP [9] A game", " >more about it"}},
      {"A3/FILES.BBS", {"NONE.ZIP nothing here"}},
      {"ALL.HDR", {"All files of the board", ""}},
      {"NEW.HDR", {"New files of the board"}},
      {"AREA.TPL", {"== %1 ==", "Files:%2 Downloads:%3 Bytes:%4", "@1"}},
  };
  auto writeBoard = [&](const TempDir& board, const std::string& lineEnd) {
    for (const auto& [name, lines] : inputs) {
      std::string text;
      // The last line gets its line end too, so the empty string in ALL.HDR becomes a blank line.
      // Only the texts differ between the twins; the archives are the same.
      for (const std::string& line : lines) text += line + lineEnd;
      board.write(name, text);
    }
    board.write("A1/old.zip", std::string(300, 'o'));
    board.setAge("A1/old.zip", 400);
    board.write("A1/new.zip", std::string(20, 'n'));
    board.setAge("A1/new.zip", 2);
    board.write("A2/game.zip", std::string(4000, 'g'));
    board.setAge("A2/game.zip", 10);
  };
  TempDir dos, unix;
  writeBoard(dos, kCrLf);
  writeBoard(unix, "\n");
  const ProgramResult dosRun = testing::runProgramIn(dos.path());
  const ProgramResult unixRun = testing::runProgramIn(unix.path());
  ASSERT_EQ(dosRun.exitStatus, 0) << dosRun.err;
  ASSERT_EQ(unixRun.exitStatus, 0) << unixRun.err;
  // The two runs may fall in different seconds, so the times are masked before the lists are
  // compared.
  static const std::regex time("at \\d\\d:\\d\\d:\\d\\d");
  for (const char* list : {"ALLFILES.LST", "NEWFILES.LST"}) {
    SCOPED_TRACE(list);
    const std::string expected = std::regex_replace(dos.read(list), time, "at <time>");
    EXPECT_EQ(std::regex_replace(unix.read(list), time, "at <time>"), expected);
    for (std::size_t at = expected.find('\n'); at != std::string::npos;
         at = expected.find('\n', at + 1)) {
      // Equal lists could still share a stray line feed, so each one must follow a carriage
      // return. The test for at > 0 comes first because at - 1 would wrap at 0.
      ASSERT_TRUE(at > 0 && expected[at - 1] == '\r') << "a line feed inside a line at " << at;
    }
    // Guards against two lists that agree only because both lack their content: an entry and a
    // block from the template must each start a line.
    EXPECT_NE(expected.find("\r\nNEW.ZIP "), std::string::npos);
    EXPECT_NE(expected.find("\r\n== Utilities and Archivers "), std::string::npos);
  }
  EXPECT_EQ(unixRun.out, dosRun.out);
}

}  // namespace
}  // namespace tessarv
