/*
 * Turns the run's progress figures into one line of text, cut to the terminal's width and given in
 * its character set.
 */
#include "console/status_line.h"

#include <cstdio>

namespace tessarv::console {

using platform::appendGlyph;
using platform::Charset;

namespace {

constexpr std::size_t kDescriptionLength = 40;

void appendCount(std::string& text, const char* label, double value) {
  char digits[64];
  // The largest float prints as 39 digits, which fits the buffer even behind the 12 characters of
  // the longest label.
  std::snprintf(digits, sizeof digits, "%s%.0f", label, value);
  text += digits;
}

}  // namespace

std::string statusLineText(const RunProgress& progress, int width, Charset charset) {
  std::string text;
  // A negative width would become a huge size in the cast below, and nothing would be cut.
  if (width < 1) return text;
  // Built in code page 437, then turned glyph by glyph into the output's set.
  std::string line;
  appendCount(line, "Area ", progress.areasStarted);
  if (progress.areasStarted > 0) {
    line += ": ";
    line += progress.areaDescription.substr(0, kDescriptionLength);
  }
  appendCount(line, " | line ", static_cast<double>(progress.lineNumber));
  appendCount(line, " | ALLFILES ", progress.listedAll);
  appendCount(line, " | NEWFILES ", progress.listedNew);
  // Cut while one byte is still one glyph; after the conversion a glyph may take several bytes in
  // UTF-8.
  if (line.size() > static_cast<std::size_t>(width)) line.resize(static_cast<std::size_t>(width));
  for (const char c : line) appendGlyph(text, static_cast<std::uint8_t>(c), charset);
  return text;
}

}  // namespace tessarv::console
