// A Windows file open for reading, unbuffered: the channel layer above buffers.
#pragma once

#include <utility>

#include "platform/file_system.h"
#include "platform/windows/file_handle.h"

namespace tessarv::platform {

class WindowsReadableFile final : public ReadableFile {
 public:
  WindowsReadableFile(FileHandle file, FileId id) : file_(std::move(file)), id_(id) {}

  HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override;
  FileId id() const override { return id_; }

 private:
  FileHandle file_;
  FileId id_;
};

}  // namespace tessarv::platform
