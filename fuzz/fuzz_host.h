// What the fuzz targets share: a check that stops the fuzzer with a message,
// a clock that never waits, and a file system of one file whose reads come in
// chunks of chosen sizes.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"

// The do/while (false) makes the check a single statement, so it can be the body of an if without
// braces. The condition is evaluated exactly once and, unlike assert, also in builds with NDEBUG,
// so calls whose effects are needed may stand inside it. abort ends the process, which the fuzzer
// reports as a crash on the current input.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

namespace tessarv::fuzzing {

// The calendar stands still; waits only move the monotonic clock.
class FixedClock : public platform::Clock {
 public:
  platform::LocalDateTime now() override { return {2024, 6, 15, 12, 0, 0, 0}; }
  double monotonicSeconds() override { return monotonic_; }
  void sleepFor(double seconds) override { monotonic_ += seconds; }

 private:
  // Moves only through sleepFor, so a run that measures time gets the same figures for the same
  // input.
  double monotonic_ = 1000;
};

// Every open for reading gives the same data; each read hands over at most
// the next of the chunk sizes (cycling), so buffer boundaries fall anywhere.
class ChunkedFileSystem : public platform::FileSystem {
 public:
  ChunkedFileSystem(std::string data, std::vector<std::size_t> chunks)
      : data_(std::move(data)), chunks_(std::move(chunks)) {
    // Reader::read takes the read number modulo the count of chunks, so an empty list would divide
    // by zero.
    if (chunks_.empty()) chunks_.push_back(64 * 1024);
  }

  platform::HostStatus openRead(std::string_view, platform::ShareMode,
                                std::unique_ptr<platform::ReadableFile>& out) override {
    // The reader keeps references to data_ and chunks_, so this file system must outlive the files
    // it opened. Each reader has its own position and starts with the first chunk size.
    out = std::make_unique<Reader>(data_, chunks_);
    return platform::HostStatus::Ok;
  }
  platform::HostStatus openWrite(std::string_view,
                                 std::unique_ptr<platform::WritableFile>&) override {
    return platform::HostStatus::AccessDenied;
  }
  platform::HostStatus lockRun(std::unique_ptr<platform::RunLock>&) override {
    return platform::HostStatus::AccessDenied;
  }
  void removeLeftovers(std::string_view) override {}
  std::optional<platform::FoundFile> findFirst(std::string_view) override { return std::nullopt; }
  std::optional<platform::FoundFile> findHostName(std::string_view, std::string_view) override {
    return std::nullopt;
  }
  platform::HostStatus openScratch(std::unique_ptr<platform::ScratchFile>&) override {
    return platform::HostStatus::AccessDenied;
  }
  platform::HostStatus hostPathOf(std::string_view dosPath, std::string& hostPath) override {
    // An empty name is refused before hostPath is written, so the caller's string stays as it was.
    if (dosPath.empty()) return platform::HostStatus::EmptyName;
    hostPath = "/fuzz/" + std::string(dosPath);
    return platform::HostStatus::Ok;
  }

 private:
  class Reader : public platform::ReadableFile {
   public:
    Reader(const std::string& data, const std::vector<std::size_t>& chunks)
        : data_(data), chunks_(chunks) {}
    platform::HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override {
      // A size of 0 counts as 1, so a read with room in its buffer gets 0 bytes only at the end of
      // the data. With chunks {3, 0} and 5 bytes of data, reads into a large buffer get 3, 1, 1
      // and then 0.
      const std::size_t chunk = std::max<std::size_t>(1, chunks_[next_++ % chunks_.size()]);
      got = std::min({capacity, chunk, data_.size() - at_});
      std::memcpy(buffer, data_.data() + at_, got);
      at_ += got;
      return platform::HostStatus::Ok;
    }
    platform::FileId id() const override { return {}; }
    platform::HostStatus rewind() override {
      // Only the position goes back. next_ runs on, so a second pass may be cut at other places
      // than the first.
      at_ = 0;
      return platform::HostStatus::Ok;
    }
    bool sharingChangeable() const override { return true; }
    platform::HostStatus shareForReading() override { return platform::HostStatus::Ok; }

   private:
    const std::string& data_;
    const std::vector<std::size_t>& chunks_;
    std::size_t at_ = 0;
    std::size_t next_ = 0;
  };

  std::string data_;
  std::vector<std::size_t> chunks_;
};

}  // namespace tessarv::fuzzing
