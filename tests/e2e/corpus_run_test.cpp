// Real FILES.BBS lists from BBS-era archives, one area each, through the
// built program. The lists are other people's text: they are read from the
// shared corpus folder at test time and never copied into the project.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "listing/input_formats.h"
#include "platform/dos_path.h"
#include "support/temp_board.h"
#include "util/plain_text.h"

namespace tessarv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

fs::path corpusDir() {
  return fs::path(TESSARV_SHARED_DIR) / "corpus" / "files-bbs";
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

// Every FILES.BBS of the corpus, one folder each, in the folders' order.
std::vector<fs::path> corpusLists() {
  std::vector<fs::path> lists;
  for (const auto& entry : fs::directory_iterator(corpusDir())) {
    if (!entry.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(entry.path())) {
      if (lowerCase(file.path().filename().string()) == "files.bbs") lists.push_back(file.path());
    }
  }
  std::sort(lists.begin(), lists.end());
  return lists;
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
  const std::vector<fs::path> lists = corpusLists();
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

// The text a continuation line of the indent or pipe style gives under its
// entry, or nothing for any other line.
std::optional<std::string> dialectText(std::string line) {
  std::size_t text = line.find_first_not_of(' ');
  if (text == std::string::npos || text == 0) return std::nullopt;
  if ((line[text] == '|' || line[text] == '+') && text + 1 < line.size()) {
    line[text] = ' ';
  } else if (text < 8) {
    return std::nullopt;
  }
  std::size_t last = line.find_last_not_of(' ');
  std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

TEST(CorpusRun, IndentedAndPipeDescriptionsFollowTheirEntries) {
  if (!fs::is_directory(corpusDir())) {
    GTEST_SKIP() << "no shared corpus at " << corpusDir()
                 << " (only a developer's checkout has it)";
  }
  const std::vector<fs::path> lists = corpusLists();

  // Every listed file present and old, so every entry goes to ALLFILES.LST.
  TempDir board;
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n30\r\n.\r\n");
  std::string control;
  // Per entry with dialect lines under it: its name and their texts.
  std::vector<std::pair<std::string, std::vector<std::string>>> expected;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    std::string dir = "AREA" + std::to_string(i + 1);
    control += dir + " x " + lists[i].parent_path().filename().string() + "\r\n";
    std::string list = readFile(lists[i]);
    board.write(dir + "/FILES.BBS", list);
    std::vector<std::string> lines = linesOf(list);
    for (std::size_t at = 0; at < lines.size(); ++at) {
      std::string line = lines[at];
      if (!listing::isEntryLine(line)) continue;
      std::string name = listing::normalizeFileName(line);
      if (name.find_first_of("*?/\\") != std::string::npos || name.back() == '.') continue;
      std::string host = dir + "/" + lowerCase(name);
      if (!board.exists(host)) {
        board.write(host, "x");
        board.setAge(host, 400);
      }
      std::vector<std::string> texts;
      while (at + 1 < lines.size() && !listing::isEntryLine(lines[at + 1])) {
        std::optional<std::string> text = dialectText(lines[at + 1]);
        if (!text) break;
        texts.push_back(*text);
        ++at;
      }
      if (!texts.empty()) expected.emplace_back(name, texts);
    }
  }
  board.write("FLSEARCH.CTL", control);
  ASSERT_GT(expected.size(), 800u);

  testing::ProgramResult result =
      testing::runProgramIn(board.path(), {}, {"--continuation=indent,pipe", "--tabs"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  std::vector<std::string> all = linesOf(board.read("ALLFILES.LST"));

  // Each entry in turn, then its lines after its own wrap lines.
  std::size_t at = 0;
  std::size_t checked = 0;
  for (const auto& [name, texts] : expected) {
    SCOPED_TRACE(name);
    std::string lead = name + std::string(13 - std::min<std::size_t>(name.size(), 12), ' ');
    while (at < all.size() && all[at].rfind(lead, 0) != 0) ++at;
    ASSERT_LT(at, all.size()) << "no entry line";
    std::size_t first = at + 1;
    while (first < at + 3 && first < all.size() && all[first] != std::string(34, ' ') + texts[0])
      ++first;
    for (const std::string& text : texts) {
      ASSERT_LT(first, all.size());
      EXPECT_EQ(all[first++], std::string(34, ' ') + text);
      ++checked;
    }
    at = first;
  }
  EXPECT_GT(checked, 5000u);
}

// Every file on disk with a size that a line's first word names is listed
// with --long-names, and told on standard error without it.
TEST(CorpusRun, EveryFileALineNamesIsListedWithLongNamesAndToldWithout) {
  if (!fs::is_directory(corpusDir())) {
    GTEST_SKIP() << "no shared corpus at " << corpusDir()
                 << " (only a developer's checkout has it)";
  }
  const std::vector<fs::path> lists = corpusLists();

  TempDir board;
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n30\r\n.\r\n");
  std::string control;
  // Per area: its directory and the names of the files made for it.
  std::vector<std::pair<std::string, std::vector<std::string>>> made;
  std::size_t count = 0;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const std::string dir = "AREA" + std::to_string(i + 1);
    control += dir + " x " + lists[i].parent_path().filename().string() + "\r\n";
    const std::string list = readFile(lists[i]);
    board.write(dir + "/FILES.BBS", list);
    std::vector<std::string> names;
    std::vector<std::string> folded = {"files.bbs"};
    for (const std::string& line : linesOf(list)) {
      const std::string word(listing::firstWord(line));
      // Names a host can hold, each spelling once; a hidden one is no file.
      if (!platform::isPlainHostName(word) || word.front() == '.') continue;
      if (std::find(folded.begin(), folded.end(), lowerCase(word)) != folded.end()) continue;
      folded.push_back(lowerCase(word));
      board.write(dir + "/" + word, std::string(names.size() % 700 + 1, 'x'));
      board.setAge(dir + "/" + word, 100);
      names.push_back(word);
    }
    count += names.size();
    made.emplace_back(dir, names);
  }
  board.write("FLSEARCH.CTL", control);
  ASSERT_GT(count, 1000u);

  const auto listed = [](const std::string& all, const std::string& name) {
    return all.find("\r\n" + name + " ") != std::string::npos ||
           all.find("\r\n" + name + "\r\n") != std::string::npos ||
           all.find("\r\n" + util::upperCase(name) + " ") != std::string::npos;
  };
  testing::ProgramResult result = testing::runProgramIn(board.path(), {}, {"-q", "--long-names"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  std::string all = board.read("ALLFILES.LST");
  for (const auto& [dir, names] : made) {
    for (const std::string& name : names) EXPECT_TRUE(listed(all, name)) << dir << " " << name;
  }

  result = testing::runProgramIn(board.path(), {}, {"-q"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  all = board.read("ALLFILES.LST");
  std::size_t told = 0;
  for (const auto& [dir, names] : made) {
    const bool leftOut = std::any_of(names.begin(), names.end(),
                                     [&](const std::string& name) { return !listed(all, name); });
    if (!leftOut) continue;
    ++told;
    EXPECT_NE(result.err.find("tessarv: warning: " + dir + "\\FILES.BBS: "), std::string::npos)
        << dir;
  }
  EXPECT_GT(told, 0u);
}

}  // namespace
}  // namespace tessarv
