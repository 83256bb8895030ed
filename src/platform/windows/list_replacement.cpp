#include "platform/windows/list_replacement.h"

#include <windows.h>

#include "platform/windows/windows_error.h"

namespace tessarv::platform {

HostStatus replaceList(const std::wstring& temporary, const std::wstring& list, Clock& clock) {
  const double start = clock.monotonicSeconds();
  for (;;) {
    if (MoveFileExW(temporary.c_str(), list.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return HostStatus::Ok;
    }
    const DWORD error = GetLastError();
    // A list held open without delete sharing refuses the rename with one of
    // these; so does one that a scanner is reading just now.
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                      error == ERROR_LOCK_VIOLATION;
    if (!held) return statusFromWindowsError(error, WindowsRequest::OpenWrite);
    if (clock.monotonicSeconds() - start >= kReplaceSeconds) return HostStatus::Locked;
    clock.sleepFor(kReplaceRetrySeconds);
  }
}

}  // namespace tessarv::platform
