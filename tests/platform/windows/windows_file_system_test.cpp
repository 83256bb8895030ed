// What only the Windows host has: attributes, native drive letters, the
// long-path prefix, the environment read as UTF-16, its error table.
#include "platform/windows/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/windows/dos_date_word.h"
#include "platform/windows/file_handle.h"
#include "platform/windows/host_paths.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_readable_file.h"
#include "platform/windows/windows_writable_file.h"
#include "support/temp_dir.h"

namespace tessarv::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Dates the folder's last write long ago, old enough to trust.
void ageFolder(const fs::path& folder) {
  const HANDLE handle = CreateFileW(folder.wstring().c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  const SYSTEMTIME then{2000, 1, 0, 1, 12, 0, 0, 0};
  FILETIME written{};
  ASSERT_TRUE(SystemTimeToFileTime(&then, &written));
  EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &written));
  CloseHandle(handle);
}

// An open file takes its handle, never a bare one it might leak.
static_assert(std::is_constructible_v<WindowsWritableFile, FileHandle, FileId>);
static_assert(!std::is_constructible_v<WindowsWritableFile, HANDLE, FileId>);
static_assert(!std::is_constructible_v<WindowsReadableFile, HANDLE, FileId>);

TEST(WindowsFileSystem, HiddenAndSystemFilesAreNeverFoundButReadOnlyOnesAre) {
  TempDir dir;
  for (const char* name : {"hidden.zip", "system.zip", "readonly.zip", "archive.zip"}) {
    dir.write(name, "12345");
  }
  const auto setAttributes = [&](const char* name, DWORD attributes) {
    ASSERT_TRUE(SetFileAttributesW(fs::path(dir / name).wstring().c_str(), attributes));
  };
  setAttributes("hidden.zip", FILE_ATTRIBUTE_HIDDEN);
  setAttributes("system.zip", FILE_ATTRIBUTE_SYSTEM);
  setAttributes("readonly.zip", FILE_ATTRIBUTE_READONLY);
  setAttributes("archive.zip", FILE_ATTRIBUTE_ARCHIVE);
  WindowsFileSystem files({{'C', dir.path()}});
  // Asked of each file, then (in a pass, once a file there was opened) of the
  // folder's listing.
  for (const bool inPass : {false, true}) {
    SCOPED_TRACE(inPass ? "from the listing" : "from the file");
    if (inPass) {
      std::unique_ptr<ReadableFile> file;
      ASSERT_EQ(files.openRead("C:\\ARCHIVE.ZIP", ShareMode::Compatible, file), HostStatus::Ok);
    }
    EXPECT_FALSE(files.findFirst("C:\\HIDDEN.ZIP"));
    EXPECT_FALSE(files.findFirst("C:\\SYSTEM.ZIP"));
    EXPECT_FALSE(files.findFirst("C:\\H*.ZIP"));
    EXPECT_TRUE(files.findFirst("C:\\READONLY.ZIP"));
    EXPECT_EQ(files.findFirst("C:\\ARCHIVE.ZIP")->size, 5);
  }
  std::unique_ptr<WritableFile> writer;
  EXPECT_EQ(files.openWrite("C:\\READONLY.ZIP", writer), HostStatus::ReadOnly);
  setAttributes("readonly.zip", FILE_ATTRIBUTE_NORMAL);  // so the folder can go
}

