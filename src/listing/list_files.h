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

// Removes the temporary files that runs stopped outright left for either
// list. Only while the run holds the run lock.
void removeLeftovers(core::Run& run);

// Creates ALLFILES.LST with its header copy (read on the channel that later
// carries the control file) and banner, then NEWFILES.LST with its header copy
// and banner. Each banner carries the clock's reading at the moment it is
// written. Until closeLists puts them in place, the names keep the earlier
// lists; a list written in place instead is named in a warning.
void openLists(core::Run& run);

// A description broken for the entry line and up to two wrap lines.
struct WrappedDescription {
  std::string lineText;    // at most 46 characters, for the entry line
  std::string firstWrap;   // empty, or blanks then text from column 35; at most 79
  std::string secondWrap;  // empty unless firstWrap is not; any length
};

// Breaks a description longer than 46 characters at its last blank among the
// first 46, and a first wrap line longer than 79 at its last blank among the
// first 79. A description with no blank among its first 46 characters is cut
// hard after 46.
WrappedDescription wrapDescription(std::string_view description);

// The entry line: name, date, size in 7 columns ("%" and all digits when it
// does not fit), the description's first part; then its wrap lines.
void writeEntryLine(core::Run& run, ListKind list, std::string_view name,
                    const core::FileFacts& facts, std::string_view description);

// A description continuation: 34 blanks and the text without outer blanks.
void writeContinuationLine(core::Run& run, ListKind list, std::string_view line);

// A line as it stands, to ALLFILES.LST and then NEWFILES.LST.
void writeVerbatimLine(core::Run& run, std::string_view line);

// The one-blank line that ends an area, in both lists.
void writeAreaEnd(core::Run& run);

// Writes the footer to both lists line by line and closes the control file.
// Then, unless no area could be read, puts both lists on the disk and, only
// when both are there, ALLFILES.LST and then NEWFILES.LST under their names.
// Closes NEWFILES.LST, ALLFILES.LST and the probe channel, and then every
// other open one (a list not put in place is given up). Sets
// run.listsComplete when both lists were open, took every footer line and
// were put in place.
void closeLists(core::Run& run);

}  // namespace tessarv::listing
