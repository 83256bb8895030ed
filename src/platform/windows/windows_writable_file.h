// The Windows host's file under a list (see buffered_list_file.h): the list
// goes to a hidden temporary file beside its final name, which it takes at
// commit (see list_replacement.h), or, where the folder takes no new file,
// over the earlier list in place. Windows reserves no room ahead: writing
// out finds a full disk, and the cut back keeps the file's lines whole. Its
// rename (MOVEFILE_WRITE_THROUGH) has put the new name on the disk when it
// returns: Windows has no separate sync of a folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/buffered_list_file.h"
#include "platform/clock.h"
#include "platform/windows/file_handle.h"

namespace tessarv::platform {

class WindowsWritableFile final : public BufferedListFile {
 public:
  // A list written to the new temporary file `file` (host path `temporary`),
  // put in place at commit by renaming it over `list`, retried on `clock`.
  WindowsWritableFile(FileHandle file, FileId id, std::wstring temporary, std::wstring list,
                      Clock& clock);
  // A list written in place over the earlier file `file`.
  WindowsWritableFile(FileHandle file, FileId id);
  // Discards the list unless it was put in place.
  ~WindowsWritableFile() override;

 private:
  HostStatus placeUnderName() override;
  void removeTemporary() override;
  HostStatus clearEarlier() override;
  HostStatus writeAt(std::string_view data, std::uint64_t offset, std::size_t& written) override;
  void truncateTo(std::uint64_t size) override;
  HostStatus flush() override;
  void closeFile() override;

  bool cutTo(std::uint64_t size);

  FileHandle file_;
  std::wstring temporary_;  // empty when written in place
  std::wstring list_;
  Clock* clock_ = nullptr;
};

}  // namespace tessarv::platform
