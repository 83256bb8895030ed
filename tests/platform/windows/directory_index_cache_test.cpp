#include "platform/windows/directory_index_cache.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/windows/host_paths.h"
#include "support/temp_dir.h"

namespace tessarv::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::wstring hostPathOf(const TempDir& dir, const std::string& folder) {
  return withLongPathPrefix(fs::absolute(fs::path(dir / folder)).make_preferred().wstring());
}

// Sets the folder's write time `seconds` before now (after it, for a
// negative age: a stamp no margin can trust).
void setFolderAge(const std::wstring& folder, std::int64_t seconds) {
  const HANDLE handle = CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks{};
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  ticks.QuadPart -= static_cast<std::uint64_t>(seconds * 10'000'000);
  const FILETIME then{ticks.LowPart, ticks.HighPart};
  EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &then));
  CloseHandle(handle);
}

std::size_t namesIn(DirectoryIndexCache& cache, const std::wstring& folder, bool upToDate) {
  const DirectoryIndexCache::Listing listing = cache.find(folder, upToDate);
  return listing.names == nullptr ? 0 : listing.names->size();
}

// A folder last changed long ago is listed once; a change shows at the next
// check that asks for the folder as it is now, and a folder changed that
// recently is listed again at every use until its time stamp can be trusted.
TEST(WindowsDirectoryIndexCache, AFolderIsListedAgainOnlyWhenItMayHaveChanged) {
  TempDir dir;
  dir.write("area/A.ZIP", "1");
  dir.write("area/B.ZIP", "2");
  const std::wstring area = hostPathOf(dir, "area");
  setFolderAge(area, 86400);
  DirectoryIndexCache cache;
  EXPECT_EQ(namesIn(cache, area, true), 2u);
  EXPECT_EQ(namesIn(cache, area, true), 2u);
  EXPECT_EQ(namesIn(cache, area, false), 2u);
  EXPECT_EQ(cache.builds(), 1u);

  dir.write("area/C.ZIP", "3");
  setFolderAge(area, -1);                      // changed now, whatever stamp the new file left
  EXPECT_EQ(namesIn(cache, area, false), 2u);  // as it was read
  EXPECT_EQ(cache.builds(), 1u);
  EXPECT_EQ(namesIn(cache, area, true), 3u);
  EXPECT_EQ(cache.builds(), 2u);
  EXPECT_EQ(namesIn(cache, area, false), 3u);  // too recent to trust
  EXPECT_EQ(cache.builds(), 3u);

  fs::remove_all(dir / "area");
  EXPECT_EQ(cache.find(area, true).names, nullptr);
  EXPECT_EQ(cache.size(), 0u);
}

// The run's own change to a folder (its lists, its lock file) leaves the
// folder's index trusted: it is listed again once, then kept.
TEST(WindowsDirectoryIndexCache, TheRunsOwnChangeKeepsAFolderTrusted) {
  TempDir dir;
  dir.write("lists/A.ZIP", "1");
  const std::wstring lists = hostPathOf(dir, "lists");
  setFolderAge(lists, 86400);
  DirectoryIndexCache cache;
  EXPECT_EQ(namesIn(cache, lists, true), 1u);
  dir.write("lists/.ALLFILES.LST.tessarv-1", "");
  setFolderAge(lists, -1);  // a stamp no margin would trust
  cache.tookOwnChange(lists);
  EXPECT_EQ(namesIn(cache, lists, true), 2u);
  EXPECT_EQ(namesIn(cache, lists, true), 2u);
  EXPECT_EQ(namesIn(cache, lists, false), 2u);
  EXPECT_EQ(cache.builds(), 2u);

  // Anyone else's change after it is no longer the run's own.
  dir.write("lists/B.ZIP", "2");
  setFolderAge(lists, -2);
  EXPECT_EQ(namesIn(cache, lists, true), 3u);
  EXPECT_EQ(namesIn(cache, lists, false), 3u);
  EXPECT_EQ(cache.builds(), 4u);
}

// A folder is spelt as stored whatever case it is named in: from the listing
// of the folder that holds it while that one's time stamps stay the same and
// can be trusted, else as the host spells it.
TEST(WindowsDirectoryIndexCache, AFolderIsSpeltAsItIsStored) {
  TempDir dir;
  for (const char* area : {"Area1", "Area2", "Area3"})
    dir.write(std::string("Parent/") + area + "/A.ZIP", "1");
  const std::wstring parent = hostPathOf(dir, "Parent");
  const std::wstring named = hostPathOf(dir, "PARENT");
  DirectoryIndexCache cache;
  const auto spelt = [&](const wchar_t* area) {
    const DirectoryIndexCache::Listing listing = cache.find(named + L"\\" + area, true);
    EXPECT_NE(listing.names, nullptr);
    return listing.folder == nullptr ? std::wstring() : *listing.folder;
  };
  setFolderAge(parent, 86400);
  EXPECT_EQ(spelt(L"AREA1"), parent + L"\\Area1");
  // Made again in another case since the holding folder was listed (Wine
  // renames nothing in case only).
  fs::remove_all(dir / "Parent/Area2");
  dir.write("Parent/aREA2/A.ZIP", "1");
  setFolderAge(parent, 3600);
  EXPECT_EQ(spelt(L"AREA2"), parent + L"\\aREA2");
  // Changed too recently for its listing to be trusted.
  fs::remove_all(dir / "Parent/Area3");
  dir.write("Parent/area3/A.ZIP", "1");
  setFolderAge(parent, -1);
  EXPECT_EQ(spelt(L"AREA3"), parent + L"\\area3");
  EXPECT_EQ(cache.find(named + L"\\AREA4", true).names, nullptr);
}

