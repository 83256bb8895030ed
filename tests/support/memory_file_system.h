// An in-memory FileSystem for tests: files by exact path text, each with
// content and flags, and a log of every open, so tests can check what the
// code under test touched. It keeps the real contract: a list's earlier
// content goes only when output is written out, records are never torn, and
// a refused operation changes nothing.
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

  // The disk takes this many more bytes of written-out output, then is full.
  void setSpaceLeft(std::optional<std::size_t> bytes) { spaceLeft_ = bytes; }
  // Every open made, as "read PATH", "probe PATH" or "write PATH".
  const std::vector<std::string>& log() const { return log_; }

  platform::HostStatus openRead(std::string_view dosPath, platform::ShareMode share,
                                std::unique_ptr<platform::ReadableFile>& out) override;
  platform::HostStatus openWrite(std::string_view dosPath,
                                 std::unique_ptr<platform::WritableFile>& out) override;
  std::optional<platform::FoundFile> findFirst(std::string_view dosPath) override;
  // "/mem/" and the path text with "/" for "\"; a drive letter must have
  // been mapped.
  platform::HostStatus hostPathOf(std::string_view dosPath, std::string& hostPath) override;

  // Drive `letter` ('A' to 'Z') names a host directory.
  void mapDrive(char letter) { mappedDrives_.push_back(letter); }

 private:
  friend class MemoryWriter;
  std::map<std::string, Entry> entries_;
  std::vector<std::string> log_;
  std::optional<std::size_t> spaceLeft_;
  std::uint64_t nextInode_ = 1;
  std::vector<char> mappedDrives_;
};

}  // namespace tessarv::testing
