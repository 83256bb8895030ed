#include "listing/area_header.h"

#include <array>
#include <string>

#include "core/open_failure.h"
#include "core/text_ops.h"
#include "util/number_text.h"
#include "util/plain_text.h"

namespace tessarv::listing {

namespace {

constexpr std::size_t kTemplateLines = 10;
constexpr std::size_t kLineWidth = 79;
constexpr char kRuleCharacter = '\xC4';
constexpr const char* kBuiltInTemplate = "<Default>";

struct TotalTexts {
  std::string files;      // numberText of the file count
  std::string downloads;  // numberText of the download count
  std::string bytes;      // numberText of the byte count
};

void writeBuiltInBlock(core::ErrorPolicy& policy, const std::string& description, ListWriter& list,
                       const TotalTexts& totals) {
  std::string filesText = "Total Files     :" + totals.files;
  std::string downloadsText = "Total Downloads :" + totals.downloads;
  std::string sizeText = "Total File Size :" + totals.bytes + " Bytes";

  std::string totalsLine(kLineWidth, ' ');
  core::layOver(policy, totalsLine, 5, filesText);
  core::layOver(policy, totalsLine, 40, downloadsText);
  totalsLine = util::trimRight(totalsLine);

  // NEWFILES.LST has always opened its blocks with a rule one character longer.
  std::size_t firstRule = list.kind() == ListKind::newFiles ? kLineWidth + 1 : kLineWidth;
  list.writeLine(std::string(firstRule, kRuleCharacter));
  list.writeLine("    " + description);
  list.writeLine("");
  list.writeLine(totalsLine);
  list.writeLine("    " + sizeText);
  list.writeLine(std::string(kLineWidth, kRuleCharacter));
}

// The text a selector character stands for, or false when it selects nothing.
bool selectedText(char selector, const std::string& description, const TotalTexts& totals,
                  std::string& text) {
  switch (selector) {
    case '1':
      text = description;
      return true;
    case '2':
      text = totals.files;
      return true;
    case '3':
      text = totals.downloads;
      return true;
    case '4':
      text = totals.bytes;
      return true;
    default:
      return false;
  }
}

// The character after column `column` (1-based), or NUL when the column is the
// line's last.
char selectorAfter(const std::string& line, std::size_t column) {
  return column < line.size() ? line[column] : '\0';
}

// Fills in the first "%" and the first "@" of one 79-character line. Both are
// found before either is replaced; the "@" selector is read after the "%"
// replacement, which may have covered it.
void fillPlaceholders(core::ErrorPolicy& policy, const std::string& description, std::string& line,
                      const TotalTexts& totals) {
  std::size_t percent = util::findFrom(line, '%');
  std::size_t at = util::findFrom(line, '@');
  std::string text;
  if (percent != 0 && selectedText(selectorAfter(line, percent), description, totals, text)) {
    core::layOver(policy, line, static_cast<long>(percent), text);
  }
  if (at != 0) {
    char selector = selectorAfter(line, at);
    if (selector == '1') {
      // Centred on the "@": half the length (rounded down) to the left.
      long start = static_cast<long>(at) - static_cast<long>(description.size() / 2);
      if (start < 1) start = 1;
      core::layOver(policy, line, start, description);
    } else if (selectedText(selector, description, totals, text)) {
      core::layOver(policy, line, static_cast<long>(at), text);
    }
  }
}

// Said once for the run, however many blocks come out blank.
void warnNoTemplate(core::Run& run) {
  const std::string& name = run.config.areaHeaderTemplate;
  const std::string what =
      name.empty()
          ? "TESSARV.CFG, line 3 is empty and names no area header template"
          : "TESSARV.CFG, line 3: area header template " +
                core::openFailureText(run.files(), run.policy, name, run.policy.lastErrorCode());
  run.warnings.warn(what + "; every area header block is ten blank lines (<Default> gives the " +
                    "built-in block)");
}

void writeTemplateBlock(core::Run& run, const std::string& description, ListWriter& list,
                        const TotalTexts& totals) {
  core::Channels& channels = run.channels;
  if (!channels.openRead(core::Channel::Template, run.config.areaHeaderTemplate)) {
    warnNoTemplate(run);
  }
  // When the open was refused and skipped, every test below answers "more
  // data" and every read leaves `line` empty: ten blank lines, as the count
  // stops the reading.
  std::array<std::string, kTemplateLines> lines;
  std::size_t count = 0;
  std::string line;
  while (!channels.atEnd(core::Channel::Template)) {
    ++count;
    channels.readLine(core::Channel::Template, line);
    std::string stored = line.substr(0, kLineWidth);
    stored.resize(kLineWidth, ' ');
    lines[count - 1] = std::move(stored);
    if (count == kTemplateLines) break;
  }
  channels.close(core::Channel::Template);

  for (std::size_t i = 0; i < count; ++i) {
    fillPlaceholders(run.policy, description, lines[i], totals);
    list.writeLine(lines[i]);
  }
}

}  // namespace

void writeAreaHeaderBlock(core::Run& run, const core::AreaRecord& area, ListWriter& list) {
  if (list.blockWritten()) return;

  const core::AreaTotals& areaTotals = list.totals();
  TotalTexts totals{util::numberText(areaTotals.fileCount),
                    util::numberText(areaTotals.downloadCount),
                    util::numberText(areaTotals.byteCount)};
  if (run.config.areaHeaderTemplate == kBuiltInTemplate) {
    writeBuiltInBlock(run.policy, area.description, list, totals);
  } else {
    writeTemplateBlock(run, area.description, list, totals);
  }

  // The one place the totals are zeroed: a list that gets no block in an area
  // (one that the scan leaves after its first pass) keeps its totals for the
  // next area's block. Intended; the lists have always counted so.
  list.blockDone();
}

}  // namespace tessarv::listing
