/*
 * Passes file operations on to an underlying file system and makes chosen ones fail. Opens return
 * wrappers that report each counted operation to countFails before touching the underlying file;
 * it logs the operation, decides whether it fails and may raise a signal or throw. A failure is
 * picked by its place in the count or by aiming at one operation on one path. The wrappers keep a
 * reference to the file system, so it must outlive them.
 */
#include "support/fault_injecting_file_system.h"

#include <csignal>
#include <new>

namespace tessarv::testing {

using platform::HostStatus;

namespace {

class FaultyReader : public platform::ReadableFile {
 public:
  FaultyReader(FaultInjectingFileSystem& fs, std::string path,
               std::unique_ptr<platform::ReadableFile> real)
      : fs_(fs), path_(std::move(path)), real_(std::move(real)) {}

  HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override {
    // An injected failure leaves the underlying file unread and reports no bytes. The reason is
    // stored here because that file knows nothing of the failure.
    if (fs_.countFails(FileOperation::Read, path_)) {
      got = 0;
      failed_ = true;
      reason_ = fs_.reasonFor(path_);
      return fs_.failureStatus();
    }
    return real_->read(buffer, capacity, got);
  }
  platform::FileId id() const override { return real_->id(); }
  platform::HostReason lastReason() const override {
    return failed_ ? reason_ : real_->lastReason();
  }
  HostStatus rewind() override { return real_->rewind(); }
  bool sharingChangeable() const override { return real_->sharingChangeable(); }
  // Where the host keeps the probe's open for reading, this is its open for
  // reading, and counts as one.
  HostStatus shareForReading() override {
    if (fs_.countFails(FileOperation::OpenRead, path_)) {
      failed_ = true;
      reason_ = fs_.reasonFor(path_);
      return fs_.failureStatus();
    }
    // From here lastReason gives the underlying file's reason again, even after an injected
    // failure.
    failed_ = false;
    return real_->shareForReading();
  }

 private:
  FaultInjectingFileSystem& fs_;
  std::string path_;
  std::unique_ptr<platform::ReadableFile> real_;
  bool failed_ = false;
  platform::HostReason reason_;
};

class FaultyWriter : public platform::WritableFile {
 public:
  FaultyWriter(FaultInjectingFileSystem& fs, std::string path,
               std::unique_ptr<platform::WritableFile> real)
      : fs_(fs), path_(std::move(path)), real_(std::move(real)) {}

  HostStatus append(std::string_view record) override {
    // Counted before the stored failure is looked at, so appends after a failure still take their
    // place in the log.
    if (fs_.countFails(FileOperation::Append, path_, record)) return stick();
    if (failure_ != HostStatus::Ok) return failure_;
    return real_->append(record);
  }
  HostStatus sync() override {
    if (fs_.countFails(FileOperation::Sync, path_)) return stick();
    if (failure_ != HostStatus::Ok) return failure_;
    return real_->sync();
  }
  HostStatus commit() override {
    // Unlike in append and sync, an injected failure is not remembered, so a second call can reach
    // the underlying file.
    if (fs_.countFails(FileOperation::Commit, path_)) return fs_.failureStatus();
    return real_->commit();
  }
  HostStatus syncDirectory() override {
    if (fs_.countFails(FileOperation::SyncDirectory, path_)) return fs_.failureStatus();
    return real_->syncDirectory();
  }
  bool discard() override { return real_->discard(); }
  bool writtenInPlace() const override { return real_->writtenInPlace(); }
  platform::FileId id() const override { return real_->id(); }

 private:
  HostStatus stick() {
    failure_ = fs_.failureStatus();
    return failure_;
  }

