#include "run/area_findings.h"

#include <gtest/gtest.h>

namespace tessarv::run {
namespace {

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
  findings.empty("E.ZIP");
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP", "F.ZIP"}) findings.notFound(name);
  findings.report(warnings, "A\\FILES.BBS");
  findings.notFound("G.ZIP");
  findings.report(warnings, "B\\FILES.BBS");
  AreaFindings none;
  none.report(warnings, "C\\FILES.BBS");
  EXPECT_EQ(warnings.report(false),
            "tessarv: warning: A\\FILES.BBS: 5 listed files not found (A.ZIP, B.ZIP, C.ZIP, "
            "D.ZIP, F.ZIP); 1 of size 0 (E.ZIP)\n"
            "tessarv: warning: B\\FILES.BBS: 6 listed files not found (A.ZIP, B.ZIP, C.ZIP, "
            "D.ZIP, F.ZIP, ...); 1 of size 0 (E.ZIP)\n");
}

}  // namespace
}  // namespace tessarv::run