// A folder whose names take several reads of the listing is listed whole,
// each name with its own facts, and a file is never taken for a folder.
TEST(WindowsDirectoryIndexCache, AFolderOfManyLongNamesIsListedWhole) {
  TempDir dir;
  const std::size_t count = 700;  // about 190 KiB of listing
  const auto nameOf = [](std::size_t i) {
    return std::string(90, static_cast<char>('a' + i % 26)) + std::to_string(i) + ".zip";
  };
  for (std::size_t i = 0; i < count; ++i) {
    dir.write("area/" + nameOf(i), std::string(i % 50, 'x'));
  }
  DirectoryIndexCache cache;
  const DirectoryIndexCache::Listing listing = cache.find(hostPathOf(dir, "area"), true);
  ASSERT_NE(listing.names, nullptr);
  ASSERT_EQ(listing.names->size(), count);
  ASSERT_EQ(listing.entries->size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    const char* name = listing.names->findFolded(nameOf(i));
    ASSERT_NE(name, nullptr) << nameOf(i);
    const DirectoryIndexCache::EntryFacts& facts =
        (*listing.entries)[listing.names->positionOf(name)];
    EXPECT_EQ(facts.size, i % 50) << nameOf(i);
    EXPECT_EQ(facts.attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  }
  EXPECT_EQ(cache.find(hostPathOf(dir, "area/" + nameOf(0)), true).names, nullptr);
}

// A folder listed ahead stands for a listing now only while its time stamps
// are those of the read-ahead and could be trusted then: a file made since,
// or a change too recent when it was listed, has the folder listed again.
TEST(WindowsDirectoryIndexCache, AFolderListedAheadIsTakenWhileItIsUnchanged) {
  TempDir dir;
  dir.write("kept/A.ZIP", "1");
  dir.write("changed/A.ZIP", "1");
  dir.write("recent/A.ZIP", "1");
  const std::wstring kept = hostPathOf(dir, "kept");
  const std::wstring changed = hostPathOf(dir, "changed");
  const std::wstring recent = hostPathOf(dir, "recent");
  setFolderAge(kept, 86400);
  setFolderAge(changed, 86400);
  setFolderAge(recent, -1);
  DirectoryIndexCache cache;
  for (const std::wstring& folder : {kept, changed, recent}) cache.readAhead(folder);
  cache.waitForReadAhead();
  dir.write("changed/B.ZIP", "22");
  setFolderAge(changed, 3600);

  const DirectoryIndexCache::Listing listing = cache.find(kept, true);
  ASSERT_NE(listing.names, nullptr);
  ASSERT_EQ(listing.names->size(), 1u);
  EXPECT_EQ((*listing.entries)[0].size, 1u);
  EXPECT_EQ(*listing.folder, kept);
  EXPECT_EQ(cache.listedAhead(), 1u);
  EXPECT_EQ(namesIn(cache, changed, true), 2u);
  EXPECT_EQ(namesIn(cache, recent, true), 1u);
  EXPECT_EQ(cache.listedAhead(), 1u);
  EXPECT_EQ(cache.builds(), 3u);

  // Taken once: the next find that lists the folder lists it itself.
  cache.listAgainAtNextUse(kept);
  EXPECT_EQ(namesIn(cache, kept, true), 1u);
  EXPECT_EQ(cache.listedAhead(), 1u);
  cache.readAhead(hostPathOf(dir, "missing"));
  EXPECT_EQ(cache.find(hostPathOf(dir, "missing"), true).names, nullptr);
}

TEST(WindowsDirectoryIndexCache, KeepsAtMostItsBoundOfFolders) {
  TempDir dir;
  const std::size_t bound = DirectoryIndexCache::kDefaultMaxDirectories;
  DirectoryIndexCache cache;
  for (std::size_t i = 0; i <= bound; ++i) {
    const std::string folder = "area" + std::to_string(i);
    dir.write(folder + "/FILE.ZIP", "1");
    EXPECT_EQ(namesIn(cache, hostPathOf(dir, folder), true), 1u);
  }
  EXPECT_EQ(cache.size(), bound);
  EXPECT_EQ(namesIn(cache, hostPathOf(dir, "missing"), true), 0u);
  EXPECT_EQ(cache.size(), bound);
}

}  // namespace
}  // namespace tessarv::platform
