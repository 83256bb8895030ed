// Text operations with the system's own rules: 8-bit text, positions from 1,
// a blank is the space character alone, upper-casing touches a-z only. An
// invalid argument fails with code 5 through the error policy (it ends the
// run), so these take the run's policy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/error_policy.h"

namespace tessarv::listing {

// The text without leading and trailing blanks (tabs are ordinary).
std::string trimBoth(std::string_view text);
// The same, done to the caller's text in place.
void trimBothInPlace(std::string& text);
// Trailing blanks removed.
std::string trimRight(std::string_view text);
// a-z to A-Z; every other byte unchanged.
std::string upperCase(std::string_view text);

// The first `count` characters (the whole text when shorter).
// Fails with code 5 for a negative count.
std::string leftPart(run::ErrorPolicy& policy, std::string_view text, long count);
// `count` characters from position `start` (1-based); empty when `start` lies
// beyond the end. Fails with code 5 for start < 1 or a negative count.
std::string middlePart(run::ErrorPolicy& policy, std::string_view text, long start,
                       long count = -1);
// Position (1-based) of the first `what` at or after `start`, 0 when none.
std::size_t findFrom(std::string_view text, char what, std::size_t start = 1);

// Lays `text` over `target` from position `k`: characters replace those of
// the target one for one, the target keeps its length, characters past its end
// are dropped. Fails with code 5 for k < 1 or k beyond the target's last
// character.
void layOver(run::ErrorPolicy& policy, std::string& target, long k, std::string_view text);

// Float to 16-bit integer as the conversions do: nearest, halves to even;
// fails with code 6 outside -32768..32767.
std::int16_t roundToInt16(run::ErrorPolicy& policy, double value);

}  // namespace tessarv::listing
