/*
 * Pins down the one-line progress text made from a RunProgress, a width and a character set. Each
 * test sets the struct's fields directly and compares strings, so the wording, the separators and
 * the place of the cut are all fixed.
 */
#include "console/status_line.h"

#include <gtest/gtest.h>

namespace tessarv::console {

using platform::Charset;
namespace {

TEST(StatusLineTest, AreaLineAndCountersCutToTheWidth) {
  RunProgress progress;
  EXPECT_EQ(statusLineText(progress, 80, Charset::Utf8),
            "Area 0 | line 0 | ALLFILES 0 | NEWFILES 0");
  progress.areasStarted = 12;
  progress.areaDescription = "Utilities and Tools";
  progress.lineNumber = 1204;
  progress.listedAll = 5120;
  progress.listedNew = 96;
  const std::string whole =
      "Area 12: Utilities and Tools | line 1204 | ALLFILES 5120 | NEWFILES 96";
  EXPECT_EQ(statusLineText(progress, 80, Charset::Utf8), whole);
  EXPECT_EQ(statusLineText(progress, static_cast<int>(whole.size()), Charset::Utf8), whole);
  // The cut may fall inside a word: "Area 12: " takes 9 places and "Utilities a" the other 11.
  EXPECT_EQ(statusLineText(progress, 20, Charset::Utf8), "Area 12: Utilities a");
  EXPECT_EQ(statusLineText(progress, 1, Charset::Utf8), "A");
  EXPECT_EQ(statusLineText(progress, 0, Charset::Utf8), "");
  EXPECT_EQ(statusLineText(progress, -3, Charset::Utf8), "");
  // This is 2 to the 24th, the end of the range in which a float holds each whole number exactly;
  // the bar in the search shows that no further digit or exponent follows.
  progress.listedAll = 16777216;  // counters are single-precision numbers
  EXPECT_NE(statusLineText(progress, 200, Charset::Utf8).find("ALLFILES 16777216 |"),
            std::string::npos);
}

TEST(StatusLineTest, DescriptionAsOnTheProgressLineInTheOutputsSet) {
  RunProgress progress;
  progress.areasStarted = 1;
  progress.areaDescription = "Caf\x82 " + std::string(40, 'x');  // 45 characters
  const std::string shown = "Area 1: Caf";
  // The description is cut to 40 characters: the word and its space take 5, which leaves 35 of the
  // 40 x's.
  EXPECT_EQ(statusLineText(progress, 200, Charset::Utf8),
            shown + "\xC3\xA9 " + std::string(35, 'x') + " | line 0 | ALLFILES 0 | NEWFILES 0");
  EXPECT_EQ(statusLineText(progress, 200, Charset::Ascii),
            shown + "e " + std::string(35, 'x') + " | line 0 | ALLFILES 0 | NEWFILES 0");
  // The width counts glyphs, not bytes.
  EXPECT_EQ(statusLineText(progress, 13, Charset::Utf8), shown + "\xC3\xA9 ");
}

}  // namespace
}  // namespace tessarv::console
