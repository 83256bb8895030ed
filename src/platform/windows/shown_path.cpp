/*
 * Rebuilds the path from its root on, taking the stored spelling of each component from
 * FindFirstFileW until one is not found. The prefix stays on during those searches and is cut only
 * afterwards, before the conversion to UTF-8.
 */
#include "platform/windows/shown_path.h"

#include <windows.h>

#include <optional>

#include "platform/windows/wide_text.h"

namespace tessarv::platform {

HostStatus shownPathOf(const std::wstring& full, std::string& shownPath) {
  std::wstring shown;
  std::size_t at = 0;
  // The root ("\\?\C:\", "\\?\UNC\server\share\") stays as it is.
  if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    at = full.find(L'\\', 8);
    if (at != std::wstring::npos) at = full.find(L'\\', at + 1);
  } else {
    at = full.find(L'\\', 4);
  }
  // Just past the root's backslash: 7 for "\\?\C:\a". Without that backslash the whole path is
  // root and the loop is skipped.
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
    // "\\?\UNC\server\share\a" becomes "\\server\share\a".
    shown = L"\\\\" + shown.substr(8);
  } else if (shown.rfind(L"\\\\?\\", 0) == 0) {
    shown = shown.substr(4);
  }
  const std::optional<std::string> utf8 = utf8FromWide(shown);
  if (!utf8) return HostStatus::BadName;
  shownPath = *utf8;
  return HostStatus::Ok;
}

}  // namespace tessarv::platform
