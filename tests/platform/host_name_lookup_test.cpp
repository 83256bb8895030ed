// Names as the host spells them, found in an area's name index beyond DOS's
// rules: the host the build compiles, on a real temporary folder mapped as
// drive C, and the memory double, which must answer no more than it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "support/memory_file_system.h"
#include "support/temp_dir.h"

namespace tessarv::platform {
namespace {

using testing::TempDir;

const std::string kLong = std::string(150, 'l') + ".name";  // past DOS's 127 characters
const std::string kUtf8 = "caf\xc3\xa9.zip";

// The area's files and their sizes.
const std::vector<std::pair<std::string, std::size_t>> kFiles = {
    {"AmigaFax1_42.lha", 5},
    {"ms-vscode.live-server", 3},
    {"foo.readme", 4},
    {"FOO.REA", 2},
    {"README", 6},
    {"C++ Primer [2nd].pdf", 9},
    {"empty.txt", 0},
    {kLong, 7},
    {kUtf8, 8},
    {".hidden", 1},
};

struct Case {
  std::string name;
  std::optional<std::int64_t> size;  // nothing: no file found
};

const std::vector<Case> kCases = {
    {"AmigaFax1_42.lha", 5},
    {"amigafax1_42.LHA", 5},  // a-z case ignored
    {"ms-vscode.live-server", 3},
    {"foo.readme", 4},
    {"FOO.README", 4},
    {"FOO.REA", 2},
    {"README", 6},
    {"C++ Primer [2nd].pdf", 9},
    {"empty.txt", 0},
    {kLong, 7},
    {kUtf8, 8},
    {"CAF\xc3\xa9.ZIP", 8},
    {"CAF\xc3\x89.ZIP", std::nullopt},  // only a-z fold
    {"AMIGAF~1.LHA", std::nullopt},     // never a short alias
    {"sub.dir", std::nullopt},          // a directory
    {".hidden", std::nullopt},
    {"missing.lha", std::nullopt},
    {"*.lha", std::nullopt},
    {"Amiga?ax1_42.lha", std::nullopt},
    {"sub.dir/inner.txt", std::nullopt},
    {"sub.dir\\inner.txt", std::nullopt},
    {"README\t", std::nullopt},
    {"", std::nullopt},
    {".", std::nullopt},
    {"..", std::nullopt},
};

void expectCases(FileSystem& files, const std::string& directory) {
  for (const Case& c : kCases) {
    const std::optional<FoundFile> found = files.findHostName(directory, c.name);
    ASSERT_EQ(found.has_value(), c.size.has_value()) << directory << " " << c.name;
    if (found) {
      EXPECT_EQ(found->size, *c.size) << c.name;
    }
  }
}

TEST(HostNameLookup, FindsTheHostsOwnNamesExactlyOrIgnoringCase) {
  TempDir dir;
  dir.write("area/sub.dir/inner.txt", "inner");
  for (const auto& [name, size] : kFiles) {
    // The UTF-8 bytes as the host's own name, on either host.
    const std::u8string utf8(name.begin(), name.end());
    std::ofstream(std::filesystem::path(dir.path()) / "area" / std::filesystem::path(utf8),
                  std::ios::binary)
        << std::string(size, 'x');
  }
  std::unique_ptr<FileSystem> files = makeHostFileSystem({{'C', dir.path()}});
  expectCases(*files, "C:\\AREA\\");
  expectCases(*files, "c:area");  // the directory without its separator
  EXPECT_FALSE(files->findHostName("C:\\NOWHERE\\", "README"));
  EXPECT_FALSE(files->findHostName("C:\\AREA\\*\\", "README"));
}

TEST(HostNameLookup, TheMemoryDoubleAnswersAsTheHost) {
  testing::MemoryFileSystem files;
  for (const auto& [name, size] : kFiles) {
    files.addFile("C:\\AREA\\" + name, std::string(size, 'x'));
  }
  files.addDirectory("C:\\AREA\\sub.dir");
  files.addFile("C:\\AREA\\sub.dir\\inner.txt", "inner");
  expectCases(files, "C:\\AREA\\");
  expectCases(files, "C:\\AREA");
}

}  // namespace
}  // namespace tessarv::platform
