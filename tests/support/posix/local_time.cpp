/*
 * Converts local calendar fields to time_t, leaving daylight saving to mktime.
 */
#include "support/local_time.h"

namespace tessarv::testing {

std::time_t timeFromLocal(const std::tm& local) {
  std::tm copy = local;
  copy.tm_isdst = -1;
  return std::mktime(&copy);
}

}  // namespace tessarv::testing
