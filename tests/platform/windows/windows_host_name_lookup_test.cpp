// Host names on Windows: what the folder's attributes hide stays hidden, and a
// name found among the names read a moment ago but gone since is no file.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/windows/windows_file_system.h"
#include "support/temp_dir.h"

namespace tessarv::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(WindowsHostNameLookup, AttributesHideAsForFindFirstAndGoneFilesAreNone) {
  TempDir dir;
  for (const char* name : {"hidden.readme", "system.readme", "readonly.readme", "gone.readme"}) {
    dir.write(name, "12345");
  }
  const auto setAttributes = [&](const char* name, DWORD attributes) {
    ASSERT_TRUE(SetFileAttributesW(fs::path(dir / name).wstring().c_str(), attributes));
  };
  setAttributes("hidden.readme", FILE_ATTRIBUTE_HIDDEN);
  setAttributes("system.readme", FILE_ATTRIBUTE_SYSTEM);
  setAttributes("readonly.readme", FILE_ATTRIBUTE_READONLY);
  WindowsFileSystem files({{'C', dir.path()}});
  EXPECT_FALSE(files.findHostName("C:\\", "hidden.readme"));
  EXPECT_FALSE(files.findHostName("C:\\", "system.readme"));
  EXPECT_TRUE(files.findHostName("C:\\", "READONLY.README"));
  ASSERT_TRUE(files.findHostName("C:\\", "gone.readme"));
  fs::remove(fs::path(dir / "gone.readme"));
  EXPECT_FALSE(files.findHostName("C:\\", "gone.readme"));
  setAttributes("readonly.readme", FILE_ATTRIBUTE_NORMAL);  // so the folder can go
}

}  // namespace
}  // namespace tessarv::platform