// A pass over a folder (from the open of a file there) takes every entry's
// facts from one listing made at its first lookup, with no call per entry:
// a file that grows or appears meanwhile shows so from the next pass.
TEST(WindowsFileSystem, APassTakesTheFactsOfOneListing) {
  TempDir dir;
  dir.write("area/FILES.BBS", "");
  dir.write("area/one.zip", "1");
  // The folder's write time on day `day` of 2000: old enough to trust.
  const auto age = [&](WORD day) {
    const HANDLE folder = CreateFileW(fs::path(dir / "area").wstring().c_str(),
                                      FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    const SYSTEMTIME then{2000, 1, 0, day, 12, 0, 0, 0};
    FILETIME written{};
    ASSERT_TRUE(SystemTimeToFileTime(&then, &written));
    EXPECT_TRUE(SetFileTime(folder, nullptr, nullptr, &written));
    CloseHandle(folder);
  };
  age(1);
  WindowsFileSystem files({{'C', dir.path()}});
  const auto startPass = [&] {
    std::unique_ptr<ReadableFile> file;
    ASSERT_EQ(files.openRead("C:\\AREA\\FILES.BBS", ShareMode::Compatible, file), HostStatus::Ok);
  };
  const auto sizeOf = [&](const char* path) {
    const std::optional<FoundFile> found = files.findFirst(path);
    return found ? found->size : -1;
  };
  // Before a pass, from the file; the open that begins one makes the next
  // lookup of the same folder take the pass's listing.
  EXPECT_EQ(sizeOf("C:\\AREA\\ONE.ZIP"), 1);
  EXPECT_FALSE(files.findFirst("C:\\AREA\\.."));
  EXPECT_FALSE(files.findFirst("C:\\AREA\\."));
  startPass();
  EXPECT_EQ(sizeOf("C:\\AREA\\ONE.ZIP"), 1);
  dir.write("area/one.zip", "1234");
  dir.write("area/two.zip", "22");
  age(2);
  EXPECT_EQ(sizeOf("C:\\AREA\\ONE.ZIP"), 1);
  EXPECT_EQ(sizeOf("C:\\AREA\\TWO.ZIP"), -1);
  startPass();
  EXPECT_EQ(sizeOf("C:\\AREA\\ONE.ZIP"), 4);
  EXPECT_EQ(sizeOf("C:\\AREA\\TWO.ZIP"), 2);
}

// The probe (whether the file can be had) begins the pass and lists the
// folder; the open that reads the file right after it takes that listing,
// which answers the pass's lookups. The next probe lists the folder anew.
TEST(WindowsFileSystem, AProbeListsTheFolderForThePassAndTheOpenAfterItTakesThatListing) {
  TempDir dir;
  dir.write("area/files.bbs", "x");
  dir.write("area/one.zip", "1");
  const auto age = [&] { ageFolder(fs::path(dir / "area")); };
  age();
  WindowsFileSystem files({{'C', dir.path()}});
  std::unique_ptr<ReadableFile> file;
  // A refused probe begins no pass: the next lookup lists the folder again.
  EXPECT_EQ(files.openRead("C:\\AREA\\MISSING.BBS", ShareMode::Exclusive, file),
            HostStatus::NotFound);
  EXPECT_EQ(files.indexes().builds(), 1u);
  EXPECT_EQ(files.findFirst("C:\\AREA\\ONE.ZIP")->size, 1);
  EXPECT_EQ(files.indexes().builds(), 2u);
  const auto pass = [&](std::uint64_t builds) {
    ASSERT_EQ(files.openRead("C:\\AREA\\FILES.BBS", ShareMode::Exclusive, file), HostStatus::Ok);
    char byte = 0;
    std::size_t got = 0;
    EXPECT_EQ(file->read(&byte, 1, got), HostStatus::Ok);
    EXPECT_EQ(got, 1u);
    file.reset();
    EXPECT_EQ(files.indexes().builds(), builds);
    ASSERT_EQ(files.openRead("C:\\AREA\\FILES.BBS", ShareMode::Compatible, file), HostStatus::Ok);
    EXPECT_EQ(file->read(&byte, 1, got), HostStatus::Ok);
    EXPECT_EQ(got, 1u);
    file.reset();
    EXPECT_EQ(files.findFirst("C:\\AREA\\ONE.ZIP")->size, 1);
    EXPECT_EQ(files.indexes().builds(), builds);
  };
  pass(3);
  EXPECT_FALSE(files.findFirst("C:\\AREA\\TWO.ZIP"));
  dir.write("area/two.zip", "22");
  age();
  EXPECT_FALSE(files.findFirst("C:\\AREA\\TWO.ZIP"));  // the pass's listing
  pass(4);
  EXPECT_EQ(files.findFirst("C:\\AREA\\TWO.ZIP")->size, 2);
  EXPECT_EQ(files.indexes().builds(), 4u);
}

// The next area named ahead is listed beside the run: its probe takes that
// listing, which then answers the pass as a listing of its own would; a
// hint that leads nowhere lists nothing and changes no answer.
TEST(WindowsFileSystem, AnAreaNamedAheadIsListedForItsProbe) {
  TempDir dir;
  dir.write("area/FILES.BBS", "x");
  dir.write("area/one.zip", "1");
  ageFolder(fs::path(dir / "area"));
  WindowsFileSystem files({{'C', dir.path()}});
  files.readAhead("C:\\NOWHERE\\FILES.BBS");
  files.readAhead("C:\\AREA\\FILES.BBS");
  std::unique_ptr<ReadableFile> file;
  ASSERT_EQ(files.openRead("C:\\AREA\\FILES.BBS", ShareMode::Exclusive, file), HostStatus::Ok);
  EXPECT_EQ(files.indexes().listedAhead(), 1u);
  file.reset();
  ASSERT_EQ(files.openRead("C:\\AREA\\FILES.BBS", ShareMode::Compatible, file), HostStatus::Ok);
  EXPECT_EQ(files.findFirst("C:\\AREA\\ONE.ZIP")->size, 1);
  EXPECT_FALSE(files.findFirst("C:\\AREA\\TWO.ZIP"));
  EXPECT_EQ(files.indexes().builds(), 1u);
  EXPECT_EQ(files.openRead("C:\\NOWHERE\\FILES.BBS", ShareMode::Exclusive, file),
            HostStatus::NoPath);
  EXPECT_EQ(files.indexes().listedAhead(), 1u);
}

TEST(WindowsFileSystem, AnUnmappedDriveLetterIsTheSystemsOwn) {
  TempDir dir;
  dir.write("area/files.bbs", "native");
  // The temporary folder as a DOS path on its own drive: "C:\...\AREA\FILES.BBS".
  const std::wstring folder = fs::absolute(fs::path(dir.path())).wstring();
  ASSERT_EQ(folder[1], L':');
  std::string dosPath(1, static_cast<char>(folder[0]));
  dosPath += ':';
  for (const wchar_t c : folder.substr(2)) dosPath += c == L'/' ? '\\' : static_cast<char>(c);
  dosPath += "\\AREA\\FILES.BBS";
  ASSERT_LE(dosPath.size(), kMaxDosPathLength);
  WindowsFileSystem files;
  std::unique_ptr<ReadableFile> reader;
  EXPECT_EQ(files.openRead(dosPath, ShareMode::Compatible, reader), HostStatus::Ok) << dosPath;
  const std::optional<FoundFile> found = files.findFirst(dosPath);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->size, 6);
}

