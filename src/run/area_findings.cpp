/*
 * Tallies the oddities met while an area's list is read and words them as at most four messages.
 * The recording methods count every call but keep little text: a few shortened names, or just the
 * first line with its number. report() only reads these tallies and resets nothing, so it belongs
 * after the last line has been recorded, and a fresh object is needed for each area.
 */
#include "run/area_findings.h"

namespace tessarv::run {

bool hasTabAfterName(std::string_view line) {
  // Only blanks are skipped, so a leading tab passes for the end of an empty name: "\tText" gives
  // true. entryLine turns such lines away before asking.
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  const std::size_t nameEnd = line.find_first_of(" \t", start);
  if (nameEnd == std::string_view::npos) return false;
  const std::size_t textStart = line.find_first_not_of(" \t", nameEnd);
  if (textStart == std::string_view::npos) return false;
  // Only the gap before the text counts. "FOO.ZIP \tText" has its gap at 7 to 8, which holds a
  // tab; in "FOO.ZIP Text\tmore" the tab comes too late.
  return line.substr(nameEnd, textStart - nameEnd).find('\t') != std::string_view::npos;
}

void AreaFindings::Names::add(const std::string& name) {
  ++count;
  // `count` goes on past the limit while `shown` stops, and text() relies on that difference; a
  // name added twice counts twice.
  if (shown.size() < kNamesShown) shown.push_back(core::shortenedText(name));
}

std::string AreaFindings::Names::text() const {
  std::string out = "(";
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (i > 0) out += ", ";
    out += shown[i];
  }
  // Seven names added leave five shown, so the list ends in ", ...".
  if (count > static_cast<long>(shown.size())) out += ", ...";
  return out + ")";
}

void AreaFindings::FirstOf::add(std::string_view lineText, long number) {
  // Later calls only raise the count. The first text is copied, because a view would not outlive
  // the caller's line buffer.
  if (count++ > 0) return;
  lineNumber = number;
  text.assign(lineText);
}

void AreaFindings::entryLine(std::string_view line, long lineNumber) {
  // A line led by a tab has no name before its tab (see tabLed).
  if (!line.empty() && line.front() == '\t') return;
  if (!hasTabAfterName(line)) return;
  if (tabLines_++ == 0) firstTabLine_ = lineNumber;
}

void AreaFindings::notFound(const std::string& name) {
  notFound_.add(name);
}

void AreaFindings::empty(const std::string& name) {
  empty_.add(name);
}

void AreaFindings::unlisted(std::string_view word, long lineNumber) {
  unlisted_.add(word, lineNumber);
}

void AreaFindings::tabLed(std::string_view line, long lineNumber) {
  tabLed_.add(line, lineNumber);
}

void AreaFindings::report(core::Warnings& warnings, std::string_view filesBbs) const {
  const std::string file = core::shownText(filesBbs);
  if (notFound_.count > 0 || empty_.count > 0) {
    std::string text = file + ": ";
    const auto files = [](long n) {
      return std::to_string(n) + (n == 1 ? " listed file" : " listed files");
    };
    // Both kinds share one message, and "listed files" is said once: "2 listed files not found
    // (A.ZIP, B.ZIP); 1 of size 0 (C.ZIP)".
    if (notFound_.count > 0) {
      text += files(notFound_.count) + " not found " + notFound_.text();
      if (empty_.count > 0)
        text += "; " + std::to_string(empty_.count) + " of size 0 " + empty_.text();
    } else {
      text += files(empty_.count) + " of size 0 " + empty_.text();
    }
    warnings.notice(text);
  }
  // Files on disk that the lists leave out: told in a quiet run too.
  if (unlisted_.count > 0) {
    const bool one = unlisted_.count == 1;
    warnings.leftOut(file + ": " + std::to_string(unlisted_.count) +
                     (one ? " line names a file of this area that is not listed ("
                          : " lines name files of this area that are not listed (the first: ") +
                     "line " + std::to_string(unlisted_.lineNumber) + " " +
                     core::quotedText(unlisted_.text) + "); --long-names lists " +
                     (one ? "it" : "them"));
  }
  if (tabLed_.count > 0) {
    const bool one = tabLed_.count == 1;
    warnings.notice(file + ": " + std::to_string(tabLed_.count) +
                    (one ? " line begins with a tab and was read as an entry line ("
                         : " lines begin with a tab and were read as entry lines (the first: ") +
                    "line " + std::to_string(tabLed_.lineNumber) + " " +
                    core::quotedText(tabLed_.text) + "); --tabs --continuation=indent reads " +
                    (one ? "it as a description" : "them as descriptions"));
  }
  if (tabLines_ > 0) {
    const bool one = tabLines_ == 1;
    warnings.notice(
        file + ": " + std::to_string(tabLines_) + (one ? " entry line has" : " entry lines have") +
        " a tab between the file name and the description (" +
        (one ? "line " : "the first is line ") + std::to_string(firstTabLine_) +
        "); a tab is no blank to the line rules, so the download counter is not read "
        "(the description begins at the first blank); --tabs reads such a tab as a blank");
  }
}

}  // namespace tessarv::run
