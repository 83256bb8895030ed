// The POSIX host's file under a list (see buffered_list_file.h): room on the
// disk is reserved ahead with fallocate(2), so that a full disk refuses the
// line it cannot hold; the list goes to a hidden temporary file beside its
// final name, which it takes at commit by a rename, or, where the directory
// takes no new file, over the earlier list in place.
#pragma once

#include <cstdint>
#include <string>

#include "platform/buffered_list_file.h"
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

class PosixWritableFile final : public BufferedListFile {
 public:
  // A list written to the temporary file `fd`, put in place by renaming it
  // over `replacement.name`. Room on the disk is reserved, and files are
  // synced and renamed, through `calls`.
  PosixWritableFile(Descriptor fd, FileId id, SystemCalls& calls, Replacement replacement);
  // A list written in place over the earlier file `fd`.
  PosixWritableFile(Descriptor fd, FileId id, SystemCalls& calls);
  // Discards the list unless it was put in place.
  ~PosixWritableFile() override;

  std::string notCarriedOver() const override { return notCarriedOver_; }
  void setNotCarriedOver(std::string what) { notCarriedOver_ = std::move(what); }

 private:
  HostStatus placeUnderName() override;
  HostStatus settleName() override;
  void removeTemporary() override;
  HostStatus reserveRoom(std::uint64_t bytes) override;
  HostStatus clearEarlier() override;
  HostStatus writeAt(std::string_view data, std::uint64_t offset, std::size_t& written) override;
  void truncateTo(std::uint64_t size) override;
  HostStatus flush() override;
  void closeFile() override;

  int allocate(int mode, std::uint64_t offset, std::uint64_t length);
  void releaseReservation();

  Descriptor fd_;
  SystemCalls& calls_;
  Replacement replacement_;     // no directory when written in place
  bool earlierKept_;            // in place, the earlier content is still there
  bool reserving_ = true;       // the file system takes reservations
  std::uint64_t reserved_ = 0;  // bytes of new content with room on the disk
  std::uint64_t oldSize_ = 0;   // size of the earlier content
  bool oldSizeKnown_ = false;
  std::string notCarriedOver_;
};

}  // namespace tessarv::platform
