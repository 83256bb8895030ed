// An in-memory FileSystem for tests: a tree of directories and files, each
// file with content and flags, and a log of every open, so tests can check
// what the code under test touched. It keeps the real contract and is no
// looser (the contract suite runs against it as against the hosts): DOS path
// texts are parsed by the same rules, names are found ignoring case and
// keep the case they were made in, a directory on the way must exist, a list
// goes to a hidden temporary file beside it and takes its name only at
// commit, a list written in place (a directory that takes no new file) loses
// its earlier content at its first write, records are never torn, a refused
// operation changes nothing, and a list used out of order (a commit without a
// sync after the last append, anything after a commit or a discard, and
// removing leftovers without the run lock) throws std::logic_error.
//
// The run's current directory is the root of drive C, which is always
// mapped; mapDrive maps more. The test side (addFile, entry, exists, ...)
// names things by the same texts, relative to C:\, ignoring case, but takes
// any name (hidden temporary names too) and makes the directories on the way.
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
    std::string name;    // the last component, in the case it was made in
    std::string madeAs;  // the whole path text it was made by
  };

  MemoryFileSystem();

  // Makes a file (and the directories on the way), or replaces its content.
  void addFile(const std::string& path, std::string content, std::uint16_t dosDate = 0);
  void addDirectory(const std::string& path);
  Entry& entry(const std::string& path) { return entries_.at(keyOf(path)); }
  bool exists(const std::string& path) const { return entries_.count(keyOf(path)) != 0; }
  const std::string& content(const std::string& path) const {
    return entries_.at(keyOf(path)).content;
  }
  void remove(const std::string& path);
  // The path as stored: every component in the case it was made in; empty
  // when nothing is there.
  std::string storedPath(const std::string& path) const;
  // The names in a directory, as stored, sorted.
  std::vector<std::string> namesIn(const std::string& directory) const;
  // Every file held, temporary files included, by the path text it was made
  // by (a list that took a free name: the text it was opened by), sorted.
  std::vector<std::string> paths() const;

  // The disk takes this many more bytes of output, then is full.
  void setSpaceLeft(std::optional<std::size_t> bytes) { spaceLeft_ = bytes; }
  // False: the directory takes no new file, so lists are written in place
  // and the run lock cannot be made.
  void setDirectoryWritable(bool writable) { directoryWritable_ = writable; }
  // True: an open's sharing is fixed for its life, as on Windows, so a
  // probe's open cannot be kept for reading (ReadableFile::sharingChangeable).
  void setSharingFixed(bool fixed) { sharingFixed_ = fixed; }
  // Another run holds the run lock.
  void setRunLockedElsewhere(bool locked) { runLockedElsewhere_ = locked; }
  bool runLockHeld() const { return runLockHeld_; }

  // Every open made, as "read PATH", "probe PATH" or "write PATH"; and
  // "leftovers PATH" for each removal of leftovers; "scratch" for each
  // scratch file made.
  const std::vector<std::string>& log() const { return log_; }
  // Every readAhead hint taken, as its path text.
  const std::vector<std::string>& readAheads() const { return readAheads_; }

  // The hidden name a list's new content is written under until commit, by
  // the hosts' naming rule, with `serial` for the random letters.
  static std::string temporaryPath(const std::string& path, std::uint64_t serial);

  platform::HostStatus openRead(std::string_view dosPath, platform::ShareMode share,
                                std::unique_ptr<platform::ReadableFile>& out) override;
  platform::HostStatus openWrite(std::string_view dosPath,
                                 std::unique_ptr<platform::WritableFile>& out) override;
  platform::HostStatus lockRun(std::unique_ptr<platform::RunLock>& out) override;
  void removeLeftovers(std::string_view dosPath) override;
  std::optional<platform::FoundFile> findFirst(std::string_view dosPath) override;
  void readAhead(std::string_view dosPath) override { readAheads_.emplace_back(dosPath); }
  // The file `hostName` in the directory `dosDirectory` (walked to by the
  // DOS rules), its name compared ignoring a-z case, as the double keeps one
  // spelling a name; names beginning with "." are hidden, as on the hosts.
  std::optional<platform::FoundFile> findHostName(std::string_view dosDirectory,
                                                  std::string_view hostName) override;
  // kHostRoot, the drive's letter in lower case, and the stored names of
  // what exists, the rest as written, joined by "/".
  platform::HostStatus hostPathOf(std::string_view dosPath, std::string& hostPath) override;
  // Held in memory; its bytes count against the space left, and a write the
  // disk cannot take whole leaves the part that fitted, as a host may.
  platform::HostStatus openScratch(std::unique_ptr<platform::ScratchFile>& out) override;

  // Drive `letter` ('A' to 'Z') names a host directory of its own.
  void mapDrive(char letter);

  static constexpr const char* kHostRoot = "/mem/drive-";

 private:
  friend class MemoryWriter;
  friend class MemoryRunLock;
  friend class MemoryScratch;

  // Where a program's path text leads: the key of what it names and of the
  // directory that holds it, the last component as written, and whether
  // the text names a directory.
  struct Place {
    std::string key;
    std::string parent;
    std::string name;
    bool directory = false;
  };
  platform::HostStatus place(std::string_view dosPath, bool wildcards, Place& out) const;
  // The key of a test-side path text: any names, relative to C:\.
  static std::string keyOf(const std::string& path);
  const Entry* find(const std::string& key) const;
  void make(const std::string& path, bool directory);

  std::map<std::string, Entry> entries_;  // by key: "C:" and the folded components, "\"-joined
  std::vector<std::string> log_;
  std::vector<std::string> readAheads_;
  std::optional<std::size_t> spaceLeft_;
  std::uint64_t nextInode_ = 1;
  std::uint64_t nextSerial_ = 1;
  bool directoryWritable_ = true;
  bool runLockedElsewhere_ = false;
  bool runLockHeld_ = false;
  bool sharingFixed_ = false;
};

}  // namespace tessarv::testing