TEST(WindowsFileSystem, AMappedFolderDeeperThan260CharactersWorks) {
  TempDir dir;
  // Made through the prefix, as the plain API cannot make it.
  std::wstring deep =
      withLongPathPrefix(fs::absolute(fs::path(dir.path())).make_preferred().wstring());
  for (int level = 0; level < 6; ++level) {
    deep += L"\\" + std::wstring(60, static_cast<wchar_t>(L'a' + level));
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  }
  ASSERT_GT(deep.size(), 360u);
  const HANDLE file = CreateFileW((deep + L"\\files.bbs").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "deep", 4, &written, nullptr);
  CloseHandle(file);
  std::string folder;
  for (const wchar_t c : deep.substr(4)) folder += static_cast<char>(c);
  WindowsFileSystem files({{'D', folder}});
  std::unique_ptr<ReadableFile> reader;
  ASSERT_EQ(files.openRead("D:\\FILES.BBS", ShareMode::Compatible, reader), HostStatus::Ok);
  char buffer[16];
  std::size_t got = 0;
  ASSERT_EQ(reader->read(buffer, sizeof buffer, got), HostStatus::Ok);
  EXPECT_EQ(std::string(buffer, got), "deep");
  reader.reset();
  EXPECT_TRUE(files.findFirst("D:\\FILES.BBS"));
  std::unique_ptr<WritableFile> list;
  ASSERT_EQ(files.openWrite("D:\\ALLFILES.LST", list), HostStatus::Ok);
  EXPECT_EQ(list->append("line\r\n"), HostStatus::Ok);
  EXPECT_EQ(list->sync(), HostStatus::Ok);
  EXPECT_EQ(list->commit(), HostStatus::Ok);
  EXPECT_EQ(list->syncDirectory(), HostStatus::Ok);
  EXPECT_TRUE(files.findFirst("D:\\ALLFILES.LST"));
  // Removed through the prefix too, deepest first.
  for (const wchar_t* name : {L"\\files.bbs", L"\\allfiles.lst"})
    DeleteFileW((deep + name).c_str());
  for (int level = 0; level < 6; ++level) {
    RemoveDirectoryW(deep.c_str());
    deep.resize(deep.find_last_of(L'\\'));
  }
}

