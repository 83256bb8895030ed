#include "run/area_snapshot.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarv::run {
namespace {

// Facts come back as they went in, past the first block of storage and for
// sizes above 4 GiB; what cannot be packed is not kept, and the line is then
// looked up again.
TEST(AreaSnapshot, GivesBackTheFactsOfEachLineAndKnowsAChangedName) {
  struct Case {
    core::FileFacts facts;
    bool kept;
  };
  const Case cases[] = {
      {{0, core::kMissingDate}, true},
      {{1234, "12-22-26"}, true},
      {{(std::int64_t{5} << 32) + 7, "01-01-80"}, true},
      {{(std::int64_t{1} << 44) - 1, "15-31-07"}, true},
      {{std::int64_t{1} << 44, "12-22-26"}, false},
      {{-1, "12-22-26"}, false},
      {{10, "1-2-2026"}, false},
  };
  AreaSnapshot snapshot;
  constexpr std::size_t kLines = 10000;
  for (int round = 0; round < 2; ++round) {
    snapshot.clear();
    for (std::size_t i = 0; i < kLines; ++i) {
      snapshot.add("F" + std::to_string(i) + ".ZIP", cases[i % std::size(cases)].facts);
    }
    ASSERT_EQ(snapshot.size(), kLines);
    for (std::size_t i = 0; i < kLines; ++i) {
      const Case& c = cases[i % std::size(cases)];
      ASSERT_TRUE(snapshot.holds(i, "F" + std::to_string(i) + ".ZIP")) << i;
      const std::optional<core::FileFacts> facts = snapshot.facts(i);
      ASSERT_EQ(facts.has_value(), c.kept) << i;
      if (facts) {
        EXPECT_EQ(facts->size, c.facts.size) << i;
        EXPECT_EQ(facts->date, c.facts.date) << i;
      }
    }
  }
  EXPECT_FALSE(snapshot.holds(3, "F4.ZIP"));
  EXPECT_FALSE(snapshot.holds(kLines, "F10000.ZIP"));
}

}  // namespace
}  // namespace tessarv::run
