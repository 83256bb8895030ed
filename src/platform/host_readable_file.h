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

// The HostPathOf of a host whose failures name the file by `hostPath` as it
// was given at the open.
template <class Handle>
std::string pathAsGiven(const Handle&, const std::string& hostPath) {
  return hostPath;
}

// `Handle` owns the open file; `Read` reads at most `capacity` bytes of it
// into `buffer`, `got` of them (0 at its end); `Rewind` goes back to its
// first byte; `Share` turns a probe's exclusive hold into a reader's on the
// same open, or is sharingFixed where the host cannot change an open's
// sharing.
// Failures: the host's, with its words for them in `why`.
// `HostPathOf` names the file in a failure's reason, from the handle and the
// `hostPath` given, and is asked only at a failure: the POSIX host keeps a
// path relative to the current directory and makes it absolute then;
// Windows, where telling the path costs more than the open under Wine,
// finds it from the handle. Where telling an open's identity costs the host
// more than the open, `Identify` gives it from the handle, once, when first
// asked; the `id` given is then not used.
template <class Handle,
          HostStatus (*Read)(const Handle&, char* buffer, std::size_t capacity, std::size_t& got,
                             std::string& why),
          HostStatus (*Rewind)(const Handle&, std::string& why),
          HostStatus (*Share)(const Handle&, std::string& why) = sharingFixed<Handle>,
          FileId (*Identify)(const Handle&) = nullptr,
          std::string (*HostPathOf)(const Handle&, const std::string& hostPath) =
              pathAsGiven<Handle>>
class HostReadableFile final : public ReadableFile {
 public:
  HostReadableFile(Handle file, FileId id, std::string hostPath = {})
      : file_(std::move(file)), id_(std::move(id)), hostPath_(std::move(hostPath)) {}

  HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override {
    std::string why;
    return noted(Read(file_, buffer, capacity, got, why), why);
  }
  FileId id() const override {
    if constexpr (Identify != nullptr) {
      if (!identified_) {
        id_ = Identify(file_);
        identified_ = true;
      }
    }
    return id_;
  }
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
    if (status != HostStatus::Ok) reason_ = {std::move(why), HostPathOf(file_, hostPath_)};
    return status;
  }

  Handle file_;
  mutable FileId id_;
  mutable bool identified_ = false;
  std::string hostPath_;
  HostReason reason_;
};

}  // namespace tessarv::platform
