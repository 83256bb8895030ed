// UTF-8, the program's text for host names, to and from the UTF-16 that the
// Windows API takes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessarv::platform {

// Invalid UTF-8 gives nothing.
std::optional<std::wstring> wideFromUtf8(std::string_view text);
// Whether wideFromUtf8 gives a text for `text`, without making it.
bool widens(std::string_view text);
// An unpaired surrogate gives nothing.
std::optional<std::string> utf8FromWide(std::wstring_view text);
// The same into `out`, whose storage is reused; false (and `out` emptied)
// for an unpaired surrogate.
bool utf8FromWide(std::wstring_view text, std::string& out);

}  // namespace tessarv::platform
