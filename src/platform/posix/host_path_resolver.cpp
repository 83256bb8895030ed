/*
 * Maps DOS paths to host paths one component at a time, starting from a drive's directory, the
 * root or the current directory. Both walkDirectories and hostPathOf rely on findEntry, which
 * tries the exact spelling first and then searches ignoring case, through the name index or, when
 * there is none, by reading the directory. walkDirectories demands that each directory exists and
 * can stamp it on the way; hostPathOf also builds paths whose tail does not exist yet.
 */
#include "platform/posix/host_path_resolver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/posix/directory_names.h"
#include "platform/posix/status_from_errno.h"

namespace tessarv::platform {

std::string joinPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

bool isDirectory(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool firstFoldedName(const std::string& directory, const std::string& folded, std::string& name) {
  bool found = false;
  // A read that fails after the name was found has still found the first.
  (void)readEntryNames(directory, [&](const char* entry) {
    // `folded` must already be folded by the caller. The length is compared first, which spares
    // folding most names that cannot match.
    found = std::strlen(entry) == folded.size() && foldCase(entry) == folded;
    if (found) name = entry;
    return !found;
  });
  return found;
}

HostPathResolver::HostPathResolver(const DriveMap& drives, DirectoryIndexCache& indexes)
    : indexes_(indexes) {
  for (const auto& [letter, directory] : drives) {
    const char upper =
        (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    // Slots run from 0 for A to 25 for Z, so 'c' and 'C' both fill slot 2 and the later one wins.
    // An empty slot means the drive is not mapped.
    if (upper >= 'A' && upper <= 'Z' && !directory.empty()) drives_[upper - 'A'] = directory;
  }
}

HostStatus HostPathResolver::walkDirectories(const DosPath& path, std::string& directory,
                                             std::vector<StampedPath>* stamps) {
  ++walks_;
  if (path.drive != 0) {
    directory = drives_[path.drive - 'A'];
    if (directory.empty()) return path.fromRoot ? HostStatus::NoPath : HostStatus::NoDrive;
  } else {
    directory = path.fromRoot ? "/" : ".";
  }
  // The status of the directory reached so far, when taken: its name index
  // needs no status of its own.
  struct stat info;
  bool haveInfo = false;
  if (stamps != nullptr) {
    stamps->clear();
    if (::stat(directory.c_str(), &info) == 0) {
      stamps->push_back(StampedPath{directory, stampOf(info)});
      haveInfo = true;
    } else {
      // Without a stamp for the start the chain would be incomplete, so none are collected;
      // HeldDirectories::hold refuses the empty list.
      stamps = nullptr;
    }
  }
  // The last component is left to the caller unless the path ends at a directory: A\B\F.TXT walks
  // 2 components. A path not ending at a directory needs at least one component, or the
  // subtraction wraps.
  const std::size_t count = path.components.size() - (path.endsAtDirectory ? 0 : 1);
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    const HostStatus status =
        findEntry(directory, path.components[i], name, haveInfo ? &info : nullptr);
    // A missing component here is a directory on the way, so the path is missing rather than the
    // file.
    if (status == HostStatus::NotFound) return HostStatus::NoPath;
    if (status != HostStatus::Ok) return status;
    directory = joinPath(directory, name);
    // Refreshed for each directory reached, since the next findEntry call uses it to pick that
    // directory's index.
    if (::stat(directory.c_str(), &info) != 0) {
      const HostStatus failure = statusFromErrno(errno, HostRequest::Lookup);
      return failure == HostStatus::NotFound ? HostStatus::NoPath : failure;
    }
    if (!S_ISDIR(info.st_mode)) return HostStatus::NoPath;
    haveInfo = true;
    if (stamps != nullptr) stamps->push_back(StampedPath{directory, stampOf(info)});
  }
  // With no components the loop checked nothing, so the start directory is checked here.
  if (count == 0 && path.endsAtDirectory && !isDirectory(directory)) return HostStatus::NoPath;
  return HostStatus::Ok;
}

HostStatus HostPathResolver::hostPathOf(const DosPath& path, std::string& hostPath) {
  std::string directory = path.fromRoot && path.drive == 0 ? "/" : ".";
  if (path.drive != 0) {
    directory = drives_[path.drive - 'A'];
    if (directory.empty()) return HostStatus::NoDrive;
  }
  if (directory.front() != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return statusFromErrno(errno, HostRequest::Lookup);
    // "." is replaced by the working directory itself, which keeps a "/." out of the result.
    directory = directory == "." ? std::string(cwd) : joinPath(cwd, directory);
  }
  bool found = true;
  for (const std::string& component : path.components) {
    std::string name = component;
    // Once one component is missing, the rest are appended as spelled without asking the host: if
    // SUB exists as "sub" but NEW does not, SUB\NEW\X ends in sub/NEW/X.
    found = found && findEntry(directory, component, name) == HostStatus::Ok;
    directory = joinPath(directory, found ? name : component);
  }
  hostPath = directory;
  return HostStatus::Ok;
}

// The exact test needs no index, so it stays right even when an index is out
// of date.
HostStatus HostPathResolver::findEntry(const std::string& directory, const std::string& component,
                                       std::string& hostName, const struct stat* directoryStatus) {
  if (component == "." || component == "..") {
    hostName = component;
    return HostStatus::Ok;
  }
  struct stat info;
  // lstat looks at the entry itself, so a symbolic link whose target is missing still counts as an
  // existing name.
  if (::lstat(joinPath(directory, component).c_str(), &info) == 0) {
    hostName = component;
    return HostStatus::Ok;
  }
  const int error = errno;
  if (error != ENOENT) return statusFromErrno(error, HostRequest::Lookup);
  // A component without ASCII letters, such as "1990", is settled by the exact test alone.
  if (hasAsciiLetter(component)) {
    if (const DirectoryIndex* index = directoryStatus != nullptr
                                          ? indexes_.find(directory, *directoryStatus)
                                          : indexes_.find(directory)) {
      if (const char* found = index->find(component)) {
        hostName = found;
        return HostStatus::Ok;
      }
    } else if (firstFoldedName(directory, foldCase(component), hostName)) {
      return HostStatus::Ok;
    }
  }
  // Tells a missing entry in an existing directory from a directory that is itself gone.
  return isDirectory(directory) ? HostStatus::NotFound : HostStatus::NoPath;
}

}  // namespace tessarv::platform
