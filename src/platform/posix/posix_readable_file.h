// A host file open for reading, unbuffered: the channel layer above buffers.
#pragma once

#include <utility>

#include "platform/file_system.h"
#include "platform/posix/descriptor.h"

namespace tessarv::platform {

class PosixReadableFile final : public ReadableFile {
 public:
  PosixReadableFile(Descriptor fd, FileId id) : fd_(std::move(fd)), id_(id) {}

  HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override;
  FileId id() const override { return id_; }

 private:
  Descriptor fd_;
  FileId id_;
};

}  // namespace tessarv::platform