TEST(WindowsFileSystem, DrivesComeFromTheEnvironmentInAnyScript) {
  const std::wstring folder = L"C:\\Br\u00e4tt \u6587\u4ef6";
  ASSERT_TRUE(SetEnvironmentVariableW(L"TESSARV_DRIVE_Q", folder.c_str()));
  ASSERT_TRUE(SetEnvironmentVariableW(L"TESSARV_DRIVE_R", L""));
  const DriveMap drives = driveMapFromEnvironment();
  SetEnvironmentVariableW(L"TESSARV_DRIVE_Q", nullptr);
  SetEnvironmentVariableW(L"TESSARV_DRIVE_R", nullptr);
  ASSERT_EQ(drives.count('Q'), 1u);
  EXPECT_EQ(drives.at('Q'), "C:\\Br\xc3\xa4tt \xe6\x96\x87\xe4\xbb\xb6");
  EXPECT_EQ(drives.count('R'), 0u);
}

TEST(WindowsFileSystem, LongPathPrefixes) {
  struct Case {
    std::wstring path, prefixed;
  };
  const std::vector<Case> cases = {
      {L"C:\\bbs\\files", L"\\\\?\\C:\\bbs\\files"},
      {L"\\\\server\\share\\bbs", L"\\\\?\\UNC\\server\\share\\bbs"},
      {L"\\\\?\\C:\\bbs", L"\\\\?\\C:\\bbs"},
  };
  for (const Case& c : cases) EXPECT_EQ(withLongPathPrefix(c.path), c.prefixed);
}

// A path that begins at a share's root is read as Windows reads it, in the
// board's files and in a drive variable; the device forms are refused, never
// taken for a path on the current drive.
TEST(WindowsFileSystem, NetworkSharesAreNativeAndDeviceFormsAreRefused) {
  struct Case {
    const char* dosPath;
    HostStatus status;
    const char* hostPath;
  };
  const Case cases[] = {
      {"\\\\NAS\\FILES\\UTILS\\FILES.BBS", HostStatus::Ok, "\\\\NAS\\FILES\\UTILS\\FILES.BBS"},
      {"//nas/files/utils/", HostStatus::Ok, "\\\\nas\\files\\utils"},
      {"\\\\NAS\\FILES\\..\\..\\UTILS", HostStatus::Ok,
       "\\\\NAS\\FILES\\UTILS"},  // stays on the share
      {"D:\\UTILS\\FILES.BBS", HostStatus::Ok, "\\\\NAS\\BOARD\\UTILS\\FILES.BBS"},
      {"\\\\NAS", HostStatus::BadName, ""},  // a server without a share
      {"\\\\.\\FILES\\UTILS", HostStatus::BadName, ""},
      {"\\\\.\\C:\\FILES", HostStatus::BadName, ""},
      {"\\\\?\\C:\\FILES", HostStatus::BadName, ""},
      {"\\\\NAS\\..\\FILES", HostStatus::BadName, ""},
      {"E:\\FILES.BBS", HostStatus::NoDrive, ""},  // mapped to a device form
      {"F:\\FILES.BBS", HostStatus::NoDrive, ""},
  };
  WindowsFileSystem files({{'D', "\\\\NAS\\BOARD"}, {'E', "\\\\?\\C:\\BBS"}, {'F', "//./C:/BBS"}});
  for (const Case& c : cases) {
    std::string hostPath;
    EXPECT_EQ(files.hostPathOf(c.dosPath, hostPath), c.status) << c.dosPath;
    if (c.status == HostStatus::Ok) {
      EXPECT_EQ(hostPath, c.hostPath) << c.dosPath;
    }
  }
}

