// WindowsFileSystem::findHostName: a host name looked up in a folder's name
// index, so that the words of every FILES.BBS line can be tried without a
// call to the host for each. The index holds the names the folder lists, so
// a short alias is never matched.
#include <windows.h>

#include "platform/windows/dos_date_word.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_file_system.h"

namespace tessarv::platform {

namespace {

// As findFirst: what is never found.
constexpr DWORD kNeverFound = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

// A kept index is checked against its folder at least this often.
constexpr double kCheckSeconds = 1.0;

// The exact name when the index has it, else the first equal to it ignoring
// a-z case.
const char* nameIn(const DirectoryIndex& index, const std::string& name) {
  bool twins = false;
  const char* found = index.findFolded(foldCase(name), &twins);
  if (found == nullptr || !twins || name == found) return found;
  for (std::size_t i = 0; i < index.size(); ++i) {
    if (index.name(i) == name) return index.name(i).data();
  }
  return found;
}

}  // namespace

std::optional<FoundFile> WindowsFileSystem::findHostName(std::string_view dosDirectory,
                                                         std::string_view hostName) {
  if (!isPlainHostName(hostName)) return std::nullopt;
  DosPath path;
  if (parseDosPath(dosDirectory, Wildcards::Refused, path) != HostStatus::Ok) {
    return std::nullopt;
  }
  path.endsAtDirectory = true;  // "C:\FILES" names the folder too
  std::wstring directory;
  std::wstring file;
  if (paths_.resolve(path, directory, file) != HostStatus::Ok) return std::nullopt;

  // A word that names nothing is the common case: the kept index answers it,
  // checked against the folder when the folder changes and once a second.
  const double now = clock_.monotonicSeconds();
  const bool check = directory != hostNameFolder_ || now - hostNameCheckedAt_ > kCheckSeconds;
  if (check) {
    hostNameFolder_ = directory;
    hostNameCheckedAt_ = now;
  }
  const std::string name(hostName);
  for (const bool upToDate : {check, true}) {
    const DirectoryIndexCache::Listing listing = indexes_.find(directory, upToDate);
    if (listing.names == nullptr) return std::nullopt;
    const char* found = nameIn(*listing.names, name);
    if (found == nullptr || found[0] == '.') return std::nullopt;
    const std::optional<std::wstring> wide = wideFromUtf8(found);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (wide && GetFileAttributesExW(joinHostPath(*listing.folder, *wide).c_str(),
                                     GetFileExInfoStandard, &data)) {
      if ((data.dwFileAttributes & kNeverFound) != 0) return std::nullopt;
      const std::int64_t size = static_cast<std::int64_t>(
          (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
      return FoundFile{size,
                       dateWordFromFileTime(
                           (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                           data.ftLastWriteTime.dwLowDateTime)};
    }
    if (upToDate) return std::nullopt;  // gone since the index was read: read it again
  }
  return std::nullopt;
}

}  // namespace tessarv::platform
