// The number reader on any text, and the number writer on any single
// precision value read back by the reader.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz_host.h"
#include "util/number_text.h"

using namespace tessarv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  (void)util::numberFromText(text);

  if (size < 4) return 0;
  float value = 0;
  std::memcpy(&value, bytes, sizeof value);
  const std::string shown = util::numberText(value);
  FUZZ_CHECK(shown.size() >= 2);
  FUZZ_CHECK(shown[0] == (value < 0 ? '-' : ' '));
  FUZZ_CHECK(shown.back() != ' ');
  if (!std::isfinite(value)) return 0;
  // Seven significant digits: the text reads back within half a unit of the
  // seventh digit.
  const double back = util::numberFromText(shown);
  const double exact = static_cast<double>(value);
  FUZZ_CHECK(std::fabs(back - exact) <= std::fabs(exact) * 5.000001e-7);

  std::int64_t whole = 0;
  std::memcpy(&whole, bytes, std::min(size, sizeof whole));
  whole %= std::int64_t{1} << 53;  // read back exactly in double precision
  FUZZ_CHECK(util::numberFromText(util::numberText(whole)) == static_cast<double>(whole));
  return 0;
}
