#include "platform/windows/folder_listing.h"

#include <windows.h>

#include <string_view>

#include "platform/windows/file_handle.h"
#include "platform/windows/wide_text.h"

namespace tessarv::platform {

namespace {

// Adds one listed entry (`text` is room for its name); false when the index
// cannot take it.
bool addEntry(FolderListing& listed, const FILE_FULL_DIR_INFO& entry, std::string& text) {
  const std::wstring_view name(entry.FileName, entry.FileNameLength / sizeof(WCHAR));
  if (name == L"." || name == L"..") return true;
  // A name that UTF-8 cannot spell cannot be asked for either.
  if (!utf8FromWide(name, text)) return true;
  if (!listed.index.add(text)) return false;
  listed.entries.push_back(ListedEntry{static_cast<std::uint64_t>(entry.EndOfFile.QuadPart),
                                       static_cast<std::uint64_t>(entry.LastWriteTime.QuadPart),
                                       entry.FileAttributes});
  return true;
}

}  // namespace

// The names come a large buffer at a time (FindFirstFileExW takes them 8 KiB
// at a time under Wine, a round trip to the wineserver each).
std::optional<FolderListing> listFolder(const std::wstring& path, FolderStamp& stamp,
                                        std::vector<std::uint64_t>& buffer) {
  const FileHandle folder(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder.valid()) return std::nullopt;
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(folder.get(), FileBasicInfo, &basic, sizeof basic) ||
      (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return std::nullopt;
  }
  stamp.written = static_cast<std::uint64_t>(basic.LastWriteTime.QuadPart);
  stamp.created = static_cast<std::uint64_t>(basic.CreationTime.QuadPart);
  constexpr std::size_t kBufferBytes = 64 * 1024;
  buffer.resize(kBufferBytes / sizeof(std::uint64_t));  // entries are 8-byte aligned
  FolderListing listed;
  std::string name;
  for (FILE_INFO_BY_HANDLE_CLASS kind = FileFullDirectoryRestartInfo;;
       kind = FileFullDirectoryInfo) {
    if (!GetFileInformationByHandleEx(folder.get(), kind, buffer.data(), kBufferBytes)) {
      if (GetLastError() != ERROR_NO_MORE_FILES) return std::nullopt;
      return listed;
    }
    const char* at = reinterpret_cast<const char*>(buffer.data());
    for (;;) {
      const auto& entry = *reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
      if (!addEntry(listed, entry, name)) return std::nullopt;
      if (entry.NextEntryOffset == 0) break;
      at += entry.NextEntryOffset;
    }
  }
}

}  // namespace tessarv::platform
