// Input files as today's editors write them, through the built program: with
// a byte order mark (UTF-8, UTF-16 either way round), in UTF-8 without one
// (--input-charset=utf-8), and with tab-led description lines (--tabs).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "listing/input_formats.h"
#include "support/list_lines.h"
#include "support/temp_board.h"

namespace tessarv {
namespace {

namespace fs = std::filesystem;
using testing::block;
using testing::body;
using testing::continuation;
using testing::entry;
using testing::Lines;
using testing::ProgramResult;
using testing::TempDir;

// The encodings a twin of a code page 437 file is written in.
enum class Form { Utf8, Utf8Marked, Utf16Le, Utf16Be };

std::u32string codePoints(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      code = code << 6 | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    out += code;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string utf16(const std::string& utf8, bool little) {
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  auto unit = [&](char16_t u) {
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xFF);
    out += little ? low : high;
    out += little ? high : low;
  };
  for (char32_t code : codePoints(utf8)) {
    if (code >= 0x10000) {
      unit(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      unit(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      unit(static_cast<char16_t>(code));
    }
  }
  return out;
}

// The same text in `form`, from code page 437 bytes.
std::string twin(const std::string& cp437, Form form) {
  const std::string utf8 = testing::cp437ToUtf8(cp437);
  switch (form) {
    case Form::Utf8:
      return utf8;
    case Form::Utf8Marked:
      return "\xEF\xBB\xBF" + utf8;
    case Form::Utf16Le:
      return utf16(utf8, true);
    case Form::Utf16Be:
      return utf16(utf8, false);
  }
  return cp437;
}

// A list with its banner's date and time taken out, the one part that
// differs from run to run.
std::string undated(const std::string& list) {
  static const std::regex banner("prepared on \\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d");
  return std::regex_replace(list, banner, "prepared on");
}

struct Lists {
  std::string all, news;
  bool operator==(const Lists&) const = default;
};

// Runs the board written from `files` (path, code page 437 text), each text
// in `form` (or as it stands, without one), beside the listed files.
class TwinBoard {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, std::pair<std::size_t, int>> listed;  // path: size, age

  ProgramResult run(std::optional<Form> form, const std::vector<std::string>& arguments = {}) {
    TempDir board;
    for (const auto& [path, text] : files) board.write(path, form ? twin(text, *form) : text);
    for (const auto& [path, facts] : listed) {
      board.write(path, std::string(facts.first, 'x'));
      board.setAge(path, facts.second);
    }
    ProgramResult result = testing::runProgramIn(board.path(), {}, arguments);
    lists = {undated(board.read("ALLFILES.LST")), undated(board.read("NEWFILES.LST"))};
    return result;
  }
  Lists lists;
};

// Every character of the code page's upper half, in a description.
std::string upperHalf() {
  std::string text;
  for (int c = 128; c < 256; ++c) text += static_cast<char>(c);
  return text;
}

TwinBoard sampleBoard() {
  TwinBoard b;
  b.files = {
      {"TESSARV.CFG", "ALLHDR.TXT\r\nNEWHDR.TXT\r\nAREA.TPL\r\n2\r\n7\r\n.\r\n"},
      {"ALLHDR.TXT", "\xC9\xCD\xCD\xBB Caf\x82 list\r\n\xC8\xCD\xCD\xBC\r\n"},
      {"NEWHDR.TXT", "Neue Dateien f\x81r heute \xE1\r\n"},
      {"AREA.TPL", "\xDA\xC4\xC4 @1 \xC4\xC4\xBF\r\n\xB3 Files:%2 Bytes:%4\r\n"},
      {"FLSEARCH.CTL", "A1 x Caf\x82_Area\r\nA2 x \xE1_Zone\r\n"},
      {"A1/FILES.BBS",
       "\xCD\xCD Header \x82\r\n"
       "ONE.ZIP [3] R\x82sum\x82 \xAB tool \xBB with a description that wraps past the "
       "forty-sixth column of the entry line\r\n"
       " >More \x81"
       "ber\r\n"
       "TWO.ZIP All of them: " +
           upperHalf() + "\r\n"},
      {"A2/FILES.BBS", "THREE.ZIP \xE4\xE3 \xF8\xFB\r\nMISSING.ZIP gone\r\n"},
  };
  b.listed = {{"A1/one.zip", {120, 2}}, {"A1/two.zip", {7, 300}}, {"A2/three.zip", {55, 1}}};
  return b;
}

// Every input file with a byte order mark, or in UTF-8 without one when
// --input-charset=utf-8 asks for it, gives the lists of its code page 437
// twin byte for byte.
TEST(InputTextRun, EveryFileWithAMarkGivesTheListsOfItsCodePage437Twin) {
  TwinBoard board = sampleBoard();
  ProgramResult plain = board.run(std::nullopt);
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  const Lists expected = board.lists;
  ASSERT_NE(expected.all.find("R\x82sum\x82"), std::string::npos);
  ASSERT_NE(expected.all.find(upperHalf()), std::string::npos);
  const std::string expectedErr = plain.err;

  struct Case {
    Form form;
    std::vector<std::string> arguments;
  } cases[] = {
      {Form::Utf8Marked, {}},
      {Form::Utf16Le, {}},
      {Form::Utf16Be, {}},
      {Form::Utf8Marked, {"--input-charset=utf-8"}},
      {Form::Utf16Be, {"--input-charset=utf-8"}},
      {Form::Utf8, {"--input-charset=utf-8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("form " + std::to_string(static_cast<int>(c.form)) + ", " +
                 std::to_string(c.arguments.size()) + " options");
    ProgramResult result = board.run(c.form, c.arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, expectedErr);
    EXPECT_TRUE(board.lists == expected);
    EXPECT_EQ(board.lists.all, expected.all);
    EXPECT_EQ(board.lists.news, expected.news);
  }
}

// Unmarked UTF-8 without the option stays byte for byte, and each file is
// named once, with the option that reads it.
TEST(InputTextRun, Utf8WithoutTheOptionIsReadByteForByteAndNamedOnce) {
  TwinBoard board = sampleBoard();
  TwinBoard raw = board;
  for (auto& [path, text] : raw.files) text = twin(text, Form::Utf8);
  ASSERT_EQ(raw.run(std::nullopt).exitStatus, 0);
  const Lists bytes = raw.lists;

  ProgramResult result = board.run(Form::Utf8);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(board.lists == bytes);
  EXPECT_NE(board.lists.all.find("R\xC3\xA9sum\xC3\xA9"), std::string::npos);
  const std::string tail =
      ": UTF-8 text read as code page 437 (an accented letter shows as two or three "
      "characters); --input-charset=utf-8 reads it as UTF-8\n";
  for (const std::string file : {"ALLHDR.TXT", "NEWHDR.TXT", "AREA.TPL", ".\\FLSEARCH.CTL",
                                 "A1\\FILES.BBS", "A2\\FILES.BBS"}) {
    const std::string line = "tessarv: warning: " + file + tail;
    const std::size_t at = result.err.find(line);
    EXPECT_NE(at, std::string::npos) << file << "\n" << result.err;
    EXPECT_EQ(result.err.find(line, at + 1), std::string::npos) << file;
  }
  // TESSARV.CFG is plain ASCII here.
  EXPECT_EQ(result.err.find("TESSARV.CFG" + tail), std::string::npos);
  // -q leaves out the FILES.BBS notice, not the warnings.
  ProgramResult quiet = board.run(Form::Utf8, {"-q"});
  EXPECT_EQ(quiet.err.find("FILES.BBS" + tail), std::string::npos) << quiet.err;
  EXPECT_NE(quiet.err.find("AREA.TPL" + tail), std::string::npos) << quiet.err;
}

class InputTextLists : public ::testing::Test {
 protected:
  TempDir board;

  void SetUp() override { board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n"); }
  void file(const std::string& path, std::size_t size, int age) {
    board.write(path, std::string(size, 'x'));
    board.setAge(path, age);
  }
  std::string date(const std::string& path) { return testing::shortDateOfFile(board / path); }
  ProgramResult run(const std::vector<std::string>& arguments) {
    return testing::runProgramIn(board.path(), {}, arguments);
  }
};

// With --input-charset=utf-8 a UTF-8 FILES.BBS is listed in code page 437:
// columns and wraps count its characters, characters the code page lacks
// have stand-ins, and names are looked up with the bytes the file holds.
TEST_F(InputTextLists, Utf8DescriptionsAreListedInCodePage437) {
  board.write("FLSEARCH.CTL", "U1 x Utf8_Area\r\n");
  // 46 characters, 53 bytes: one line, where bytes would wrap it.
  const std::string fits =
      "[2] Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
      "e \xC3\xA0 la fran\xC3\xA7"
      "aise, tr\xC3\xA8s bon";
  board.write("U1/FILES.BBS",
              "CAFE.ZIP " + fits + "\r\n" +
                  "RUS.ZIP \xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB\xD1\x8B \xE2\x82\xAC 5 Gy\xC5\x91r\r\n"
                  " >\xE2\x95\x90\xE2\x95\x90 box \xC3\x9F\r\n"
                  "\xD0\x96.ZIP Not a wildcard\r\n"
                  "R\xC3\x89SUM\xC3\x89.ZIP My CV\r\n"
                  "LONG.ZIP \xC3\xA9" +
                  std::string(40, 'a') + " wrapped after the accent\r\n");
  file("U1/cafe.zip", 10, 2);
  file("U1/rus.zip", 20, 300);
  file("U1/a.zip", 30, 300);  // what "?.ZIP" would find
  file("U1/r\xC3\xA9sum\xC3\xA9.zip", 40, 300);
  file("U1/long.zip", 50, 300);

  ProgramResult result = run({"--input-charset=utf-8"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string cafe = entry("CAFE.ZIP", date("U1/cafe.zip"), 10,
                                 "[2] Caf\x82 cr\x8Ame br\x96l\x82"
                                 "e \x85 la fran\x87"
                                 "aise, tr\x8As bon");
  Lines all = block(false, "Utf8 Area", "3", "2", "80");
  const Lines entries = {
      cafe,
      entry("RUS.ZIP", date("U1/rus.zip"), 20, "[0] ????? ? 5 Gyor"),
      continuation("\xCD\xCD box \xE1"),
      entry("LONG.ZIP", date("U1/long.zip"), 50, "[0] \x82" + std::string(40, 'a') + " "),
      std::string(33, ' ') + " wrapped after the accent",
      " ",
  };
  all.insert(all.end(), entries.begin(), entries.end());
  EXPECT_EQ(body(board.read("ALLFILES.LST")), all);
  Lines news = block(true, "Utf8 Area", "1", "2", "10");
  news.insert(news.end(), {cafe, " "});
  EXPECT_EQ(body(board.read("NEWFILES.LST")), news);
  EXPECT_EQ(result.err.find("UTF-8 text read as code page 437"), std::string::npos);
}

// --tabs reads every tab to the next multiple of eight columns before a line
// is classified: with --continuation=indent a tab-led line continues the
// entry above, its first word a file name or not.
TEST_F(InputTextLists, TabLedDescriptionsStandUnderTheirEntries) {
  board.write("FLSEARCH.CTL", "T1 x Tab_Area\r\n");
  board.write("T1/FILES.BBS",
              "Head\tline\r\n"
              "PKZ.ZIP [4] Archiver\r\n"
              "\t\tfor DOS 3.0\tand later\r\n"
              "\tFOO.ZIP is its manual\r\n"
              "TAB.ZIP\t[2]\tTabbed\tfields\r\n");
  file("T1/pkz.zip", 10, 300);
  file("T1/foo.zip", 20, 300);
  file("T1/tab.zip", 30, 300);

  ProgramResult result = run({"--tabs", "--continuation=indent"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  Lines expected = block(false, "Tab Area", "2", "6", "40");
  for (const std::string& line :
       Lines{"Head    line", entry("PKZ.ZIP", date("T1/pkz.zip"), 10, "[4] Archiver"),
             continuation("for DOS 3.0     and later"), continuation("FOO.ZIP is its manual"),
             entry("TAB.ZIP", date("T1/tab.zip"), 30, "[2] Tabbed fields"), std::string(" ")}) {
    expected.push_back(line);
  }
  EXPECT_EQ(body(board.read("ALLFILES.LST")), expected);

  // Without the indent style the tab-led lines are dropped, and said to be.
  result = run({"--tabs"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_NE(result.err.find("2 lines after entries were dropped that --continuation=indent would "
                            "keep"),
            std::string::npos)
      << result.err;
}

fs::path corpusDir() {
  return fs::path(TESSARV_SHARED_DIR) / "corpus" / "files-bbs";
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The real lists, and their twins in UTF-8 and UTF-16, give the same lists
// with every option of today's boards.
TEST(InputTextRun, RealListsGiveTheListsOfTheirTwins) {
  if (!fs::is_directory(corpusDir())) {
    GTEST_SKIP() << "no shared corpus at " << corpusDir()
                 << " (only a developer's checkout has it)";
  }
  TwinBoard board;
  board.files["TESSARV.CFG"] = "\r\n\r\n<Default>\r\n2\r\n30\r\n.\r\n";
  std::string control;
  int area = 0;
  for (const auto& folder : fs::directory_iterator(corpusDir())) {
    if (!folder.is_directory()) continue;
    for (const auto& list : fs::directory_iterator(folder.path())) {
      std::string name = list.path().filename().string();
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (name != "FILES.BBS") continue;
      const std::string dir = "AREA" + std::to_string(++area);
      control += dir + " x " + folder.path().filename().string() + "\r\n";
      // A list that names itself would list its twin's size.
      static const std::regex self("(^|\n)files\\.bbs", std::regex::icase);
      const std::string text = std::regex_replace(readFile(list.path()), self, "$1SELF.BBS");
      board.files[dir + "/FILES.BBS"] = text;
      // Two of every three names given by entry lines are on disk.
      std::istringstream lines(text);
      int n = 0;
      for (std::string line; std::getline(lines, line, '\n');) {
        if (!listing::isEntryLine(line) || ++n % 3 == 0) continue;
        std::string name = listing::normalizeFileName(line);
        if (name.find_first_of("*?/\\ ") != std::string::npos || name.back() == '.') continue;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        board.listed[dir + "/" + name] = {static_cast<std::size_t>(n % 4000 + 1), n % 60};
      }
    }
  }
  board.files["FLSEARCH.CTL"] = control;
  ASSERT_GE(area, 13);

  const std::vector<std::string> options = {"--input-charset=utf-8", "--tabs",
                                            "--continuation=indent,pipe"};
  ASSERT_EQ(board.run(std::nullopt, options).exitStatus, 0);
  const Lists expected = board.lists;
  ASSERT_GT(board.listed.size(), 1000u);
  // Read byte for byte, without the option, they are the same lists.
  ASSERT_EQ(board.run(std::nullopt, {"--tabs", "--continuation=indent,pipe"}).exitStatus, 0);
  EXPECT_TRUE(board.lists == expected);
  for (Form form : {Form::Utf8, Form::Utf8Marked, Form::Utf16Le}) {
    SCOPED_TRACE("form " + std::to_string(static_cast<int>(form)));
    ProgramResult result = board.run(form, options);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(board.lists == expected);
  }
}

}  // namespace
}  // namespace tessarv
