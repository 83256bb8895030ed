#include "core/warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace tessarv::core {
namespace {

TEST(Warnings, EachCauseOnceInTheOrderMetWithTheEndingLast) {
  Warnings warnings;
  EXPECT_EQ(warnings.report(false), "");
  warnings.setEnding("run ended: disk full (error 61) in ALLFILES.LST");
  warnings.warn("TESSARV.CFG, line 3: template T.TPL not found");
  warnings.notice("A1\\FILES.BBS: not available");
  warnings.warn("TESSARV.CFG, line 3: template T.TPL not found");
  warnings.notice("A2\\FILES.BBS: not available");
  warnings.notice("A1\\FILES.BBS: not available");
  warnings.addToEnding("the earlier lists were kept");
  EXPECT_EQ(
      warnings.report(false),
      "tessarv: warning: TESSARV.CFG, line 3: template T.TPL not found\n"
      "tessarv: warning: A1\\FILES.BBS: not available\n"
      "tessarv: warning: A2\\FILES.BBS: not available\n"
      "tessarv: run ended: disk full (error 61) in ALLFILES.LST; the earlier lists were kept\n");
  // Quiet: the notices go, the warnings and the ending stay.
  EXPECT_EQ(
      warnings.report(true),
      "tessarv: warning: TESSARV.CFG, line 3: template T.TPL not found\n"
      "tessarv: run ended: disk full (error 61) in ALLFILES.LST; the earlier lists were kept\n");
}

TEST(Warnings, NoteWithoutAnEndingAddsNothing) {
  Warnings warnings;
  warnings.addToEnding("the earlier lists were kept");
  warnings.notice("A1\\FILES.BBS: not available");
  EXPECT_EQ(warnings.report(true), "");
}

TEST(Warnings, InputTextsShowControlBytesEscapedAndCodePage437AsUtf8) {
  const std::string sixty(60, 'x');
  struct Case {
    std::string input, shown, quoted;
  } cases[] = {
      {"C:\\FILES\\TOOLS\\", "C:\\FILES\\TOOLS\\", "\"C:\\FILES\\TOOLS\\\""},
      {"\t\t  3.0 D", "\\x09\\x09  3.0 D", "\"\\x09\\x09  3.0 D\""},
      {"\x1b[31mred\r\n\x7f", "\\x1b[31mred\\x0d\\x0a\\x7f", "\"\\x1b[31mred\\x0d\\x0a\\x7f\""},
      {"Caf\x82 \xc4\xcd", "Caf\u00e9 \u2500\u2550", "\"Caf\u00e9 \u2500\u2550\""},
      // Cut after 60 bytes as read, not as shown.
      {sixty, sixty, "\"" + sixty + "\""},
      {sixty + "y", sixty + "y", "\"" + sixty + "...\""},
      {std::string(59, 'x') + "\tz", std::string(59, 'x') + "\\x09z",
       "\"" + std::string(59, 'x') + "\\x09...\""},
      {"", "", "\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(shownText(c.input), c.shown);
    EXPECT_EQ(quotedText(c.input), c.quoted);
  }
}

TEST(Warnings, EveryLineStaysOneLine) {
  // A control byte that reached a line unshown (a host path's) is escaped
  // there; bytes from 128 up are the host's and stay.
  Warnings warnings;
  warnings.warn("A1\\FILES.BBS not found (/srv/b\nbs/F\xc3\xa9/FILES.BBS)");
  warnings.setEnding("run ended: disk full (error 61) in \x1b[2J.LST");
  EXPECT_EQ(warnings.report(false),
            "tessarv: warning: A1\\FILES.BBS not found (/srv/b\\x0abs/F\xc3\xa9/FILES.BBS)\n"
            "tessarv: run ended: disk full (error 61) in \\x1b[2J.LST\n");
}

TEST(Warnings, ListNotReplacedNamesTheListAndTheCode) {
  EXPECT_EQ(notReplacedText("ALLFILES.LST", FileErrorCode::PermissionDenied),
            "ALLFILES.LST: held by another program at the end of the run (error 70); it keeps "
            "the earlier list");
  EXPECT_EQ(notReplacedText("NEWFILES.LST", FileErrorCode::PathNotFound),
            "NEWFILES.LST: " + std::string(errorMeaning(FileErrorCode::PathNotFound)) +
                " at the end of the run (error 76); it keeps the earlier list");
}

// Past the bytes kept in memory the lines move to a scratch file; the report
// is the same to the byte, each cause once also when it was first met before
// the move, and a scratch file that fills up keeps the rest in memory.
TEST(Warnings, LinesPastTheMemoryLimitMoveToAScratchFileAndReportTheSame) {
  const auto speak = [](Warnings& warnings) {
    for (int area = 0; area < 5000; ++area) {
      const std::string text = "AREA" + std::to_string(area) + "\\FILES.BBS: " +
                               std::string(static_cast<std::size_t>(area % 50), 'x');
      warnings.notice(text);
      if (area % 7 == 0) warnings.warn("TESSARV.CFG, line 3: template T.TPL not found");
      if (area % 250 == 249)
        warnings.notice("AREA" + std::to_string(area / 3) + "\\FILES.BBS: " +
                        std::string(static_cast<std::size_t>(area / 3 % 50), 'x'));
    }
    warnings.setEnding("run ended: disk full (error 61) in ALLFILES.LST");
  };
  Warnings inMemory;
  speak(inMemory);
  const std::string expected = inMemory.report(false);
  ASSERT_GT(expected.size(), 3 * Warnings::kInMemoryBytes);
  struct Case {
    const char* what;
    std::optional<std::size_t> spaceLeft;
  };
  for (const Case& c :
       {Case{"scratch file", std::nullopt},
        Case{"scratch file full after its first move", Warnings::kInMemoryBytes + 10},
        Case{"no room at all", 0}}) {
    SCOPED_TRACE(c.what);
    testing::MemoryFileSystem disk;
    disk.setSpaceLeft(c.spaceLeft);
    Warnings spilled(true, &disk);
    speak(spilled);
    EXPECT_EQ(disk.log(), std::vector<std::string>{"scratch"});
    EXPECT_EQ(spilled.report(false), expected);
    EXPECT_EQ(spilled.report(true), inMemory.report(true));
    std::size_t largest = 0;
    spilled.writeReport(false, false, [&](std::string_view piece) {
      largest = std::max(largest, piece.size());
      EXPECT_EQ(piece.back(), '\n');
    });
    EXPECT_LT(largest, 2 * Warnings::kInMemoryBytes) << "handed over in pieces";
  }
}

// A quiet run keeps no notice, so a report without the quiet filter shows
// none either; the warnings stay.
TEST(Warnings, AQuietRunKeepsNoNotices) {
  Warnings quiet(false);
  quiet.notice("A1\\FILES.BBS: not available");
  quiet.warn("TESSARV.CFG, line 3: template T.TPL not found");
  EXPECT_EQ(quiet.report(false),
            "tessarv: warning: TESSARV.CFG, line 3: template T.TPL not found\n");
}

}  // namespace
}  // namespace tessarv::core
