// A list file open for writing, the same on every host: output is buffered
// and written out in pieces; a full disk refuses the line it cannot hold, and
// the file keeps only whole lines. The first failure sticks: the run ends on
// it. Each host supplies the file underneath (its sink: reserving room,
// writing, cutting back, syncing, closing) and where the content takes its
// name (its placement: a temporary file beside the list that replaces it at
// commit, or the earlier list written over in place, whose content stays
// until the first piece is written out).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tessarv::platform {

class BufferedListFile : public WritableFile {
 public:
  // Output is written out in pieces of about this size.
  static constexpr std::size_t kWriteBufferSize = 64 * 1024;

  BufferedListFile(const BufferedListFile&) = delete;
  BufferedListFile& operator=(const BufferedListFile&) = delete;

  HostStatus append(std::string_view record) final;
  HostStatus appendLine(std::initializer_list<std::string_view> parts) final;
  HostStatus sync() final;
  HostStatus commit() final;
  HostStatus syncDirectory() final;
  bool discard() final;
  bool writtenInPlace() const final { return inPlace_; }
  FileId id() const final { return id_; }

 protected:
  // `inPlace`: written over the earlier list rather than to a new file.
  BufferedListFile(FileId id, bool inPlace);
  // Each host's destructor calls this while its file is still there: a list
  // still open is discarded, any other has its file closed.
  void abandon();
  // Bytes of whole records in the file.
  std::uint64_t fileSize() const { return fileSize_; }

  // The placement, never asked of a list written in place. Puts the synced
  // file under the list's name in one step.
  virtual HostStatus placeUnderName() = 0;
  // After that, has the host put the new name on the disk; a host whose
  // rename has already done so has nothing to do.
  virtual HostStatus settleName() { return HostStatus::Ok; }
  // Removes the file, which is closed, leaving the name as it was.
  virtual void removeTemporary() = 0;

  // The sink. Room on the disk for the first `bytes` of the new content;
  // NoSpace when the disk cannot hold them. A host that reserves nothing
  // leaves it to writing out, which finds a full disk itself.
  virtual HostStatus reserveRoom(std::uint64_t) { return HostStatus::Ok; }
  // In place only, once, right before the first bytes go in: cuts the
  // earlier content away.
  virtual HostStatus clearEarlier() = 0;
  // Writes all of `data` at `offset`, the end of what is in the file; on a
  // failure `written` tells how much of it reached the file. A disk that
  // takes nothing more is NoSpace.
  virtual HostStatus writeAt(std::string_view data, std::uint64_t offset, std::size_t& written) = 0;
  // Makes the file end at `size` bytes, best effort: cutting a file shorter
  // needs no room on the disk, and the failure already reported ends the run.
  virtual void truncateTo(std::uint64_t size) = 0;
  // Has the host put everything written on the disk.
  virtual HostStatus flush() = 0;
  // Gives back any room taken past the end and closes the file; called again
  // after it is closed, it does nothing.
  virtual void closeFile() = 0;

 private:
  enum class State { Open, Committed, Ended };

  HostStatus refusal() const;
  // Takes a record of `size` bytes, which `addTo` appends to the buffer.
  template <typename AddTo>
  HostStatus appendRecord(std::size_t size, const AddTo& addTo);
  HostStatus writeOut();
  HostStatus fail(HostStatus status, std::size_t written);

  FileId id_;
  const bool inPlace_;
  State state_ = State::Open;
  bool synced_ = false;  // everything taken is on the disk
  std::string buffer_;
  std::vector<std::size_t> recordEnds_;  // end of each buffered record in buffer_
  std::uint64_t fileSize_ = 0;
  bool replaced_;  // the earlier content is cut away (a new file has none)
  HostStatus failure_ = HostStatus::Ok;
};

}  // namespace tessarv::platform
