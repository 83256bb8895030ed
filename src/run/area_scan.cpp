#include "run/area_scan.h"

#include <algorithm>

#include "core/open_failure.h"
#include "listing/area_header.h"
#include "listing/file_dates.h"
#include "listing/file_lookup.h"
#include "listing/input_formats.h"
#include "listing/list_files.h"
#include "platform/dos_path.h"
#include "run/area_findings.h"
#include "run/area_snapshot.h"
#include "screen/status_panel.h"
#include "util/number_text.h"
#include "util/plain_text.h"

namespace tessarv::run {

namespace {

constexpr int kYellow = 14;
constexpr int kBlue = 1;

// What one area's second pass carries from line to line.
struct PassState {
  bool seenEntry = false;
  bool lastToAll = false;
  bool lastToNew = false;
  std::string path;            // storage for the lookup path
  std::string spare;           // storage for a short line's description
  std::size_t entryIndex = 0;  // entry lines so far, for the first pass's facts
  bool filesBbsChanged = false;
};

// How many areas the control file names and how many could be read, and the
// drive letters of those that could not for want of a mapping.
struct AreaReach {
  int named = 0;
  int read = 0;
  std::string unmappedDrives;

  void count(platform::FileSystem& files, const core::AreaRecord& area, bool wasRead) {
    ++named;
    if (wasRead) {
      ++read;
      return;
    }
    const std::string& directory = area.directory;
    std::string hostPath;
    if (files.hostPathOf(directory, hostPath) != platform::HostStatus::NoDrive) return;
    const std::string letter = util::upperCase(directory.substr(0, 1));
    if (unmappedDrives.find(letter) == std::string::npos) unmappedDrives += letter;
  }

  // Not one area: most likely a control file from another machine, or drive
  // variables that the run did not get.
  void report(core::Warnings& warnings, const std::string& controlFile) const {
    if (named == 0 || read > 0) return;
    std::string text = "not one of the " + std::to_string(named) + " areas that " +
                       core::shownText(controlFile) + " names could be read; check its directories";
    if (unmappedDrives.empty()) {
      text += " and the TESSARV_DRIVE_<letter> variables";
    } else {
      for (std::size_t i = 0; i < unmappedDrives.size(); ++i) {
        text += (i == 0 ? "; set " : ", ") + std::string("TESSARV_DRIVE_") + unmappedDrives[i];
      }
    }
    text += " (cron does not pass the login shell's variables)";
    warnings.warn(text);
  }
};

void toColumn(console::TextScreen& screen, int column) {
  screen.moveCursor(screen.cursorRow(), column);
}

// The lookup path of an entry: the area directory and the name, built in a
// buffer that keeps its storage from entry to entry.
std::string_view entryPath(const core::AreaRecord& area, const std::string& name,
                           std::string& path) {
  path.assign(area.directory).append(name);
  return path;
}

// True when an entry's name field stands for the bytes the file holds: in a
// line converted from UTF-8 the characters from the first one beyond ASCII on
// were converted, and a name field that reaches them is looked up with its
// bytes as read. No DOS name holds those bytes (from 128 up), so such a name is
// found nowhere, and a stand-in "?" of the conversion never becomes a
// wildcard. `line` is the entry line as normalizeFileName left it.
bool nameFieldAsRead(std::string_view line, std::string_view asRead) {
  const auto beyondAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  const auto converted = std::find_if(asRead.begin(), asRead.end(), beyondAscii);
  if (converted == asRead.end()) return true;
  const std::size_t dot = line.find('.');
  const std::size_t end = dot == std::string_view::npos ? line.size() : dot + 4;
  return static_cast<std::size_t>(converted - asRead.begin()) >= end;
}

// Whether the 8.3 lookup of an entry line was already the lookup of its
// whole first word: the word reads whole as 8.3 and DOS takes it as a name.
bool lookedUpAs83(const std::string& word) {
  platform::DosPath parsed;
  return listing::readsWholeAs83(word) &&
         platform::parseDosPath(word, platform::Wildcards::Refused, parsed) ==
             platform::HostStatus::Ok;
}

// The second pass's figures on the screen, the entry count on the progress
// line and the counter panel, written into the screen model only when a frame
// is painted and when the pass ends (also by a failure): the last figures over
// the earlier ones give the same cells. From 10^7 on a figure's text can be
// shorter than the one before it (1E+07 after 9999999) and would leave digits
// of it, so from there every figure is written as it comes.
class PassProgress {
 public:
  PassProgress(console::TextScreen& screen, const core::RunCounters& counters, const float& entries)
      : screen_(screen), counters_(counters), entries_(entries) {
    screen_.holdBack([this] { write(); });
  }
  ~PassProgress() {
    screen_.holdBack({});
    try {
      write();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the screen keeps the figures before
    }
  }
  PassProgress(const PassProgress&) = delete;
  PassProgress& operator=(const PassProgress&) = delete;

