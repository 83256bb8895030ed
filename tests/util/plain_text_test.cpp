/*
 * Checks the small helpers for trimming, upper case and searching on plain bytes, where only
 * blanks count as space.
 */
#include "util/plain_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarv::util {
namespace {

TEST(PlainText, TrimUpperCaseAndSearch) {
  EXPECT_EQ(trimBoth("  a b  "), "a b");
  EXPECT_EQ(trimBoth("   "), "");
  EXPECT_EQ(trimBoth("\tx\t"), "\tx\t");  // tabs are ordinary characters
  // Both ways of trimming have to agree, also on empty and all-blank text.
  for (const std::string text : {"  a b  ", "   ", "", "x", " x", "x ", "\tx\t"}) {
    std::string inPlace = text;
    trimBothInPlace(inPlace);
    EXPECT_EQ(inPlace, trimBoth(text)) << '"' << text << '"';
  }
  EXPECT_EQ(trimRight("  x  "), "  x");
  // A byte beyond ASCII stays as it is.
  EXPECT_EQ(upperCase("abz{\xe4}AZ"), "ABZ{\xe4}AZ");
  // Positions count from 1, and 0 means not found.
  EXPECT_EQ(findFrom("a.b.c", '.'), 2u);
  EXPECT_EQ(findFrom("a.b.c", '.', 3), 4u);
  EXPECT_EQ(findFrom("abc", '.'), 0u);
}

}  // namespace
}  // namespace tessarv::util
