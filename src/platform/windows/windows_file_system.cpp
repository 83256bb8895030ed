#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/temporary_list_name.h"
#include "platform/windows/dos_date_word.h"
#include "platform/windows/run_lock_file.h"
#include "platform/windows/scratch_file.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_writable_file.h"

namespace tessarv::platform {

namespace {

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
              (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
              {}};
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

}  // namespace

WindowsFileSystem::WindowsFileSystem(const DriveMap& drives) : paths_(drives) {}

HostStatus WindowsFileSystem::resolveFile(std::string_view dosPath, std::wstring& hostPath) {
  std::wstring directory;
  std::wstring file;
  if (const HostStatus status = resolveInFolder(dosPath, directory, file);
      status != HostStatus::Ok) {
    return status;
  }
  hostPath = joinHostPath(directory, file);
  return HostStatus::Ok;
}

HostStatus WindowsFileSystem::resolveInFolder(std::string_view dosPath, std::wstring& directory,
                                              std::wstring& file) {
  DosPath path;
  if (const HostStatus status = parseDosPath(dosPath, Wildcards::Refused, path);
      status != HostStatus::Ok) {
    return status;
  }
  if (const HostStatus status = paths_.resolve(path, directory, file); status != HostStatus::Ok) {
    return status;
  }
  if (file.empty()) return isFolder(directory) ? HostStatus::IsDirectory : HostStatus::NoPath;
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
  std::wstring directory;
  std::wstring name;
  if (const HostStatus status = resolveInFolder(dosPath, directory, name);
      status != HostStatus::Ok) {
    return status;
  }
  const std::wstring host = joinHostPath(directory, name);
  const std::optional<std::string> utf8Name = utf8FromWide(name);
  if (!utf8Name) return HostStatus::BadName;

  // The earlier list: tested as writing over it would be, then left alone so
  // that the run's own reads of it are never refused. Like DOS, a read-only
  // file is refused before anything is opened.
  FileId id;
  const DWORD attributes = GetFileAttributesW(host.c_str());
  const bool hasEarlier = attributes != INVALID_FILE_ATTRIBUTES;
  if (hasEarlier && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return HostStatus::IsDirectory;
  if (hasEarlier && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return HostStatus::ReadOnly;
  // Refused while another program writes it or reads it without letting it
  // be written.
  Handle earlier(hasEarlier ? CreateFileW(host.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                            : INVALID_HANDLE_VALUE);
  if (hasEarlier) {
    if (!earlier.valid()) return openFailure(host, GetLastError(), WindowsRequest::OpenWrite);
    if (const HostStatus status = identify(earlier.get(), id); status != HostStatus::Ok) {
      return status;
    }
  } else {
    // A new list is known by its folder and its name, which the host
    // matches ignoring case.
    Handle folder(CreateFileW(directory.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!folder.valid() || !GetFileInformationByHandle(folder.get(), &info)) {
      const HostStatus status = statusFromWindowsError(GetLastError(), WindowsRequest::Lookup);
      return status == HostStatus::NotFound ? HostStatus::NoPath : status;
    }
    id = FileId{info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                foldCase(*utf8Name)};
  }

  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::optional<std::wstring> temporaryName = wideFromUtf8(temporaryListName(*utf8Name));
    if (!temporaryName) return HostStatus::BadName;
    const std::wstring temporary = joinHostPath(directory, *temporaryName);
    // Hidden until it takes the list's name, so that no listing shows it.
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) break;  // in place, below
      return statusFromWindowsError(error, WindowsRequest::OpenWrite);
    }
    out = std::make_unique<WindowsWritableFile>(file, id, temporary, host, clock_);
    return HostStatus::Ok;
  }
  // The folder takes no new file: the earlier list is written over, as a
  // plain rewrite would do it. Without one there is nothing to write over.
  if (!hasEarlier) return HostStatus::ReadOnly;
  out = std::make_unique<WindowsWritableFile>(earlier.release(), id);
  return HostStatus::Ok;
}

HostStatus WindowsFileSystem::lockRun(std::unique_ptr<RunLock>& out) {
  return lockRunFolder(std::wstring(), out);
}

HostStatus WindowsFileSystem::openScratch(std::unique_ptr<ScratchFile>& out) {
  return openWindowsScratch(out);
}

void WindowsFileSystem::removeLeftovers(std::string_view dosPath) {
  std::wstring directory;
  std::wstring name;
  if (resolveInFolder(dosPath, directory, name) != HostStatus::Ok) return;
  const std::optional<std::string> utf8Name = utf8FromWide(name);
  if (!utf8Name) return;
  // The host matches names ignoring case, so a leftover of either case is one.
  const std::string folded = foldCase(*utf8Name);
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(joinHostPath(directory, L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
      continue;
    const std::optional<std::string> entryName = utf8FromWide(entry.cFileName);
    if (!entryName || !isTemporaryOf(foldCase(*entryName), folded)) continue;
    (void)DeleteFileW(joinHostPath(directory, entry.cFileName).c_str());
  } while (FindNextFileW(search, &entry));
  FindClose(search);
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
