/*
 * Checks that expandTabs replaces each tab with blanks up to the next column that is a multiple of
 * eight, first by a computed rule and then by a table of whole lines.
 */
#include "util/tab_expansion.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarv::util {
namespace {

TEST(TabExpansionTest, ATabReachesTheNextMultipleOfEight) {
  for (std::size_t column = 0; column < 20; ++column) {
    const std::string before(column, 'x');
    const std::string expanded = expandTabs(before + "\tY");
    // A tab fills at least one column: at column 5 it gives 3 blanks, at column 8 a full 8.
    const std::size_t blanks = 8 - column % 8;
    EXPECT_EQ(expanded, before + std::string(blanks, ' ') + "Y") << "tab at column " << column;
  }
}

TEST(TabExpansionTest, Lines) {
  struct Case {
    std::string line, expanded;
  };
  // Later tabs count from the expanded text: in the line with "1234 text" the first two tabs reach
  // columns 8 and 16, the text ends at 25, and the last tab adds 7 blanks.
  const Case cases[] = {
      {"", ""},
      {"FOO.ZIP  no tabs", "FOO.ZIP  no tabs"},
      {"\tindented", "        indented"},
      {"\t\ttwice", "                twice"},
      {"ab\tc\td", "ab      c       d"},
      {"FOO.ZIP\t\t1234 text\t", "FOO.ZIP         1234 text       "},
      {"1234567\t8", "1234567 8"},
      {"12345678\t9", "12345678        9"},
      {"\x82\xC4\t|", "\x82\xC4      |"},  // a code page 437 character is one column
  };
  for (const Case& c : cases) EXPECT_EQ(expandTabs(c.line), c.expanded) << c.line;
}

}  // namespace
}  // namespace tessarv::util
