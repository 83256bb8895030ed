/*
 * Runs the shared ReadAheadCases typed test suite with SlimSync as its type.
 */
#include "platform/windows/slim_sync.h"

#include <gtest/gtest.h>

#include "support/read_ahead_cases.h"

namespace tessarv::platform {
namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Slim, ReadAheadCases, ::testing::Types<SlimSync>);

}  // namespace
}  // namespace tessarv::platform
