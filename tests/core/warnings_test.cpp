#include "core/warnings.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tessarv::core
