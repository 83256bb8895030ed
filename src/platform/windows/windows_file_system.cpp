#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/change_noting_file.h"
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

// Whether the text's last component names a file in its folder, as
// HostPaths::resolve reads it (UTF-8 that the host can take, not "." or
// "..").
bool namesAFile(const DosPath& path) {
  const std::string& last = path.components.back();
  return last != "." && last != ".." && widens(last);
}

}  // namespace

WindowsFileSystem::WindowsFileSystem(const DriveMap& drives) : paths_(drives) {}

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
  std::wstring directory;
  std::wstring name;
  if (const HostStatus status = resolveInFolder(dosPath, directory, name);
      status != HostStatus::Ok) {
    return status;
  }
  const std::wstring host = joinHostPath(directory, name);
  // The file is opened through its folder's listing: a path in the stored
  // case spares the host a search ignoring case of every folder on the way
  // (Wine reads each of them). A name that several entries share ignoring
  // case is left to the host, as the path it is named by. A probe (whether
  // the file can be had) begins a new pass over the folder's files and lists
  // the folder for it; the open that reads the file right after the probe
  // (FILES.BBS is probed, then opened and read by both passes) takes that
  // listing. Any other open lists the folder when its time stamps changed,
  // and the first lookup after it lists the folder again for the pass.
  const bool probe = share == ShareMode::Exclusive;
  const bool afterProbe = !probe && probed_.has_value() && probed_->folder == directory &&
                          probed_->builds == indexes_.builds();
  probed_.reset();
  if (probe) indexes_.listAgainAtNextUse(directory);
  const std::uint64_t listedBefore = indexes_.builds();
  const DirectoryIndexCache::Listing listing = indexes_.find(directory, !afterProbe);
  std::wstring stored;
  if (const std::optional<std::string> text = utf8FromWide(name);
      text && listing.names != nullptr) {
    bool twins = false;
    const char* found = listing.names->findFolded(foldCase(*text), &twins);
    const std::optional<std::wstring> wide =
        found != nullptr && !twins ? wideFromUtf8(found) : std::nullopt;
    if (wide) stored = joinHostPath(*listing.folder, *wide);
  }
  if (!probe && !afterProbe && indexes_.builds() == listedBefore) {
    indexes_.listAgainAtNextUse(directory);
  }
  // The folder joins the latest few where a file was opened (an area
  // header template opened during a pass leaves the area's folder there).
  lookupFolder_.known = false;
  std::erase(passFolders_, directory);
  if (passFolders_.size() == kPassFolders) passFolders_.erase(passFolders_.begin());
  passFolders_.push_back(directory);
  const DWORD shareMode = share == ShareMode::Exclusive ? 0 : FILE_SHARE_READ;
  auto open = [&](const std::wstring& path) {
    return FileHandle(CreateFileW(path.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  };
  FileHandle file = open(stored.empty() ? host : stored);
  // A refusal is told by the path as named.
  if (!file.valid() && !stored.empty()) file = open(host);
  const HostStatus status = file.valid()
                                ? checkOrdinary(file.get())
                                : openFailure(host, GetLastError(), WindowsRequest::OpenRead);
  if (status != HostStatus::Ok) {
    // A refused probe begins no pass: the folder is listed again at its next
    // use.
    if (probe) indexes_.listAgainAtNextUse(directory);
    return status;
  }
  if (probe) probed_ = Probed{std::move(directory), indexes_.builds()};
  // Its identity and the path that names it in a failed read's reason are
  // asked of Windows when wanted (see windows_readable_file.h).
  out = std::make_unique<WindowsReadableFile>(ReadHandle{std::move(file), host}, FileId{});
  return HostStatus::Ok;
}

HostStatus WindowsFileSystem::openWriteOnce(std::string_view dosPath,
                                            std::unique_ptr<WritableFile>& out) {
  out.reset();
  probed_.reset();
  std::wstring directory;
  std::wstring name;
  if (const HostStatus status = resolveInFolder(dosPath, directory, name);
      status != HostStatus::Ok) {
    return status;
  }
  const HostStatus status = openList(directory, name, clock_, out);
  if (status != HostStatus::Ok || out->writtenInPlace()) return status;
  // The temporary just made, and later its rename or removal, are the run's
  // own changes to the folder.
  indexes_.tookOwnChange(directory);
  out = std::make_unique<ChangeNotingFile>(std::move(out), indexes_.ownChangeNotice(directory));
  return status;
}

namespace {

// Whether a step changed the folder `path`, by its time stamps.
class FolderChange {
 public:
  explicit FolderChange(const std::wstring& path) : path_(path) {
    known_ = DirectoryIndexCache::stampNow(path_, before_);
  }
  bool happened() const {
    DirectoryIndexCache::Stamp after;
    const bool known = DirectoryIndexCache::stampNow(path_, after);
    return known != known_ || (known && !(after == before_));
  }

 private:
  const std::wstring& path_;
  DirectoryIndexCache::Stamp before_;
  bool known_ = false;
};

}  // namespace

HostStatus WindowsFileSystem::lockRun(std::unique_ptr<RunLock>& out) {
  probed_.reset();
  // The current folder as lookups name it.
  DosPath here;
  std::wstring folder;
  std::wstring none;
  const bool named = parseDosPath(".", Wildcards::Refused, here) == HostStatus::Ok &&
                     paths_.resolve(here, folder, none) == HostStatus::Ok;
  const FolderChange change(folder);
  const HostStatus status = lockRunFolder(std::wstring(), out);
  // Making the lock file is the run's own change.
  if (named && change.happened()) indexes_.tookOwnChange(folder);
  return status;
}

HostStatus WindowsFileSystem::openScratch(std::unique_ptr<ScratchFile>& out) {
  probed_.reset();
  return openWindowsScratch(out);
}

void WindowsFileSystem::removeLeftovers(std::string_view dosPath) {
  probed_.reset();
  std::wstring directory;
  std::wstring name;
  if (resolveInFolder(dosPath, directory, name) != HostStatus::Ok) return;
  const FolderChange change(directory);
  removeTemporaries(directory, name);
  if (change.happened()) indexes_.tookOwnChange(directory);
}

void WindowsFileSystem::readAhead(std::string_view dosPath) {
  std::wstring directory;
  std::wstring name;
  if (resolveInFolder(dosPath, directory, name) == HostStatus::Ok) indexes_.readAhead(directory);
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
  if (parseDosPathAgain(dosPath, Wildcards::InLastComponent, path, lookupDirectory_) !=
      HostStatus::Ok) {
    return std::nullopt;
  }
  if (path.endsAtDirectory) return std::nullopt;
  // In a folder of the latest passes (where FILES.BBS was opened), the
  // listing made at the pass's first lookup answers, found or not, with the
  // facts it gave of each entry; elsewhere the facts come from the file, and
  // a name is missing only from the folder as it is now.
  LookupFolder& folder = lookupFolder_;
  if (!folder.known || lookupDirectory_.empty() || lookupDirectory_ != folder.text) {
    folder.known = false;
    std::wstring file;
    if (paths_.resolve(path, folder.directory, file) != HostStatus::Ok || file.empty()) {
      return std::nullopt;
    }
    folder.thisPass =
        std::find(passFolders_.begin(), passFolders_.end(), folder.directory) != passFolders_.end();
    folder.known = paths_.answersFromText(path);
    folder.text = lookupDirectory_;
  } else if (!namesAFile(path)) {
    return std::nullopt;
  }
  const std::wstring& directory = folder.directory;
  const bool thisPass = folder.thisPass;
  const std::string& last = path.components.back();
  bool gone = false;
  auto factsOf = [&](const DirectoryIndexCache::Listing& listing, std::string_view name,
                     std::size_t position) -> std::optional<FoundFile> {
    gone = false;
    if (name.empty() || name[0] == '.') return std::nullopt;
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    DWORD attributes = 0;
    if (thisPass && position < listing.entries->size()) {
      const DirectoryIndexCache::EntryFacts& entry = (*listing.entries)[position];
      size = entry.size;
      written = entry.written;
      attributes = entry.attributes;
    } else {
      const std::optional<std::wstring> wide = wideFromUtf8(name);
      WIN32_FILE_ATTRIBUTE_DATA data{};
      if (!wide || !GetFileAttributesExW(joinHostPath(*listing.folder, *wide).c_str(),
                                         GetFileExInfoStandard, &data)) {
        if (wide) error = static_cast<std::uint32_t>(GetLastError());
        gone = true;
        return std::nullopt;
      }
      size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      written = ticksOf(data.ftLastWriteTime);
      attributes = data.dwFileAttributes;
    }
    if ((attributes & kNeverFound) != 0) return std::nullopt;
    return FoundFile{static_cast<std::int64_t>(size), dates_.dateWord(written)};
  };

  if (!hasWildcard(last)) {
    std::string& folded = foldedName_;
    folded.assign(last);
    for (char& c : folded) c = foldCase(c);
    for (const bool upToDate : {false, true}) {
      const DirectoryIndexCache::Listing listing = indexes_.find(directory, upToDate);
      if (listing.names == nullptr) return std::nullopt;
      const char* name = listing.names->findFolded(folded);
      if (name == nullptr) {
        if (upToDate || thisPass) return std::nullopt;
        continue;
      }
      std::optional<FoundFile> found = factsOf(listing, name, listing.names->positionOf(name));
      if (!gone || upToDate) return found;
    }
    return std::nullopt;
  }
  // The first match in the folder's order, so the folder as it is now.
  const DirectoryIndexCache::Listing listing = indexes_.find(directory, true);
  if (listing.names == nullptr) return std::nullopt;
  const DirectoryIndex* index = listing.names;
  const NameFields pattern = patternFieldsOf(last);
  for (std::size_t i = 0; i < index->size(); ++i) {
    const std::string_view name = index->name(i);
    const std::optional<NameFields> fields = nameFieldsOf(name);
    if (!fields || !fieldsMatch(pattern, *fields)) continue;
    if (std::optional<FoundFile> found = factsOf(listing, name, i)) return found;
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
