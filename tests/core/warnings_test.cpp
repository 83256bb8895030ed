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

}  // namespace
}  // namespace tessarv::core
