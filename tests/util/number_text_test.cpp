/*
 * Pins down how numbers become text and text becomes numbers, mostly through tables of input and
 * expected result. numberText puts a blank where a minus sign would stand, and numberFromText
 * reads as far as the text makes sense and gives 0 when nothing does.
 */
#include "util/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessarv::util {
namespace {

// Seven significant digits are kept: 1234567.5 shows as 1234568, while 12345678 needs an exponent.
// The zero before the point is left out, and negative zero shows no sign.
TEST(NumberText, SinglePrecision) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {-3.0f, "-3"},
      {12.0f, " 12"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {0.1f, " .1"},
      {1.5f, " 1.5"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {12345675.0f, " 1.234568E+07"},  // the first dropped digit 5 rounds up
      {12345665.0f, " 1.234567E+07"},  // not to the even neighbour
      {123456.7f, " 123456.7"},
      {1234567.5f, " 1234568"},
      {0.0000001f, " .0000001"},  // seven places after the point still fixed
      {0.00000001f, " 1E-08"},
      {0.00000012f, " 1.2E-07"},
      {1e20f, " 1E+20"},
      {3.4e38f, " 3.4E+38"},
      {-1e-30f, "-1E-30"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

// Integers are not cut to seven digits. INT64_MIN has no positive counterpart, so code that
// negates first and then prints would overflow on it.
TEST(NumberText, WholeNumbersShowAllDigits) {
  EXPECT_EQ(numberText(std::int64_t{0}), " 0");
  EXPECT_EQ(numberText(std::int64_t{123456789}), " 123456789");
  EXPECT_EQ(numberText(std::int64_t{3221225472}), " 3221225472");
  EXPECT_EQ(numberText(std::int64_t{-42}), "-42");
  EXPECT_EQ(numberText(INT64_MIN), "-9223372036854775808");
}

// Blanks, tabs and line ends between digits are skipped, so "1 2" is 12, and D works as an
// exponent letter like E. An exponent without digits is dropped. A bare & means octal, as &O does:
// "&17" is 1 * 8 + 7 = 15.
TEST(NumberFromText, Table) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"14", 14},
      {"  14 days", 14},
      {"1 2", 12},
      {"\t1\r\n4", 14},
      {"-3", -3},
      {"+7", 7},
      {"7.5", 7.5},
      {".5", 0.5},
      {"1.2.3", 1.2},
      {"1E3", 1000},
      {"1e-2", 0.01},
      {"2D2", 200},
      {"2d 2", 200},
      {"1 E + 2", 100},
      {"1E", 1},
      {"12x3", 12},
      {"- 5", -5},
      {"&H1F", 31},
      {"&HfF", 255},
      {"&hff", 0},  // only the capitals introduce a radix
      {"&o17", 0},
      {"&O17", 15},
      {"&17", 15},
      {"&H 1F", 0},  // no blanks are skipped
                     // inside a hex number
      {"  &H10", 16},
      {"&X", 0},
      {"E5", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(numberFromText(c.text), c.value) << c.text;
}

// A double ends near 1.8E308; a larger number has to give infinity, not an error or 0.
TEST(NumberFromText, HugeValuesOverflowToInfinity) {
  EXPECT_TRUE(std::isinf(numberFromText("1E999")));
}

}  // namespace
}  // namespace tessarv::util
