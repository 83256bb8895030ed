// What the process puts right before anything else runs, so that the way it
// was started cannot change what the run does with the lists.
#pragma once

namespace tessarv::platform {

// On POSIX: standard input, output and error that were closed (`>&-`) are
// opened on the null device, so that no file the run opens (the lock file, a
// list) takes their place and receives the screen or the warnings; a write
// past the file-size limit fails (as a full disk) instead of killing the
// process; a closed pipe or terminal fails the write instead of killing the
// process, and the painter and the report give up on it quietly. On Windows
// the console handles need none of this. No failures: what cannot be done
// is left as it was.
void prepareProcess();

}  // namespace tessarv::platform
