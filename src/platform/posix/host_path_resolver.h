// How a DOS path text finds a host directory and entry: the drive map, the
// walk from the start directory, and each component found by its exact name
// or ignoring case (see posix_file_system.h for the rules).
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/host_file_system.h"
#include "platform/posix/directory_index_cache.h"
#include "platform/posix/directory_stamp.h"

namespace tessarv::platform {

// A directory resolved on the way, with its stamp taken then.
struct StampedPath {
  std::string path;
  DirectoryStamp stamp;
};

// `directory` and `name` joined by one "/".
std::string joinPath(const std::string& directory, std::string_view name);
bool isDirectory(const std::string& path);

// The first entry of the host directory `directory` that equals `folded`
// ignoring a-z case, read from the directory itself: the way for a directory
// too large to index. False when there is none or the directory cannot be
// read.
bool firstFoldedName(const std::string& directory, const std::string& folded, std::string& name);

class HostPathResolver {
 public:
  // Letters are taken in either case; empty directories leave a drive
  // unmapped. Names are found ignoring case through `indexes`.
  HostPathResolver(const DriveMap& drives, DirectoryIndexCache& indexes);

  // Finds the host directory that holds the path's last component, or that
  // the path names when it ends at a directory. Every directory on the way is
  // checked; the starting one only when something is not found in it. With
  // `stamps`, the stamp of the starting directory and of each one on the way
  // is kept, each taken before the next component is looked up in it; the
  // list stays empty when a stamp could not be taken. Fails with NoDrive
  // (unmapped "X:NAME"), NoPath (unmapped "X:\NAME", or a missing or
  // non-directory component) or the host's refusal.
  HostStatus walkDirectories(const DosPath& path, std::string& directory,
                             std::vector<StampedPath>* stamps = nullptr);

  // The host name of `component` in `directory`: the exact name when an
  // entry has it, else the first entry equal to it ignoring a-z case.
  // NotFound when no entry matches, NoPath when `directory` is not one, or
  // the host's refusal. `directoryStatus`, when given, is the directory's
  // status just taken, for its name index.
  HostStatus findEntry(const std::string& directory, const std::string& component,
                       std::string& hostName, const struct stat* directoryStatus = nullptr);

  // The absolute host path that `path` leads to: its start directory, each
  // component that exists under its host name, the rest as written. Fails
  // with NoDrive for an unmapped drive (with or without a separator after
  // it), or the host's refusal to tell the current directory.
  HostStatus hostPathOf(const DosPath& path, std::string& hostPath);

  // For tests: how often a path was walked from its start.
  std::uint64_t walks() const { return walks_; }

 private:
  std::array<std::string, 26> drives_;
  DirectoryIndexCache& indexes_;
  std::uint64_t walks_ = 0;
};

}  // namespace tessarv::platform
