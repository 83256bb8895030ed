#include "support/memory_file_system.h"

#include <algorithm>
#include <cstring>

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

// Writes through at once, as a writer whose buffer is always written out.
class MemoryWriter : public platform::WritableFile {
 public:
  MemoryWriter(MemoryFileSystem& fs, std::string path, platform::FileId id)
      : fs_(fs), path_(std::move(path)), id_(id) {}
  HostStatus append(std::string_view record) override {
    if (failed_ != HostStatus::Ok) return failed_;
    auto& entry = fs_.entries_.at(path_);
    if (!replaced_) {
      entry.content.clear();
      replaced_ = true;
    }
    if (fs_.spaceLeft_) {
      if (*fs_.spaceLeft_ < record.size()) {
        failed_ = HostStatus::NoSpace;
        return failed_;
      }
      *fs_.spaceLeft_ -= record.size();
    }
    entry.content.append(record);
    return HostStatus::Ok;
  }
  HostStatus flush() override { return failed_; }
  HostStatus close() override { return failed_; }
  platform::FileId id() const override { return id_; }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  platform::FileId id_;
  bool replaced_ = false;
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
  out = std::make_unique<MemoryReader>(it->second.content, platform::FileId{1, it->second.inode});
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
  } else {
    addFile(path, "");
    it = entries_.find(path);
  }
  out = std::make_unique<MemoryWriter>(*this, path, platform::FileId{1, it->second.inode});
  return HostStatus::Ok;
}

std::optional<platform::FoundFile> MemoryFileSystem::findFirst(std::string_view dosPath) {
  auto it = entries_.find(std::string(dosPath));
  if (it == entries_.end() || it->second.directory) return std::nullopt;
  std::int64_t size =
      it->second.size >= 0 ? it->second.size : static_cast<std::int64_t>(it->second.content.size());
  return platform::FoundFile{size, it->second.dosDate};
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
