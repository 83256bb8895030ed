// How the board's own text files are read when they are written in a dialect
// other than the program's: the ways a FILES.BBS description continues on the
// next lines, and tabs where blanks are meant. All off by default, so that a
// board without options reads exactly as it always has.
#pragma once

#include <optional>
#include <string_view>

namespace tessarv::core {

// The continuation line styles beyond the ">" in second place, which is
// always read.
struct ContinuationStyles {
  bool indent = false;  // eight or more blanks, then text
  bool pipe = false;    // blanks, then "|" or "+", then text
};

struct ListingOptions {
  ContinuationStyles continuation{};
  // A tab in a FILES.BBS line reads as the blanks up to the next multiple of
  // eight columns before the line is classified (as one blank inside an
  // entry line), and a tab in an FLSEARCH.CTL line as a blank.
  bool tabs = false;
  // A FILES.BBS line whose first word is the host's name of a file of the
  // area is an entry for that file, where the 8.3 rules would refuse or cut
  // the word.
  bool longNames = false;
  // --input-charset=utf-8: an input file without a byte order mark is read
  // as UTF-8 when it is valid UTF-8 throughout and holds a character of more
  // than one byte.
  bool utf8Input = false;
};

// The styles of "--continuation=STYLES": a comma-separated list of "marker",
// "indent" and "pipe", each any number of times. nullopt for an empty list,
// an empty item or an unknown word.
std::optional<ContinuationStyles> parseContinuationStyles(std::string_view text);

}  // namespace tessarv::core
