#include "run/area_scan.h"

#include "core/file_probe.h"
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
  float entryCount = 0;  // single precision like the run counters: stops at 2^24
  bool seenEntry = false;
  bool lastToAll = false;
  bool lastToNew = false;
  // Lines after an entry that went to a list, dropped here, that the indent
  // or the pipe style would have written under it.
  int droppedIndent = 0;
  int droppedPipe = 0;
  std::string path;  // storage for the lookup path
};

// How many areas the control file names and how many could be read, and the
// drive letters of those that could not for want of a mapping.
struct AreaReach {
  int named = 0;
  int read = 0;
  std::string unmappedDrives;

  void count(core::Run& run, bool wasRead) {
    ++named;
    if (wasRead) {
      ++read;
      return;
    }
    const std::string& directory = run.area.directory;
    std::string hostPath;
    if (run.files().hostPathOf(directory, hostPath) != platform::HostStatus::NoDrive) return;
    const std::string letter = util::upperCase(directory.substr(0, 1));
    if (unmappedDrives.find(letter) == std::string::npos) unmappedDrives += letter;
  }

  // Not one area: most likely a control file from another machine, or drive
  // variables that the run did not get.
  void report(core::Run& run, const std::string& controlFile) const {
    if (named == 0 || read > 0) return;
    std::string text = "not one of the " + std::to_string(named) + " areas that " + controlFile +
                       " names could be read; check its directories";
    if (unmappedDrives.empty()) {
      text += " and the TESSARV_DRIVE_<letter> variables";
    } else {
      for (std::size_t i = 0; i < unmappedDrives.size(); ++i) {
        text += (i == 0 ? "; set " : ", ") + std::string("TESSARV_DRIVE_") + unmappedDrives[i];
      }
    }
    text += " (cron does not pass the login shell's variables)";
    run.warnings.warn(text);
  }
};

void toColumn(platform::TextScreen& screen, int column) {
  screen.moveCursor(screen.cursorRow(), column);
}

// A reading loop ends when its channel could not be opened, instead of
// failing its test and its read for ever.
bool moreLines(core::Run& run, core::Channel channel) {
  return run.channels.isOpen(channel) && !run.channels.atEnd(channel);
}

void addTo(core::AreaTotals& totals, float downloads, std::int64_t size) {
  totals.fileCount += 1.0f;
  totals.downloadCount += downloads;
  totals.byteCount += size;
}

// The lookup path of an entry: the area directory and the name, built in a
// buffer that keeps its storage from entry to entry.
std::string_view entryPath(const core::Run& run, const std::string& name, std::string& path) {
  path.assign(run.area.directory).append(name);
  return path;
}

void gatherTotals(core::Run& run, AreaFindings& findings) {
  std::string line;
  std::string path;
  long lineNumber = 0;
  while (moreLines(run, core::Channel::Probe)) {
    run.channels.readLine(core::Channel::Probe, line);
    ++lineNumber;
    run.screen().countProgressLine();
    if (listing::prepareLine(line, run.options.listing) != listing::LineClass::Entry) continue;
    // With --tabs the line's tabs are blanks by now, and nothing is said.
    findings.entryLine(line, lineNumber);
    std::string name = listing::normalizeFileName(line);
    std::string description = listing::normalizeDescription(line, run.config);
    if (!listing::lookupFile(run, entryPath(run, name, path))) {
      findings.notFound(name);
    } else if (run.facts.size == 0) {
      findings.empty(name);
    }
    if (run.facts.size != 0) {
      addTo(run.allTotals, listing::parseDownloadCount(description, run.config), run.facts.size);
    }
    if (listing::isNewFile(run, run.facts.date)) {
      addTo(run.newTotals, listing::parseDownloadCount(description, run.config), run.facts.size);
    }
    run.facts.clear();
  }
}

