// The DOS path texts that the program's files are named by: splitting them
// into components, the naming rules that refuse a malformed name, and the
// blank-padded 8.3 name fields that the directory search matches wildcards in.
// Pure text work: nothing here touches the host.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tessarv::platform {

// Longer path texts are malformed names, as on DOS.
inline constexpr std::size_t kMaxDosPathLength = 127;

struct DosPath {
  char drive = 0;         // 'A' to 'Z'; 0 when the text names no drive
  bool fromRoot = false;  // a separator follows the drive, or starts the text
  // Without a drive, two separators start the text ("\\server\share\..."): a
  // host that has network shares reads the first two components as one.
  bool fromShare = false;
  // The non-empty components in order, each with its one trailing dot
  // removed ("README." names "README"); "." and ".." are kept as they are.
  std::vector<std::string> components;
  // The text ends in a separator or has no component at all ("C:", "\"), so it
  // names a directory.
  bool endsAtDirectory = false;
};

enum class Wildcards {
  Refused,          // "*" and "?" are malformed anywhere
  InLastComponent,  // allowed in the last component of a text naming a file
};

// Splits a DOS path text: "\" and "/" both separate components, empty
// components are ignored, and a leading letter with a colon is the drive.
// Returns Ok, EmptyName (empty text) or BadName, which covers: a text over
// kMaxDosPathLength; a wildcard outside what `wildcards` allows; a control
// character or a byte from 127 up; one of  " + , : ; < = > [ ] |  ; a second
// dot in one component; an extension of more than three characters. A name
// part longer than eight characters is accepted: host names may be long.
HostStatus parseDosPath(std::string_view text, Wildcards wildcards, DosPath& out);

// parseDosPath for a caller that parses name after name in one directory (the
// lookups of an area): when `text` has the directory part that `directory`
// keeps from the call before, whose parse `out` still holds, only the last
// component is read and checked. `directory` is the text up to its last
// separator after a parse of a file's path that succeeded, else empty.
HostStatus parseDosPathAgain(std::string_view text, Wildcards wildcards, DosPath& out,
                             std::string& directory);

// The step of parseDosPathAgain that reads one name: true when `text` is
// `directory` (the directory part that parseDosPathAgain kept) followed by
// one component. `status` is then what parsing the whole text answers, and
// when that is Ok, `name` is the last component as the parse gives it, a view
// into `text`: a lookup in the directory of the one before copies nothing.
bool parseNameAfter(std::string_view text, std::string_view directory, Wildcards wildcards,
                    HostStatus& status, std::string_view& name);

bool hasWildcard(std::string_view component);

// True for a text that can be one file's name on every host, whatever DOS
// makes of it: not empty, not "." or "..", and no separator ("\" or "/"),
// wildcard ("*" or "?") or control byte (below 32, and 127).
bool isPlainHostName(std::string_view name);

// Names are compared ignoring the case of the letters a to z only. Inline:
// the name index folds every character it hashes and compares.
inline char foldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string foldCase(std::string_view text);
bool hasAsciiLetter(std::string_view text);

// The name and extension fields of a DOS directory entry, eight and three
// characters padded with blanks, letters upper-cased.
using NameFields = std::array<char, 11>;

// A host name's fields, or nothing when the name does not fit the 8.3 form:
// one to eight name characters, then optionally a dot and one to three
// extension characters, and no other dot.
std::optional<NameFields> nameFieldsOf(std::string_view hostName);

// A search pattern's fields: split at the dot, "*" fills the rest of its field
// with "?", characters beyond a field's width are dropped.
NameFields patternFieldsOf(std::string_view pattern);

// "?" in the pattern matches any character, the blank padding included.
bool fieldsMatch(const NameFields& pattern, const NameFields& name);

}  // namespace tessarv::platform
