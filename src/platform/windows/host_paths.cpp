/*
 * Turns a parsed DOS path into an absolute, prefixed host folder and a last name. The constructor
 * fills a table of mapped drives; resolve picks a starting folder from that table, the system's
 * drive, a share or the current folder, then applies the components to it as text.
 */
#include "platform/windows/host_paths.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace tessarv::platform {

namespace {

// The first call's size counts the ending null and the second call's length does not: "C:\x" gives
// 5, then 4. A length that reaches the size means the result grew between the calls, and the
// answer is empty, as for any failure.
std::wstring fullPathOf(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  return full;
}

// Where the part of an absolute path begins that ".." may take away: after
// "C:\", after "\\server\share\", after "\\?\C:\".
std::size_t rootLength(const std::wstring& path) {
  std::size_t start = 0;
  // Tested from the longest prefix to the shortest, since each one also begins with the next.
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    start = 8;
  } else if (path.rfind(L"\\\\?\\", 0) == 0) {
    start = 4;
  } else if (path.rfind(L"\\\\", 0) == 0) {
    start = 2;
  } else {
    return path.size() >= 3 && path[1] == L':' ? 3 : 0;
  }
  if (start == 4) return path.size() >= start + 3 && path[start + 1] == L':' ? start + 3 : start;
  // Server and share.
  std::size_t end = path.find(L'\\', start);
  // For "\\srv\pub\x" this finds the separator at 9, so the root is 10 long. Without a separator
  // after the share, the whole path is root.
  if (end != std::wstring::npos) end = path.find(L'\\', end + 1);
  return end == std::wstring::npos ? path.size() : end + 1;
}

// "\\.\..." and "\\?\...", however their separators are written.
bool isDeviceForm(std::wstring_view path) {
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  return path.size() >= 4 && separator(path[0]) && separator(path[1]) &&
         (path[2] == L'.' || path[2] == L'?') && separator(path[3]);
}

void appendComponent(std::wstring& path, std::size_t root, std::wstring_view name) {
  if (name == L".") return;
  if (name == L"..") {
    while (path.size() > root && path.back() == L'\\') path.pop_back();
    // The separator before the removed name stays: with a root of 3, "C:\a\b" becomes "C:\a\",
    // then "C:\", and stays there.
    const std::size_t cut = path.find_last_of(L'\\');
    path.resize(cut == std::wstring::npos || cut + 1 < root ? root : cut + 1);
    if (path.size() < root) path.resize(root);
    return;
  }
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  path.append(name);
}

}  // namespace

std::wstring joinHostPath(const std::wstring& directory, std::wstring_view name) {
  std::wstring path = directory;
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  path.append(name);
  return path;
}

std::wstring withLongPathPrefix(const std::wstring& absolute) {
  if (absolute.rfind(L"\\\\?\\", 0) == 0) return absolute;
  if (absolute.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + absolute.substr(2);
  return L"\\\\?\\" + absolute;
}

HostPaths::HostPaths(const DriveMap& drives) {
  for (const auto& [letter, folder] : drives) {
    const char upper =
        (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (upper < 'A' || upper > 'Z' || folder.empty()) continue;
    const std::optional<std::wstring> wide = wideFromUtf8(folder);
    if (wide && isDeviceForm(*wide)) {
      refused_[upper - 'A'] = true;
    } else if (wide) {
      // Made absolute once, so a later change of the current folder does not move the drive. An
      // empty result leaves the drive unmapped.
      drives_[upper - 'A'] = fullPathOf(*wide);
    }
  }
}

HostStatus HostPaths::resolve(const DosPath& path, std::wstring& directory,
                              std::wstring& file) const {
  std::wstring start;
  std::size_t first = 0;  // the first component below `start`
  // The drive is 0 or a capital letter, as it indexes the tables. Refused drives come first
  // because their folder is empty too and would otherwise fall through to the system's drive.
  if (path.drive != 0 && refused_[path.drive - 'A']) {
    return HostStatus::NoDrive;
  } else if (path.drive != 0 && !drives_[path.drive - 'A'].empty()) {
    start = drives_[path.drive - 'A'];
  } else if (path.drive != 0) {
    const wchar_t root[] = {static_cast<wchar_t>(path.drive), L':', L'\\', L'\0'};
    if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) {
      return path.fromRoot ? HostStatus::NoPath : HostStatus::NoDrive;
    }
    // "X:" without a separator gives the current folder of that drive, not its root.
    start = path.fromRoot ? std::wstring(root) : fullPathOf(std::wstring(root, 2));
  } else if (path.fromShare) {
    // A server and a share, neither of them "." or ".." ("\\.\" is the
    // device form; "\\?\" has a wildcard, refused before).
    if (path.components.size() < 2) return HostStatus::BadName;
    for (std::size_t i = 0; i < 2; ++i) {
      if (path.components[i] == "." || path.components[i] == "..") return HostStatus::BadName;
    }
    const std::optional<std::wstring> server = wideFromUtf8(path.components[0]);
    const std::optional<std::wstring> share = wideFromUtf8(path.components[1]);
    if (!server || !share) return HostStatus::BadName;
    start = L"\\\\" + *server + L"\\" + *share + L"\\";
    first = 2;
  } else {
    start = fullPathOf(path.fromRoot ? L"\\" : L".");
  }
  if (start.empty()) return HostStatus::NoPath;

  std::wstring host = start;
  // Measured before any component is added. For a drive mapped to "D:\old" the root is "D:\", so
  // ".." may leave the mapped folder but not the volume.
  const std::size_t root = rootLength(host);
  file.clear();
  for (std::size_t i = first; i < path.components.size(); ++i) {
    const std::optional<std::wstring> name = wideFromUtf8(path.components[i]);
    if (!name) return HostStatus::BadName;
    const bool last = i + 1 == path.components.size();
    if (last && !path.endsAtDirectory && *name != L"." && *name != L"..") {
      file = *name;
    } else {
      appendComponent(host, root, *name);
    }
  }
  // The prefix comes last because Windows takes prefixed paths literally, so "." and ".." must be
  // gone by then.
  directory = withLongPathPrefix(host);
  return HostStatus::Ok;
}

}  // namespace tessarv::platform
