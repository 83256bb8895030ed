#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/windows/dos_date_word.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_error.h"

namespace tessarv::platform {

namespace {

// Output is written out in pieces of about this size.
constexpr std::size_t kWriteBufferSize = 64 * 1024;

// Attributes that keep a file from ever being found, as on DOS.
constexpr DWORD kNeverFound = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

std::uint64_t ticksOf(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool isFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Closes the handle unless it is handed on.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE handle_;
};

// Why an open of `path` failed. Windows refuses a folder opened as a file
// with "access denied", which the file layer must see as a folder.
HostStatus openFailure(const std::wstring& path, DWORD error, WindowsRequest request) {
  if (error == ERROR_ACCESS_DENIED && isFolder(path)) return HostStatus::IsDirectory;
  return statusFromWindowsError(error, request);
}

// The identity of an open ordinary file, or IsDirectory for anything else
// (a device, a pipe, a folder).
HostStatus identify(HANDLE file, FileId& id) {
  if (GetFileType(file) != FILE_TYPE_DISK) return HostStatus::IsDirectory;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) {
    return statusFromWindowsError(GetLastError(), WindowsRequest::Lookup);
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return HostStatus::IsDirectory;
  id = FileId{info.dwVolumeSerialNumber,
              (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return HostStatus::Ok;
}

class WindowsReadableFile final : public ReadableFile {
 public:
  WindowsReadableFile(HANDLE file, FileId id) : file_(file), id_(id) {}
  ~WindowsReadableFile() override { CloseHandle(file_); }
  WindowsReadableFile(const WindowsReadableFile&) = delete;
  WindowsReadableFile& operator=(const WindowsReadableFile&) = delete;

  // Unbuffered: the channel layer above buffers.
  HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override {
    got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
    DWORD done = 0;
    if (!ReadFile(file_, buffer, wanted, &done, nullptr)) {
      return statusFromWindowsError(GetLastError(), WindowsRequest::Transfer);
    }
    got = done;
    return HostStatus::Ok;
  }

  FileId id() const override { return id_; }

 private:
  HANDLE file_;
  FileId id_;
};

class WindowsWritableFile final : public WritableFile {
 public:
  WindowsWritableFile(HANDLE file, FileId id) : file_(file), id_(id) {
    buffer_.reserve(kWriteBufferSize);
  }
  ~WindowsWritableFile() override {
    if (file_ != INVALID_HANDLE_VALUE) close();
  }
  WindowsWritableFile(const WindowsWritableFile&) = delete;
  WindowsWritableFile& operator=(const WindowsWritableFile&) = delete;

  HostStatus append(std::string_view record) override {
    if (file_ == INVALID_HANDLE_VALUE || failure_ != HostStatus::Ok) return refusal();
    if (!buffer_.empty() && buffer_.size() + record.size() > kWriteBufferSize) {
      if (const HostStatus status = writeOut(); status != HostStatus::Ok) return status;
    }
    buffer_.append(record);
    recordEnds_.push_back(buffer_.size());
    if (buffer_.size() >= kWriteBufferSize) return writeOut();
    return HostStatus::Ok;
  }

  HostStatus flush() override {
    if (file_ == INVALID_HANDLE_VALUE || failure_ != HostStatus::Ok) return refusal();
    return writeOut();
  }

  HostStatus close() override {
    if (file_ == INVALID_HANDLE_VALUE) return failure_;
    const HostStatus status = failure_ == HostStatus::Ok ? writeOut() : failure_;
    CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    return status;
  }

  FileId id() const override { return id_; }

 private:
  HostStatus refusal() const { return failure_ != HostStatus::Ok ? failure_ : HostStatus::IoError; }

  // Makes the file end at `size` bytes.
  bool cutTo(std::uint64_t size) {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file_, position, nullptr, FILE_BEGIN) && SetEndOfFile(file_);
  }

  // Writes the buffer at the end of what is in the file. When the disk takes
  // only part of it, the file is cut back to the end of the last record that
  // went in whole, and the failure sticks: the run ends on it.
  HostStatus writeOut() {
    if (buffer_.empty()) return HostStatus::Ok;
    if (!replaced_) {
      // The earlier content goes only now, when the new content is ready.
      if (!cutTo(0))
        return fail(statusFromWindowsError(GetLastError(), WindowsRequest::Transfer), 0);
      replaced_ = true;
    }
    std::size_t done = 0;
    HostStatus status = HostStatus::Ok;
    while (done < buffer_.size()) {
      const DWORD piece =
          static_cast<DWORD>(std::min<std::size_t>(buffer_.size() - done, 1u << 30));
      DWORD written = 0;
      if (!WriteFile(file_, buffer_.data() + done, piece, &written, nullptr)) {
        status = statusFromWindowsError(GetLastError(), WindowsRequest::Transfer);
        done += written;
        break;
      }
      if (written == 0) {
        status = HostStatus::NoSpace;
        break;
      }
      done += written;
    }
    if (status != HostStatus::Ok) return fail(status, done);
    fileSize_ += buffer_.size();
    buffer_.clear();
    recordEnds_.clear();
    return HostStatus::Ok;
  }

  // `written` bytes of the buffer reached the file.
  HostStatus fail(HostStatus status, std::size_t written) {
    std::size_t whole = 0;
    for (const std::size_t end : recordEnds_) {
      if (end > written) break;
      whole = end;
    }
    if (replaced_) {
      fileSize_ += whole;
      // Best effort: cutting a file shorter needs no room on the disk.
      (void)cutTo(fileSize_);
    }
    buffer_.clear();
    recordEnds_.clear();
    failure_ = status;
    return status;
  }

  HANDLE file_;
  FileId id_;
  std::string buffer_;
  std::vector<std::size_t> recordEnds_;  // end of each buffered record in buffer_
  std::uint64_t fileSize_ = 0;           // bytes of whole records in the file
  bool replaced_ = false;                // the earlier content is cut away
  HostStatus failure_ = HostStatus::Ok;
};

}  // namespace

WindowsFileSystem::WindowsFileSystem(const DriveMap& drives) : paths_(drives) {}

HostStatus WindowsFileSystem::resolveFile(std::string_view dosPath, std::wstring& hostPath) {
  DosPath path;
  if (const HostStatus status = parseDosPath(dosPath, Wildcards::Refused, path);
      status != HostStatus::Ok) {
    return status;
  }
  std::wstring directory;
  std::wstring file;
  if (const HostStatus status = paths_.resolve(path, directory, file); status != HostStatus::Ok) {
    return status;
  }
  if (file.empty()) return isFolder(directory) ? HostStatus::IsDirectory : HostStatus::NoPath;
  hostPath = joinHostPath(directory, file);
  return HostStatus::Ok;
}

HostStatus WindowsFileSystem::openRead(std::string_view dosPath, ShareMode share,
                                       std::unique_ptr<ReadableFile>& out) {
  out.reset();
  std::wstring host;
  if (const HostStatus status = resolveFile(dosPath, host); status != HostStatus::Ok) {
    return status;
  }
  const DWORD shareMode = share == ShareMode::Exclusive ? 0 : FILE_SHARE_READ;
  Handle file(CreateFileW(host.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) return openFailure(host, GetLastError(), WindowsRequest::OpenRead);
  FileId id;
  if (const HostStatus status = identify(file.get(), id); status != HostStatus::Ok) {
    return status;
  }
  out = std::make_unique<WindowsReadableFile>(file.release(), id);
  return HostStatus::Ok;
}

HostStatus WindowsFileSystem::openWrite(std::string_view dosPath,
                                        std::unique_ptr<WritableFile>& out) {
  out.reset();
  std::wstring host;
  if (const HostStatus status = resolveFile(dosPath, host); status != HostStatus::Ok) {
    return status;
  }
  // Like DOS, a read-only file is refused before anything is opened.
  if (const DWORD attributes = GetFileAttributesW(host.c_str());
      attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return HostStatus::IsDirectory;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return HostStatus::ReadOnly;
  }
  // Opened without cutting: the earlier content stays until the first output
  // is written out.
  Handle file(CreateFileW(host.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return openFailure(host, GetLastError(), WindowsRequest::OpenWrite);
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  FileId id;
  if (const HostStatus status = identify(file.get(), id); status != HostStatus::Ok) {
    // A file this open made leaves nothing behind.
    if (created) {
      CloseHandle(file.release());
      DeleteFileW(host.c_str());
    }
    return status;
  }
  out = std::make_unique<WindowsWritableFile>(file.release(), id);
  return HostStatus::Ok;
}

std::optional<FoundFile> WindowsFileSystem::findFirst(std::string_view dosPath) {
  DosPath& path = lookupPath_;
  if (parseDosPath(dosPath, Wildcards::InLastComponent, path) != HostStatus::Ok) {
    return std::nullopt;
  }
  std::wstring directory;
  std::wstring file;
  if (paths_.resolve(path, directory, file) != HostStatus::Ok || file.empty()) return std::nullopt;
  const std::string& last = path.components.back();

  // The facts of the entry `name`: nothing for what is never found, and
  // `gone` when there is no such entry any more.
  bool gone = false;
  const std::wstring* folder = &directory;
  auto factsOf = [&](std::string_view name) -> std::optional<FoundFile> {
    gone = false;
    if (name.empty() || name[0] == '.') return std::nullopt;
    const std::optional<std::wstring> wide = wideFromUtf8(name);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!wide ||
        !GetFileAttributesExW(joinHostPath(*folder, *wide).c_str(), GetFileExInfoStandard, &data)) {
      gone = true;
      return std::nullopt;
    }
    if ((data.dwFileAttributes & kNeverFound) != 0) return std::nullopt;
    const std::int64_t size = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    return FoundFile{size, dateWordFromFileTime(ticksOf(data.ftLastWriteTime))};
  };

  if (!hasWildcard(last)) {
    // A name found in a kept index is the answer, from the file itself; not
    // finding it is the answer only once the index is known to be current.
    const std::string folded = foldCase(last);
    for (const bool upToDate : {false, true}) {
      const DirectoryIndexCache::Listing listing = indexes_.find(directory, upToDate);
      if (listing.names == nullptr) return std::nullopt;
      folder = listing.folder;
      const char* name = listing.names->findFolded(folded);
      if (name == nullptr) {
        if (upToDate) return std::nullopt;
        continue;
      }
      std::optional<FoundFile> found = factsOf(name);
      if (!gone || upToDate) return found;
    }
    return std::nullopt;
  }
  // The first match in the folder's order, so the folder as it is now.
  const DirectoryIndexCache::Listing listing = indexes_.find(directory, true);
  if (listing.names == nullptr) return std::nullopt;
  folder = listing.folder;
  const DirectoryIndex* index = listing.names;
  const NameFields pattern = patternFieldsOf(last);
  for (std::size_t i = 0; i < index->size(); ++i) {
    const std::string_view name = index->name(i);
    const std::optional<NameFields> fields = nameFieldsOf(name);
    if (!fields || !fieldsMatch(pattern, *fields)) continue;
    if (std::optional<FoundFile> found = factsOf(name)) return found;
  }
  return std::nullopt;
}

// Each component that exists is named as the folder stores it; from the first
// one that does not, the rest is as written.
HostStatus WindowsFileSystem::hostPathOf(std::string_view dosPath, std::string& hostPath) {
  DosPath path;
  if (const HostStatus status = parseDosPath(dosPath, Wildcards::Refused, path);
      status != HostStatus::Ok) {
    return status;
  }
  std::wstring directory;
  std::wstring file;
  if (const HostStatus status = paths_.resolve(path, directory, file); status != HostStatus::Ok) {
    return status == HostStatus::NoPath && path.drive != 0 ? HostStatus::NoDrive : status;
  }
  const std::wstring full = file.empty() ? directory : joinHostPath(directory, file);
  std::wstring shown;
  std::size_t at = 0;
  // The root ("\\?\C:\", "\\?\UNC\server\share\") stays as it is.
  if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    at = full.find(L'\\', 8);
    if (at != std::wstring::npos) at = full.find(L'\\', at + 1);
  } else {
    at = full.find(L'\\', 4);
  }
  at = at == std::wstring::npos ? full.size() : at + 1;
  shown = full.substr(0, at);
  bool found = true;
  while (at < full.size()) {
    std::size_t end = full.find(L'\\', at);
    if (end == std::wstring::npos) end = full.size();
    std::wstring name = full.substr(at, end - at);
    if (found && !name.empty()) {
      WIN32_FIND_DATAW data{};
      const HANDLE search = FindFirstFileW((shown + name).c_str(), &data);
      found = search != INVALID_HANDLE_VALUE;
      if (found) {
        FindClose(search);
        name = data.cFileName;
      }
    }
    shown += name;
    if (end < full.size()) shown += L'\\';
    at = end + 1;
  }
  if (shown.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    shown = L"\\\\" + shown.substr(8);
  } else if (shown.rfind(L"\\\\?\\", 0) == 0) {
    shown = shown.substr(4);
  }
  const std::optional<std::string> utf8 = utf8FromWide(shown);
  if (!utf8) return HostStatus::BadName;
  hostPath = *utf8;
  return HostStatus::Ok;
}

}  // namespace tessarv::platform
