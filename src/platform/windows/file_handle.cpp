/*
 * Moves leave INVALID_HANDLE_VALUE in the source, so its later close does nothing.
 */
#include "platform/windows/file_handle.h"

#include <utility>

namespace tessarv::platform {

FileHandle::FileHandle(FileHandle&& other) noexcept
    : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this test, self-assignment would close the handle and lose it.
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
  }
  return *this;
}

void FileHandle::close() {
  if (valid()) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

}  // namespace tessarv::platform
