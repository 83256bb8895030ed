#include "platform/windows/run_lock_file.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>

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

// The name of the mutex that stands for the run lock of a folder: derived
// from the folder's full path, case folded as the file system folds it, so
// that every name of one folder gives one mutex.
std::wstring mutexNameOf(const std::wstring& folder) {
  const std::wstring relative = folder.empty() ? std::wstring(L".") : folder;
  std::wstring full(MAX_PATH, L'\0');
  DWORD length =
      GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length + 1);
    length =
        GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  full.resize(length < full.size() ? length : 0);
  if (full.empty()) full = relative;
  CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a: a name of fixed length
  for (const wchar_t c : full) {
    hash ^= static_cast<std::uint64_t>(c);
    hash *= 1099511628211ull;
  }
  wchar_t text[32];
  std::swprintf(text, 32, L"%016llx", static_cast<unsigned long long>(hash));
  return std::wstring(L"tessarv-run-lock-") + text;
}

class MutexRunLock final : public RunLock {
 public:
  explicit MutexRunLock(HANDLE mutex) : mutex_(mutex) {}
  ~MutexRunLock() override { CloseHandle(mutex_); }
  MutexRunLock(const MutexRunLock&) = delete;
  MutexRunLock& operator=(const MutexRunLock&) = delete;

 private:
  HANDLE mutex_;  // the mutex goes when its last holder closes it
};

// Where no lock file can be made (a folder the run may not write): a named
// mutex, since holding the folder itself open without sharing would keep
// every other program from listing it. It exists while a run holds it, so
// finding it there is finding another run.
HostStatus lockByMutex(const std::wstring& folder, std::unique_ptr<RunLock>& out) {
  const std::wstring name = mutexNameOf(folder);
  for (const wchar_t* space : {L"Global\\", L"Local\\"}) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, (space + name).c_str());
    if (mutex == nullptr) continue;  // Global\ may be refused to this user
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      CloseHandle(mutex);
      return HostStatus::Locked;
    }
    out = std::make_unique<MutexRunLock>(mutex);
    return HostStatus::Ok;
  }
  return HostStatus::Other;
}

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
    if (error == ERROR_ACCESS_DENIED || error == ERROR_FILE_NOT_FOUND ||
        error == ERROR_WRITE_PROTECT) {
      return lockByMutex(folder, out);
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
