/*
 * Writes the text as given, adding no newline, and ignores failures.
 */
#include "platform/standard_error.h"

#include <cstdio>

namespace tessarv::platform {

void writeStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace tessarv::platform
