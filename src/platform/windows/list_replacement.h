// Putting a finished list in place of the earlier one: the temporary file the
// run wrote (beside the list, under a hidden name) is renamed over the list's
// name in one step, so a caller reads the whole earlier list or the whole new
// one, never a part.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace tessarv::platform {

// A reader or a virus scanner that holds the earlier list open keeps it from
// being replaced; the rename is tried again for this long.
inline constexpr double kReplaceSeconds = 5.0;
inline constexpr double kReplaceRetrySeconds = 0.1;

// Renames `temporary` over `list` (host paths), replacing an earlier file of
// that name and writing the change through to the disk. The run's own handles
// of both files must be closed. While the earlier list is held open by
// another program, the rename is retried on `clock` for kReplaceSeconds.
// Failures: Locked (still held; the earlier list and the temporary file are
// as they were), and the statuses of the error table for anything else.
HostStatus replaceList(const std::wstring& temporary, const std::wstring& list, Clock& clock);

}  // namespace tessarv::platform
