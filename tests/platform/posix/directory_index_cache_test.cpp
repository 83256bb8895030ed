/*
 * Checks the POSIX cache of directory indexes on real temporary directories. An index is found by
 * path or by an open descriptor with its fstat result, and is reused while the directory's
 * identity and time stamp match and the stamp was old enough when it was read. The tests therefore
 * set directory dates to the year 2000 wherever reuse is expected, after the files are written,
 * since adding a file stamps the directory anew. The builds() counter tells a reuse from a fresh
 * read.
 */
#include "platform/posix/directory_index_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_board.h"

namespace tessarv::platform {
namespace {

using tessarv::testing::TempDir;

TEST(DirectoryIndexCacheTest, ReadsEveryNameButDotEntries) {
  TempDir dir;
  dir.write("a.txt", "");
  dir.makeDirectory("sub");
  DirectoryIndexCache cache;
  const DirectoryIndex* index = cache.find(dir.path());
  ASSERT_NE(index, nullptr);
  std::vector<std::string> names = index->names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub"}));
  // A path that is not a directory gives null just as a missing one does.
  EXPECT_EQ(cache.find(dir / "a.txt"), nullptr);
  EXPECT_EQ(cache.find(dir / "missing"), nullptr);
}

TEST(DirectoryIndexCacheTest, ReusesAnIndexUntilTheDirectoryChanges) {
  TempDir dir;
  dir.write("one", "");
  // Without the old date the stamp would be too recent to rely on, and the second find would read
  // again and make 2 builds.
  dir.setDate(".", 2000, 1, 1);
  DirectoryIndexCache cache;
  ASSERT_NE(cache.find(dir.path()), nullptr);
  ASSERT_NE(cache.find(dir.path()), nullptr);
  EXPECT_EQ(cache.builds(), 1u);

  dir.write("two", "");  // stamps the directory with the present time
  const DirectoryIndex* index = cache.find(dir.path());
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(cache.builds(), 2u);
  EXPECT_NE(index->findFolded("two"), nullptr);
}

TEST(DirectoryIndexCacheTest, AnOpenDirectoryAndItsPathShareOneIndex) {
  TempDir dir;
  dir.write("one", "");
  dir.setDate(".", 2000, 1, 1);
  DirectoryIndexCache cache;
  ASSERT_NE(cache.find(dir.path()), nullptr);
  const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct stat status;
  ASSERT_EQ(::fstat(fd, &status), 0);
  // The path was indexed above, so finding the same directory by its descriptor must not build
  // again.
  const DirectoryIndex* index = cache.find(fd, status);
  ASSERT_NE(index, nullptr);
  EXPECT_NE(index->findFolded("one"), nullptr);
  EXPECT_EQ(cache.builds(), 1u);

  dir.write("two", "");
  // The cache is handed the stamp in `status`, so it has to be taken anew after the change; the
  // old one would still match the kept index.
  ASSERT_EQ(::fstat(fd, &status), 0);
  index = cache.find(fd, status);
  ASSERT_NE(index, nullptr);
  EXPECT_NE(index->findFolded("two"), nullptr);
  EXPECT_EQ(cache.builds(), 2u);
  ::close(fd);
}

TEST(DirectoryIndexCacheTest, RereadsADirectoryChangedTooRecentlyToTrustItsTimeStamp) {
  TempDir dir;
  dir.write("before", "");
  struct stat status;
  ASSERT_EQ(::stat(dir.path().c_str(), &status), 0);
  DirectoryIndexCache cache;
  ASSERT_NE(cache.find(dir.path()), nullptr);

  // A change within the same time stamp step leaves the stamp as it was.
  ASSERT_EQ(std::rename((dir / "before").c_str(), (dir / "after").c_str()), 0);
  const timespec times[2] = {status.st_atim, status.st_mtim};
  // The rename gave the directory a new stamp; this puts back the one from before. With equal
  // stamps, only the rule about recent changes can make the next find read again.
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.path().c_str(), times, 0), 0);

  const DirectoryIndex* index = cache.find(dir.path());
  ASSERT_NE(index, nullptr);
  EXPECT_NE(index->findFolded("after"), nullptr);
  EXPECT_EQ(index->findFolded("before"), nullptr);
}

