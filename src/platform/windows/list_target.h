// Where a list is written on Windows: the temporary file beside it, named
// after it, that holds the new list until it takes the name, and the
// leftovers of runs killed before that.
#pragma once

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace tessarv::platform {

// Opens the list `name` in the host folder `directory` (see WritableFile):
// tests the earlier list (the read-only attribute: ReadOnly; another
// program writing it or reading it without letting it be written: Locked;
// a folder: IsDirectory), then makes the hidden temporary file beside it.
// Where the folder takes no new file, the earlier list is written in place.
// A held list is waited for at commit on `clock`. Failures: as
// FileSystem::openWrite.
HostStatus openList(const std::wstring& directory, const std::wstring& name, Clock& clock,
                    std::unique_ptr<WritableFile>& out);

// Removes every temporary file of the list `name` in `directory` (see
// temporary_list_name.h), of either case. No failures.
void removeTemporaries(const std::wstring& directory, const std::wstring& name);

}  // namespace tessarv::platform
