// The host's own reading of a local calendar time, the one its file system
// dates files by (the C library's mktime on POSIX; on Windows the system's
// time zone, which the C runtime's mktime does not follow when TZ is set).
#pragma once

#include <ctime>

namespace tessarv::testing {

// `local` as tm_year, tm_mon, tm_mday, tm_hour, tm_min, tm_sec.
std::time_t timeFromLocal(const std::tm& local);

}  // namespace tessarv::testing
