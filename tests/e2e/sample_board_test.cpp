// The sample board of examples/, run through the demo script exactly as
// `make demo` runs it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_board.h"
#include "support/tmux_session.h"

namespace tessarv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(SampleBoard, DemoRunsBothConfigurations) {
  TempDir build;
  fs::create_symlink(TESSARV_BINARY, build / "tessarv");
  std::string output = testing::commandOutput(
      "sh " + testing::shellQuoted(std::string(TESSARV_SOURCE_DIR) + "/examples/run-demo.sh") +
      " " + testing::shellQuoted(build.path()) + " 2>&1");
  EXPECT_NE(output.find("Lists written (exit status 0)"), std::string::npos) << output;
  EXPECT_NE(output.find("With an area header template (exit status 0)"), std::string::npos)
      << output;

  // The final screen: one progress line per area.
  EXPECT_NE(output.find("    Utilities and Tools" + std::string(22, ' ') + "5\n"),
            std::string::npos);
  EXPECT_NE(output.find("    Retired Area                          not available"),
            std::string::npos);
  EXPECT_NE(output.find("    Offline Archive                       Gathering Stats..."),
            std::string::npos);

  std::string all = build.read("demo/board/ALLFILES.LST");
  std::string news = build.read("demo/board/NEWFILES.LST");
  EXPECT_EQ(all.rfind("        Welcome to the Example Board", 0), 0u);
  EXPECT_EQ(news.rfind("        Example Board - files that arrived", 0), 0u);
  for (const char* area :
       {"Utilities and Tools", "Games and Fun", "Documents, Texts and Newsletters"}) {
    EXPECT_NE(all.find("\r\n    " + std::string(area) + "\r\n"), std::string::npos) << area;
  }
  EXPECT_EQ(all.find("Offline Archive"), std::string::npos);
  // The files of the last 14 days, and only those.
  for (const char* name : {"LIST95.ZIP", "QEDIT.ZIP", "MAZE.ZIP", "RULES.TXT"}) {
    EXPECT_NE(news.find("\r\n" + std::string(name) + " "), std::string::npos) << name;
  }
  for (const char* name : {"PKZIP204.ZIP", "CHESS.ZIP", "NEWS9302.TXT"}) {
    EXPECT_EQ(news.find("\r\n" + std::string(name) + " "), std::string::npos) << name;
  }
  // A long description wraps, a continuation line follows its entry.
  EXPECT_NE(all.find("[132] The standard archiver for DOS: \r\n" + std::string(34, ' ') +
                     "compresses, stores and lists files, with \r\n"),
            std::string::npos);
  EXPECT_NE(
      all.find("\r\n" + std::string(34, ' ') + "Scrolls both ways, searches, and prints.\r\n"),
      std::string::npos);

  // The template configuration frames each area with the template's box.
  std::string templated = build.read("demo/board-template/ALLFILES.LST");
  EXPECT_NE(templated.find("\xb3   Files: 5                   Downloads: 187 "), std::string::npos);
  EXPECT_NE(templated.find("Utilities and Tools"), std::string::npos);
  EXPECT_EQ(templated.find(std::string(79, '\xc4') + "\r\n    Utilities"), std::string::npos);
}

}  // namespace
}  // namespace tessarv
