// A host file open for writing a list on Windows: output is buffered and
// written out in pieces; a full disk refuses the line it cannot hold, and the
// file keeps only whole lines. The list goes to a hidden temporary file beside
// its final name, which it takes at commit (see list_replacement.h); or, where
// the folder takes no new file, over the earlier list in place, whose content
// stays until the first piece is written out.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace tessarv::platform {

class WindowsWritableFile final : public WritableFile {
 public:
  // Output is written out in pieces of about this size.
  static constexpr std::size_t kWriteBufferSize = 64 * 1024;

  // A list written to the new temporary file `file` (host path `temporary`),
  // put in place at commit by renaming it over `list`, retried on `clock`.
  WindowsWritableFile(HANDLE file, FileId id, std::wstring temporary, std::wstring list,
                      Clock& clock);
  // A list written in place over the earlier file `file`.
  WindowsWritableFile(HANDLE file, FileId id);
  // Discards the list unless it was put in place.
  ~WindowsWritableFile() override;
  WindowsWritableFile(const WindowsWritableFile&) = delete;
  WindowsWritableFile& operator=(const WindowsWritableFile&) = delete;

  HostStatus append(std::string_view record) override;
  HostStatus sync() override;
  HostStatus commit() override;
  // MOVEFILE_WRITE_THROUGH has already put the new name on the disk when the
  // rename returned: Windows has no separate sync of a folder.
  HostStatus syncDirectory() override;
  bool discard() override;
  bool writtenInPlace() const override { return temporary_.empty(); }
  FileId id() const override { return id_; }

 private:
  enum class State { Open, Committed, Ended };

  HostStatus refusal() const;
  bool cutTo(std::uint64_t size);
  HostStatus writeOut();
  HostStatus fail(HostStatus status, std::size_t written);
  void closeFile();

  HANDLE file_;
  FileId id_;
  std::wstring temporary_;  // empty when written in place
  std::wstring list_;
  Clock* clock_ = nullptr;
  State state_ = State::Open;
  bool synced_ = false;  // everything taken is on the disk
  std::string buffer_;
  std::vector<std::size_t> recordEnds_;  // end of each buffered record in buffer_
  std::uint64_t fileSize_ = 0;           // bytes of whole records in the file
  bool replaced_ = false;                // the earlier content is cut away (in place)
  HostStatus failure_ = HostStatus::Ok;
};

}  // namespace tessarv::platform
