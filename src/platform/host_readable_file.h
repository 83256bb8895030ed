// A host file open for reading, the same shape on every host: it owns the
// host's handle and reads through the host's unbuffered read (the channel
// layer above buffers).
#pragma once

#include <cstddef>
#include <utility>

#include "platform/file_system.h"

namespace tessarv::platform {

// `Handle` owns the open file; `Read` reads at most `capacity` bytes of it
// into `buffer`, `got` of them (0 at its end). Failures: the host's.
template <class Handle,
          HostStatus (*Read)(const Handle&, char* buffer, std::size_t capacity, std::size_t& got)>
class HostReadableFile final : public ReadableFile {
 public:
  HostReadableFile(Handle file, FileId id) : file_(std::move(file)), id_(std::move(id)) {}

  HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override {
    return Read(file_, buffer, capacity, got);
  }
  FileId id() const override { return id_; }

 private:
  Handle file_;
  FileId id_;
};

}  // namespace tessarv::platform
