/*
 * Overlays text and narrows numbers, handing bad arguments to the policy before changing anything.
 */
#include "core/text_ops.h"

#include <cmath>

namespace tessarv::core {

void layOver(ErrorPolicy& policy, std::string& target, long k, std::string_view text) {
  // An empty target refuses every k.
  if (k < 1 || static_cast<std::size_t>(k) > target.size()) {
    policy.handleFileError(FileErrorCode::IllegalFunctionCall);
    return;
  }
  std::size_t from = static_cast<std::size_t>(k - 1);
  std::size_t n = std::min(text.size(), target.size() - from);
  target.replace(from, n, text.substr(0, n));
}

std::int16_t roundToInt16(ErrorPolicy& policy, double value) {
  double rounded = std::nearbyint(value);  // default rounding mode: halves to even
  // Written as a negated range so that NaN, which fails both comparisons, is refused too; 32767.5
  // rounds to 32768 and overflows.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
    policy.handleFileError(FileErrorCode::Overflow);
    return 0;
  }
  return static_cast<std::int16_t>(rounded);
}

}  // namespace tessarv::core
