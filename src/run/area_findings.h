// What the first pass over one FILES.BBS finds worth a word to the sysop:
// listed files that are not on disk or have no bytes, entry lines whose
// name and description are parted by a tab, files of the area that lines
// name and do not list, and entry lines led by a tab. One line per kind for
// the area, with the counts and the first few names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/warnings.h"

namespace tessarv::run {

class AreaFindings {
 public:
  // Names shown per kind; the count says how many there are in all.
  static constexpr std::size_t kNamesShown = 5;

  // An entry line `lineNumber` (from 1), as read, before it is trimmed.
  void entryLine(std::string_view line, long lineNumber);
  void notFound(const std::string& name);
  void empty(const std::string& name);
  // A line whose first word `word` names a file of the area that the line
  // does not list: not an entry line, or an entry line whose 8.3 reading
  // names no file or, cutting the word, another file.
  void unlisted(std::string_view word, long lineNumber);
  // An entry line `line` that begins with a tab, whose file was not found.
  void tabLed(std::string_view line, long lineNumber);

  // The notices for FILES.BBS `filesBbs` (as the board names it), if any.
  void report(core::Warnings& warnings, std::string_view filesBbs) const;

 private:
  struct Names {
    long count = 0;
    std::vector<std::string> shown;
    void add(const std::string& name);
    std::string text() const;  // "(FOO.ZIP, BAR.ZIP)"
  };
  Names notFound_;
  Names empty_;
  long tabLines_ = 0;
  long firstTabLine_ = 0;
  // Lines by count, with the first one's number and text.
  struct FirstOf {
    long count = 0;
    long lineNumber = 0;
    std::string text;
    void add(std::string_view lineText, long number);
  };
  FirstOf unlisted_;
  FirstOf tabLed_;
};

// True for an entry line whose file name and description are parted by a
// tab: the text runs on after the name through blanks and tabs, and a tab is
// among them. Tabs are no blanks to the line rules, so the description then
// begins at the first blank, after the download counter.
bool hasTabAfterName(std::string_view line);

}  // namespace tessarv::run
