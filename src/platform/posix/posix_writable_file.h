// A host file open for writing a list: output is buffered and written out in
// pieces; a full disk refuses the line it cannot hold, and the file keeps
// only whole lines. The list goes to a hidden temporary file beside its final
// name, which it takes at commit by a rename; or, where the directory takes
// no new file, over the earlier list in place, whose content stays until the
// first piece is written out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/system_calls.h"

namespace tessarv::platform {

// Where a list's new content waits for its name: the directory of the list's
// final target, the temporary file's name in it and the target's name.
struct Replacement {
  Descriptor directory;
  std::string temporary;
  std::string name;
};

class PosixWritableFile final : public WritableFile {
 public:
  // Output is written out in pieces of about this size.
  static constexpr std::size_t kWriteBufferSize = 64 * 1024;

  // A list written to the temporary file `fd`, put in place by renaming it
  // over `replacement.name`. Room on the disk is reserved, and files are
  // synced and renamed, through `calls`.
  PosixWritableFile(int fd, FileId id, SystemCalls& calls, Replacement replacement);
  // A list written in place over the earlier file `fd`.
  PosixWritableFile(int fd, FileId id, SystemCalls& calls);
  // Discards the list unless it was put in place.
  ~PosixWritableFile() override;
  PosixWritableFile(const PosixWritableFile&) = delete;
  PosixWritableFile& operator=(const PosixWritableFile&) = delete;

  HostStatus append(std::string_view record) override;
  HostStatus sync() override;
  HostStatus commit() override;
  HostStatus syncDirectory() override;
  bool discard() override;
  bool writtenInPlace() const override { return !replacement_.directory.valid(); }
  FileId id() const override { return id_; }

 private:
  enum class State { Open, Committed, Ended };

  HostStatus reserve(std::uint64_t bytes);
  int allocate(int mode, std::uint64_t offset, std::uint64_t length);
  void releaseReservation();
  HostStatus refusal() const;
  HostStatus writeOut();
  HostStatus fail(HostStatus status, std::size_t written);
  void closeFile();

  Descriptor fd_;
  FileId id_;
  SystemCalls& calls_;
  Replacement replacement_;  // no directory when written in place
  State state_ = State::Open;
  bool synced_ = false;  // everything taken is on the disk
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
