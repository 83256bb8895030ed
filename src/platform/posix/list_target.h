// Where a list is written: its name followed through symbolic links to the
// final target, so that the link stays a link; the temporary file beside that
// target, named after it, that holds the new list until it takes the name;
// and the leftovers of runs killed before that.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/posix/system_calls.h"

namespace tessarv::platform {

// A list's final target: a host directory and a name in it that is not a
// symbolic link (or does not exist yet).
struct ListTarget {
  std::string directory;
  std::string name;
};

// Follows `name` in the host directory `directory` through every symbolic
// link to its final target. Failures: NoPath (a directory on the way of a
// link is missing), IsDirectory (a link to a directory), Other (a loop of
// links), or the host's refusal of a lookup.
HostStatus followToTarget(const std::string& directory, const std::string& name,
                          ListTarget& target);

// Opens the list that takes the name `target` (see WritableFile): tests the
// earlier list (no write permission bit: ReadOnly; another program's lock:
// Locked; not an ordinary file: IsDirectory), then makes the temporary file
// beside it with the earlier list's permission bits, and as the superuser
// its owner and group. Where the directory takes no new file, or would
// refuse the rename (a sticky directory and the earlier list another
// user's), the earlier list is written in place. The run takes no lock on
// the earlier list beyond the test, so that its own reads of that name are
// never refused. Failures: as FileSystem::openWrite.
HostStatus openList(const ListTarget& target, SystemCalls& calls,
                    std::unique_ptr<WritableFile>& out);

// Removes every temporary file of `target` (see temporary_list_name.h) that is an
// ordinary file. No failures.
void removeTemporaries(const ListTarget& target);

}  // namespace tessarv::platform
