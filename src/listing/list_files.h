// The two lists, ALLFILES.LST and NEWFILES.LST: creating them with their
// header-file copies and banners, the lines the area scan hands over, and the
// footer that closes them. Every line is built whole and written with one
// write, so a write that fails and is skipped drops the whole line.
#pragma once

#include <string>
#include <string_view>

#include "core/run_state.h"

namespace tessarv::listing {

enum class ListKind { allFiles, newFiles };

// The channel of each list.
core::Channel listChannel(ListKind list);

// "ALLFILES.LST" or "NEWFILES.LST".
const char* listFileName(ListKind list);

// One list: its channel, the totals that its next area header block shows,
// whether the current area's block is written, and its lines. Every line
// goes through the run's channels, which report a failed write to the error
// policy.
class ListWriter {
 public:
  ListWriter(core::Channels& channels, ListKind kind) : channels_(channels), kind_(kind) {}

  ListKind kind() const { return kind_; }
  core::Channel channel() const { return listChannel(kind_); }
  const char* fileName() const { return listFileName(kind_); }

  // The totals of the files that the next area header block of this list
  // counts: the first pass over an area adds to them, the block zeroes them.
  // An area that writes no block to this list leaves them standing, so that
  // they carry into the next area's block (the NEWFILES totals of an area
  // that the scan leaves after its first pass). Intended; the lists have
  // always counted so.
  core::AreaTotals& totals() { return totals_; }
  const core::AreaTotals& totals() const { return totals_; }
  void addToTotals(float downloads, std::int64_t size);

  // Whether the current area's header block is written to this list.
  bool blockWritten() const { return blockWritten_; }
  // The block is written: marks it so and zeroes the totals.
  void blockDone();
  // A new area begins: its block is still to be written.
  void startArea() { blockWritten_ = false; }

  // One line as it stands. True when it was written.
  bool writeLine(std::string_view text);
  // The entry line: name, date, size in 7 columns ("%" and all digits when
  // it does not fit), the description's first part; then its wrap lines. A
  // name of more than 12 characters stands alone on a line before it, and
  // the entry line's name field is blank.
  void writeEntryLine(std::string_view name, const core::FileFacts& facts,
                      std::string_view description);
  // A description continuation: 34 blanks and the text without outer blanks.
  void writeContinuationLine(std::string_view line);
  // Line `n` (from 0) of the footer; false when it was not written.
  bool writeFooterLine(std::size_t n);
  static std::size_t footerLineCount();

 private:
  core::Channels& channels_;
  ListKind kind_;
  core::AreaTotals totals_;
  bool blockWritten_ = false;
};

// The two lists of a run, ALLFILES.LST first.
struct ListPair {
  explicit ListPair(core::Channels& channels)
      : all(channels, ListKind::allFiles), news(channels, ListKind::newFiles) {}
  ListWriter all;
  ListWriter news;

  ListWriter& of(ListKind list) { return list == ListKind::allFiles ? all : news; }
  // Both lists begin an area: no block is written yet.
  void startArea();
  // A line as it stands, to ALLFILES.LST and then NEWFILES.LST.
  void writeVerbatimLine(std::string_view line);
  // The one-blank line that ends an area, in both lists.
  void writeAreaEnd();
};

// Removes the temporary files that runs stopped outright left for either
// list. Only while the run holds the run lock.
void removeLeftovers(platform::FileSystem& files);

// Creates ALLFILES.LST with its header copy (read on the channel that later
// carries the control file) and banner, then NEWFILES.LST with its header copy
// and banner. Each banner carries the clock's reading at the moment it is
// written. Until closeLists puts them in place, the names keep the earlier
// lists; a list written in place instead is named in a warning.
ListPair openLists(core::Run& run);

// A wrap line: `indent` blanks, then `text`.
struct WrapLine {
  std::size_t indent = 0;
  std::string_view text;
  bool empty() const { return indent == 0 && text.empty(); }
};

// A description broken for the entry line and up to two wrap lines, each a
// part of the description it was made from.
struct WrappedDescription {
  std::string_view lineText;  // at most 46 characters, for the entry line
  WrapLine firstWrap;         // empty, or blanks then text from column 35; at most 79
  WrapLine secondWrap;        // empty unless firstWrap is not; any length
};

// Breaks a description longer than 46 characters at its last blank among the
// first 46, and a first wrap line longer than 79 at its last blank among the
// first 79. A description with no blank among its first 46 characters is cut
// hard after 46.
WrappedDescription wrapDescription(std::string_view description);

// Writes the footer line by line, each to ALLFILES.LST and then NEWFILES.LST,
// and closes the control file. Then, when `putInPlace` (some area could be
// read), puts both lists on the disk and, only when both are there,
// ALLFILES.LST and then NEWFILES.LST under their names. Closes NEWFILES.LST,
// ALLFILES.LST and the probe channel, and then every other open one (a list
// not put in place is given up). True when both lists were open, took every
// footer line and were put in place.
bool closeLists(core::Channels& channels, const core::ErrorPolicy& policy, core::Warnings& warnings,
                ListPair& lists, bool putInPlace);

}  // namespace tessarv::listing
