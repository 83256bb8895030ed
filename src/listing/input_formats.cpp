#include "listing/input_formats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "util/number_text.h"
#include "util/plain_text.h"
#include "util/tab_expansion.h"

namespace tessarv::listing {

namespace {

constexpr char kBlank = ' ';

// The counter put in front of a description without one: "[0] ".
void appendCounterPrefix(const core::ListConfig& config, std::string& text) {
  text.append(config.counterOpen).append("0").append(config.counterClose).append(" ");
}

// NAME.EXT upper-cased of a text without outer blanks, "nfnf" for a dotless
// name longer than eight characters, or "bad" when the first "." stands after
// position 9; built in `name`.
void nameOf(std::string_view text, std::string& name) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    if (text.size() > 8) {
      name.assign("nfnf");
      return;
    }
    name.assign(text).append(".");
  } else if (dot > 8) {
    name.assign("bad");
    return;
  } else {
    // The extension window is cut before trimming, so "FILE. TXT" keeps "TX".
    const std::string_view extension = util::trimmedBoth(text.substr(dot + 1, 3));
    // Upper-cased as it is copied: one pass over the name's few characters.
    name.resize(dot + 1 + extension.size());
    char* const out = name.data();
    std::transform(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(dot + 1), out,
                   util::upperCaseChar);
    std::transform(extension.begin(), extension.end(), out + dot + 1, util::upperCaseChar);
    return;
  }
  util::upperCaseInPlace(name);
}

void tabsToBlanks(std::string& text) {
  for (char& c : text) {
    if (c == '\t') c = kBlank;
  }
}

}  // namespace

std::optional<core::AreaRecord> parseControlLine(std::string_view line,
                                                 const core::ListingOptions& options) {
  if (line.empty()) return std::nullopt;
  std::string tabsRead;
  if (options.tabs) {
    tabsRead.assign(line);
    tabsToBlanks(tabsRead);
    line = tabsRead;
  }

  std::size_t blank = line.find(kBlank);
  // A line without a blank is a directory alone.
  std::string dir(line.substr(0, blank));
  std::string rest =
      blank == std::string_view::npos ? std::string() : util::trimBoth(line.substr(blank + 1));

  // Only a backslash we add makes the name ours to upper-case; one the operator
  // wrote keeps the directory exactly as written.
  if (dir.empty() || dir.back() != '\\') dir = util::upperCase(dir + "\\");

  std::size_t second = rest.find(kBlank);
  if (second != std::string::npos) rest.erase(0, second + 1);
  for (char& c : rest) {
    if (c == '_') c = kBlank;
  }
  return core::AreaRecord{dir, rest};
}

bool isEntryLine(std::string_view line) {
  if (line.empty() || line.front() == kBlank) return false;
  std::size_t dot = line.substr(0, 9).find('.');
  return dot != std::string_view::npos && dot >= 1;
}

LineReading classifyLine(std::string_view line, const core::ContinuationStyles& styles) {
  if (isEntryLine(line)) return {LineClass::Entry, std::nullopt};
  if (line.size() >= 2 && line[1] == '>') return {LineClass::Continuation, 1};
  std::size_t text = line.find_first_not_of(kBlank);
  if (text == std::string_view::npos) return {};
  if (styles.pipe && text >= 1 && (line[text] == '|' || line[text] == '+') &&
      text + 1 < line.size()) {
    return {LineClass::Continuation, text};
  }
  if (styles.indent && text >= 8) return {LineClass::Continuation, std::nullopt};
  return {};
}

LineClass prepareLine(std::string& line, const core::ListingOptions& options) {
  if (options.tabs && line.find('\t') != std::string::npos) {
    std::string expanded = util::expandTabs(line);
    LineReading reading = classifyLine(expanded, options.continuation);
    if (reading.lineClass == LineClass::Entry) {
      tabsToBlanks(line);
      return reading.lineClass;
    }
    if (reading.marker) expanded[*reading.marker] = kBlank;
    line = std::move(expanded);
    return reading.lineClass;
  }
  LineReading reading = classifyLine(line, options.continuation);
  if (reading.marker) line[*reading.marker] = kBlank;
  return reading.lineClass;
}

std::string_view firstWord(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && line[end] != kBlank && line[end] != '\t') ++end;
  return line.substr(0, end);
}

bool readsWholeAs83(std::string_view word) {
  // The reading is the name up to the first dot, the dot and the extension
  // window without outer blanks: the word itself when the word has no outer
  // blanks, its first dot stands at position 1 to 9 and no more than three
  // characters follow it, the first of them no blank.
  if (word.empty() || word.front() == kBlank || word.back() == kBlank) return false;
  const std::size_t dot = word.find('.');
  if (dot == std::string_view::npos || dot > 8) return false;
  const std::string_view extension = word.substr(dot + 1);
  return extension.size() <= 3 && (extension.empty() || extension.front() != kBlank);
}

std::string normalizeFileName(std::string& line) {
  std::string name;
  normalizeFileName(line, name);
  return name;
}

void normalizeFileName(std::string& line, std::string& name) {
  util::trimBothInPlace(line);
  nameOf(line, name);
}

std::string_view normalizeDescription(std::string_view line, const core::ListConfig& config,
                                      std::string& spare) {
  if (line.size() < kDescribedLineLength) {
    spare.clear();
    appendCounterPrefix(config, spare);
    spare += "Description not available";
    return spare;
  }
  // Without a blank (name and text parted by a tab alone) nothing after the
  // name can be told apart as a description.
  const std::size_t blank = line.find(kBlank);
  const std::size_t first =
      blank == std::string_view::npos ? blank : line.find_first_not_of(kBlank, blank);
  std::string_view text;
  if (first != std::string_view::npos) {
    text = line.substr(first, line.find_last_not_of(kBlank) + 1 - first);
  }
  if (text.substr(0, 1) == config.counterOpen) return text;
  spare.clear();
  appendCounterPrefix(config, spare);
  spare.append(text);
  return spare;
}

float parseDownloadCount(std::string_view description, const core::ListConfig& config) {
  // A closing bracket at position 1 leaves no counter text before it.
  std::size_t close = description.find(config.counterClose);
  if (close == std::string_view::npos || close == 0) return 0.0F;

  const std::string_view text = description.substr(1, close - 1);
  // Plain digits, the counter of nearly every line, are read here: fewer
  // than 16 of them are a whole number that a double holds exactly.
  if (!text.empty() && text.size() < 16 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    double digits = 0;
    for (char c : text) digits = digits * 10 + (c - '0');
    return static_cast<float>(digits);
  }
  double value = util::numberFromText(text);
  if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX)) return 0.0F;
  return static_cast<float>(value);
}

}  // namespace tessarv::listing
