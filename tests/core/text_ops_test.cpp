/*
 * Pins the edge cases of overlaying and rounding: each test passes a fresh ErrorPolicy, and a bad
 * argument shows as a thrown RunEnded or as the policy's last error code.
 */
#include "core/text_ops.h"

#include <gtest/gtest.h>

namespace tessarv::core {
namespace {

TEST(TextOps, InvalidArgumentsEndTheRunWithCode5) {
  ErrorPolicy policy;
  auto code = [](auto&& f) {
    try {
      f();
    } catch (const RunEnded& e) {
      return e.code;
    }
    return FileErrorCode::None;
  };
  std::string target = "abc";
  // Positions count from 1, so 0 lies before "abc" and 4 just past its end; both must fail without
  // touching the target.
  EXPECT_EQ(code([&] { layOver(policy, target, 0, "x"); }), FileErrorCode::IllegalFunctionCall);
  EXPECT_EQ(code([&] { layOver(policy, target, 4, "x"); }), FileErrorCode::IllegalFunctionCall);
  EXPECT_EQ(target, "abc");
}

TEST(TextOps, LayOverKeepsTheTargetLength) {
  ErrorPolicy policy;
  std::string target(10, '.');
  layOver(policy, target, 3, "abc");
  EXPECT_EQ(target, "..abc.....");
  layOver(policy, target, 9, "XYZ");
  EXPECT_EQ(target, "..abc...XY");
}

TEST(TextOps, RoundToInt16HalvesToEven) {
  ErrorPolicy policy;
  EXPECT_EQ(roundToInt16(policy, 2.5), 2);
  EXPECT_EQ(roundToInt16(policy, 3.5), 4);
  EXPECT_EQ(roundToInt16(policy, 7.5), 8);
  EXPECT_EQ(roundToInt16(policy, 6.5), 6);
  EXPECT_EQ(roundToInt16(policy, -2.5), -2);
  EXPECT_EQ(roundToInt16(policy, 32767.4), 32767);
  EXPECT_EQ(roundToInt16(policy, -32768.5), -32768);
  // The tie goes to the even 32768, one past the range, while -32768.5 above ties back to -32768
  // and fits.
  EXPECT_THROW(roundToInt16(policy, 32767.5), RunEnded);
  EXPECT_THROW(roundToInt16(policy, 40000), RunEnded);
  EXPECT_EQ(policy.lastErrorCode(), FileErrorCode::Overflow);
}

}  // namespace
}  // namespace tessarv::core
