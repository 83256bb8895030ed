/*
 * Instantiates the typed ReadAheadCases suite with StandardSync as its only type argument.
 */
#include "platform/read_ahead.h"

#include <gtest/gtest.h>

#include "support/read_ahead_cases.h"

namespace tessarv::platform {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Standard, ReadAheadCases, ::testing::Types<StandardSync>);

}  // namespace
}  // namespace tessarv::platform
