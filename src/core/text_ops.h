// Text operations that can fail: positions from 1, and an invalid argument
// fails with code 5 (or 6 for a conversion out of range) through the error
// policy, which ends the run, so these take the run's policy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/error_policy.h"

namespace tessarv::core {

// Lays `text` over `target` from position `k`: characters replace those of
// the target one for one, the target keeps its length, characters past its end
// are dropped. Fails with code 5 for k < 1 or k beyond the target's last
// character.
void layOver(ErrorPolicy& policy, std::string& target, long k, std::string_view text);

// Float to 16-bit integer as the conversions do: nearest, halves to even;
// fails with code 6 outside -32768..32767.
std::int16_t roundToInt16(ErrorPolicy& policy, double value);

}  // namespace tessarv::core