// A directory read ahead stands for one read now only while it is the same
// directory, with the same time stamp, trusted when it was read: a change
// since, a stamp too recent then, or another directory made under the same
// path has it read again.
TEST(DirectoryIndexCacheTest, ADirectoryReadAheadIsTakenOnlyWhileItIsUnchanged) {
  TempDir dir;
  for (const char* folder : {"kept", "changed", "recent", "replaced"}) {
    dir.write(std::string(folder) + "/a.zip", "1");
    dir.setDate(folder, 2000, 1, 1);
  }
  ::utimensat(AT_FDCWD, (dir / "recent").c_str(), nullptr, 0);  // now
  DirectoryIndexCache cache;
  for (const char* folder : {"kept", "changed", "recent"}) cache.readAhead(dir / folder);
  cache.waitForReadAhead();
  dir.write("changed/b.zip", "22");
  // An old date again, but a day later than the one read ahead, so it is the differing stamp and
  // not its freshness that has the directory read anew.
  dir.setDate("changed", 2000, 1, 2);

  const auto read = [&](const char* folder, std::size_t names) {
    SCOPED_TRACE(folder);
    const int fd = ::open((dir / folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat status;
    ASSERT_EQ(::fstat(fd, &status), 0);
    const DirectoryIndexCache::Facts* facts = nullptr;
    // The path goes along with the descriptor because reads ahead were asked for by path.
    const DirectoryIndex* index = cache.find(fd, status, true, dir / folder, facts);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->size(), names);
    ASSERT_NE(facts, nullptr);
    ::close(fd);
  };
  read("kept", 1);
  // Counts the reads ahead that were taken. It stays at 1 to the end, since the other three
  // directories must each be read again.
  EXPECT_EQ(cache.listedAhead(), 1u);
  read("changed", 2);
  read("recent", 1);
  cache.readAhead(dir / "replaced");
  cache.waitForReadAhead();
  // The directory read ahead moves away, and a new one with the same name, file and date takes its
  // path. Name count and stamp agree, so identity alone tells them apart.
  std::filesystem::rename(dir / "replaced", dir / "old");
  dir.write("replaced/a.zip", "1");
  dir.setDate("replaced", 2000, 1, 1);
  read("replaced", 1);
  EXPECT_EQ(cache.listedAhead(), 1u);
  // One build for each of the four finds: an index taken from a read ahead counts as well.
  EXPECT_EQ(cache.builds(), 4u);
}

TEST(DirectoryIndexCacheTest, KeepsOnlyTheMostRecentlyUsedDirectories) {
  TempDir dir;
  for (const char* name : {"a", "b", "c", "d"}) {
    dir.makeDirectory(name);
    dir.setDate(name, 2000, 1, 1);
  }
  DirectoryIndexCache cache(3);
  // The second "a" is a reuse and makes b the least recently used, so storing d beyond the bound
  // of 3 drops b. That gives 4 builds for 5 finds.
  for (const char* name : {"a", "b", "c", "a", "d"}) ASSERT_NE(cache.find(dir / name), nullptr);
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.builds(), 4u);
  ASSERT_NE(cache.find(dir / "a"), nullptr);  // used recently: kept
  EXPECT_EQ(cache.builds(), 4u);
  ASSERT_NE(cache.find(dir / "b"), nullptr);  // the least recently used: dropped
  EXPECT_EQ(cache.builds(), 5u);
}

TEST(DirectoryIndexCacheTest, KeepsTheNameCountWithinItsBound) {
  TempDir dir;
  for (const char* name : {"a", "b", "c"}) {
    dir.makeDirectory(name);
    for (const char* file : {"1", "2", "3"}) dir.write(std::string(name) + "/" + file, "");
    dir.setDate(name, 2000, 1, 1);
  }
  // Three names each: a and b make 6 and fit within 7, c makes 9, and dropping a brings it back to
  // 6. The bound of 100 directories plays no part.
  DirectoryIndexCache cache(100, 7);
  for (const char* name : {"a", "b", "c"}) ASSERT_NE(cache.find(dir / name), nullptr);
  EXPECT_EQ(cache.size(), 2u);
}

}  // namespace
}  // namespace tessarv::platform
