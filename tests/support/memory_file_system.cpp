#include "support/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/dos_path.h"

namespace tessarv::testing {

using platform::HostStatus;

namespace {

bool hasWildcard(std::string_view path) {
  return path.find_first_of("*?") != std::string_view::npos;
}

class MemoryReader : public platform::ReadableFile {
 public:
  MemoryReader(std::string data, platform::FileId id) : data_(std::move(data)), id_(id) {}
  HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override {
    got = std::min(capacity, data_.size() - at_);
    std::memcpy(buffer, data_.data() + at_, got);
    at_ += got;
    return HostStatus::Ok;
  }
  platform::FileId id() const override { return id_; }

 private:
  std::string data_;
  std::size_t at_ = 0;
  platform::FileId id_;
};

}  // namespace

class MemoryRunLock : public platform::RunLock {
 public:
  explicit MemoryRunLock(MemoryFileSystem& fs) : fs_(fs) { fs_.runLockHeld_ = true; }
  ~MemoryRunLock() override { fs_.runLockHeld_ = false; }

 private:
  MemoryFileSystem& fs_;
};

// Writes through at once, as a writer whose buffer is always written out:
// to its temporary file, or, in place, over the earlier list.
class MemoryWriter : public platform::WritableFile {
 public:
  MemoryWriter(MemoryFileSystem& fs, std::string path, std::string target, platform::FileId id)
      : fs_(fs), path_(std::move(path)), target_(std::move(target)), id_(id) {}
  ~MemoryWriter() override {
    if (state_ == State::Open) discard();
  }

  HostStatus append(std::string_view record) override {
    expectOpen("append");
    synced_ = false;
    if (failed_ != HostStatus::Ok) return failed_;
    // A record the disk cannot take is refused before anything is cut.
    if (fs_.spaceLeft_) {
      if (*fs_.spaceLeft_ < record.size()) {
        failed_ = HostStatus::NoSpace;
        return failed_;
      }
      *fs_.spaceLeft_ -= record.size();
    }
    auto& entry = fs_.entries_.at(target_);
    if (!cut_) {
      entry.content.clear();
      cut_ = true;
    }
    entry.content.append(record);
    return HostStatus::Ok;
  }
  HostStatus sync() override {
    expectOpen("sync");
    synced_ = failed_ == HostStatus::Ok;
    return failed_;
  }
  HostStatus commit() override {
    expectOpen("commit");
    if (!synced_)
      throw std::logic_error("commit of " + path_ + " without a sync after its last write");
    state_ = State::Committed;
    if (inPlace()) return HostStatus::Ok;
    auto node = fs_.entries_.extract(target_);
    node.key() = path_;
    fs_.entries_.erase(path_);
    fs_.entries_.insert(std::move(node));
    return HostStatus::Ok;
  }
  HostStatus syncDirectory() override {
    if (state_ != State::Committed) {
      throw std::logic_error("directory of " + path_ + " synced before its commit");
    }
    return HostStatus::Ok;
  }
  bool discard() override {
    expectOpen("discard");
    state_ = State::Discarded;
    if (inPlace()) return !cut_;
    fs_.entries_.erase(target_);
    return true;
  }
  bool writtenInPlace() const override { return inPlace(); }
  platform::FileId id() const override { return id_; }

 private:
  enum class State { Open, Committed, Discarded };
  bool inPlace() const { return target_ == path_; }
  void expectOpen(const char* what) const {
    if (state_ != State::Open)
      throw std::logic_error(std::string(what) + " of " + path_ + " after its end");
  }

  MemoryFileSystem& fs_;
  std::string path_;    // the list's name
  std::string target_;  // where the writes go: a temporary file, or the name itself
  platform::FileId id_;
  State state_ = State::Open;
  bool synced_ = false;
  bool cut_ = false;  // the target's earlier content is gone
  HostStatus failed_ = HostStatus::Ok;
};

void MemoryFileSystem::addFile(const std::string& path, std::string content,
                               std::uint16_t dosDate) {
  Entry e;
  e.content = std::move(content);
  e.dosDate = dosDate;
  e.inode = nextInode_++;
  entries_[path] = std::move(e);
}

void MemoryFileSystem::addDirectory(const std::string& path) {
  Entry e;
  e.directory = true;
  e.inode = nextInode_++;
  entries_[path] = std::move(e);
}

std::vector<std::string> MemoryFileSystem::paths() const {
  std::vector<std::string> out;
  for (const auto& [path, entry] : entries_) out.push_back(path);
  return out;
}

std::string MemoryFileSystem::temporaryPath(const std::string& path, std::uint64_t serial) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name) + "." + path.substr(name) + ".tmp" + std::to_string(serial);
}

