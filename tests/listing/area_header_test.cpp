/*
 * Tests writeAreaHeaderBlock, which writes an area's description and totals into a list, either in
 * a built-in layout or through a template file. Each test fills the totals of one or both lists,
 * makes its calls, and runs putListsInPlace before it reads ALLFILES.LST or NEWFILES.LST. Each
 * list has its own totals and its own block-written flag. A written block clears the totals and
 * sets the flag, even if the template gave no lines, and a set flag turns the next call into a
 * no-op.
 */
#include "listing/area_header.h"

#include <gtest/gtest.h>

#include "list_files_fixture.h"

namespace tessarv::listing {
namespace {

using testing::blanks;
using testing::crlfLines;
using testing::repeat;

// resize works both ways: "  Games" gains 72 blanks, while anything past 79 characters is dropped,
// so an overlong expected line would be shortened here too.
std::string pad79(std::string line) {
  line.resize(79, ' ');
  return line;
}

std::vector<std::string> padded(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(pad79(line));
  return out;
}

class AreaHeader : public ::testing::Test {
 protected:
  // Declared ahead of the references below, because members are initialised in declaration order
  // and each reference binds to a part of this object.
  testing::ListRun fixture;
  core::Run& run = fixture.run;
  ListPair& lists = fixture.lists;
  core::AreaRecord& area = fixture.area;

