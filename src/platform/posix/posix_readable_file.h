// A host file open for reading, unbuffered: the channel layer above buffers.
#pragma once

#include "platform/file_system.h"

namespace tessarv::platform {

class PosixReadableFile final : public ReadableFile {
 public:
  // Takes over the open descriptor `fd`.
  PosixReadableFile(int fd, FileId id) : fd_(fd), id_(id) {}
  ~PosixReadableFile() override;
  PosixReadableFile(const PosixReadableFile&) = delete;
  PosixReadableFile& operator=(const PosixReadableFile&) = delete;

  HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override;
  FileId id() const override { return id_; }

 private:
  int fd_;
  FileId id_;
};

}  // namespace tessarv::platform
