// An in-memory FileSystem for tests: files by exact path text, each with
// content and flags, and a log of every open, so tests can check what the
// code under test touched. It keeps the real contract and is no looser: a
// list goes to a hidden file of its own and takes its name only at commit,
// a list written in place (a directory that takes no new file) loses its
// earlier content at its first write, records are never torn, a refused
// operation changes nothing, and a list used out of order (a commit without
// a sync after the last append, anything after a commit or a discard, and
// removing leftovers without the run lock) throws std::logic_error.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tessarv::testing {

class MemoryFileSystem : public platform::FileSystem {
 public:
  struct Entry {
    std::string content;
    bool directory = false;
    bool readOnly = false;
    bool locked = false;     // held by another program
    std::int64_t size = -1;  // size reported by findFirst; -1 = content size
    std::uint16_t dosDate = 0;
    std::uint64_t inode = 0;
  };

  void addFile(const std::string& path, std::string content, std::uint16_t dosDate = 0);
  void addDirectory(const std::string& path);
  Entry& entry(const std::string& path) { return entries_.at(path); }
  bool exists(const std::string& path) const { return entries_.count(path) != 0; }
  const std::string& content(const std::string& path) const { return entries_.at(path).content; }
  // Every path held, temporary files included.
  std::vector<std::string> paths() const;

  // The disk takes this many more bytes of output, then is full.
  void setSpaceLeft(std::optional<std::size_t> bytes) { spaceLeft_ = bytes; }
  // False: the directory takes no new file, so lists are written in place
  // and the run lock cannot be made.
  void setDirectoryWritable(bool writable) { directoryWritable_ = writable; }
  // Another run holds the run lock.
  void setRunLockedElsewhere(bool locked) { runLockedElsewhere_ = locked; }
  bool runLockHeld() const { return runLockHeld_; }

  // Every open made, as "read PATH", "probe PATH" or "write PATH"; and
  // "leftovers PATH" for each removal of leftovers.
  const std::vector<std::string>& log() const { return log_; }

  // The hidden name a list's new content is written under until commit.
  static std::string temporaryPath(const std::string& path, std::uint64_t serial);

  platform::HostStatus openRead(std::string_view dosPath, platform::ShareMode share,
                                std::unique_ptr<platform::ReadableFile>& out) override;
  platform::HostStatus openWrite(std::string_view dosPath,
                                 std::unique_ptr<platform::WritableFile>& out) override;
  platform::HostStatus lockRun(std::unique_ptr<platform::RunLock>& out) override;
  void removeLeftovers(std::string_view dosPath) override;
  std::optional<platform::FoundFile> findFirst(std::string_view dosPath) override;
  // The file `dosDirectory` + `hostName`, by exact path text first, then the
  // first in path order directly in that directory whose name equals it
  // ignoring a-z case; names beginning with "." are hidden, as on the hosts.
  std::optional<platform::FoundFile> findHostName(std::string_view dosDirectory,
                                                  std::string_view hostName) override;
  // "/mem/" and the path text with "/" for "\"; a drive letter must have
  // been mapped.
  platform::HostStatus hostPathOf(std::string_view dosPath, std::string& hostPath) override;

  // Drive `letter` ('A' to 'Z') names a host directory.
  void mapDrive(char letter) { mappedDrives_.push_back(letter); }

 private:
  friend class MemoryWriter;
  friend class MemoryRunLock;
  std::map<std::string, Entry> entries_;
  std::vector<std::string> log_;
  std::optional<std::size_t> spaceLeft_;
  std::uint64_t nextInode_ = 1;
  std::uint64_t nextSerial_ = 1;
  bool directoryWritable_ = true;
  bool runLockedElsewhere_ = false;
  bool runLockHeld_ = false;
  std::vector<char> mappedDrives_;
};

}  // namespace tessarv::testing
