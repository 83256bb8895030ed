#include "platform/windows/windows_writable_file.h"

#include <algorithm>
#include <utility>

#include "platform/windows/list_replacement.h"
#include "platform/windows/windows_error.h"

namespace tessarv::platform {

WindowsWritableFile::WindowsWritableFile(FileHandle file, FileId id, std::wstring temporary,
                                         std::wstring list, Clock& clock)
    : BufferedListFile(std::move(id), false),
      file_(std::move(file)),
      temporary_(std::move(temporary)),
      list_(std::move(list)),
      clock_(&clock) {}

WindowsWritableFile::WindowsWritableFile(FileHandle file, FileId id)
    : BufferedListFile(std::move(id), true), file_(std::move(file)) {}

WindowsWritableFile::~WindowsWritableFile() {
  abandon();
}

HostStatus WindowsWritableFile::flush() {
  if (!FlushFileBuffers(file_.get())) {
    return statusFromWindowsError(GetLastError(), WindowsRequest::Transfer);
  }
  return HostStatus::Ok;
}

HostStatus WindowsWritableFile::placeUnderName() {
  // The rename needs the run's own handle closed; a failure leaves only
  // discard, which needs no handle.
  closeFile();
  // Hidden only while it is temporary: the list itself is an ordinary file.
  if (!SetFileAttributesW(temporary_.c_str(), FILE_ATTRIBUTE_NORMAL)) {
    return statusFromWindowsError(GetLastError(), WindowsRequest::OpenWrite);
  }
  return replaceList(temporary_, list_, *clock_);
}

void WindowsWritableFile::removeTemporary() {
  (void)DeleteFileW(temporary_.c_str());
}

void WindowsWritableFile::closeFile() {
  file_.close();
}

// Makes the file end at `size` bytes.
bool WindowsWritableFile::cutTo(std::uint64_t size) {
  LARGE_INTEGER position{};
  position.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(file_.get(), position, nullptr, FILE_BEGIN) && SetEndOfFile(file_.get());
}

HostStatus WindowsWritableFile::clearEarlier() {
  if (!cutTo(0)) return statusFromWindowsError(GetLastError(), WindowsRequest::Transfer);
  return HostStatus::Ok;
}

// The file position is always `offset`: every write goes at the end.
HostStatus WindowsWritableFile::writeAt(std::string_view data, std::uint64_t,
                                        std::size_t& written) {
  written = 0;
  while (written < data.size()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(data.size() - written, 1u << 30));
    DWORD done = 0;
    if (!WriteFile(file_.get(), data.data() + written, piece, &done, nullptr)) {
      const DWORD error = GetLastError();
      written += done;
      return statusFromWindowsError(error, WindowsRequest::Transfer);
    }
    if (done == 0) return HostStatus::NoSpace;
    written += done;
  }
  return HostStatus::Ok;
}

void WindowsWritableFile::truncateTo(std::uint64_t size) {
  (void)cutTo(size);
}

}  // namespace tessarv::platform
