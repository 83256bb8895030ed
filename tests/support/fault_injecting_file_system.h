// A FileSystem that passes every request to a real one and makes one chosen
// operation of the run fail, for sweeping a fault over every step of a run.
//
// Counted operations, in the order the run makes them: taking the run lock,
// every open (read, probe, write; a probe's open kept for reading counts as
// an open for reading where it changes its sharing), every read of an open
// file, and every
// append, sync, commit and directory sync of a list. The end-of-file test of
// the channel layer works on data the channel has already read, so it is
// reached through the host read below it. Directory searches, the removal of
// leftovers and the discarding of a list are not counted: they have no
// failure.
//
// A failed operation never reaches the real file system: a refused open
// leaves no file created and no lock taken, a failed read reads nothing, a
// failed append passes none of its record, a failed sync or commit leaves the
// real list as it was (so discarding it afterwards gives the earlier list
// back). As with a real disk, a list's failure sticks: every later append and
// sync of that list answers it again. An operation that runs out of memory
// does not reach the real file system either.
//
// A failure can also be aimed at the first operation of one kind on one
// path (failFirst), directory searches included: a search made to fail
// finds nothing, and says so in lastSearchStatus() as the host would, only
// for the answers that keep a host from searching (an I/O error, no memory,
// no descriptor, anything else); any other answer is a file not there.
// An aimed failure gives the host's reason "injected fault" for its path;
// the failures by index give none.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tessarv::testing {

enum class FileOperation {
  LockRun,
  OpenRead,
  OpenProbe,
  OpenWrite,
  Read,
  Append,
  Sync,
  Commit,
  SyncDirectory,
  Lookup,  // a directory search: never counted, only aimed at with failFirst
};

bool isOpen(FileOperation operation);

struct OperationRecord {
  FileOperation operation;
  std::string path;    // the DOS path text the file was opened by
  std::string record;  // for appends: the record handed over
  bool failed = false;
};

class FaultInjectingFileSystem : public platform::FileSystem {
 public:
  explicit FaultInjectingFileSystem(platform::FileSystem& real) : real_(real) {}

  // Operation `index` (counting from 1) fails with `status`; 0 for none.
  void failOperation(int index, platform::HostStatus status) {
    failAt_ = index;
    failWith_ = status;
  }

  // The first `operation` on the DOS path `path` fails with `status`.
  void failFirst(FileOperation operation, std::string path, platform::HostStatus status) {
    aimedAt_ = operation;
    aimedPath_ = std::move(path);
    aimedWith_ = status;
    aimed_ = true;
  }

  // Operation `index` (counting from 1) is carried out after `signal` has
  // been raised in this process; 0 for none.
  void interruptAt(int index, int signal) {
    interruptAt_ = index;
    interruptSignal_ = signal;
  }

  // Operation `index` (counting from 1) throws std::bad_alloc instead of
  // being carried out, as when memory runs out under it; 0 for none.
  void runOutOfMemoryAt(int index) { outOfMemoryAt_ = index; }

  // Every counted operation so far, the failed one included.
  const std::vector<OperationRecord>& operations() const { return log_; }
  int operationCount() const { return static_cast<int>(log_.size()); }

  platform::HostStatus openRead(std::string_view dosPath, platform::ShareMode share,
                                std::unique_ptr<platform::ReadableFile>& out) override;
  platform::HostStatus openWrite(std::string_view dosPath,
                                 std::unique_ptr<platform::WritableFile>& out) override;
  platform::HostStatus lockRun(std::unique_ptr<platform::RunLock>& out) override;
  void removeLeftovers(std::string_view dosPath) override { real_.removeLeftovers(dosPath); }
  std::optional<platform::FoundFile> findFirst(std::string_view dosPath) override;
  // Not counted: a hint, answered by nothing.
  void readAhead(std::string_view dosPath) override { real_.readAhead(dosPath); }
  platform::HostStatus lastSearchStatus() const override { return searchStatus_; }
  platform::HostReason lastReason() const override { return reason_; }
  std::optional<platform::FoundFile> findHostName(std::string_view dosDirectory,
                                                  std::string_view hostName) override {
    return real_.findHostName(dosDirectory, hostName);
  }
  // Not counted: the run does without a scratch file it cannot have.
  platform::HostStatus openScratch(std::unique_ptr<platform::ScratchFile>& out) override {
    return real_.openScratch(out);
  }
  // Not counted: it touches no file.
  platform::HostStatus hostPathOf(std::string_view dosPath, std::string& hostPath) override {
    return real_.hostPathOf(dosPath, hostPath);
  }

  // Counts one operation; true when it is the one to fail. Throws
  // std::bad_alloc when it is the one to run out of memory.
  bool countFails(FileOperation operation, std::string_view path, std::string_view record = {});
  platform::HostStatus failureStatus() const { return failWith_; }
  // The reason the latest failure made here gives.
  platform::HostReason reasonFor(std::string_view path) const {
    if (!aimedFailed_) return {};
    return {"injected fault", std::string(path)};
  }

 private:
  platform::FileSystem& real_;
  int failAt_ = 0;
  int interruptAt_ = 0;
  int interruptSignal_ = 0;
  int outOfMemoryAt_ = 0;
  platform::HostStatus failWith_ = platform::HostStatus::Ok;
  bool aimed_ = false;
  bool aimedFailed_ = false;  // the latest failure was the aimed one
  FileOperation aimedAt_ = FileOperation::LockRun;
  std::string aimedPath_;
  platform::HostStatus aimedWith_ = platform::HostStatus::Ok;
  platform::HostStatus searchStatus_ = platform::HostStatus::Ok;
  platform::HostReason reason_;
  std::vector<OperationRecord> log_;
};

}  // namespace tessarv::testing
