// Opening a list for writing, the same steps on every host: the directory
// that is to hold it, the earlier list tested as writing over it would be
// (then left alone, so that the run's own reads of it are never refused), a
// new temporary file beside it under a fresh name, and, where the directory
// takes no new file, the earlier list written over in place.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace tessarv::platform {

// The host's part of each step, asked in this order by openListFile.
class ListOpening {
 public:
  virtual ~ListOpening() = default;

  // How making a temporary file went.
  enum class Made { Made, NameTaken, NoNewFile, Failed };

  // Opens the directory that is to hold the list. Failures: NoPath (it is
  // missing), and the host's refusal of a lookup.
  virtual HostStatus openDirectory() = 0;
  // Tests the earlier list, if there is one (`exists`), as writing over it
  // would. Failures: ReadOnly, Locked, IsDirectory (not an ordinary file),
  // and the host's refusals.
  virtual HostStatus testEarlier(bool& exists) = 0;
  // False when the directory would refuse a rename over the earlier list.
  virtual bool mayReplaceEarlier() const = 0;
  // The list's name, after which its temporary files are named.
  virtual const std::string& listName() const = 0;
  // Makes the temporary file `name` beside the list and opens the list on it
  // into `out`: NameTaken when a file has that name, NoNewFile when the
  // directory takes no new file, Failed with `failure` for anything else.
  virtual Made makeTemporary(const std::string& name, std::unique_ptr<WritableFile>& out,
                             HostStatus& failure) = 0;
  // Opens the list over the earlier one, in place.
  virtual HostStatus openInPlace(std::unique_ptr<WritableFile>& out) = 0;
};

// Takes the steps of `host` (see above) and opens the list into `out`. A
// directory that keeps refusing fresh names gives Other; a new list in a
// directory that takes no new file, ReadOnly. Failures otherwise: the
// host's, as FileSystem::openWrite.
HostStatus openListFile(ListOpening& host, std::unique_ptr<WritableFile>& out);

}  // namespace tessarv::platform
