#include "run/area_scan.h"

#include "core/open_failure.h"
#include "listing/area_header.h"
#include "listing/file_dates.h"
#include "listing/file_lookup.h"
#include "listing/input_formats.h"
#include "listing/list_files.h"
#include "run/area_findings.h"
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
  std::string path;  // storage for the lookup path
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

void toColumn(platform::TextScreen& screen, int column) {
  screen.moveCursor(screen.cursorRow(), column);
}

// A reading loop ends when its channel could not be opened, instead of
// failing its test and its read for ever.
bool moreLines(core::Channels& channels, core::Channel channel) {
  return channels.isOpen(channel) && !channels.atEnd(channel);
}

// The lookup path of an entry: the area directory and the name, built in a
// buffer that keeps its storage from entry to entry.
std::string_view entryPath(const core::AreaRecord& area, const std::string& name,
                           std::string& path) {
  path.assign(area.directory).append(name);
  return path;
}

// The scan of one area, over the run's services and the two lists.
class AreaScan {
 public:
  AreaScan(core::Run& run, const core::AreaRecord& area, listing::ListPair& lists)
      : run_(run), area_(area), lists_(lists) {}

  AreaOutcome scan();

 private:
  bool isNew(const core::FileFacts& facts) const {
    return listing::isNewFile(facts.date, run_.todayDate, run_.config.newFileDays);
  }
  core::FileFacts lookUp(const std::string& name, std::string& path) {
    return listing::lookupFile(run_.files(), run_.policy, entryPath(area_, name, path))
        .value_or(core::FileFacts{});
  }
  void gatherTotals();
  void noticeDropped(const std::string& filesBbs);
  void handleEntryLine(std::string& line, PassState& pass);
  void handleOtherLine(const std::string& line, listing::LineClass kind, PassState& pass);
  void writeAreaEntries(PassState& pass);

  core::Run& run_;
  const core::AreaRecord& area_;
  listing::ListPair& lists_;
  AreaOutcome outcome_;
};

void AreaScan::gatherTotals() {
  core::Channels& channels = run_.channels;
  std::string line;
  std::string path;
  long lineNumber = 0;
  while (moreLines(channels, core::Channel::Probe)) {
    channels.readLine(core::Channel::Probe, line);
    ++lineNumber;
    run_.screen().countProgressLine();
    if (listing::prepareLine(line, run_.options.listing) != listing::LineClass::Entry) continue;
    // With --tabs the line's tabs are blanks by now, and nothing is said.
    outcome_.findings.entryLine(line, lineNumber);
    std::string name = listing::normalizeFileName(line);
    std::string description = listing::normalizeDescription(line, run_.config);
    std::optional<core::FileFacts> found =
        listing::lookupFile(run_.files(), run_.policy, entryPath(area_, name, path));
    const core::FileFacts facts = found.value_or(core::FileFacts{});
    if (!found) {
      outcome_.findings.notFound(name);
    } else if (facts.size == 0) {
      outcome_.findings.empty(name);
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

void AreaScan::handleEntryLine(std::string& line, PassState& pass) {
  auto& screen = run_.screen();
  pass.seenEntry = true;
  std::string name = listing::normalizeFileName(line);
  std::string description = listing::normalizeDescription(line, run_.config);
  const core::FileFacts facts = lookUp(name, pass.path);
  if (isNew(facts)) {
    listing::writeAreaHeaderBlock(run_, area_, lists_.news);
    lists_.news.writeEntryLine(name, facts, description);
    run_.counters.listedNew += 1.0f;
    pass.lastToNew = true;
  } else {
    pass.lastToNew = false;
  }
  if (facts.size != 0) {
    lists_.all.writeEntryLine(name, facts, line);
    run_.counters.listedAll += 1.0f;
    pass.lastToAll = true;
  } else {
    run_.counters.missingFiles += 1.0f;
    pass.lastToAll = false;
    pass.lastToNew = false;
  }
  outcome_.entries += 1.0f;
  screen.setColors(kYellow, kBlue);
  toColumn(screen, 45);
  screen.write(util::numberText(outcome_.entries) + " ");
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
  screen.startProgressPass();
  while (moreLines(channels, core::Channel::Probe)) {
    channels.readLine(core::Channel::Probe, line);
    screen.countProgressLine();
    listing::LineClass kind = listing::prepareLine(line, run_.options.listing);
    if (kind == listing::LineClass::Entry) {
      handleEntryLine(line, pass);
    } else {
      handleOtherLine(line, kind, pass);
    }
    int row = screen.cursorRow();
    screen::refreshCounters(screen, run_.counters);
    screen.moveCursor(row, 1);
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
    run_.warnings.unavailable(core::openFailureText(run_, filesBbs, outcome_.whyNot) + "; area " +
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

  screen.setBackground(kBlue);
  screen.endLine();
  lists_.writeAreaEnd();
  return std::move(outcome_);
}

}  // namespace

AreaOutcome scanArea(core::Run& run, const core::AreaRecord& area, listing::ListPair& lists) {
  return AreaScan(run, area, lists).scan();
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
    run.warnings.warn(core::openFailureText(run, controlFile, run.policy.lastErrorCode()) +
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
    run.warnings.warn(core::openFailureText(run, controlFile, run.policy.lastErrorCode()) +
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
  while (moreLines(run.channels, core::Channel::AllHeaderOrControl)) {
    run.channels.readLine(core::Channel::AllHeaderOrControl, controlLine);
    std::optional<core::AreaRecord> area =
        listing::parseControlLine(controlLine, run.options.listing);
    // An empty control line names no area.
    if (!area) continue;
    screen.startProgressArea(area->description);
    reach.count(run.files(), *area, scanArea(run, *area, lists).available);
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
