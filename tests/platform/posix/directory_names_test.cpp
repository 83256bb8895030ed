#include "platform/posix/directory_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/descriptor.h"
#include "support/file_reads.h"
#include "support/temp_dir.h"

namespace tessarv::platform {
namespace {

using tessarv::testing::TempDir;

// The names the host's own directory stream gives, in its order.
std::vector<std::string> namesByReaddir(const std::string& path) {
  std::vector<std::string> names;
  for (const std::string& name : tessarv::testing::directoryOrder(path)) {
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

// Every name of the open directory, read batch by batch; the batches' counts
// must add up to the names they gave.
std::vector<std::string> namesThrough(int fd, bool& failed, bool atStart = false) {
  std::vector<std::string> names;
  DirectoryEntries entries(fd, atStart);
  while (entries.next()) {
    const std::size_t before = names.size();
    EXPECT_TRUE(entries.forEachName([&](const char* name) {
      names.emplace_back(name);
      return true;
    }));
    EXPECT_EQ(entries.nameCount(), names.size() - before);
  }
  failed = entries.failed();
  return names;
}

// Names long enough that they take several buffers, read through a fresh
// descriptor and again through the same one: the same names in the host's
// order, each time from the first.
TEST(DirectoryEntriesTest, ReadsEveryNameInTheHostsOrderFromTheFirst) {
  TempDir dir;
  for (int i = 0; i < 600; ++i) {
    dir.write("file-with-a-long-name-" + std::to_string(i) + std::string(60, 'x'), "");
  }
  dir.makeDirectory("sub");
  dir.write(".hidden", "");
  const std::vector<std::string> expected = namesByReaddir(dir.path());
  ASSERT_EQ(expected.size(), 602u);

  const Descriptor fd(openRetrying(dir.path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(fd.valid());
  for (int pass = 0; pass < 2; ++pass) {
    bool failed = true;
    EXPECT_EQ(namesThrough(fd.get(), failed, pass == 0), expected) << pass;
    EXPECT_FALSE(failed);
  }
}

TEST(DirectoryEntriesTest, AVisitThatStopsEndsTheBatch) {
  TempDir dir;
  for (const char* name : {"a", "b", "c"}) dir.write(name, "");
  const Descriptor fd(openRetrying(dir.path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  DirectoryEntries entries(fd.get());
  ASSERT_TRUE(entries.next());
  int visits = 0;
  EXPECT_FALSE(entries.forEachName([&](const char*) { return ++visits < 2; }));
  EXPECT_EQ(visits, 2);
}

TEST(DirectoryEntriesTest, ADescriptorOfNoDirectoryFails) {
  TempDir dir;
  dir.write("file", "x");
  const Descriptor fd(openRetrying(dir / "file", O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(fd.valid());
  bool failed = false;
  EXPECT_TRUE(namesThrough(fd.get(), failed).empty());
  EXPECT_TRUE(failed);
  EXPECT_FALSE(readEntryNames(dir / "file", [](const char*) { return true; }));
  EXPECT_FALSE(readEntryNames(dir / "missing", [](const char*) { return true; }));
}

TEST(DirectoryEntriesTest, ReadEntryNamesStopsWhenTheVisitSaysSo) {
  TempDir dir;
  for (const char* name : {"a", "b", "c"}) dir.write(name, "");
  std::vector<std::string> seen;
  EXPECT_TRUE(readEntryNames(dir.path(), [&](const char* name) {
    seen.emplace_back(name);
    return seen.size() < 2;
  }));
  const std::vector<std::string> all = namesByReaddir(dir.path());
  EXPECT_EQ(seen, (std::vector<std::string>{all[0], all[1]}));
}

}  // namespace
}  // namespace tessarv::platform