  FaultInjectingFileSystem& fs_;
  std::string path_;
  std::unique_ptr<platform::WritableFile> real_;
  HostStatus failure_ = HostStatus::Ok;
};

}  // namespace

bool isOpen(FileOperation operation) {
  return operation == FileOperation::OpenRead || operation == FileOperation::OpenProbe ||
         operation == FileOperation::OpenWrite;
}

bool FaultInjectingFileSystem::countFails(FileOperation operation, std::string_view path,
                                          std::string_view record) {
  // Logged before anything is decided, so the record is there even when this call throws or raises
  // a signal.
  log_.push_back(OperationRecord{operation, std::string(path), std::string(record), false});
  log_.back().failed = operationCount() == failAt_ || operationCount() == outOfMemoryAt_;
  aimedFailed_ = false;
  if (aimed_ && operation == aimedAt_ && path == aimedPath_) {
    // An aimed fault strikes once. Its status goes into failWith_, which the opens return to their
    // caller.
    aimed_ = false;
    aimedFailed_ = true;
    failWith_ = aimedWith_;
    log_.back().failed = true;
  }
  // The signal arrives before the operation is carried out. If a handler returns, the call goes on
  // as decided above.
  if (operationCount() == interruptAt_) std::raise(interruptSignal_);
  if (operationCount() == outOfMemoryAt_) throw std::bad_alloc();
  return log_.back().failed;
}

HostStatus FaultInjectingFileSystem::openRead(std::string_view dosPath, platform::ShareMode share,
                                              std::unique_ptr<platform::ReadableFile>& out) {
  // An exclusive open is logged as a probe; a later shareForReading on the same file is logged as
  // OpenRead.
  const auto operation =
      share == platform::ShareMode::Exclusive ? FileOperation::OpenProbe : FileOperation::OpenRead;
  if (countFails(operation, dosPath)) {
    reason_ = reasonFor(dosPath);
    return failWith_;
  }
  std::unique_ptr<platform::ReadableFile> real;
  const HostStatus status = real_.openRead(dosPath, share, real);
  reason_ = real_.lastReason();
  if (status == HostStatus::Ok) {
    out = std::make_unique<FaultyReader>(*this, std::string(dosPath), std::move(real));
  }
  return status;
}

HostStatus FaultInjectingFileSystem::lockRun(std::unique_ptr<platform::RunLock>& out) {
  if (countFails(FileOperation::LockRun, {})) return failWith_;
  // The lock is handed out unwrapped, so what happens to it later is not counted.
  return real_.lockRun(out);
}

HostStatus FaultInjectingFileSystem::openWrite(std::string_view dosPath,
                                               std::unique_ptr<platform::WritableFile>& out) {
  if (countFails(FileOperation::OpenWrite, dosPath)) {
    reason_ = reasonFor(dosPath);
    return failWith_;
  }
  std::unique_ptr<platform::WritableFile> real;
  const HostStatus status = real_.openWrite(dosPath, real);
  reason_ = real_.lastReason();
  if (status == HostStatus::Ok) {
    out = std::make_unique<FaultyWriter>(*this, std::string(dosPath), std::move(real));
  }
  return status;
}

std::optional<platform::FoundFile> FaultInjectingFileSystem::findFirst(std::string_view dosPath) {
  // Lookups do not go through countFails and are not logged here, so an aimed fault is the way to
  // make one fail.
  if (aimed_ && aimedAt_ == FileOperation::Lookup && dosPath == aimedPath_) {
    aimed_ = false;
    aimedFailed_ = true;
    switch (aimedWith_) {
      case HostStatus::IoError:
      case HostStatus::NoMemory:
      case HostStatus::NoHandles:
      case HostStatus::Other:
        searchStatus_ = aimedWith_;
        reason_ = reasonFor(dosPath);
        break;
      // Another status becomes a plain miss: no file and an Ok search. The four above also yield
      // no file but carry an error.
      default:
        searchStatus_ = HostStatus::Ok;
        break;
    }
    return std::nullopt;
  }
  std::optional<platform::FoundFile> found = real_.findFirst(dosPath);
  searchStatus_ = real_.lastSearchStatus();
  // A plain miss leaves the reason of an earlier failure in place.
  if (!found && searchStatus_ != HostStatus::Ok) reason_ = real_.lastReason();
  return found;
}

}  // namespace tessarv::testing
