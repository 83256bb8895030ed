// PosixFileSystem::findHostName: a host name looked up in a directory's name
// index, through the directories that findFirst holds or, for one that cannot
// be held, a snapshot of its names, so that the words of every FILES.BBS line
// can be tried without a call to the host for each.
#include <fcntl.h>

#include "platform/posix/file_facts.h"
#include "platform/posix/posix_file_system.h"

namespace tessarv::platform {

std::optional<FoundFile> PosixFileSystem::findHostName(std::string_view dosDirectory,
                                                       std::string_view hostName) {
  if (!isPlainHostName(hostName)) return std::nullopt;
  DosPath& path = hostNamePath_;
  std::string& key = hostNameKey_;
  // The words of an area's lines come with its directory each time: its
  // parse and key serve again.
  if (hostNameDirectoryText_.empty() || dosDirectory != hostNameDirectoryText_) {
    hostNameDirectoryText_.clear();
    if (parseDosPath(dosDirectory, Wildcards::Refused, path) != HostStatus::Ok) {
      return std::nullopt;
    }
    path.endsAtDirectory = true;  // "C:\FILES" names the directory too
    HeldDirectories::makeKey(path, key);
    hostNameDirectoryText_.assign(dosDirectory);
  }
  const std::string name(hostName);

  // Unlike findFirst, a held directory's index is the answer also when it
  // lacks the name: it is checked in full at every pass's start and at least
  // once a second, and a word that names nothing is the common case.
  bool checkedNow = false;
  std::optional<FoundFile> found;
  if (HeldDirectory* held = held_.find(key, checkedNow);
      held != nullptr && held_.findIn(*held, name, found)) {
    return found;
  }
  // A directory that cannot be held (it, or one above it, changed too
  // recently) answers from its names as read within the last second.
  const double now = hostNameClock_.monotonicSeconds();
  const DirectoryIndex* names = hostNames_.find(key, now);
  if (names == nullptr) {
    hostNames_.clear();
    std::string directory;
    std::vector<StampedPath> stamps;
    if (paths_.walkDirectories(path, directory, &stamps) != HostStatus::Ok) return std::nullopt;
    if (HeldDirectory* held = held_.hold(key, directory, stamps);
        held != nullptr && held_.findIn(*held, name, found)) {
      return found;
    }
    const DirectoryIndex* index = indexes_.find(directory);
    if (index == nullptr) {
      // Too large to index: the directory itself is asked.
      std::string entry;
      if (paths_.findEntry(directory, name, entry) != HostStatus::Ok) return std::nullopt;
      return factsOf(AT_FDCWD, directory, entry.c_str());
    }
    names = &hostNames_.keep(key, *index, now);
    hostNamesDirectory_ = std::move(directory);
  }
  const char* entry = exactOrFolded(*names, name);
  if (entry == nullptr) return std::nullopt;
  return factsOf(AT_FDCWD, hostNamesDirectory_, entry);
}

}  // namespace tessarv::platform
