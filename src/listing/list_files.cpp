#include "listing/list_files.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "core/file_probe.h"
#include "core/open_failure.h"
#include "listing/file_dates.h"
#include "util/plain_text.h"

namespace tessarv::listing {

namespace {

// Code page 437 box-drawing characters of the banner and the footer.
constexpr char kSingleVertical = '\xB3';
constexpr char kSeparatorRight = '\xB5';
constexpr char kDoubleTopRight = '\xB8';
constexpr char kDoubleBottomRight = '\xBE';
constexpr char kSingleTopRight = '\xBF';
constexpr char kSingleBottomLeft = '\xC0';
constexpr char kSingleHorizontal = '\xC4';
constexpr char kSeparatorLeft = '\xC6';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleBottomLeft = '\xD4';
constexpr char kDoubleTopLeft = '\xD5';
constexpr char kSingleBottomRight = '\xD9';
constexpr char kSingleTopLeft = '\xDA';

constexpr std::size_t kFrameInside = 77;
constexpr std::size_t kDescriptionRoom = 46;
constexpr std::size_t kWrapLimit = 79;
constexpr std::size_t kSizeField = 7;

std::string rule(char left, char fill, char right) {
  return left + std::string(kFrameInside, fill) + right;
}

// A framed text line: the text from position 3 over 77 blanks between the two
// sides; text that would reach the right side is cut off.
std::string framedText(std::string_view text) {
  std::string line = kSingleVertical + std::string(kFrameInside, ' ') + kSingleVertical;
  std::string_view shown = text.substr(0, kFrameInside - 1);
  line.replace(2, shown.size(), shown);
  return line;
}

// The clock's reading to the nearest second. Hundredths from 50 count up and
// carry into the minutes and the hours; past midnight the hour wraps to 00 while
// the date stays as the clock read it.
platform::LocalDateTime roundedToSecond(platform::LocalDateTime t) {
  if (t.hundredths >= 50) {
    ++t.second;
    if (t.second >= 60) {
      t.second = 0;
      ++t.minute;
      if (t.minute >= 60) {
        t.minute = 0;
        ++t.hour;
        if (t.hour >= 24) t.hour = 0;
      }
    }
  }
  t.hundredths = 0;
  return t;
}

void writeBanner(platform::Clock& clock, ListWriter& list) {
  platform::LocalDateTime t = roundedToSecond(clock.now());
  std::string date = zeroPad(t.month, 2) + "-" + zeroPad(t.day, 2) + "-" + zeroPad(t.year, 4);
  std::string time = zeroPad(t.hour, 2) + ":" + zeroPad(t.minute, 2) + ":" + zeroPad(t.second, 2);
  list.writeLine(rule(kDoubleTopLeft, kDoubleHorizontal, kDoubleTopRight));
  list.writeLine(framedText("This list prepared on " + date + " at " + time));
  list.writeLine(rule(kDoubleBottomLeft, kDoubleHorizontal, kDoubleBottomRight));
}

// A header file named but not there: the list goes on without it.
void warnNoHeader(core::Run& run, const std::string& headerFile, const char* configLine,
                  const char* listName) {
  run.warnings.warn(
      std::string("TESSARV.CFG, line ") + configLine + ": header file " +
      core::openFailureText(run.files(), run.policy, headerFile, run.policy.lastErrorCode()) +
      "; " + listName + " gets no header");
}

// Copies the header file, when the probe finds it, line by line into the list.
void copyHeader(core::Run& run, const std::string& headerFile, core::Channel headerChannel,
                ListWriter& list, const char* configLine) {
  const char* listName = list.fileName();
  // An empty name asks for no header.
  if (!core::fileExists(run.channels, run.policy, headerFile)) {
    if (!headerFile.empty()) warnNoHeader(run, headerFile, configLine, listName);
    return;
  }
  core::Channels& channels = run.channels;
  if (!channels.openRead(headerChannel, headerFile)) {
    warnNoHeader(run, headerFile, configLine, listName);
  }
  std::string line;
  // The open can still fail after the probe (another program took the file in
  // between); the copy then has nothing to read and ends at once.
  while (channels.isOpen(headerChannel) && !channels.atEnd(headerChannel)) {
    channels.readLine(headerChannel, line);
    list.writeLine(line);
  }
  channels.close(headerChannel);
}

void openList(core::Run& run, ListWriter& list, const std::string& headerFile,
              core::Channel headerChannel, const char* configLine) {
  const core::Channel channel = list.channel();
  const char* fileName = list.fileName();
  if (!run.channels.openWrite(channel, fileName)) {
    // Skipped: the run goes on without this list, which keeps its content.
    run.warnings.warn(
        core::openFailureText(run.files(), run.policy, fileName, run.policy.lastErrorCode()) +
        "; it was not replaced");
  } else if (run.channels.writtenInPlace(channel)) {
    run.warnings.warn(std::string(fileName) +
                      " is written in place, not replaced whole: its directory cannot "
                      "take a new file");
  } else if (const std::string missed = run.channels.notCarriedOver(channel); !missed.empty()) {
    run.warnings.warn(std::string(fileName) + ": the new list does not keep " + missed);
  }
  copyHeader(run, headerFile, headerChannel, list, configLine);
  writeBanner(run.clock(), list);
}

// Blanks to lay lines out with, taken by length.
constexpr std::string_view kBlanks = "                                  ";  // 34

std::string_view blanks(std::size_t count) {
  return kBlanks.substr(0, count);
}

// The size in its 7 columns, or "%" and all its digits when they do not fit,
// in `room`.
using SizeRoom = std::array<char, 32>;
std::string_view sizeField(std::int64_t size, SizeRoom& room) {
  // The digits (at most 20 with the sign) start after room for the "%" or
  // the blanks before them.
  char* const digits = room.data() + kSizeField + 1;
  const std::to_chars_result written = std::to_chars(digits, room.data() + room.size(), size);
  const auto count = static_cast<std::size_t>(written.ptr - digits);
  if (count > kSizeField) {
    digits[-1] = '%';
    return {digits - 1, count + 1};
  }
  std::fill(written.ptr - kSizeField, digits, ' ');
  return {written.ptr - kSizeField, kSizeField};
}

// The last blank at or before position `from` (1-based), 0 when there is none.
std::size_t lastBlankFrom(std::string_view text, std::size_t from) {
  for (std::size_t p = from; p >= 1; --p) {
    if (text[p - 1] == ' ') return p;
  }
  return 0;
}

const std::string kFooter[] = {
    rule(kSingleTopLeft, kSingleHorizontal, kSingleTopRight),
    framedText("Tessarvolane Version " TESSARV_VERSION
               " - file lists for bulletin-board file areas"),
    framedText("Free software; see the README of the Tessarvolane project"),
    rule(kSeparatorLeft, kDoubleHorizontal, kSeparatorRight),
    rule(kSingleBottomLeft, kSingleHorizontal, kSingleBottomRight),
};

}  // namespace

core::Channel listChannel(ListKind list) {
  return list == ListKind::allFiles ? core::Channel::AllFiles : core::Channel::NewFiles;
}

const char* listFileName(ListKind list) {
  return list == ListKind::allFiles ? "ALLFILES.LST" : "NEWFILES.LST";
}

void ListWriter::addToTotals(float downloads, std::int64_t size) {
  totals_.fileCount += 1.0f;
  totals_.downloadCount += downloads;
  totals_.byteCount += size;
}

void ListWriter::blockDone() {
  blockWritten_ = true;
  // The one place the totals are zeroed (see totals()).
  totals_ = core::AreaTotals{};
}

bool ListWriter::writeLine(std::string_view text) {
  return channels_.writeLine(channel(), text);
}

bool ListWriter::writeFooterLine(std::size_t n) {
  return writeLine(kFooter[n]);
}

std::size_t ListWriter::footerLineCount() {
  return std::size(kFooter);
}

void ListPair::startArea() {
  all.startArea();
  news.startArea();
}

void removeLeftovers(platform::FileSystem& files) {
  for (ListKind list : {ListKind::allFiles, ListKind::newFiles}) {
    files.removeLeftovers(listFileName(list));
  }
}

ListPair openLists(core::Run& run) {
  ListPair lists(run.channels);
  openList(run, lists.all, run.config.allHeaderFile, core::Channel::AllHeaderOrControl, "1");
  openList(run, lists.news, run.config.newHeaderFile, core::Channel::NewHeader, "2");
  return lists;
}

WrappedDescription wrapDescription(std::string_view description) {
  WrappedDescription out;
  if (description.size() <= kDescriptionRoom) {
    out.lineText = description;
    return out;
  }
  std::size_t p = lastBlankFrom(description, kDescriptionRoom);
  if (p != 0) {
    // The break blank ends the entry line and stands again in column 34.
    out.lineText = description.substr(0, p);
    out.firstWrap = {33, description.substr(p - 1)};
  } else {
    // No blank to break at: cut after 46 and go on in column 35.
    out.lineText = description.substr(0, kDescriptionRoom);
    out.firstWrap = {34, description.substr(kDescriptionRoom)};
  }
  WrapLine& first = out.firstWrap;
  if (first.indent + first.text.size() > kWrapLimit) {
    // The last blank among the first 79 columns; the indent is blank, so the
    // search stops at its end at the latest.
    const std::size_t q = first.indent + lastBlankFrom(first.text, kWrapLimit - first.indent);
    if (q > first.indent) {
      out.secondWrap = {33, first.text.substr(q - 1 - first.indent)};
      first.text = first.text.substr(0, q - first.indent);
    } else {
      out.secondWrap = {34, first.text};  // from the indent's last blank on
      first.text = {};
    }
  }
  return out;
}

void ListWriter::writeEntryLine(std::string_view name, const core::FileFacts& facts,
                                std::string_view description) {
  const WrappedDescription wrapped = wrapDescription(description);
  // A host's long name does not fit the field: it stands on a line of its
  // own, and the entry follows with the field blank.
  constexpr std::size_t kNameField = 13;
  const bool ownLine = name.size() >= kNameField;
  if (ownLine) writeLine(name);
  const std::string_view field = ownLine ? std::string_view() : name;
  SizeRoom room;
  channels_.writeLine(channel(), {field, blanks(kNameField - field.size()), facts.date, " ",
                                  sizeField(facts.size, room), " ", wrapped.lineText});
  for (const WrapLine* wrap : {&wrapped.firstWrap, &wrapped.secondWrap}) {
    if (wrap->empty()) break;
    channels_.writeLine(channel(), {blanks(wrap->indent), wrap->text});
  }
}

void ListWriter::writeContinuationLine(std::string_view line) {
  channels_.writeLine(channel(), {blanks(34), util::trimmedBoth(line)});
}

void ListPair::writeVerbatimLine(std::string_view line) {
  all.writeLine(line);
  news.writeLine(line);
}

void ListPair::writeAreaEnd() {
  all.writeLine(" ");
  news.writeLine(" ");
}

namespace {

// Puts a list under its name. A refusal that the run skips (another program
// holds the list) leaves the earlier list, and the sysop is told which.
bool commitList(core::Channels& channels, const core::ErrorPolicy& policy, core::Warnings& warnings,
                const ListWriter& list) {
  const bool open = channels.isOpenForWriting(list.channel());
  if (channels.commit(list.channel())) return true;
  // A list never created was named when its open failed.
  if (open) warnings.warn(core::notReplacedText(list.fileName(), policy.lastErrorCode()));
  return false;
}

}  // namespace

bool closeLists(core::Channels& channels, const core::ErrorPolicy& policy, core::Warnings& warnings,
                ListPair& lists, bool putInPlace) {
  const core::Channel all = lists.all.channel();
  const core::Channel news = lists.news.channel();
  bool complete = channels.isOpenForWriting(all) && channels.isOpenForWriting(news);
  for (std::size_t n = 0; n < ListWriter::footerLineCount(); ++n) {
    complete = lists.all.writeFooterLine(n) && complete;
    complete = lists.news.writeFooterLine(n) && complete;
  }
  channels.close(core::Channel::AllHeaderOrControl);
  if (!putInPlace) {
    // Closed without being put in place: the earlier lists stay.
    complete = false;
  } else {
    // Both are on the disk whole before either takes its name, so a failure
    // up to here leaves both earlier lists. A list that could not be created
    // fails these steps as "not open", which is skipped.
    channels.sync(all);
    channels.sync(news);
    complete = commitList(channels, policy, warnings, lists.all) && complete;
    complete = commitList(channels, policy, warnings, lists.news) && complete;
  }
  channels.close(news);
  channels.close(all);
  channels.close(core::Channel::Probe);
  channels.closeAll();
  return complete;
}

}  // namespace tessarv::listing
