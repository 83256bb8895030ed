// The lines for standard error, written the way the host's reader shows
// them. The text is UTF-8 (host paths, and input texts shown in their code
// page 437 characters).
#pragma once

#include <string_view>

namespace tessarv::platform {

// Writes the text to standard error and flushes it. POSIX: the bytes as they
// are. Windows: on a console, its characters through the console's own
// text, whatever its code page; redirected, the bytes as they are, as the
// final screen is. Failures: none reported (there is nowhere left to say).
void writeStandardError(std::string_view text);

}  // namespace tessarv::platform
