// A host file open for reading, the same shape on every host: it owns the
// host's handle and reads through the host's unbuffered read (the channel
// layer above buffers).
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "platform/file_system.h"

namespace tessarv::platform {

// `Handle` owns the open file; `Read` reads at most `capacity` bytes of it
// into `buffer`, `got` of them (0 at its end). Failures: the host's, with its
// words for them in `why`. `hostPath` names the file in a failed read's reason.
template <class Handle, HostStatus (*Read)(const Handle&, char* buffer, std::size_t capacity,
                                           std::size_t& got, std::string& why)>
class HostReadableFile final : public ReadableFile {
 public:
  HostReadableFile(Handle file, FileId id, std::string hostPath = {})
      : file_(std::move(file)), id_(std::move(id)), hostPath_(std::move(hostPath)) {}

  HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override {
    std::string why;
    const HostStatus status = Read(file_, buffer, capacity, got, why);
    if (status != HostStatus::Ok) reason_ = {std::move(why), hostPath_};
    return status;
  }
  FileId id() const override { return id_; }
  HostReason lastReason() const override { return reason_; }

 private:
  Handle file_;
  FileId id_;
  std::string hostPath_;
  HostReason reason_;
};

}  // namespace tessarv::platform
