/*
 * Keeps scratch data in a temporary file that is appended to and read back at any offset.
 * openWindowsScratch makes the file and hands over an object that owns its handle; closing that
 * handle removes the file. Each transfer carries its own offset, so reads between appends do not
 * move the place of the next append.
 */
#include "platform/windows/scratch_file.h"

#include <windows.h>

#include <string>

#include "platform/windows/windows_error.h"

namespace tessarv::platform {

namespace {

// The handle is opened without FILE_FLAG_OVERLAPPED, so this only carries the position:
// 0x140000000 splits into Offset 0x40000000 and OffsetHigh 1.
OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

class WindowsScratchFile final : public ScratchFile {
 public:
  explicit WindowsScratchFile(HANDLE file) : file_(file) {}
  ~WindowsScratchFile() override { CloseHandle(file_); }
  WindowsScratchFile(const WindowsScratchFile&) = delete;
  WindowsScratchFile& operator=(const WindowsScratchFile&) = delete;

  HostStatus append(std::string_view data) override {
    while (!data.empty()) {
      OVERLAPPED place = at(end_);
      const DWORD chunk = data.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(data.size());
      DWORD written = 0;
      if (!WriteFile(file_, data.data(), chunk, &written, &place)) {
        return statusFromWindowsError(GetLastError(), WindowsRequest::Transfer);
      }
      // Grows by what was really written, so after a failure end_ still counts the pieces already
      // stored.
      end_ += written;
      data.remove_prefix(written);
    }
    return HostStatus::Ok;
  }

  HostStatus readAt(std::uint64_t offset, char* buffer, std::size_t capacity,
                    std::size_t& got) override {
    got = 0;
    OVERLAPPED place = at(offset);
    // One call reads at most 1 GiB, so got may be below capacity before the end.
    const DWORD chunk = capacity > 0x40000000u ? 0x40000000u : static_cast<DWORD>(capacity);
    DWORD read = 0;
    if (!ReadFile(file_, buffer, chunk, &read, &place)) {
      const DWORD error = GetLastError();
      // A read at or past the end is no failure: Ok with got left at 0.
      if (error == ERROR_HANDLE_EOF) return HostStatus::Ok;
      return statusFromWindowsError(error, WindowsRequest::Transfer);
    }
    got = read;
    return HostStatus::Ok;
  }

 private:
  HANDLE file_;
  std::uint64_t end_ = 0;
};

}  // namespace

HostStatus openWindowsScratch(std::unique_ptr<ScratchFile>& out) {
  wchar_t directory[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, directory);
  if (length == 0 || length > MAX_PATH) return HostStatus::NoPath;
  // GetTempFileNameW makes the name unique by making an empty file; the open
  // below takes that file over and has it removed on close.
  wchar_t name[MAX_PATH + 1];
  if (GetTempFileNameW(directory, L"tsv", 0, name) == 0) {
    return statusFromWindowsError(GetLastError(), WindowsRequest::OpenWrite);
  }
  HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Kept before DeleteFileW can replace it; with no handle open, nothing else would remove the
    // empty file.
    const DWORD error = GetLastError();
    DeleteFileW(name);
    return statusFromWindowsError(error, WindowsRequest::OpenWrite);
  }
  out = std::make_unique<WindowsScratchFile>(file);
  return HostStatus::Ok;
}

}  // namespace tessarv::platform
