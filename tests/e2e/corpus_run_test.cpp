// Real FILES.BBS lists from BBS-era archives, one area each, through the
// built program. The lists are other people's text: they are read from the
// shared corpus folder at test time and never copied into the project.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "listing/input_formats.h"
#include "support/temp_board.h"

namespace tessarv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

fs::path corpusDir() {
  return fs::path(TESSARV_SOURCE_DIR) / ".." / "shared" / "corpus" / "files-bbs";
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string lowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The lines of a list as the line rule cuts them: Ctrl-Z ends the data, NUL
// bytes go, and the first CR or LF decides whether LF (Unix) or CR (DOS)
// ends a line. Enough of the rule for these lists.
std::vector<std::string> linesOf(std::string list) {
  list = list.substr(0, list.find('\x1a'));
  list.erase(std::remove(list.begin(), list.end(), '\0'), list.end());
  const std::size_t first = list.find_first_of("\r\n");
  const bool unix = first != std::string::npos && list[first] == '\n';
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < list.size()) {
    std::size_t end = list.find(unix ? '\n' : '\r', at);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(at, end - at);
    if (unix && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
    if (!unix && at < list.size() && list[at] == '\n') ++at;
  }
  return lines;
}

// The names the list's entry lines give, as the program reads them.
std::vector<std::string> listedNames(const std::string& list) {
  std::vector<std::string> names;
  for (std::string line : linesOf(list)) {
    if (!listing::isEntryLine(line)) continue;
    names.push_back(listing::normalizeFileName(line));
  }
  return names;
}

TEST(CorpusRun, EveryRealListBecomesAnArea) {
  if (!fs::is_directory(corpusDir())) {
    GTEST_SKIP() << "no shared corpus at " << corpusDir()
                 << " (only a developer's checkout has it)";
  }
  std::vector<fs::path> lists;
  for (const auto& entry : fs::directory_iterator(corpusDir())) {
    if (!entry.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(entry.path())) {
      if (lowerCase(file.path().filename().string()) == "files.bbs") lists.push_back(file.path());
    }
  }
  std::sort(lists.begin(), lists.end());
  ASSERT_GE(lists.size(), 13u);

  TempDir board;
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n30\r\n.\r\n");
  std::string control;
  std::vector<std::string> expectedAreas;
  // The last entry created of each list, as its ALLFILES.LST line begins.
  std::vector<std::string> expectedEntries;
  std::size_t listsWithEntries = 0;
  int created = 0;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    std::string dir = "AREA" + std::to_string(i + 1);
    std::string description = lists[i].parent_path().filename().string();
    control += dir + " x " + description + "\r\n";
    std::string list = readFile(lists[i]);
    board.write(dir + "/FILES.BBS", list);
    // Two of every three listed files exist, of varied sizes and ages.
    int n = 0;
    bool any = false;
    std::string lastEntry;
    const std::vector<std::string> names = listedNames(list);
    if (!names.empty()) ++listsWithEntries;
    for (const std::string& name : names) {
      if (++n % 3 == 0) continue;
      std::string host = dir + "/" + lowerCase(name);
      if (name.find_first_of("*?/\\") != std::string::npos || name.back() == '.') continue;
      if (board.exists(host)) continue;
      board.write(host, std::string(static_cast<std::size_t>(n * 37 % 5000 + 1), 'x'));
      board.setAge(host, n % 5 == 0 ? 3 : 100 + n);
      ++created;
      lastEntry = "\r\n" + name + " ";
      any = true;
    }
    if (any) {
      expectedEntries.push_back(lastEntry);
      std::string shown = description;
      std::replace(shown.begin(), shown.end(), '_', ' ');
      expectedAreas.push_back("    " + shown);
    }
  }
  board.write("FLSEARCH.CTL", control);
  ASSERT_GT(created, 1000);

  testing::ProgramResult result = testing::runProgramIn(board.path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  for (const char* name : {"ALLFILES.LST", "NEWFILES.LST"}) {
    std::string text = board.read(name);
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
    std::string footerEnd = "\xc0" + std::string(77, '\xc4') + "\xd9\r\n";
    EXPECT_EQ(text.substr(text.size() - footerEnd.size()), footerEnd) << name;
  }
  std::string all = board.read("ALLFILES.LST");
  for (const std::string& area : expectedAreas) {
    EXPECT_NE(all.find("\r\n" + area + "\r\n"), std::string::npos) << area;
  }
  // Every list with entry lines has one of them listed, the LF-only lists
  // included (one of them has no entry line at all: its names are too long).
  EXPECT_EQ(expectedEntries.size(), listsWithEntries);
  EXPECT_GE(listsWithEntries, 11u);
  for (const std::string& entry : expectedEntries) {
    EXPECT_NE(all.find(entry), std::string::npos) << entry.substr(2);
  }
}

}  // namespace
}  // namespace tessarv
