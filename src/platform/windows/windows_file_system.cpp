#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <utility>

#include "platform/windows/dos_date_word.h"
#include "platform/windows/file_handle.h"
#include "platform/windows/file_identity.h"
#include "platform/windows/list_target.h"
#include "platform/windows/run_lock_file.h"
#include "platform/windows/scratch_file.h"
#include "platform/windows/shown_path.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_readable_file.h"

namespace tessarv::platform {

namespace {

// Attributes that keep a file from ever being found, as on DOS.
constexpr DWORD kNeverFound = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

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

HostStatus WindowsFileSystem::noteRefusal(HostStatus status, std::uint32_t error,
                                          std::string_view dosPath) {
  reason_ = {};
  if (status == HostStatus::Ok) return status;
  const bool fromError =
      error != 0 && (statusFromWindowsError(error, WindowsRequest::Lookup) == status ||
                     statusFromWindowsError(error, WindowsRequest::OpenRead) == status ||
                     statusFromWindowsError(error, WindowsRequest::OpenWrite) == status);
  if (fromError) reason_.text = windowsErrorText(error);
  (void)hostPathOf(dosPath, reason_.hostPath);
  return status;
}

HostStatus WindowsFileSystem::openRead(std::string_view dosPath, ShareMode share,
                                       std::unique_ptr<ReadableFile>& out) {
  SetLastError(0);
  const HostStatus status = openReadOnce(dosPath, share, out);
  return noteRefusal(status, GetLastError(), dosPath);
}

HostStatus WindowsFileSystem::openWrite(std::string_view dosPath,
                                        std::unique_ptr<WritableFile>& out) {
  SetLastError(0);
  const HostStatus status = openWriteOnce(dosPath, out);
  return noteRefusal(status, GetLastError(), dosPath);
}

HostStatus WindowsFileSystem::openReadOnce(std::string_view dosPath, ShareMode share,
                                           std::unique_ptr<ReadableFile>& out) {
  out.reset();
  std::wstring host;
  if (const HostStatus status = resolveFile(dosPath, host); status != HostStatus::Ok) {
    return status;
  }
  const DWORD shareMode = share == ShareMode::Exclusive ? 0 : FILE_SHARE_READ;
  FileHandle file(CreateFileW(host.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) return openFailure(host, GetLastError(), WindowsRequest::OpenRead);
  FileId id;
  if (const HostStatus status = identify(file.get(), id); status != HostStatus::Ok) {
    return status;
  }
  std::string shown;  // where a failed read happened, for the sysop
  (void)hostPathOf(dosPath, shown);
  out = std::make_unique<WindowsReadableFile>(std::move(file), id, std::move(shown));
  return HostStatus::Ok;
}

HostStatus WindowsFileSystem::openWriteOnce(std::string_view dosPath,
                                            std::unique_ptr<WritableFile>& out) {
  out.reset();
  std::wstring directory;
  std::wstring name;
  if (const HostStatus status = resolveInFolder(dosPath, directory, name);
      status != HostStatus::Ok) {
    return status;
  }
  return openList(directory, name, clock_, out);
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
  removeTemporaries(directory, name);
}

std::optional<FoundFile> WindowsFileSystem::findFirst(std::string_view dosPath) {
  std::uint32_t error = 0;
  std::optional<FoundFile> found = search(dosPath, error);
  searchStatus_ = HostStatus::Ok;
  if (found || error == 0) return found;
  // Only a device that fails, or no memory or handle for the request, keeps
  // the search from answering; whatever else Windows says is a file not
  // there, as it always was.
  const HostStatus status = statusFromWindowsError(error, WindowsRequest::Lookup);
  if (status == HostStatus::IoError || status == HostStatus::NoMemory ||
      status == HostStatus::NoHandles) {
    searchStatus_ = status;
    noteRefusal(status, error, dosPath);
  }
  return found;
}

std::optional<FoundFile> WindowsFileSystem::search(std::string_view dosPath, std::uint32_t& error) {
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
      if (wide) error = static_cast<std::uint32_t>(GetLastError());
      gone = true;
      return std::nullopt;
    }
    if ((data.dwFileAttributes & kNeverFound) != 0) return std::nullopt;
    const std::int64_t size = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    return FoundFile{size, dates_.dateWord(ticksOf(data.ftLastWriteTime))};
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
  return shownPathOf(file.empty() ? directory : joinHostPath(directory, file), hostPath);
}

}  // namespace tessarv::platform
