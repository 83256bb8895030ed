// WindowsFileSystem::findHostName: a host name looked up in a folder's name
// index, kept for a second, so that the words of every FILES.BBS line can be
// tried without a call to the host for each. The index holds the names the
// folder lists, so a short alias is never matched.
#include <windows.h>

#include "platform/windows/dos_date_word.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_file_system.h"

namespace tessarv::platform {

namespace {

// As findFirst: what is never found.
constexpr DWORD kNeverFound = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

std::uint64_t ticksOf(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

std::optional<FoundFile> WindowsFileSystem::findHostName(std::string_view dosDirectory,
                                                         std::string_view hostName) {
  if (!isPlainHostName(hostName)) return std::nullopt;
  const double now = clock_.monotonicSeconds();
  // A word that names nothing is the common case: the names read within the
  // last second answer it. A name found there that is gone since has the
  // folder read again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DirectoryIndex* names = hostNames_.find(dosDirectory, now);
    if (names == nullptr) {
      DosPath path;
      if (parseDosPath(dosDirectory, Wildcards::Refused, path) != HostStatus::Ok) {
        return std::nullopt;
      }
      path.endsAtDirectory = true;  // "C:\FILES" names the folder too
      std::wstring directory;
      std::wstring file;
      if (paths_.resolve(path, directory, file) != HostStatus::Ok) return std::nullopt;
      const DirectoryIndexCache::Listing listing = indexes_.find(directory, true);
      if (listing.names == nullptr) return std::nullopt;
      names = &hostNames_.keep(dosDirectory, *listing.names, now);
      hostNamesFolder_ = *listing.folder;
    }
    const char* found = exactOrFolded(*names, hostName);
    if (found == nullptr || found[0] == '.') return std::nullopt;
    const std::optional<std::wstring> wide = wideFromUtf8(found);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!wide) return std::nullopt;
    if (!GetFileAttributesExW(joinHostPath(hostNamesFolder_, *wide).c_str(), GetFileExInfoStandard,
                              &data)) {
      hostNames_.clear();
      continue;
    }
    if ((data.dwFileAttributes & kNeverFound) != 0) return std::nullopt;
    const std::int64_t size = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    return FoundFile{size, dates_.dateWord(ticksOf(data.ftLastWriteTime))};
  }
  return std::nullopt;
}

}  // namespace tessarv::platform
