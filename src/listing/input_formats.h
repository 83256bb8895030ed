// The two input formats of a listing run: FLSEARCH.CTL lines (one area each)
// and FILES.BBS lines (entries, continuations, other text), with the
// normalisation of an entry's file name, description and download counter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/listing_options.h"
#include "core/run_state.h"

namespace tessarv::listing {

// One FLSEARCH.CTL line: directory, a skipped second field, description with
// underscores for blanks. The directory always ends in "\" (upper-cased when
// the "\" had to be added). An empty line names no area: nullopt. With
// options.tabs every tab of the line reads as a blank.
std::optional<core::AreaRecord> parseControlLine(std::string_view line,
                                                 const core::ListingOptions& options = {});

// The three kinds of FILES.BBS line, tested in this order.
enum class LineClass {
  Entry,         // isEntryLine
  Continuation,  // not an entry, and a continuation in one of the chosen styles
  Other,         // anything else, empty lines and lines led by a blank included
};

// A line's class, and for a continuation line where its marker stands
// (0-based): the ">" in second place, or the "|" or "+" of the pipe style. An
// indented continuation line has no marker.
struct LineReading {
  LineClass lineClass = LineClass::Other;
  std::optional<std::size_t> marker;
};

// Continuation styles, after the entry test: ">" in second place (always);
// pipe: one or more blanks, "|" or "+", and at least one character more;
// indent: eight or more blanks, then anything but a blank.
LineReading classifyLine(std::string_view line, const core::ContinuationStyles& styles = {});

// Classifies the line under the chosen dialect and turns it into the text the
// scan goes on with: a continuation line's marker becomes a blank (the line
// keeps its length). With options.tabs the line is classified with each tab
// read as the blanks up to the next multiple of eight columns, and goes on so
// (a line led by a tab is an indented line); an entry line goes on with each
// tab read as one blank instead. Other lines stay as read.
LineClass prepareLine(std::string& line, const core::ListingOptions& options);

// True for a FILES.BBS entry line: not empty, no blank at position 1, and the
// first "." among the first nine characters stands at position 2 to 9.
bool isEntryLine(std::string_view line);

// The word a FILES.BBS line may name a file of its area by: the text up to
// the first blank or tab, for a line that begins with neither; empty for any
// other line.
std::string_view firstWord(std::string_view line);

// True when the 8.3 reading of an entry line that begins with `word` is the
// whole word, upper-cased: a name part of one to eight characters, a dot, an
// extension of up to three and nothing after it.
bool readsWholeAs83(std::string_view word);

// Trims the caller's text in place (whatever the result) and gives NAME.EXT
// upper-cased, "nfnf" for a dotless name longer than eight characters, or
// "bad" when the first "." stands after position 9.
std::string normalizeFileName(std::string& line);
// The same, the name built in `name`, which keeps its storage.
void normalizeFileName(std::string& line, std::string& name);

// An entry line shorter than this has no description.
inline constexpr std::size_t kDescribedLineLength = 14;

// The entry's description, always beginning with the counter's opening
// bracket ("[0] " is put in front when there is no counter): for a line of 14
// characters or more its text after the name without outer blanks, for a
// shorter one "Description not available". The answer views `line` where the
// line holds it as it stands, else `spare`, which keeps its storage from line
// to line.
std::string_view normalizeDescription(std::string_view line, const core::ListConfig& config,
                                      std::string& spare);

// The download counter of a normalised description: the number between
// position 2 and the first closing bracket. No closing bracket at position 2
// or later, or a value beyond single precision, counts 0.
float parseDownloadCount(std::string_view description, const core::ListConfig& config);

}  // namespace tessarv::listing
