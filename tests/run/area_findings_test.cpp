/*
 * Checks how oddities noted about one FILES.BBS become warning text. AreaFindings gathers names
 * and lines as they are noted, and report() words them under the given path into a Warnings
 * object, whose own report() gives the final text. The tests compare that text whole, so order,
 * singular and plural wording and the cut after five names all count.
 */
#include "run/area_findings.h"

#include <gtest/gtest.h>

namespace tessarv::run {
namespace {

// A tab counts only in the blanks between the name and later text, with leading blanks skipped:
// "FOO.ZIP \t [3]" has one, "FOO.ZIP\t" has not.
TEST(AreaFindings, TabAfterTheName) {
  const struct {
    const char* line;
    bool tab;
  } cases[] = {
      {"FOO.ZIP [3] A file", false},
      {"FOO.ZIP\t[3] A file", true},
      {"FOO.ZIP \t [3] A file", true},
      {"  FOO.ZIP\t[3]", true},
      {"FOO.ZIP [3]\tA file", false},  // a tab inside the description is its own
      {"FOO.ZIP\t", false},            // nothing after it to lose
      {"FOO.ZIP", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(hasTabAfterName(c.line), c.tab) << c.line;
}

TEST(AreaFindings, CountsWithTheFirstFiveNames) {
  core::Warnings warnings;
  AreaFindings findings;
  // Noted first but reported last: the missing files come before those of size 0, whatever the
  // order of the calls.
  findings.empty("E.ZIP");
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP", "F.ZIP"}) findings.notFound(name);
  findings.report(warnings, "A\\FILES.BBS");
  // report() keeps what was gathered, so this sixth name raises the count from 5 to 6 and shows
  // only as "...".
  findings.notFound("G.ZIP");
  findings.report(warnings, "B\\FILES.BBS");
  AreaFindings none;
  // Findings with nothing in them add no line, so C\FILES.BBS is absent from the expected text.
  none.report(warnings, "C\\FILES.BBS");
  EXPECT_EQ(warnings.report(false),
            "tessarv: warning: A\\FILES.BBS: 5 listed files not found (A.ZIP, B.ZIP, C.ZIP, "
            "D.ZIP, F.ZIP); 1 of size 0 (E.ZIP)\n"
            "tessarv: warning: B\\FILES.BBS: 6 listed files not found (A.ZIP, B.ZIP, C.ZIP, "
            "D.ZIP, F.ZIP, ...); 1 of size 0 (E.ZIP)\n");
}

TEST(AreaFindings, UnlistedFilesAreAWarningAndTabLedEntriesANotice) {
  core::Warnings warnings;
  AreaFindings one;
  one.unlisted("AmigaFax1_42.lha", 3);
  one.tabLed("\t\t  3.0 D, 12/93", 7);
  one.report(warnings, "C:\\FILES\\AMIGA\\FILES.BBS");
  // With two or more lines the wording turns plural and only the first line noted is quoted.
  AreaFindings many;
  many.unlisted("foo.readme", 4);
  many.unlisted("ms-vscode.live-server", 9);
  many.tabLed("\tFirst", 5);
  many.tabLed("\tSecond", 6);
  many.report(warnings, "B\\FILES.BBS");
  const std::string first =
      "tessarv: warning: C:\\FILES\\AMIGA\\FILES.BBS: 1 line names a file of this area that is "
      "not listed (line 3 \"AmigaFax1_42.lha\"); --long-names lists it\n";
  const std::string second =
      "tessarv: warning: B\\FILES.BBS: 2 lines name files of this area that are not listed (the "
      "first: line 4 \"foo.readme\"); --long-names lists them\n";
  // With true, the tab notices are left out and the warnings about unlisted files stay.
  EXPECT_EQ(warnings.report(true), first + second);
  EXPECT_EQ(
      warnings.report(false),
      first +
          "tessarv: warning: C:\\FILES\\AMIGA\\FILES.BBS: 1 line begins with a tab and was "
          "read as an entry line (line 7 \"\\x09\\x09  3.0 D, 12/93\"); --tabs "
          "--continuation=indent reads it as a description\n" +
          second +
          "tessarv: warning: B\\FILES.BBS: 2 lines begin with a tab and were read as entry "
          "lines (the first: line 5 \"\\x09First\"); --tabs --continuation=indent reads them as "
          "descriptions\n");
}

}  // namespace
}  // namespace tessarv::run
