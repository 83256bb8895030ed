// A host file open for writing a list: output is buffered and written out in
// pieces; the earlier content stays until the first piece is written out; a
// full disk refuses the line it cannot hold, and the file keeps only whole
// lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/system_calls.h"

namespace tessarv::platform {

class PosixWritableFile final : public WritableFile {
 public:
  // Output is written out in pieces of about this size.
  static constexpr std::size_t kWriteBufferSize = 64 * 1024;

  // Takes over the open descriptor `fd`; room on the disk is reserved through
  // `calls`.
  PosixWritableFile(int fd, FileId id, SystemCalls& calls);
  // Writes out what is buffered, as close does.
  ~PosixWritableFile() override;
  PosixWritableFile(const PosixWritableFile&) = delete;
  PosixWritableFile& operator=(const PosixWritableFile&) = delete;

  HostStatus append(std::string_view record) override;
  HostStatus flush() override;
  HostStatus close() override;
  FileId id() const override { return id_; }

 private:
  HostStatus reserve(std::uint64_t bytes);
  int allocate(int mode, std::uint64_t offset, std::uint64_t length);
  void releaseReservation();
  HostStatus refusal() const;
  HostStatus writeOut();
  HostStatus fail(HostStatus status, std::size_t written);

  int fd_;
  FileId id_;
  SystemCalls& calls_;
  std::string buffer_;
  std::vector<std::size_t> recordEnds_;  // end of each buffered record in buffer_
  std::uint64_t fileSize_ = 0;           // bytes of whole records in the file
  bool replaced_ = false;                // the earlier content is cut away
  bool reserving_ = true;                // the file system takes reservations
  std::uint64_t reserved_ = 0;           // bytes of new content with room on the disk
  std::uint64_t oldSize_ = 0;            // size of the earlier content
  bool oldSizeKnown_ = false;
  HostStatus failure_ = HostStatus::Ok;
};

}  // namespace tessarv::platform