HostStatus MemoryFileSystem::openRead(std::string_view dosPath, platform::ShareMode share,
                                      std::unique_ptr<platform::ReadableFile>& out) {
  log_.push_back(std::string(share == platform::ShareMode::Exclusive ? "probe " : "read ") +
                 std::string(dosPath));
  if (dosPath.empty()) return HostStatus::EmptyName;
  if (hasWildcard(dosPath)) return HostStatus::BadName;
  auto it = entries_.find(std::string(dosPath));
  if (it == entries_.end()) return HostStatus::NotFound;
  if (it->second.directory) return HostStatus::IsDirectory;
  if (it->second.locked) return HostStatus::Locked;
  out =
      std::make_unique<MemoryReader>(it->second.content, platform::FileId{1, it->second.inode, {}});
  return HostStatus::Ok;
}

HostStatus MemoryFileSystem::openWrite(std::string_view dosPath,
                                       std::unique_ptr<platform::WritableFile>& out) {
  log_.push_back("write " + std::string(dosPath));
  if (dosPath.empty()) return HostStatus::EmptyName;
  if (hasWildcard(dosPath)) return HostStatus::BadName;
  std::string path(dosPath);
  auto it = entries_.find(path);
  if (it != entries_.end()) {
    if (it->second.directory) return HostStatus::IsDirectory;
    if (it->second.readOnly) return HostStatus::ReadOnly;
    if (it->second.locked) return HostStatus::Locked;
  }
  const bool earlier = it != entries_.end();
  if (!directoryWritable_) {
    if (!earlier) return HostStatus::ReadOnly;
    out = std::make_unique<MemoryWriter>(*this, path, path,
                                         platform::FileId{1, it->second.inode, {}});
    return HostStatus::Ok;
  }
  const std::string temporary = temporaryPath(path, nextSerial_++);
  addFile(temporary, "");
  const platform::FileId id =
      earlier ? platform::FileId{1, it->second.inode, {}} : platform::FileId{1, 0, path};
  out = std::make_unique<MemoryWriter>(*this, path, temporary, id);
  return HostStatus::Ok;
}

HostStatus MemoryFileSystem::lockRun(std::unique_ptr<platform::RunLock>& out) {
  if (runLockedElsewhere_ || runLockHeld_) return HostStatus::Locked;
  if (!directoryWritable_) return HostStatus::ReadOnly;
  out = std::make_unique<MemoryRunLock>(*this);
  return HostStatus::Ok;
}

void MemoryFileSystem::removeLeftovers(std::string_view dosPath) {
  if (!runLockHeld_) throw std::logic_error("leftovers removed without the run lock");
  log_.push_back("leftovers " + std::string(dosPath));
  const std::string prefix = temporaryPath(std::string(dosPath), 0);
  const std::string stem = prefix.substr(0, prefix.size() - 1);
  std::erase_if(entries_, [&](const auto& item) { return item.first.starts_with(stem); });
}

std::optional<platform::FoundFile> MemoryFileSystem::findFirst(std::string_view dosPath) {
  auto it = entries_.find(std::string(dosPath));
  if (it == entries_.end() || it->second.directory) return std::nullopt;
  std::int64_t size =
      it->second.size >= 0 ? it->second.size : static_cast<std::int64_t>(it->second.content.size());
  return platform::FoundFile{size, it->second.dosDate};
}

std::optional<platform::FoundFile> MemoryFileSystem::findHostName(std::string_view dosDirectory,
                                                                  std::string_view hostName) {
  if (!platform::isPlainHostName(hostName) || hostName.front() == '.') return std::nullopt;
  std::string directory(dosDirectory);
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  std::string path = directory + std::string(hostName);
  if (entries_.count(path) == 0) {
    const std::string folded = platform::foldCase(hostName);
    for (const auto& [held, entry] : entries_) {
      if (held.size() == path.size() && held.compare(0, directory.size(), directory) == 0 &&
          platform::foldCase(std::string_view(held).substr(directory.size())) == folded) {
        path = held;
        break;
      }
    }
  }
  return findFirst(path);
}

HostStatus MemoryFileSystem::hostPathOf(std::string_view dosPath, std::string& hostPath) {
  if (dosPath.empty()) return HostStatus::EmptyName;
  if (hasWildcard(dosPath)) return HostStatus::BadName;
  if (dosPath.size() >= 2 && dosPath[1] == ':' &&
      std::find(mappedDrives_.begin(), mappedDrives_.end(), dosPath[0]) == mappedDrives_.end()) {
    return HostStatus::NoDrive;
  }
  hostPath = "/mem/" + std::string(dosPath);
  std::replace(hostPath.begin(), hostPath.end(), '\\', '/');
  return HostStatus::Ok;
}

}  // namespace tessarv::testing
