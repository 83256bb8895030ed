#include "platform/windows/run_lock_file.h"

#include <windows.h>

#include "platform/windows/windows_error.h"

namespace tessarv::platform {

namespace {

constexpr const wchar_t* kLockName = L".tessarv.lock";

class WindowsRunLock final : public RunLock {
 public:
  explicit WindowsRunLock(HANDLE file) : file_(file) {}
  ~WindowsRunLock() override { CloseHandle(file_); }
  WindowsRunLock(const WindowsRunLock&) = delete;
  WindowsRunLock& operator=(const WindowsRunLock&) = delete;

 private:
  HANDLE file_;  // the hold goes when it is closed
};

}  // namespace

HostStatus lockRunFolder(const std::wstring& folder, std::unique_ptr<RunLock>& out) {
  out.reset();
  const std::wstring path = folder.empty()
                                ? std::wstring(kLockName)
                                : folder + (folder.back() == L'\\' ? L"" : L"\\") + kLockName;
  // No sharing: any other open of the file, by another run or by this one,
  // is refused while it is held.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN, nullptr);
  // Made by another user, or in a folder this run may not write: the hold
  // needs no write access to the file.
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_HIDDEN,
                       nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
      return HostStatus::Locked;
    }
    const HostStatus status = statusFromWindowsError(error, WindowsRequest::OpenWrite);
    // Only another holder refuses; anything else is no lock.
    return status == HostStatus::Locked ? HostStatus::Other : status;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return HostStatus::Other;
  }
  out = std::make_unique<WindowsRunLock>(file);
  return HostStatus::Ok;
}

}  // namespace tessarv::platform