  void SetUp() override {
    run.channels.openWrite(core::Channel::AllFiles, "ALLFILES.LST");
    run.channels.openWrite(core::Channel::NewFiles, "NEWFILES.LST");
    run.config.areaHeaderTemplate = "<Default>";
  }
  std::string all() const { return fixture.files.content("ALLFILES.LST"); }
  std::string fresh() const { return fixture.files.content("NEWFILES.LST"); }
  void setTotals(core::AreaTotals& totals, float files, float downloads, std::int64_t bytes) {
    totals.fileCount = files;
    totals.downloadCount = downloads;
    totals.byteCount = bytes;
  }
  static void expectZero(const core::AreaTotals& totals) {
    EXPECT_EQ(totals.fileCount, 0.0f);
    EXPECT_EQ(totals.downloadCount, 0.0f);
    EXPECT_EQ(totals.byteCount, 0);
  }
};

TEST_F(AreaHeader, BuiltInBlocksOfBothLists) {
  area.description = "Utilities for DOS";
  // 12345678 has one digit more than the printed form keeps, so it shows rounded as 1.234568E+07,
  // while the byte count shows all nine digits.
  setTotals(lists.all.totals(), 3, 12345678, 123456789);
  setTotals(lists.news.totals(), 1, 0, 0);
  writeAreaHeaderBlock(run, area, lists.all);
  writeAreaHeaderBlock(run, area, lists.news);
  testing::putListsInPlace(run);

  EXPECT_EQ(all(), crlfLines({
                       repeat('\xC4', 79),
                       "    Utilities for DOS",
                       "",
                       "    Total Files     : 3" + blanks(16) + "Total Downloads : 1.234568E+07",
                       "    Total File Size : 123456789 Bytes",
                       repeat('\xC4', 79),
                   }));
  const std::string totalsLine = "    Total Files     : 1" + blanks(16) + "Total Downloads : 0";
  // 4 blanks, an 18-character label, 1 digit, 16 blanks, another 18-character label and 1 digit
  // make 58.
  EXPECT_EQ(totalsLine.size(), 58u);
  EXPECT_EQ(fresh(), crlfLines({
                         repeat('\xC4', 80),  // NEWFILES opens with one more
                         "    Utilities for DOS",
                         "",
                         totalsLine,
                         "    Total File Size : 0 Bytes",
                         repeat('\xC4', 79),
                     }));
  EXPECT_TRUE(lists.all.blockWritten());
  EXPECT_TRUE(lists.news.blockWritten());
  expectZero(lists.all.totals());
  expectZero(lists.news.totals());
}

TEST_F(AreaHeader, BuiltInBlockKeepsLongAndEmptyDescriptionsAsTheyAre) {
  area.description = repeat('d', 120);
  writeAreaHeaderBlock(run, area, lists.all);
  area.description = "";
  writeAreaHeaderBlock(run, area, lists.news);
  testing::putListsInPlace(run);
  // The first line takes 79 characters plus CR LF, so the description line starts at offset 81; 4
  // blanks, 120 characters and CR LF make 126. Nothing is cut at column 79 here, unlike in
  // template lines.
  EXPECT_EQ(all().substr(81, 126), "    " + repeat('d', 120) + "\r\n");
  // Starts at 82 because the first line of NEWFILES has 80 characters; the 4 blanks stay without a
  // description.
  EXPECT_EQ(fresh().substr(82, 6), "    \r\n");
}

TEST_F(AreaHeader, WritesOncePerAreaAndList) {
  setTotals(lists.all.totals(), 2, 5, 100);
  writeAreaHeaderBlock(run, area, lists.all);
  // New totals after the first block show that a skipped call neither prints nor clears them.
  setTotals(lists.all.totals(), 9, 9, 9);
  writeAreaHeaderBlock(run, area, lists.all);  // flag set: nothing at all
  lists.news.blockDone();                      // the block of this area is written
  setTotals(lists.news.totals(), 4, 4, 4);
  writeAreaHeaderBlock(run, area, lists.news);
  testing::putListsInPlace(run);

  EXPECT_EQ(all(), crlfLines({
                       repeat('\xC4', 79),
                       "    ",
                       "",
                       "    Total Files     : 2" + blanks(16) + "Total Downloads : 5",
                       "    Total File Size : 100 Bytes",
                       repeat('\xC4', 79),
                   }));
  EXPECT_EQ(fresh(), "");
  EXPECT_EQ(lists.all.totals().fileCount, 9.0f);  // kept for the next area
  EXPECT_EQ(lists.news.totals().byteCount, 4);
}

struct TemplateCase {
  const char* what;
  std::string templateText;
  std::string description;
  float fileCount;
  float downloadCount;
  std::int64_t byteCount;
  std::vector<std::string> lines;  // as written, before padding to 79
};

TEST_F(AreaHeader, TemplateLinesWithTheirPlaceholders) {
  const std::string sixty = repeat('s', 60);
  // Replacements overwrite the template from their starting column and shift nothing: in "Files:%2
  // and more" the three characters " 12" cover "%2" and the blank after it. "@1" starts half the
  // description's length, rounded down, left of the "@": with "@" at offset 10, "ABCDE" starts at
  // 8, and a start below 0 becomes 0. Positions are fixed before anything is replaced, but the "@"
  // selector is read afterwards. So "Area 12345" written over "%1   @3" puts "2" at offset 6,
  // where the "3" was, and the file count " 12" then overwrites offsets 5 to 7.
  const TemplateCase cases[] = {
      {"%1 from its column", "  %1\r\n", "Games", 12, 345, 67890, {"  Games"}},
      {"%2 keeps the sign blank",
       "Files:%2 and more\r\n",
       "Games",
       12,
       345,
       67890,
       {"Files: 12and more"}},
      {"%3 in exponent form", "%3\r\n", "Games", 12, 12345678, 67890, {" 1.234568E+07"}},
      {"%4 with all digits", "%4\r\n", "Games", 12, 345, std::int64_t{3} << 30, {" 3221225472"}},
      {"a total of 0", "%2\r\n", "Games", 0, 0, 0, {" 0"}},
      {"@1 centred, even length", blanks(10) + "@1\r\n", "ABCDEF", 1, 1, 1, {blanks(7) + "ABCDEF"}},
      {"@1 centred, odd length", blanks(10) + "@1\r\n", "ABCDE", 1, 1, 1, {blanks(8) + "ABCDE"}},
      {"@1 centred below column 1",
       blanks(9) + "@1" + repeat('-', 60) + "\r\n",
       sixty,
       1,
       1,
       1,
       {sixty + repeat('-', 11)}},
      {"@2 @3 @4 from the column of the @",
       "Files@2\r\nDownloads @3\r\nBytes@4|\r\n",
       "Games",
       12,
       345,
       67890,
       {"Files 12", "Downloads  345", "Bytes 67890"}},
      {"cut at column 79",
       blanks(69) + "%1\r\n",
       "0123456789ABC",
       1,
       1,
       1,
       {blanks(69) + "0123456789"}},
      {"% in column 79 has no selector",
       repeat('-', 78) + "%\r\n",
       "Games",
       1,
       1,
       1,
       {repeat('-', 78) + "%"}},
      {"selectors that select nothing",
       "%5 %1\r\n%0\r\n%x\r\n% 1\r\n@9 @1\r\n",
       "Games",
       1,
       1,
       1,
       {"%5 %1", "%0", "%x", "% 1", "@9 @1"}},
      {"only the first %", "%1 %2\r\n", "AB", 12, 1, 1, {"AB %2"}},
      {"only the first @", "@2 @1\r\n", "AB", 12, 1, 1, {" 12@1"}},
      // The description covers the "@"; the "@" selector is then read from it.
      {"a % replacement over the @", "%1   @3\r\n", "Area 12345", 12, 345, 1, {"Area  1245"}},
      {"% and @ are found before either is replaced", "%2   @1\r\n", "Hi", 12, 1, 1, {" 12 Hi1"}},
      {"one character centred keeps the selector", "   @1\r\n", "X", 1, 1, 1, {"   X1"}},
      {"an empty description replaces nothing", "%1 and @1\r\n", "", 1, 1, 1, {"%1 and @1"}},
      {"box characters are copied",
       "\xDA\xC4\xC4 %1 \xC4\xBF\r\n",
       "Hi",
       1,
       1,
       1,
       {"\xDA\xC4\xC4 Hi \xC4\xBF"}},
      {"short and long lines",
       "abcde\r\n" + repeat('z', 100) + "\r\n",
       "Games",
       1,
       1,
       1,
       {"abcde", repeat('z', 79)}},
      {"a Unix text file", "one\ntwo\n%1\n", "Games", 1, 1, 1, {"one", "two", "Games"}},
      {"line feeds alone end no line after a CR",
       "0\rone\ntwo\n",
       "Games",
       1,
       1,
       1,
       {"0", "one\ntwo\n"}},
      {"a last line without CR", "x\r\n%2", "Games", 7, 1, 1, {"x", " 7"}},
      {"only ten lines",
       "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\nL7\r\nL8\r\nL9\r\nL10\r\nL11\r\nL12\r\n",
       "Games",
       1,
       1,
       1,
       {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10"}},
      {"an empty template", "", "Games", 1, 1, 1, {}},
      {"Ctrl-Z first", "\x1A%1\r\n", "Games", 1, 1, 1, {}},
  };
  for (const TemplateCase& c : cases) {
    // A new ListRun for each case, since a block-written flag left by an earlier case would make
    // the call do nothing.
    testing::ListRun one;
    one.files.addFile("AREA.TPL", c.templateText);
    one.run.channels.openWrite(core::Channel::AllFiles, "ALLFILES.LST");
    one.run.config.areaHeaderTemplate = "AREA.TPL";
    one.area.description = c.description;
    setTotals(one.lists.all.totals(), c.fileCount, c.downloadCount, c.byteCount);
    writeAreaHeaderBlock(one.run, one.area, one.lists.all);
    // The template must be closed again on return, also when it is empty or longer than the ten
    // lines used.
    EXPECT_FALSE(one.run.channels.isOpen(core::Channel::Template)) << c.what;
    testing::putListsInPlace(one.run);
    // A line feed kept inside a line counts towards its 79 characters, so "one\ntwo\n" gets 71
    // blanks.
    EXPECT_EQ(one.files.content("ALLFILES.LST"), crlfLines(padded(c.lines))) << c.what;
    EXPECT_TRUE(one.lists.all.blockWritten()) << c.what;
    expectZero(one.lists.all.totals());
  }
}

TEST_F(AreaHeader, TemplateIsReadAfreshForEveryBlockWithTheListsOwnTotals) {
  fixture.files.addFile("AREA.TPL", "All %2\r\n");
  run.config.areaHeaderTemplate = "AREA.TPL";
  setTotals(lists.all.totals(), 5, 0, 0);
  setTotals(lists.news.totals(), 2, 0, 0);
  writeAreaHeaderBlock(run, area, lists.all);
  // The new text reaches NEWFILES only if the template is opened again; text kept from the first
  // call would give "All  2".
  fixture.files.addFile("AREA.TPL", "New %2\r\n");
  writeAreaHeaderBlock(run, area, lists.news);
  testing::putListsInPlace(run);
  EXPECT_EQ(all(), crlfLines({pad79("All  5")}));
  EXPECT_EQ(fresh(), crlfLines({pad79("New  2")}));
}

TEST_F(AreaHeader, ATemplateThatCannotBeOpenedGivesTenBlankLines) {
  // "<Default>" is matched exactly; any other spelling names a file.
  for (const char* name : {"NOSUCH.TPL", "<DEFAULT>"}) {
    testing::ListRun one;
    one.run.channels.openWrite(core::Channel::NewFiles, "NEWFILES.LST");
    one.run.config.areaHeaderTemplate = name;
    one.area.description = "Games";
    setTotals(one.lists.news.totals(), 3, 4, 5);
    writeAreaHeaderBlock(one.run, one.area, one.lists.news);
    testing::putListsInPlace(one.run);
    // Neither description nor totals appear, just blank lines, as many as a template can give at
    // most.
    EXPECT_EQ(one.files.content("NEWFILES.LST"), crlfLines(std::vector(10, blanks(79)))) << name;
    // The failed open remains as the last error, yet the block counts as written and the totals
    // are cleared.
    EXPECT_EQ(one.run.policy.lastErrorCode(), core::FileErrorCode::BadFileNameOrNumber) << name;
    EXPECT_TRUE(one.lists.news.blockWritten()) << name;
    expectZero(one.lists.news.totals());
  }
}

}  // namespace
}  // namespace tessarv::listing
