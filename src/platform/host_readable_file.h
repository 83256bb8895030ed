// A host file open for reading, the same shape on every host: it owns the
// host's handle and reads through the host's unbuffered read (the channel
// layer above buffers).
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "platform/file_system.h"

namespace tessarv::platform {

// The Share of a host that fixes an open's sharing for its life.
template <class Handle>
HostStatus sharingFixed(const Handle&, std::string&) {
  return HostStatus::Other;
}

// How a failure's reason names the file: `hostPath` as the host gave it. A
// host whose handle can tell better overloads it for its handle (the POSIX
// host keeps a path relative to the current directory and makes it absolute
// only when a failure is told).
template <class Handle>
std::string shownHostPath(const Handle&, const std::string& hostPath) {
  return hostPath;
}

// `Handle` owns the open file; `Read` reads at most `capacity` bytes of it
// into `buffer`, `got` of them (0 at its end); `Rewind` goes back to its
// first byte; `Share` turns a probe's exclusive hold into a reader's on the
// same open, or is sharingFixed where the host cannot change an open's
// sharing.
// Failures: the host's, with its words for them in `why`. `hostPath` names
// the file in a failure's reason.
template <class Handle,
          HostStatus (*Read)(const Handle&, char* buffer, std::size_t capacity, std::size_t& got,
                             std::string& why),
          HostStatus (*Rewind)(const Handle&, std::string& why),
          HostStatus (*Share)(const Handle&, std::string& why) = sharingFixed<Handle>>
class HostReadableFile final : public ReadableFile {
 public:
  HostReadableFile(Handle file, FileId id, std::string hostPath = {})
      : file_(std::move(file)), id_(std::move(id)), hostPath_(std::move(hostPath)) {}

  HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override {
    std::string why;
    return noted(Read(file_, buffer, capacity, got, why), why);
  }
  FileId id() const override { return id_; }
  HostReason lastReason() const override { return reason_; }
  HostStatus rewind() override {
    std::string why;
    return noted(Rewind(file_, why), why);
  }
  bool sharingChangeable() const override { return Share != &sharingFixed<Handle>; }
  HostStatus shareForReading() override {
    std::string why;
    return noted(Share(file_, why), why);
  }

 private:
  HostStatus noted(HostStatus status, std::string& why) {
    if (status != HostStatus::Ok) reason_ = {std::move(why), shownHostPath(file_, hostPath_)};
    return status;
  }

  Handle file_;
  FileId id_;
  std::string hostPath_;
  HostReason reason_;
};

}  // namespace tessarv::platform
