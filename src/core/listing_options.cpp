/*
 * Splits the STYLES list at its commas and sets a flag for "indent" and for "pipe".
 */
#include "core/listing_options.h"

namespace tessarv::core {

std::optional<ContinuationStyles> parseContinuationStyles(std::string_view text) {
  ContinuationStyles styles;
  std::size_t at = 0;
  while (true) {
    std::size_t comma = text.find(',', at);
    std::string_view word =
        text.substr(at, comma == std::string_view::npos ? text.npos : comma - at);
    if (word == "indent") {
      styles.indent = true;
    } else if (word == "pipe") {
      styles.pipe = true;
    } else if (word != "marker") {
      return std::nullopt;
    }
    if (comma == std::string_view::npos) return styles;
    // For "pipe," this gives 5, the text's size, where substr still yields an empty word, so the
    // next round returns nullopt.
    at = comma + 1;
  }
}

}  // namespace tessarv::core