TEST(WindowsFileSystem, ErrorCodesMeanWhatTheRequestMakesOfThem) {
  struct Case {
    DWORD error;
    WindowsRequest request;
    HostStatus status;
  };
  const std::vector<Case> cases = {
      {ERROR_FILE_NOT_FOUND, WindowsRequest::OpenRead, HostStatus::NotFound},
      {ERROR_FILE_NOT_FOUND, WindowsRequest::OpenWrite, HostStatus::NoPath},
      {ERROR_PATH_NOT_FOUND, WindowsRequest::OpenRead, HostStatus::NoPath},
      {ERROR_SHARING_VIOLATION, WindowsRequest::OpenRead, HostStatus::Locked},
      {ERROR_LOCK_VIOLATION, WindowsRequest::OpenWrite, HostStatus::Locked},
      {ERROR_ACCESS_DENIED, WindowsRequest::OpenRead, HostStatus::AccessDenied},
      {ERROR_ACCESS_DENIED, WindowsRequest::OpenWrite, HostStatus::ReadOnly},
      {ERROR_WRITE_PROTECT, WindowsRequest::OpenWrite, HostStatus::ReadOnly},
      {ERROR_TOO_MANY_OPEN_FILES, WindowsRequest::OpenRead, HostStatus::NoHandles},
      {ERROR_DISK_FULL, WindowsRequest::Transfer, HostStatus::NoSpace},
      {ERROR_HANDLE_DISK_FULL, WindowsRequest::Transfer, HostStatus::NoSpace},
      {ERROR_LOCK_VIOLATION, WindowsRequest::Transfer, HostStatus::IoError},
      {ERROR_NETNAME_DELETED, WindowsRequest::Transfer, HostStatus::IoError},
      {ERROR_INVALID_NAME, WindowsRequest::OpenRead, HostStatus::BadName},
      {ERROR_NOT_SUPPORTED, WindowsRequest::OpenRead, HostStatus::Other},
      {ERROR_NOT_SUPPORTED, WindowsRequest::Transfer, HostStatus::IoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(statusFromWindowsError(c.error, c.request), c.status);
  }
}

// The scratch file lives in the folder for temporary files while it is open
// and is gone when it is closed; it reads back what was added, from any
// offset.
TEST(WindowsFileSystem, AScratchFileIsGoneWhenClosed) {
  TempDir dir;
  wchar_t saved[MAX_PATH + 1];
  const DWORD savedLength = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH + 1);
  const fs::path folder = fs::path(dir.path());
  SetEnvironmentVariableW(L"TMP", folder.wstring().c_str());
  WindowsFileSystem files;
  std::unique_ptr<ScratchFile> scratch;
  const HostStatus made = files.openScratch(scratch);
  SetEnvironmentVariableW(L"TMP", savedLength > 0 && savedLength <= MAX_PATH ? saved : nullptr);
  ASSERT_EQ(made, HostStatus::Ok);
  const std::string data = std::string(70000, 'a') + "tail";
  ASSERT_EQ(scratch->append(data.substr(0, 5)), HostStatus::Ok);
  ASSERT_EQ(scratch->append(data.substr(5)), HostStatus::Ok);
  char buffer[8];
  std::size_t got = 0;
  ASSERT_EQ(scratch->readAt(70000, buffer, sizeof buffer, got), HostStatus::Ok);
  EXPECT_EQ(std::string(buffer, got), "tail");
  ASSERT_EQ(scratch->readAt(data.size(), buffer, sizeof buffer, got), HostStatus::Ok);
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(fs::is_empty(folder));
  scratch.reset();
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace tessarv::platform