// One line for both styles: "... 12 lines after entries were dropped that
// --continuation=indent would keep, 3 that --continuation=pipe would keep".
void noticeDropped(core::Run& run, const std::string& filesBbs, const PassState& pass) {
  std::string text;
  auto add = [&](int count, const char* style) {
    if (count == 0) return;
    const std::string keep = std::string(" that --continuation=") + style + " would keep";
    if (text.empty()) {
      text =
          filesBbs + ": " + std::to_string(count) +
          (count == 1 ? " line after entries was dropped" : " lines after entries were dropped") +
          keep;
    } else {
      text += ", " + std::to_string(count) + keep;
    }
  };
  add(pass.droppedIndent, "indent");
  add(pass.droppedPipe, "pipe");
  if (!text.empty()) run.warnings.notice(text);
}

void handleEntryLine(core::Run& run, std::string& line, PassState& pass) {
  auto& screen = run.screen();
  pass.seenEntry = true;
  std::string name = listing::normalizeFileName(line);
  std::string description = listing::normalizeDescription(line, run.config);
  listing::lookupFile(run, entryPath(run, name, pass.path));
  if (listing::isNewFile(run, run.facts.date)) {
    listing::writeAreaHeaderBlock(run, listing::ListKind::newFiles);
    listing::writeEntryLine(run, listing::ListKind::newFiles, name, run.facts, description);
    run.counters.listedNew += 1.0f;
    pass.lastToNew = true;
  } else {
    pass.lastToNew = false;
  }
  if (run.facts.size != 0) {
    listing::writeEntryLine(run, listing::ListKind::allFiles, name, run.facts, line);
    run.counters.listedAll += 1.0f;
    pass.lastToAll = true;
  } else {
    run.counters.missingFiles += 1.0f;
    pass.lastToAll = false;
    pass.lastToNew = false;
  }
  pass.entryCount += 1.0f;
  screen.setColors(kYellow, kBlue);
  toColumn(screen, 45);
  screen.write(util::numberText(pass.entryCount) + " ");
}

bool continuesIn(std::string_view line, core::ContinuationStyles styles) {
  return listing::classifyLine(line, styles).lineClass == listing::LineClass::Continuation;
}

// The line as prepareLine left it: a continuation's marker is a blank.
void handleOtherLine(core::Run& run, const std::string& line, listing::LineClass kind,
                     PassState& pass) {
  if (kind == listing::LineClass::Continuation) {
    if (pass.lastToAll) listing::writeContinuationLine(run, listing::ListKind::allFiles, line);
    if (pass.lastToNew) listing::writeContinuationLine(run, listing::ListKind::newFiles, line);
  } else if (pass.seenEntry && (pass.lastToAll || pass.lastToNew)) {
    const core::ContinuationStyles& chosen = run.options.listing.continuation;
    if (!chosen.indent && continuesIn(line, {.indent = true})) ++pass.droppedIndent;
    if (!chosen.pipe && continuesIn(line, {.pipe = true})) ++pass.droppedPipe;
  }
  if (!pass.seenEntry) listing::writeVerbatimLine(run, line);
}

void writeAreaEntries(core::Run& run, PassState& pass) {
  auto& screen = run.screen();
  std::string line;
  screen.startProgressPass();
  while (moreLines(run, core::Channel::Probe)) {
    run.channels.readLine(core::Channel::Probe, line);
    screen.countProgressLine();
    listing::LineClass kind = listing::prepareLine(line, run.options.listing);
    if (kind == listing::LineClass::Entry) {
      handleEntryLine(run, line, pass);
    } else {
      handleOtherLine(run, line, kind, pass);
    }
    int row = screen.cursorRow();
    screen::refreshCounters(screen, run.counters);
    screen.moveCursor(row, 1);
    run.facts.clear();
  }
}

