// The floor of the .exe under Wine: every folder under PARENT listed once
// through the call the Windows host lists a folder with (FileFullDirectoryInfo,
// 64 KiB at a time), and nothing else. Wine stats every entry of a listing
// under one process-wide lock, so no program that takes each file's size and
// date from its folder's listing gets below this.
//
//   wine wine_listing_floor.exe PARENT      (e.g. a bench board's C:\FILES)
//
// Prints the folders and the entries listed.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Calls `each` with every entry of the folder `path`; false when it cannot be
// listed.
template <class Each>
bool listFolder(const std::wstring& path, std::vector<unsigned long long>& buffer, Each each) {
  const HANDLE folder = CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  const DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof buffer[0]);
  for (FILE_INFO_BY_HANDLE_CLASS kind = FileFullDirectoryRestartInfo;;
       kind = FileFullDirectoryInfo) {
    if (!GetFileInformationByHandleEx(folder, kind, buffer.data(), bytes)) break;
    const char* at = reinterpret_cast<const char*>(buffer.data());
    for (;;) {
      const auto& entry = *reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
      each(entry);
      if (entry.NextEntryOffset == 0) break;
      at += entry.NextEntryOffset;
    }
  }
  CloseHandle(folder);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: wine_listing_floor PARENT\n", stderr);
    return 2;
  }
  std::vector<unsigned long long> buffer(64 * 1024 / sizeof(unsigned long long));
  const std::wstring parent = argv[1];
  std::vector<std::wstring> folders;
  if (!listFolder(parent, buffer, [&](const FILE_FULL_DIR_INFO& entry) {
        const std::wstring name(entry.FileName, entry.FileNameLength / sizeof(WCHAR));
        if ((entry.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != L"." &&
            name != L"..") {
          folders.push_back(parent + L"\\" + name);
        }
      })) {
    std::fputs("wine_listing_floor: PARENT cannot be listed\n", stderr);
    return 1;
  }
  unsigned long entries = 0;
  for (const std::wstring& folder : folders) {
    listFolder(folder, buffer, [&](const FILE_FULL_DIR_INFO&) { ++entries; });
  }
  std::printf("%zu folders, %lu entries\n", folders.size(), entries);
  return 0;
}
