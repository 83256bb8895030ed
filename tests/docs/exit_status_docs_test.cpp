// The exit statuses as the README's table and the man page's EXIT STATUS
// section give them: each status once in each, and the same words for it in
// both, so that a wrapper script's author reads the same wherever they look.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tessarv {
namespace {

// A status's tag as written ("129, 130, 143") and its description.
using Entries = std::vector<std::pair<std::string, std::string>>;

bool readFile(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return true;
}

// The words both files share: markup, quotes, runs of blanks and the full
// stop of a man page's last sentence left out.
std::string plain(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == '-' || next == '|') {
        out += next;
        ++i;
        continue;
      }
      if (next == 'e') {
        out += '\\';
        ++i;
        continue;
      }
      if (next == '&') {
        ++i;
        continue;
      }
    }
    if (c == '`' || c == '"') continue;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z') out[0] = static_cast<char>(out[0] + 32);
  return out;
}

std::string trimmed(const std::string& text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// A man page text line: a font macro's words as they print (.B joins them
// with blanks, .BR and its kin without), any other line as it stands.
std::string manText(const std::string& line) {
  if (line.empty() || line[0] != '.') return line;
  const std::size_t space = line.find(' ');
  const std::string macro = line.substr(1, space == std::string::npos ? line.npos : space - 1);
  const std::vector<std::string> args =
      space == std::string::npos ? std::vector<std::string>{} : words(line.substr(space + 1));
  std::string out;
  const bool joined = macro.size() == 2;  // BR, RB, IR, BI, ...
  for (const std::string& arg : args) out += (out.empty() || joined ? "" : " ") + arg;
  return out;
}

// The table after "## Exit status": | status | meaning |.
Entries readmeEntries(const std::vector<std::string>& lines) {
  Entries entries;
  bool inSection = false;
  for (const std::string& line : lines) {
    if (line.starts_with("## ")) {
      inSection = line == "## Exit status";
      continue;
    }
    if (!inSection || !line.starts_with("| ")) continue;
    const std::size_t split = line.find(" | ", 2);
    if (split == std::string::npos || !line.ends_with(" |")) continue;
    std::string tag = line.substr(2, split - 2);
    if (tag == "status" || tag.starts_with("---")) continue;
    entries.emplace_back(tag, plain(line.substr(split + 3, line.size() - split - 5)));
  }
  return entries;
}

// The section after ".SH EXIT STATUS": .TP, the tag in .B, its lines.
Entries manEntries(const std::vector<std::string>& lines, std::string& stray) {
  Entries entries;
  bool inSection = false;
  bool tagNext = false;
  for (const std::string& line : lines) {
    if (line.starts_with(".SH")) {
      inSection = line == ".SH EXIT STATUS";
      continue;
    }
    if (!inSection) continue;
    if (line == ".TP") {
      tagNext = true;
    } else if (tagNext) {
      tagNext = false;
      entries.emplace_back(manText(line), "");
    } else if (entries.empty()) {
      stray += line;
    } else {
      entries.back().second += " " + manText(line);
    }
  }
  for (auto& entry : entries) entry.second = plain(entry.second);
  return entries;
}

// Each status of the tags once: "129, 130, 143" is three.
std::map<std::string, std::string> byStatus(const Entries& entries, const char* file) {
  std::map<std::string, std::string> out;
  for (const auto& [tag, description] : entries) {
    std::string status;
    std::istringstream in(tag);
    while (std::getline(in, status, ',')) {
      status = trimmed(status);
      EXPECT_TRUE(out.emplace(status, description).second)
          << file << " gives status " << status << " twice";
    }
  }
  return out;
}

TEST(ExitStatusDocs, ReadmeAndManPageGiveEveryStatusOnceAndAlike) {
  const std::string source = TESSARV_SOURCE_DIR;
  std::vector<std::string> readme, man;
  if (!readFile(source + "/README.md", readme) || !readFile(source + "/tessarv.1", man)) {
    GTEST_SKIP() << "README.md or tessarv.1 not found under " << source;
  }
  std::string stray;
  const auto fromReadme = byStatus(readmeEntries(readme), "README.md");
  const auto fromMan = byStatus(manEntries(man, stray), "tessarv.1");
  EXPECT_EQ(stray, "") << "text before the first .TP of EXIT STATUS";
  for (const char* status : {"0", "1", "2", "129", "130", "143"}) {
    EXPECT_TRUE(fromReadme.contains(status)) << "README.md lacks status " << status;
  }
  std::set<std::string> statuses;
  for (const auto& entry : fromReadme) statuses.insert(entry.first);
  for (const auto& entry : fromMan) statuses.insert(entry.first);
  for (const std::string& status : statuses) {
    SCOPED_TRACE("status " + status);
    const auto inReadme = fromReadme.find(status);
    const auto inMan = fromMan.find(status);
    ASSERT_NE(inReadme, fromReadme.end()) << "only tessarv.1 gives it";
    ASSERT_NE(inMan, fromMan.end()) << "only README.md gives it";
    EXPECT_EQ(inMan->second, inReadme->second);
  }
}

}  // namespace
}  // namespace tessarv
