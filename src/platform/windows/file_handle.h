// Owning the host's file handles.
#pragma once

#include <windows.h>

namespace tessarv::platform {

// Owns a handle (or none): closes it unless it is handed on. Moving hands it
// on, so that it is closed once, by its last owner.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~FileHandle() { close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  // Closes the handle now; it then owns none.
  void close();

 private:
  HANDLE handle_;
};

}  // namespace tessarv::platform