// Whether the area's FILES.BBS could be read (false: "not available").
bool scanArea(core::Run& run) {
  auto& screen = run.screen();
  const std::string& description = run.area.description;
  std::string filesBbs = run.area.directory + "FILES.BBS";
  if (!core::fileExists(run, filesBbs)) {
    run.warnings.unavailable(core::openFailureText(run, filesBbs, run.policy.lastErrorCode()) +
                             "; area \"" + description + "\" not available");
    // No colours of its own: the line shows in whatever the lines before left.
    toColumn(screen, 5);
    screen.write(description.substr(0, 35));
    toColumn(screen, 43);
    screen.write("not available");
    screen.endLine();
    return false;
  }
  run.channels.openRead(core::Channel::Probe, filesBbs);
  screen.setColors(kYellow, kBlue);
  toColumn(screen, 5);
  screen.write(description.substr(0, 40));
  toColumn(screen, 43);
  screen.write("Gathering Stats...");

  AreaFindings findings;
  gatherTotals(run, findings);
  findings.report(run.warnings, filesBbs);
  // An area with nothing above 0 bytes ends here, before any block is
  // written, so its NEWFILES totals (new files of 0 bytes) are not zeroed:
  // they carry into the next area's NEWFILES block. Intended; the lists have
  // always counted so.
  if (run.allTotals.byteCount == 0) {
    screen.endLine();
    return true;
  }

  run.channels.close(core::Channel::Probe);
  listing::writeAreaHeaderBlock(run, listing::ListKind::allFiles);
  if (run.newTotals.byteCount != 0) listing::writeAreaHeaderBlock(run, listing::ListKind::newFiles);
  run.channels.openRead(core::Channel::Probe, filesBbs);
  run.facts.clear();
  screen.setColors(kYellow, kBlue);
  toColumn(screen, 43);
  screen.write(std::string(18, ' '));
  toColumn(screen, 46);
  screen.write("0");
  screen.setColors(kYellow, kBlue);
  toColumn(screen, 5);
  screen.write(description.substr(0, 40));

  PassState pass;
  writeAreaEntries(run, pass);
  noticeDropped(run, filesBbs, pass);

  screen.setBackground(kBlue);
  screen.endLine();
  listing::writeAreaEnd(run);
  return true;
}

}  // namespace

void scanAreas(core::Run& run) {
  auto& screen = run.screen();
  screen.setWindow(10, 19);
  screen.moveCursor(10, 1);
  screen.setColors(kYellow, kBlue);
  run.counters = {};
  run.facts.clear();
  run.allBlockWritten = false;
  run.newBlockWritten = false;

  std::string controlFile = run.config.controlDir + "FLSEARCH.CTL";
  if (!core::fileExists(run, controlFile)) {
    run.warnings.warn(core::openFailureText(run, controlFile, run.policy.lastErrorCode()) +
                      "; no list was written (line 6 of TESSARV.CFG names its directory)");
    screen.write(controlFile);
    screen.write(" ");
    screen.write("not available");
    screen.endLine();
    return;
  }
  listing::openLists(run);
  run.channels.openRead(core::Channel::AllHeaderOrControl, controlFile);

  std::string controlLine;
  AreaReach reach;
  while (moreLines(run, core::Channel::AllHeaderOrControl)) {
    run.channels.readLine(core::Channel::AllHeaderOrControl, controlLine);
    std::optional<core::AreaRecord> area =
        listing::parseControlLine(controlLine, run.options.listing);
    // An empty control line names no area.
    if (!area) continue;
    run.area = std::move(*area);
    screen.startProgressArea(run.area.description);
    reach.count(run, scanArea(run));
    run.allBlockWritten = false;
    run.newBlockWritten = false;
    run.channels.close(core::Channel::Probe);
  }
  reach.report(run, controlFile);
  // Areas named and none readable (an unmounted disk, a drive unmapped in
  // cron's environment) would give lists of no area at all.
  run.noAreaRead = reach.named > 0 && reach.read == 0;
  listing::closeLists(run);
}

}  // namespace tessarv::run
