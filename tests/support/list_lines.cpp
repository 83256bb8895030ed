/*
 * Builds the lines a test expects in a list and takes a written list apart into lines to compare
 * with them. A test puts its expectation together from entry, continuation and block with joined,
 * and gets the actual lines from body, which splits the text, checks the fixed frame around it and
 * returns what lies between.
 */
#include "support/list_lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <regex>

namespace tessarv::testing {

namespace {

std::string rule(int n, char c) {
  return std::string(static_cast<std::size_t>(n), c);
}

}  // namespace

Lines splitCrLf(const std::string& text) {
  Lines lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    // The expectation records the failure but does not stop the function, so the break is needed:
    // for "a\r\nb" the test fails and only "a" is returned.
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at the end of the list";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string shortDateOfFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return "stat failed";
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  char text[64];
  // tm_mon counts from 0 and tm_year from 1900, so a file of March 2005 has 2 and 105, shown as 03
  // and 05.
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100);
  return text;
}

std::string entry(const std::string& name, const std::string& date, long long size,
                  const std::string& description) {
  std::string sizeText = std::to_string(size);
  // A size of 1234 gets three blanks in front; one of more than seven digits is kept whole and
  // pushes the description to the right.
  if (sizeText.size() < 7) sizeText.insert(0, 7 - sizeText.size(), ' ');
  return name + rule(13 - static_cast<int>(name.size()), ' ') + date + " " + sizeText + " " +
         description;
}

std::string continuation(const std::string& text) {
  return rule(34, ' ') + text;
}

Lines block(bool newFiles, const std::string& description, const std::string& files,
            const std::string& downloads, const std::string& bytes) {
  std::string totals = "    Total Files     : " + files;
  // Pads to column 39 so that the second total starts at the same place whatever the number. The
  // label takes 22 characters, which leaves at most 17 for `files`.
  totals += rule(39 - static_cast<int>(totals.size()), ' ');
  totals += "Total Downloads : " + downloads;
  return {rule(newFiles ? 80 : 79, '\xc4'),
          "    " + description,
          "",
          totals,
          "    Total File Size : " + bytes + " Bytes",
          rule(79, '\xc4')};
}

Lines joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Lines body(const std::string& list, std::size_t headerLines) {
  Lines lines = splitCrLf(list);
  // Three banner lines and five footer lines are the least a list can have after its header; a
  // list of just these passes and gives no lines.
  if (lines.size() < headerLines + 8) {
    ADD_FAILURE() << "list too short: " << lines.size() << " lines";
    return {};
  }
  std::size_t b = headerLines;
  EXPECT_EQ(lines[b], "\xd5" + rule(77, '\xcd') + "\xb8");
  static const std::regex banner(
      "\xb3 This list prepared on \\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d {32}\xb3");
  EXPECT_TRUE(std::regex_match(lines[b + 1], banner)) << lines[b + 1];
  EXPECT_EQ(lines[b + 2], "\xd4" + rule(77, '\xcd') + "\xbe");
  std::size_t f = lines.size() - 5;
  EXPECT_EQ(lines[f], "\xda" + rule(77, '\xc4') + "\xbf");
  for (std::size_t credit : {f + 1, f + 2}) {
    EXPECT_EQ(lines[credit].size(), 79u);
    EXPECT_EQ(lines[credit].front(), '\xb3');
    EXPECT_EQ(lines[credit].back(), '\xb3');
    EXPECT_EQ(lines[credit][1], ' ');
  }
  EXPECT_EQ(lines[f + 3], "\xc6" + rule(77, '\xcd') + "\xb5");
  EXPECT_EQ(lines[f + 4], "\xc0" + rule(77, '\xc4') + "\xd9");
  return Lines(lines.begin() + static_cast<long>(b + 3), lines.begin() + static_cast<long>(f));
}

}  // namespace tessarv::testing
