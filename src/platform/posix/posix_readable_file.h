// A host file open for reading, unbuffered: the channel layer above buffers.
#pragma once

#include <string>
#include <utility>

#include "platform/file_system.h"

namespace tessarv::platform {

class PosixReadableFile final : public ReadableFile {
 public:
  // Takes over the open descriptor `fd` of the host file `hostPath`.
  PosixReadableFile(int fd, FileId id, std::string hostPath = {})
      : fd_(fd), id_(id), hostPath_(std::move(hostPath)) {}
  ~PosixReadableFile() override;
  PosixReadableFile(const PosixReadableFile&) = delete;
  PosixReadableFile& operator=(const PosixReadableFile&) = delete;

  HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override;
  FileId id() const override { return id_; }
  HostReason lastReason() const override { return reason_; }

 private:
  int fd_;
  FileId id_;
  std::string hostPath_;
  HostReason reason_;
};

}  // namespace tessarv::platform