  // After the entry count went up.
  void entryCounted() { countPending_ = true; }
  // After every line of the pass, when the counters are shown.
  void lineDone() {
    countersPending_ = true;
    if (entries_ >= kShorterTextsFrom || counters_.listedAll >= kShorterTextsFrom ||
        counters_.listedNew >= kShorterTextsFrom || counters_.missingFiles >= kShorterTextsFrom) {
      write();
    }
  }

 private:
  // The figure before 1E+07, written whole so that 1E+07 leaves its last digit.
  static constexpr float kShorterTextsFrom = 9999999.0f;

  void write() {
    if (countPending_) {
      countPending_ = false;
      screen_.setColors(kYellow, kBlue);
      toColumn(screen_, 45);
      screen_.write(util::numberText(entries_) + " ");
    }
    if (countersPending_) {
      countersPending_ = false;
      const int row = screen_.cursorRow();
      screen::refreshCounters(screen_, counters_);
      screen_.moveCursor(row, 1);
    }
  }

  console::TextScreen& screen_;
  const core::RunCounters& counters_;
  const float& entries_;
  bool countPending_ = false;
  bool countersPending_ = false;
};

// The scan of one area, over the run's services and the two lists.
class AreaScan {
 public:
  AreaScan(core::Run& run, const core::AreaRecord& area, listing::ListPair& lists,
           AreaSnapshot& snapshot)
      : run_(run), area_(area), lists_(lists), snapshot_(snapshot) {}

  AreaOutcome scan();

 private:
  bool isNew(const core::FileFacts& facts) const {
    return listing::isNewFile(facts.date, run_.todayDate, run_.config.newFileDays);
  }
  std::optional<core::FileFacts> lookUpWord(std::string_view word) {
    return listing::lookupHostName(run_.files(), area_.directory, word);
  }
  struct EntryReading;
  bool readEntry(std::string& line, const std::string* asRead, const std::string& word,
                 listing::LineClass kind, std::string& path, bool& wordTried, EntryReading& reading,
                 bool lookUp83 = true);
  std::optional<core::FileFacts> lookUpName(const std::string& line, const std::string* asRead,
                                            const std::string& name, std::string& path);
  void secondPassFacts(EntryReading& reading, const std::string& line, const std::string* asRead,
                       bool lookedUp, PassState& pass);
  void gatherTotals();
  void noticeDropped(const std::string& filesBbs);
  void handleEntryLine(const std::string& line, const EntryReading& reading, PassState& pass,
                       PassProgress& progress);
  void handleOtherLine(const std::string& line, listing::LineClass kind, PassState& pass);
  void writeAreaEntries(PassState& pass);

  core::Run& run_;
  const core::AreaRecord& area_;
  listing::ListPair& lists_;
  AreaSnapshot& snapshot_;
  AreaOutcome outcome_;
};

// An entry line as the scan reads it: the name it is listed by and the file
// that name found, if any. Kept from line to line, for its storage.
struct AreaScan::EntryReading {
  std::string name;
  std::optional<core::FileFacts> found;

  // The facts of the file found, or those of a missing one.
  const core::FileFacts& facts() const { return found ? *found : kMissing; }

