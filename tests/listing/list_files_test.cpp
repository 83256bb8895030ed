/*
 * Runs the list writers over an in-memory disk and compares whole files with expected lines built
 * by the helpers below. A test sets header names and clock readings first, since openLists copies
 * the headers and writes the banners; it then writes lines through the returned pair, to one list
 * or to both. New content is read only after closeLists, which adds the footer, or
 * putListsInPlace, which adds none, has put the lists under their names. The wrapping of
 * descriptions is also tested directly, without files.
 */
#include "listing/list_files.h"

#include <gtest/gtest.h>

#include "list_files_fixture.h"

namespace tessarv::listing {
namespace {

using testing::blanks;
using testing::crlfLines;
using testing::repeat;

// A corner, 77 double rules and a corner in code page 437: 79 characters, as wide as the text
// rows.
const std::string kBannerTop = "\xD5" + repeat('\xCD', 77) + "\xB8";
const std::string kBannerBottom = "\xD4" + repeat('\xCD', 77) + "\xBE";

std::string bannerText(const std::string& dateAndTime) {
  std::string text = "This list prepared on " + dateAndTime;  // 44 characters
  // 1 + 1 + 44 + 32 + 1 = 79. The 32 blanks are fixed, so dateAndTime must keep its 22 characters.
  return "\xB3 " + text + blanks(32) + "\xB3";
}

// The text may have at most 76 bytes: the subtraction is unsigned, so a longer one would ask for a
// huge string and throw.
std::string framed(const std::string& text) {
  return "\xB3 " + text + blanks(76 - text.size()) + "\xB3";
}

std::vector<std::string> footer() {
  return {
      "\xDA" + repeat('\xC4', 77) + "\xBF",
      framed("Tessarvolane Version " TESSARV_VERSION " - file lists for bulletin-board file areas"),
      framed("Free software; see the README of the Tessarvolane project"),
      "\xC6" + repeat('\xCD', 77) + "\xB5",
      "\xC0" + repeat('\xC4', 77) + "\xD9",
  };
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

platform::LocalDateTime at(int month, int day, int hour, int minute, int second, int hundredths) {
  return {2024, month, day, hour, minute, second, hundredths};
}

class ListFiles : public ::testing::Test {
 protected:
  testing::ListRun fixture;
  core::Run& run = fixture.run;

  // One reading serves both banners, because the queue repeats its last one; a test that needs two
  // different times must reset the clock first.
  void SetUp() override { fixture.clock.push(at(3, 5, 10, 20, 30, 0)); }
  std::string all() const { return fixture.files.content("ALLFILES.LST"); }
  std::string fresh() const { return fixture.files.content("NEWFILES.LST"); }
  std::vector<std::string> banner() const {
    return {kBannerTop, bannerText("03-05-2024 at 10:20:30"), kBannerBottom};
  }
};

TEST_F(ListFiles, HeaderCopyBannersAndFooterMakeTheListsOfAnEmptyRun) {
  // Drops the reading from SetUp, which the first banner would otherwise take.
  fixture.clock.reset();
  // The first banner rounds up across midnight; the date stays as read.
  fixture.clock.push(at(3, 5, 23, 59, 59, 50));
  // 49 hundredths round down to 09:08:07. ALLFILES.LST takes the first reading and NEWFILES.LST
  // the second, so the order of the two banners is checked as well.
  fixture.clock.push(at(3, 6, 9, 8, 7, 49));
  // The last line has no line end, yet the list must give it one, or the banner would run on
  // behind it. The box bytes and the trailing blank must come through unchanged.
  fixture.files.addFile("HEAD.TXT", "Welcome\r\n\xC9\xCD\xBB box \r\n\r\nlast line");
  fixture.files.addFile("NEWFILES.LST", "an earlier list that is replaced\r\n");
  run.config.allHeaderFile = "HEAD.TXT";
  run.config.newHeaderFile = "";

  ListPair lists = openLists(run);
  // The last argument says whether any area was read. With true the lists replace what stood under
  // their names, even though no entry was written.
  const bool complete = closeLists(run.channels, run.policy, run.warnings, lists, true);

  EXPECT_EQ(all(), crlfLines(joined({
                       {"Welcome", "\xC9\xCD\xBB box ", "", "last line"},
                       {kBannerTop, bannerText("03-05-2024 at 00:00:00"), kBannerBottom},
                       footer(),
                   })));
  EXPECT_EQ(fresh(), crlfLines(joined({
                         {kBannerTop, bannerText("03-06-2024 at 09:08:07"), kBannerBottom},
                         footer(),
                     })));
  EXPECT_TRUE(complete);
}

TEST_F(ListFiles, BannerTimeIsRoundedToTheNearestSecond) {
  struct Case {
    platform::LocalDateTime reading;
    const char* shown;
  };
  // Rounding up starts at 50 hundredths, and the carry runs through seconds, minutes and hours but
  // stops at the date: 23:59:59.75 on 12-31-1999 gives 00:00:00, still on 12-31-1999.
  const Case cases[] = {
      {{2024, 3, 5, 10, 20, 30, 49}, "03-05-2024 at 10:20:30"},
      {{2024, 3, 5, 10, 20, 30, 50}, "03-05-2024 at 10:20:31"},
      {{2024, 3, 5, 10, 20, 59, 99}, "03-05-2024 at 10:21:00"},
      {{2024, 3, 5, 10, 59, 59, 50}, "03-05-2024 at 11:00:00"},
      {{1999, 12, 31, 23, 59, 59, 75}, "12-31-1999 at 00:00:00"},
      {{2000, 1, 2, 0, 0, 0, 0}, "01-02-2000 at 00:00:00"},
  };
  for (const Case& c : cases) {
    // Each case needs its own disk and a queue holding just its reading; the fixture's clock
    // already holds another.
    testing::ListRun one;
    one.clock.push(c.reading);
    openLists(one.run);
    // The pair from openLists can be dropped, since the open lists live in the run's channels and
    // are committed from there.
    testing::putListsInPlace(one.run);
    EXPECT_EQ(one.files.content("ALLFILES.LST"),
              crlfLines({kBannerTop, bannerText(c.shown), kBannerBottom}))
        << c.shown;
  }
}

TEST_F(ListFiles, OneHeaderFileNamedForBothIsCopiedIntoBoth) {
  // A Unix text file (its first line ends in LF), in which a CR LF ends a
  // line too; Ctrl-Z ends the file.
  fixture.files.addFile("HEAD.TXT", "one\ntwo\r\nthree\x1Anever copied\r\n");
  run.config.allHeaderFile = "HEAD.TXT";
  run.config.newHeaderFile = "HEAD.TXT";
  openLists(run);
  testing::putListsInPlace(run);
  // LF and CR LF both come out as CR LF, with no CR doubled after "two", and "three", cut off by
  // Ctrl-Z (0x1A), still gets its line end.
  std::string expected = crlfLines(joined({{"one", "two", "three"}, banner()}));
  EXPECT_EQ(all(), expected);
  EXPECT_EQ(fresh(), expected);
}

TEST_F(ListFiles, MissingAndEmptyHeaderFilesLeaveTheBannerFirst) {
  fixture.files.addFile("EMPTY.TXT", "");
  // A header that is not found and one with no bytes are treated alike: no line is written for
  // them, not even a blank one.
  run.config.allHeaderFile = "NOSUCH.TXT";
  run.config.newHeaderFile = "EMPTY.TXT";
  openLists(run);
  testing::putListsInPlace(run);
  EXPECT_EQ(all(), crlfLines(banner()));
  EXPECT_EQ(fresh(), crlfLines(banner()));
}

// Refuses the ordinary open of one file while letting the probe through, as
// when another program takes the file between the probe and the open.
class TakenAfterProbe : public platform::FileSystem {
 public:
  TakenAfterProbe(testing::MemoryFileSystem& inner, std::string path)
      : inner_(inner), path_(std::move(path)) {}
  platform::HostStatus openRead(std::string_view dosPath, platform::ShareMode share,
                                std::unique_ptr<platform::ReadableFile>& out) override {
    // The share mode tells the two opens apart: only a Compatible open is refused. The path is
    // compared exactly, so it must be spelled as in the config.
    if (dosPath == path_ && share == platform::ShareMode::Compatible) {
      return platform::HostStatus::Locked;
    }
    return inner_.openRead(dosPath, share, out);
  }
  // This and the remaining calls are passed on unchanged, so lists written through the wrapper
  // land on the inner disk, where all() finds them.
  platform::HostStatus openWrite(std::string_view dosPath,
                                 std::unique_ptr<platform::WritableFile>& out) override {
    return inner_.openWrite(dosPath, out);
  }
  platform::HostStatus lockRun(std::unique_ptr<platform::RunLock>& out) override {
    return inner_.lockRun(out);
  }
  void removeLeftovers(std::string_view dosPath) override { inner_.removeLeftovers(dosPath); }
  std::optional<platform::FoundFile> findFirst(std::string_view dosPath) override {
    return inner_.findFirst(dosPath);
  }
  std::optional<platform::FoundFile> findHostName(std::string_view directory,
                                                  std::string_view name) override {
    return inner_.findHostName(directory, name);
  }
  platform::HostStatus hostPathOf(std::string_view dosPath, std::string& hostPath) override {
    return inner_.hostPathOf(dosPath, hostPath);
  }
  platform::HostStatus openScratch(std::unique_ptr<platform::ScratchFile>& out) override {
    return inner_.openScratch(out);
  }

 private:
  testing::MemoryFileSystem& inner_;
  std::string path_;
};

TEST_F(ListFiles, AHeaderTakenAfterTheProbeIsSkippedInsteadOfLoopingForever) {
  fixture.files.addFile("HEAD.TXT", "header\r\n");
  TakenAfterProbe taken(fixture.files, "HEAD.TXT");
  // The fixture's own run is bound to the plain disk, so a second one is built over the wrapper,
  // which is declared first and so outlives it.
  core::Run other{core::Host{taken, fixture.clock, fixture.screen}};
  other.config.allHeaderFile = "HEAD.TXT";
  ListPair lists = openLists(other);
  const bool complete = closeLists(other.channels, other.policy, other.warnings, lists, true);
  EXPECT_EQ(all(), crlfLines(joined({banner(), footer()})));
  EXPECT_TRUE(complete);
}

TEST_F(ListFiles, AListThatCannotBeCreatedIsLeftAloneAndTheRunIsNotComplete) {
  fixture.files.addFile("ALLFILES.LST", "held by another program\r\n");
  fixture.files.entry("ALLFILES.LST").locked = true;
  ListPair lists = openLists(run);
  // Goes to both lists: it must do nothing for the one that could not be created, while
  // NEWFILES.LST gets its one-blank line.
  lists.writeAreaEnd();
  const bool complete = closeLists(run.channels, run.policy, run.warnings, lists, true);
  EXPECT_EQ(all(), "held by another program\r\n");
  EXPECT_EQ(fresh(), crlfLines(joined({banner(), {" "}, footer()})));
  // One list that could not be made is enough for this, though the other is finished and in place.
  EXPECT_FALSE(complete);
}

// Until closeLists puts the new lists in place, whatever the run reads under
// a list's name is the earlier list.
TEST_F(ListFiles, AHeaderNamedLikeAListIsTheEarlierList) {
  fixture.files.addFile("ALLFILES.LST", "earlier list\r\n");
  run.config.allHeaderFile = "ALLFILES.LST";
  run.config.newHeaderFile = "ALLFILES.LST";
  ListPair lists = openLists(run);
  // The headers are already copied, but the new ALLFILES.LST is not under its name yet; otherwise
  // NEWFILES.LST, stamped second, could copy the unfinished list.
  EXPECT_EQ(all(), "earlier list\r\n");
  const bool complete = closeLists(run.channels, run.policy, run.warnings, lists, true);
  const std::string expected = crlfLines(joined({{"earlier list"}, banner(), footer()}));
  EXPECT_EQ(all(), expected);
  EXPECT_EQ(fresh(), expected);
  EXPECT_TRUE(complete);
}

TEST_F(ListFiles, WhenNoAreaWasReadTheEarlierListsStay) {
  fixture.files.addFile("ALLFILES.LST", "earlier list\r\n");
  ListPair lists = openLists(run);
  lists.writeAreaEnd();
  // No area could be read.
  const bool complete = closeLists(run.channels, run.policy, run.warnings, lists, false);
  EXPECT_EQ(all(), "earlier list\r\n");
  // Both new lists are thrown away: NEWFILES.LST, which had no earlier version, must not appear,
  // and no other file may be left behind.
  EXPECT_EQ(fixture.files.paths(), std::vector<std::string>{"ALLFILES.LST"});
  EXPECT_FALSE(complete);
}

TEST_F(ListFiles, CloseListsClosesEveryChannel) {
  fixture.files.addFile("FLSEARCH.CTL", "x\r\n");
  ListPair lists = openLists(run);
  run.channels.openRead(core::Channel::AllHeaderOrControl, "FLSEARCH.CTL");
  run.channels.openRead(core::Channel::Probe, "FLSEARCH.CTL");
  run.channels.openRead(core::Channel::Template, "FLSEARCH.CTL");
  closeLists(run.channels, run.policy, run.warnings, lists, true);
  // A channel numbered outside 1 to 6 would go unchecked, so this range has to follow the
  // enumeration.
  for (int channel = 1; channel <= 6; ++channel)
    EXPECT_FALSE(run.channels.isOpen(static_cast<core::Channel>(channel)));
}

TEST_F(ListFiles, EntryContinuationVerbatimAndAreaEndLinesInTheirColumns) {
  const std::string desc46 = "Exactly forty-six characters of description...";
  // 46 is the room for a description on the entry's own line, after 30 characters: a name padded
  // to 12, a blank, the date of 8, a blank, the size in 7 and a blank.
  ASSERT_EQ(desc46.size(), 46u);
  // One character too long, with its last blank at 46: the line keeps that blank and only "b"
  // moves down, to column 35.
  const std::string desc47 = repeat('a', 45) + " b";
  const std::string descLong = repeat('a', 30) + " " + repeat('b', 40) + " " + repeat('c', 100);
  // There is no blank in the first 46, so the x run is cut: 46 stay on the line and 14 go below,
  // where the next break comes before the y run.
  const std::string descSolid = repeat('x', 60) + " " + repeat('y', 50);

  ListPair lists = openLists(run);
  lists.writeVerbatimLine("  Files of the \xB0 area \t");
  lists.news.writeEntryLine("ABCDEFGH.ZIP", {0, "02-15-93"}, desc46);
  lists.all.writeEntryLine("ABCDEFGH.ZIP", {0, "02-15-93"}, desc46);
  // The largest size that fits the field of seven. One more, as for TEN.ZIP, gets a "%" in front
  // and pushes the description two columns right.
  lists.all.writeEntryLine("A.B", {9999999, "01-01-00"}, desc47);
  // Blanks at both ends are dropped and the text starts in column 35; the three inside it stay.
  lists.all.writeContinuationLine("    continued   text  ");
  // Nothing is left after trimming, but the line is still written, as 34 blanks.
  lists.news.writeContinuationLine("     ");
  lists.all.writeEntryLine("TEN.ZIP", {10000000, "12-31-99"}, "Ten million bytes");
  // 3 << 30 is 3221225472, too large for a signed 32-bit int, hence the cast before the shift.
  lists.all.writeEntryLine("HUGE.ISO", {std::int64_t{3} << 30, "06-01-85"}, descLong);
  lists.all.writeEntryLine("SOLID.TXT", {12, "00-00-80"}, descSolid);
  lists.all.writeEntryLine("E.E", {1, "01-01-80"}, "");
  lists.writeAreaEnd();
  closeLists(run.channels, run.policy, run.warnings, lists, true);

  EXPECT_EQ(all(),
            crlfLines(joined({
                banner(),
                {
                    "  Files of the \xB0 area \t",
                    "ABCDEFGH.ZIP 02-15-93       0 " + desc46,
                    "A.B" + blanks(10) + "01-01-00 9999999 " + repeat('a', 45) + " ",
                    blanks(33) + " b",
                    blanks(34) + "continued   text",
                    "TEN.ZIP" + blanks(6) + "12-31-99 %10000000 Ten million bytes",
                    "HUGE.ISO" + blanks(5) + "06-01-85 %3221225472 " + repeat('a', 30) + " ",
                    blanks(33) + " " + repeat('b', 40) + " ",
                    blanks(33) + " " + repeat('c', 100),
                    "SOLID.TXT" + blanks(4) + "00-00-80" + blanks(6) + "12 " + repeat('x', 46),
                    blanks(34) + repeat('x', 14) + " ",
                    blanks(33) + " " + repeat('y', 50),
                    "E.E" + blanks(10) + "01-01-80" + blanks(7) + "1 ",
                    " ",
                },
                footer(),
            })));
  EXPECT_EQ(fresh(), crlfLines(joined({
                         banner(),
                         {
                             "  Files of the \xB0 area \t",
                             "ABCDEFGH.ZIP 02-15-93       0 " + desc46,
                             blanks(34),
                             " ",
                         },
                         footer(),
                     })));
}

TEST_F(ListFiles, ANameLongerThanTheFieldStandsAloneAboveItsEntry) {
  const std::string descLong = repeat('a', 40) + " " + repeat('b', 40);
  ListPair lists = openLists(run);
  lists.news.writeEntryLine("AmigaFax1_42.lha", {0, "02-15-93"}, "[0] 502K Fax package");
  lists.all.writeEntryLine("twelve_chars", {5, "02-15-93"}, "[0] fits the field");
  // With 13 characters the name gets its own line, and 13 blanks take its place below, so date,
  // size and wrapped description keep their columns.
  lists.all.writeEntryLine("thirteen_char", {6, "02-15-93"}, descLong);
  // The length is counted in bytes: the accented letter takes two in UTF-8, so a name that
  // displays as 12 characters counts as 13 and stands alone.
  lists.all.writeEntryLine("caf\xc3\xa9s.readme", {10000000, "12-31-99"}, "[2] UTF-8");
  lists.all.writeContinuationLine(" more");
  lists.writeAreaEnd();
  closeLists(run.channels, run.policy, run.warnings, lists, true);

  EXPECT_EQ(all(), crlfLines(joined({
                       banner(),
                       {
                           "twelve_chars 02-15-93       5 [0] fits the field",
                           "thirteen_char",
                           blanks(13) + "02-15-93       6 " + repeat('a', 40) + " ",
                           blanks(33) + " " + repeat('b', 40),
                           "caf\xc3\xa9s.readme",  // 13 code page 437 characters
                           blanks(13) + "12-31-99 %10000000 [2] UTF-8",
                           blanks(34) + "more",
                           " ",
                       },
                       footer(),
                   })));
  EXPECT_EQ(fresh(),
            crlfLines(joined({
                banner(),
                {"AmigaFax1_42.lha", blanks(13) + "02-15-93       0 [0] 502K Fax package", " "},
                footer(),
            })));
}

struct WrapCase {
  const char* what;
  std::string description;
  std::string lineText;
  // Both wraps are given with their indent spelled out. An empty string is a wrap with neither
  // indent nor text, which differs from one of 34 blanks.
  std::string firstWrap;
  std::string secondWrap;
};

TEST(WrapDescription, BreaksAtTheLastBlankThatFits) {
  // The entry's line holds 46 characters. The first wrap may reach 79, which leaves 45 after its
  // 34 blanks: 45 fit, while 20 + 1 + 25 = 46 break at their blank. Without a blank to break at,
  // the first wrap stays blank and the whole rest goes to the second: 100 x give 46, none and 54.
  const WrapCase cases[] = {
      {"empty", "", "", "", ""},
      {"46 characters fit", repeat('x', 46), repeat('x', 46), "", ""},
      {"blank at 46", repeat('a', 45) + " b", repeat('a', 45) + " ", blanks(33) + " b", ""},
      {"only blank at 5", "abcd " + repeat('e', 42), "abcd ", blanks(33) + " " + repeat('e', 42),
       ""},
      {"first wrap of exactly 79", repeat('a', 40) + " " + repeat('b', 45), repeat('a', 40) + " ",
       blanks(33) + " " + repeat('b', 45), ""},
      {"first wrap of 80 breaks at its blank",
       repeat('a', 40) + " " + repeat('b', 20) + " " + repeat('c', 25), repeat('a', 40) + " ",
       blanks(33) + " " + repeat('b', 20) + " ", blanks(33) + " " + repeat('c', 25)},
      {"no blank in 35 to 79", "abcd " + repeat('e', 60), "abcd ", blanks(34),
       blanks(33) + " " + repeat('e', 60)},
      {"second wrap is never broken",
       repeat('a', 30) + " " + repeat('b', 40) + " " + repeat('c', 50) + " " + repeat('d', 50),
       repeat('a', 30) + " ", blanks(33) + " " + repeat('b', 40) + " ",
       blanks(33) + " " + repeat('c', 50) + " " + repeat('d', 50)},
      // No blank among the first 46: cut there, go on in column 35.
      {"hard break", repeat('x', 50), repeat('x', 46), blanks(34) + "xxxx", ""},
      {"hard break, blank at 47", repeat('x', 46) + " y", repeat('x', 46), blanks(34) + " y", ""},
      {"hard break, then a break", repeat('x', 60) + " " + repeat('y', 50), repeat('x', 46),
       blanks(34) + repeat('x', 14) + " ", blanks(33) + " " + repeat('y', 50)},
      {"hard break, no blank after", repeat('x', 100), repeat('x', 46), blanks(34),
       blanks(34) + repeat('x', 54)},
      {"hard break, first wrap of exactly 79", repeat('x', 91), repeat('x', 46),
       blanks(34) + repeat('x', 45), ""},
  };
  for (const WrapCase& c : cases) {
    const WrappedDescription w = wrapDescription(c.description);
    const auto text = [](const WrapLine& wrap) {
      return std::string(wrap.indent, ' ') + std::string(wrap.text);
    };
    EXPECT_EQ(w.lineText, c.lineText) << c.what;
    EXPECT_EQ(text(w.firstWrap), c.firstWrap) << c.what;
    EXPECT_EQ(text(w.secondWrap), c.secondWrap) << c.what;
    // Only the first wrap has this limit; the second takes all that is left, up to 34 + 50 + 1 +
    // 50 = 135 characters in the table above.
    EXPECT_LE(text(w.firstWrap).size(), 79u) << c.what;
  }
}

}  // namespace
}  // namespace tessarv::listing
