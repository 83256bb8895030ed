// A list file that tells its file system when it has changed the directory
// that holds it (the temporary renamed into place, or removed), so that the
// run's own changes never make that directory's name index untrusted (see
// OwnChanges in name_index_cache.h). Written once for both hosts.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_system.h"

namespace tessarv::platform {

class ChangeNotingFile final : public WritableFile {
 public:
  // `changed` is called after each change of the directory; it may outlive
  // the file system that made it (it then has nothing left to tell).
  ChangeNotingFile(std::unique_ptr<WritableFile> file, std::function<void()> changed)
      : file_(std::move(file)), changed_(std::move(changed)) {}
  ~ChangeNotingFile() override {
    const bool pending = !settled_ && !file_->writtenInPlace();
    file_.reset();  // discards the temporary unless it was put in place
    if (pending) changed_();
  }
  ChangeNotingFile(const ChangeNotingFile&) = delete;
  ChangeNotingFile& operator=(const ChangeNotingFile&) = delete;

  HostStatus append(std::string_view record) override { return file_->append(record); }
  HostStatus appendLine(std::initializer_list<std::string_view> parts) override {
    return file_->appendLine(parts);
  }
  HostStatus sync() override { return file_->sync(); }
  HostStatus commit() override {
    const HostStatus status = file_->commit();
    settled_ = status == HostStatus::Ok;
    if (settled_ && !file_->writtenInPlace()) changed_();
    return status;
  }
  HostStatus syncDirectory() override { return file_->syncDirectory(); }
  bool discard() override {
    const bool kept = file_->discard();
    settled_ = true;
    if (!file_->writtenInPlace()) changed_();
    return kept;
  }
  bool writtenInPlace() const override { return file_->writtenInPlace(); }
  FileId id() const override { return file_->id(); }
  std::string notCarriedOver() const override { return file_->notCarriedOver(); }

 private:
  std::unique_ptr<WritableFile> file_;
  std::function<void()> changed_;
  bool settled_ = false;  // in place under its name, or discarded: nothing more to change
};

}  // namespace tessarv::platform