 private:
  static inline const core::FileFacts kMissing{};
};

// `line` as read and classified by prepareLine (`kind`), whose first word as
// read is `word`; trims an entry line in place, as normalizeFileName does.
// False for a line that is no entry; else `reading` holds its name and, when
// looked up, what it found. With --long-names the whole word is tried first
// where the 8.3 reading would refuse or cut it, and after it where that
// reading takes the word whole and finds nothing (DOS refuses some names that
// hosts take); `wordTried` tells whether it was looked up.
bool AreaScan::readEntry(std::string& line, const std::string* asRead, const std::string& word,
                         listing::LineClass kind, std::string& path, bool& wordTried,
                         EntryReading& reading, bool lookUp83) {
  wordTried = false;
  const bool entry = kind == listing::LineClass::Entry;
  const bool longNames = run_.options.listing.longNames && !word.empty();
  // Only --long-names asks whether the 8.3 reading takes the word whole.
  const bool whole83 = longNames && entry && listing::readsWholeAs83(word);
  const auto byWord = [&] {
    wordTried = true;
    std::optional<core::FileFacts> facts = lookUpWord(word);
    if (!facts) return false;
    listing::normalizeFileName(line, reading.name);  // trimmed as any entry line is
    reading.name.assign(word);
    reading.found = std::move(facts);
    return true;
  };
  if (longNames && !whole83 && byWord()) return true;
  if (!entry) return false;
  listing::normalizeFileName(line, reading.name);
  reading.found.reset();
  if (!lookUp83) return true;
  reading.found = lookUpName(line, asRead, reading.name, path);
  if (!reading.found && longNames && whole83) byWord();
  return true;
}

// The file an entry line names by its 8.3 reading `name`; `line` is the line
// as normalizeFileName left it.
std::optional<core::FileFacts> AreaScan::lookUpName(const std::string& line,
                                                    const std::string* asRead,
                                                    const std::string& name, std::string& path) {
  // A name field that reaches converted characters names no DOS file.
  if (asRead && !nameFieldAsRead(line, *asRead)) return std::nullopt;
  return listing::lookupFile(run_.files(), run_.policy, entryPath(area_, name, path));
}

// The facts the first pass found for this entry line, into `reading`; a line
// that is not the one the first pass read there is looked up again (or keeps
// what `reading` found, when the second pass looked it up already:
// `lookedUp`).
void AreaScan::secondPassFacts(EntryReading& reading, const std::string& line,
                               const std::string* asRead, bool lookedUp, PassState& pass) {
  const std::size_t index = pass.entryIndex++;
  if (snapshot_.holds(index, reading.name)) {
    if (std::optional<core::FileFacts> facts = snapshot_.facts(index)) {
      reading.found = std::move(facts);
      return;
    }
  } else {
    pass.filesBbsChanged = true;
  }
  if (!lookedUp) reading.found = lookUpName(line, asRead, reading.name, pass.path);
}

void AreaScan::gatherTotals() {
  core::Channels& channels = run_.channels;
  // Each keeps its storage from line to line.
  std::string line;
  std::string asRead;  // the line as the file holds it, where it differs from `line`
  std::string word;
  std::string withTab;
  std::string path;
  std::string spare;
  EntryReading reading;
  long lineNumber = 0;
  snapshot_.clear();
  // A reading loop ends when its channel could not be opened, instead of
  // failing its test and its read for ever.
  while (channels.nextLine(core::Channel::Probe, line, &asRead)) {
    const std::string* read = asRead.empty() ? nullptr : &asRead;
    ++lineNumber;
    run_.screen().countProgressLine();
    // The word as the file holds it (names are looked up by their bytes):
    // prepareLine may turn a marker into a blank.
    word.assign(listing::firstWord(read ? *read : line));
    const listing::LineClass kind = listing::prepareLine(line, run_.options.listing);
    // With --tabs an entry line's tabs are blanks by now, and nothing is said.
    withTab.clear();
    if (line.find('\t') != std::string::npos) withTab.assign(line);
    bool wordTried = false;
    if (!readEntry(line, read, word, kind, path, wordTried, reading)) {
      if (!wordTried && !word.empty() && lookUpWord(word)) {
        outcome_.findings.unlisted(word, lineNumber);
      }
      continue;
    }
    outcome_.findings.entryLine(withTab, lineNumber);
    const std::string& name = reading.name;
    const std::string_view description = listing::normalizeDescription(line, run_.config, spare);
    const core::FileFacts& facts = reading.facts();
    snapshot_.add(name, facts);
    if (!reading.found) {
      if (!wordTried && !word.empty() && !lookedUpAs83(word) && lookUpWord(word)) {
        outcome_.findings.unlisted(word, lineNumber);
      } else if (!withTab.empty() && withTab.front() == '\t') {
        outcome_.findings.tabLed(withTab, lineNumber);
      } else if (name.find('\t') == std::string::npos) {
        // A tab inside the name is told as a tab after it (entryLine).
        outcome_.findings.notFound(name);
      }
    } else {
      if (facts.size == 0) outcome_.findings.empty(name);
      // The 8.3 reading cut the word and found another file than it names.
      if (!wordTried && !word.empty() && !listing::readsWholeAs83(word) && lookUpWord(word)) {
        outcome_.findings.unlisted(word, lineNumber);
      }
    }
    if (facts.size != 0) {
      lists_.all.addToTotals(listing::parseDownloadCount(description, run_.config), facts.size);
    }
    if (isNew(facts)) {
      lists_.news.addToTotals(listing::parseDownloadCount(description, run_.config), facts.size);
    }
  }
}

// One line for both styles: "... 12 lines after entries were dropped that
// --continuation=indent would keep, 3 that --continuation=pipe would keep".
void AreaScan::noticeDropped(const std::string& filesBbs) {
  std::string text;
  auto add = [&](int count, const char* style) {
    if (count == 0) return;
    const std::string keep = std::string(" that --continuation=") + style + " would keep";
    if (text.empty()) {
      text =
          core::shownText(filesBbs) + ": " + std::to_string(count) +
          (count == 1 ? " line after entries was dropped" : " lines after entries were dropped") +
          keep;
    } else {
      text += ", " + std::to_string(count) + keep;
    }
  };
  add(outcome_.droppedIndent, "indent");
  add(outcome_.droppedPipe, "pipe");
  if (!text.empty()) run_.warnings.notice(text);
}

void AreaScan::handleEntryLine(const std::string& line, const EntryReading& reading,
                               PassState& pass, PassProgress& progress) {
  pass.seenEntry = true;
  const std::string& name = reading.name;
  const std::string_view description = listing::normalizeDescription(line, run_.config, pass.spare);
  const core::FileFacts& facts = reading.facts();
  if (isNew(facts)) {
    listing::writeAreaHeaderBlock(run_, area_, lists_.news);
    lists_.news.writeEntryLine(name, facts, description);
    run_.counters.listedNew += 1.0f;
    pass.lastToNew = true;
  } else {
    pass.lastToNew = false;
  }
  if (facts.size != 0) {
    // ALLFILES.LST has always shown a line too short for a description as
    // it stands (the name alone, say), where NEWFILES.LST says there is none.
    lists_.all.writeEntryLine(
        name, facts,
        line.size() < listing::kDescribedLineLength ? std::string_view(line) : description);
    run_.counters.listedAll += 1.0f;
    pass.lastToAll = true;
  } else {
    run_.counters.missingFiles += 1.0f;
    pass.lastToAll = false;
    pass.lastToNew = false;
  }
  outcome_.entries += 1.0f;
  progress.entryCounted();
}

bool continuesIn(std::string_view line, core::ContinuationStyles styles) {
  return listing::classifyLine(line, styles).lineClass == listing::LineClass::Continuation;
}

// The line as prepareLine left it: a continuation's marker is a blank.
void AreaScan::handleOtherLine(const std::string& line, listing::LineClass kind, PassState& pass) {
  if (kind == listing::LineClass::Continuation) {
    if (pass.lastToAll) lists_.all.writeContinuationLine(line);
    if (pass.lastToNew) lists_.news.writeContinuationLine(line);
  } else if (pass.seenEntry && (pass.lastToAll || pass.lastToNew)) {
    const core::ContinuationStyles& chosen = run_.options.listing.continuation;
    if (!chosen.indent && continuesIn(line, {.indent = true})) ++outcome_.droppedIndent;
    if (!chosen.pipe && continuesIn(line, {.pipe = true})) ++outcome_.droppedPipe;
  }
  if (!pass.seenEntry) lists_.writeVerbatimLine(line);
}

void AreaScan::writeAreaEntries(PassState& pass) {
  auto& screen = run_.screen();
  core::Channels& channels = run_.channels;
  std::string line;
  std::string asRead;  // the line as the file holds it, where it differs from `line`
  std::string word;
  EntryReading reading;
  screen.startProgressPass();
  PassProgress progress(screen, run_.counters, outcome_.entries);
  // Without --long-names an entry line is one by its form alone, so the first
  // pass's facts serve it with no lookup; with the option its words are
  // looked up again to tell which lines are entries.
  const bool lookUp = run_.options.listing.longNames;
  // A reading loop ends when its channel could not be opened, instead of
  // failing its test and its read for ever.
  while (channels.nextLine(core::Channel::Probe, line, &asRead)) {
    const std::string* read = asRead.empty() ? nullptr : &asRead;
    screen.countProgressLine();
    // Only --long-names looks a line's first word up in this pass.
    word.clear();
    if (lookUp) word.assign(listing::firstWord(read ? *read : line));
    listing::LineClass kind = listing::prepareLine(line, run_.options.listing);
    bool wordTried = false;
    if (readEntry(line, read, word, kind, pass.path, wordTried, reading, lookUp)) {
      secondPassFacts(reading, line, read, lookUp, pass);
      handleEntryLine(line, reading, pass, progress);
    } else {
      handleOtherLine(line, kind, pass);
    }
    progress.lineDone();
  }
}

AreaOutcome AreaScan::scan() {
  auto& screen = run_.screen();
  core::Channels& channels = run_.channels;
  const std::string& description = area_.description;
  std::string filesBbs = area_.directory + "FILES.BBS";
  // The probe's open is the one read, through both passes.
  if (!channels.openProbed(core::Channel::Probe, filesBbs)) {
    outcome_.whyNot = run_.policy.lastErrorCode();
    run_.warnings.unavailable(
        core::openFailureText(run_.files(), run_.policy, filesBbs, outcome_.whyNot) + "; area " +
        core::quotedText(description) + " not available");
    // No colours of its own: the line shows in whatever the lines before left.
    toColumn(screen, 5);
    screen.write(description.substr(0, 35));
    toColumn(screen, 43);
    screen.write("not available");
    screen.endLine();
    return std::move(outcome_);
  }
  outcome_.available = true;
  screen.setColors(kYellow, kBlue);
  toColumn(screen, 5);
  screen.write(description.substr(0, 40));
  toColumn(screen, 43);
  screen.write("Gathering Stats...");

  gatherTotals();
  outcome_.findings.report(run_.warnings, filesBbs);
  // An area with nothing above 0 bytes ends here, before any block is
  // written, so its NEWFILES totals (new files of 0 bytes) are not zeroed:
  // they carry into the next area's NEWFILES block. Intended; the lists have
  // always counted so.
  if (lists_.all.totals().byteCount == 0) {
    screen.endLine();
    return std::move(outcome_);
  }

  outcome_.listed = true;
  listing::writeAreaHeaderBlock(run_, area_, lists_.all);
  if (lists_.news.totals().byteCount != 0) listing::writeAreaHeaderBlock(run_, area_, lists_.news);
  // The same file again, as long as the first pass read it: lines added
  // meanwhile would not be in the totals above.
  channels.rewind(core::Channel::Probe);
  screen.setColors(kYellow, kBlue);
  toColumn(screen, 43);
  screen.write(std::string(18, ' '));
  toColumn(screen, 46);
  screen.write("0");
  screen.setColors(kYellow, kBlue);
  toColumn(screen, 5);
  screen.write(description.substr(0, 40));

  PassState pass;
  writeAreaEntries(pass);
  noticeDropped(filesBbs);
  // Shown with -q too: the lists then differ from the board as it is now.
  if (pass.filesBbsChanged || pass.entryIndex != snapshot_.size()) {
    run_.warnings.warn(core::shownText(filesBbs) +
                       ": changed during the run; the area's header totals count its entries as "
                       "they were before the change");
  } else if (channels.grewSinceFirstReading(core::Channel::Probe)) {
    run_.warnings.warn(core::shownText(filesBbs) +
                       ": grew during the run; the lines added after it was first read wait for "
                       "the next run");
  }

  screen.setBackground(kBlue);
  screen.endLine();
  lists_.writeAreaEnd();
  return std::move(outcome_);
}

// Tells the host of the next area while this one is scanned, so that it may
// read that area's directory meanwhile: the next control line, when the read
// buffer already holds it.
void readAheadNextArea(core::Run& run) {
  std::string_view next;
  if (!run.channels.peekLine(core::Channel::AllHeaderOrControl, next)) return;
  const std::optional<core::AreaRecord> area = listing::parseControlLine(next, run.options.listing);
  if (area) run.files().readAhead(area->directory + "FILES.BBS");
}

}  // namespace

AreaOutcome scanArea(core::Run& run, const core::AreaRecord& area, listing::ListPair& lists,
                     AreaSnapshot& snapshot) {
  return AreaScan(run, area, lists, snapshot).scan();
}

ScanOutcome scanAreas(core::Run& run) {
  auto& screen = run.screen();
  screen.setWindow(10, 19);
  screen.moveCursor(10, 1);
  screen.setColors(kYellow, kBlue);
  run.counters = {};

  ScanOutcome outcome;
  std::string controlFile = run.config.controlDir + "FLSEARCH.CTL";
  // The probe's open waits for channel 4, which the header files use first.
  if (!run.channels.probeAndHold(controlFile)) {
    run.warnings.warn(
        core::openFailureText(run.files(), run.policy, controlFile, run.policy.lastErrorCode()) +
        "; no list was written (line 6 of TESSARV.CFG names its directory)");
    screen.write(controlFile);
    screen.write(" ");
    screen.write("not available");
    screen.endLine();
    return outcome;
  }
  listing::ListPair lists = listing::openLists(run);
  if (!run.channels.openHeld(core::Channel::AllHeaderOrControl)) {
    // Taken by another program, or gone, since its probe: lists of no area
    // would pass for a board without areas.
    run.warnings.warn(
        core::openFailureText(run.files(), run.policy, controlFile, run.policy.lastErrorCode()) +
        "; it could not be read after it was found, and no list was written");
    outcome.unreadControlFile = controlFile;
    screen.write(controlFile);
    screen.write(" ");
    screen.write("not available");
    screen.endLine();
    return outcome;
  }

  std::string controlLine;
  AreaReach reach;
  AreaSnapshot snapshot;
  while (run.channels.nextLine(core::Channel::AllHeaderOrControl, controlLine)) {
    std::optional<core::AreaRecord> area =
        listing::parseControlLine(controlLine, run.options.listing);
    // An empty control line names no area.
    if (!area) continue;
    screen.startProgressArea(area->description);
    readAheadNextArea(run);
    reach.count(run.files(), *area, scanArea(run, *area, lists, snapshot).available);
    lists.startArea();
    run.channels.close(core::Channel::Probe);
  }
  reach.report(run.warnings, controlFile);
  // Areas named and none readable (an unmounted disk, a drive unmapped in
  // cron's environment) would give lists of no area at all.
  outcome.noAreaRead = reach.named > 0 && reach.read == 0;
  outcome.listsComplete =
      listing::closeLists(run.channels, run.policy, run.warnings, lists, !outcome.noAreaRead);
  return outcome;
}

}  // namespace tessarv::run
