/*
 * Trims, upper-cases and searches text by bytes, without locale. The copying forms rest on the
 * view or in-place forms, so each rule stands in one place, except that trimRight has its own
 * search.
 */
#include "util/plain_text.h"

namespace tessarv::util {

std::string trimBoth(std::string_view text) {
  return std::string(trimmedBoth(text));
}

std::string_view trimmedBoth(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // A text of blanks alone gives an empty view.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

void trimBothInPlace(std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos) {
    text.clear();
    return;
  }
  // The tail goes first, so fewer bytes are moved when the front is cut.
  text.erase(last + 1);
  text.erase(0, text.find_first_not_of(' '));
}

std::string trimRight(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  return std::string(text.substr(0, last + 1));
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  upperCaseInPlace(out);
  return out;
}

void upperCaseInPlace(std::string& text) {
  for (char& c : text) c = upperCaseChar(c);
}

std::size_t findFrom(std::string_view text, char what, std::size_t start) {
  if (start < 1) start = 1;
  // A start past the end finds nothing and gives 0.
  std::size_t at = text.find(what, start - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace tessarv::util
