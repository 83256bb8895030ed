/*
 * Splits DOS path texts into a drive, start flags and checked components, and matches 8.3 names
 * against wildcard patterns. A component's bytes are looked up in a 256-entry table and summed up
 * in one scan, and the naming rules are then judged mainly from that summary. A parse that keeps
 * its directory part lets the next name in the same directory skip the full split, which works
 * only while the caller hands back the same result object and directory text unchanged. For a
 * search, both sides become eleven upper-cased bytes that are compared position by position.
 */
#include "platform/dos_path.h"

#include <algorithm>
#include <array>

namespace tessarv::platform {
namespace {

constexpr bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char upperCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool isForbiddenCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 32 || byte >= 127) return true;
  switch (c) {
    case '"':
    case '+':
    case ',':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|':
      return true;
    default:
      return false;
  }
}

// What each byte of a component is to the naming rules, as bits gathered
// over the whole component: a lookup's name is checked for every entry line
// of every area, and nearly all of them hold plain bytes and one dot.
enum ByteKind : unsigned char {
  kPlain = 0,
  kRefused = 1,
  kWildcard = 2,
  kDot = 4,
  kSeparator = 8,
};

// Each byte gets exactly one kind, and the kinds are separate bits, so OR-ing them over a
// component loses none. Index it with an unsigned char: a plain char may be negative from 128 up.
constexpr std::array<unsigned char, 256> kByteKinds = [] {
  std::array<unsigned char, 256> kinds{};
  for (std::size_t byte = 0; byte < kinds.size(); ++byte) {
    const char c = static_cast<char>(byte);
    kinds[byte] = isSeparator(c)            ? kSeparator
                  : isForbiddenCharacter(c) ? kRefused
                  : c == '*' || c == '?'    ? kWildcard
                  : c == '.'                ? kDot
                                            : kPlain;
  }
  return kinds;
}();

// One component's bytes as the naming rules see them.
struct ComponentScan {
  unsigned kinds = kPlain;  // every kind of byte it holds
  std::size_t firstDot = std::string_view::npos;
  bool secondDot = false;
};

// "A.B.C" gives firstDot 1 and secondDot true. An empty component gives kPlain and no dot.
ComponentScan scanComponent(std::string_view component) {
  ComponentScan scan;
  for (std::size_t i = 0; i < component.size(); ++i) {
    const unsigned kind = kByteKinds[static_cast<unsigned char>(component[i])];
    scan.kinds |= kind;
    if (kind == kDot) {
      if (scan.firstDot == std::string_view::npos) {
        scan.firstDot = i;
      } else {
        scan.secondDot = true;
      }
    }
  }
  return scan;
}

// These two are exempt from the dot rules: ".." would fail as a second dot, and "." would lose its
// only character as a trailing dot.
bool isDotOrDotDot(std::string_view component) {
  return !component.empty() && component[0] == '.' &&
         (component.size() == 1 || (component.size() == 2 && component[1] == '.'));
}

// The naming rules for one component (no separator in it): Ok, with
// `name` the component without its one trailing dot when it has no
// extension; or BadName.
HostStatus checkScanned(std::string_view component, const ComponentScan& scan,
                        bool wildcardsAllowed, std::string_view& name) {
  name = component;
  if ((scan.kinds & kRefused) != 0 || ((scan.kinds & kWildcard) != 0 && !wildcardsAllowed)) {
    return HostStatus::BadName;
  }
  if (scan.firstDot == std::string_view::npos || isDotOrDotDot(component)) {
    return HostStatus::Ok;
  }
  if (scan.secondDot) return HostStatus::BadName;
  // The dot's index is below the size, so this cannot wrap. "READ.TEXT" gives 9 - 4 - 1 = 4 and is
  // refused; "READ.TXT" gives 3 and passes.
  if (component.size() - scan.firstDot - 1 > 3) return HostStatus::BadName;
  if (scan.firstDot + 1 == component.size()) name.remove_suffix(1);
  return HostStatus::Ok;
}

// Checks one component and removes its trailing dot when it has no extension.
HostStatus checkComponent(std::string& component, bool wildcardsAllowed) {
  std::string_view name;
  const HostStatus status =
      checkScanned(component, scanComponent(component), wildcardsAllowed, name);
  if (status == HostStatus::Ok && name.size() < component.size()) component.pop_back();
  return status;
}

void fillField(std::string_view part, char* field, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    if (i >= part.size()) {
      field[i] = ' ';
    } else if (part[i] == '*') {
      std::fill(field + i, field + width, '?');
      return;
    } else {
      field[i] = upperCase(part[i]);
    }
  }
}

// Emptied in place, so that a caller who parses path after path into one
// object reuses its storage.
void clear(DosPath& path) {
  path.drive = 0;
  path.fromRoot = false;
  path.fromShare = false;
  path.components.clear();
  path.endsAtDirectory = false;
}

}  // namespace

HostStatus parseDosPath(std::string_view text, Wildcards wildcards, DosPath& out) {
  // Cleared before the first check, so that no refusal leaves an earlier parse in `out`.
  clear(out);
  if (text.empty()) return HostStatus::EmptyName;
  if (text.size() > kMaxDosPathLength) return HostStatus::BadName;

  std::string_view rest = text;
  // Only a letter before the colon is taken off as a drive. In "1:X" the colon stays in the
  // component, which is then refused as BadName.
  if (rest.size() >= 2 && rest[1] == ':' && isAsciiLetter(rest[0])) {
    out.drive = upperCase(rest[0]);
    rest.remove_prefix(2);
  }
  out.fromRoot = !rest.empty() && isSeparator(rest.front());
  out.fromShare =
      out.drive == 0 && rest.size() >= 2 && isSeparator(rest[0]) && isSeparator(rest[1]);
  out.endsAtDirectory = rest.empty() || isSeparator(rest.back());

  std::size_t start = 0;
  // Doubled separators give end == start and add nothing. `start` moves past `end` each round, so
  // the loop also ends when the text closes with a separator.
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    if (end > start) out.components.emplace_back(rest.substr(start, end - start));
    start = end + 1;
  }
  if (out.components.empty()) out.endsAtDirectory = true;

  for (std::size_t i = 0; i < out.components.size(); ++i) {
    const bool isLast = i + 1 == out.components.size();
    // "UTIL\*.ZIP" may pass, but "UTIL\*\" may not: its last component names a directory.
    const bool wildcardsAllowed =
        wildcards == Wildcards::InLastComponent && isLast && !out.endsAtDirectory;
    const HostStatus status = checkComponent(out.components[i], wildcardsAllowed);
    if (status != HostStatus::Ok) {
      clear(out);
      return status;
    }
  }
  return HostStatus::Ok;
}

// The comparison is byte for byte, so the same directory in another case returns false and costs a
// full parse. With "C:\UTIL\" kept, "C:\UTIL\A.ZIP" leaves "A.ZIP" to check, while
// "C:\UTIL\SUB\A.ZIP" still holds a separator and returns false. On false, `status` and `name` are
// left untouched.
bool parseNameAfter(std::string_view text, std::string_view directory, Wildcards wildcards,
                    HostStatus& status, std::string_view& name) {
  if (directory.empty() || text.size() <= directory.size() || text.size() > kMaxDosPathLength ||
      text.substr(0, directory.size()) != directory) {
    return false;
  }
  const std::string_view rest = text.substr(directory.size());
  const ComponentScan scan = scanComponent(rest);
  if ((scan.kinds & kSeparator) != 0) return false;
  status = checkScanned(rest, scan, wildcards == Wildcards::InLastComponent, name);
  return true;
}

HostStatus parseDosPathAgain(std::string_view text, Wildcards wildcards, DosPath& out,
                             std::string& directory) {
  HostStatus status = HostStatus::Ok;
  std::string_view name;
  if (!out.components.empty() && !out.endsAtDirectory &&
      parseNameAfter(text, directory, wildcards, status, name)) {
    // The drive, the start and every component before the last are the
    // directory's, as the text before parsed them.
    if (status == HostStatus::Ok) {
      out.components.back().assign(name);
    } else {
      // Both are emptied together: a kept directory without the components it stands for would let
      // a later call build on a parse that is gone.
      clear(out);
      directory.clear();
    }
    return status;
  }
  // For "C:\UTIL\A.ZIP" this stops at 8, keeping "C:\UTIL\". A text without a separator, such as
  // "C:A.ZIP", gives 0, so nothing is kept and the next call parses in full.
  std::size_t cut = text.size();
  while (cut > 0 && !isSeparator(text[cut - 1])) --cut;  // past the last separator
  status = parseDosPath(text, wildcards, out);
  if (status == HostStatus::Ok && !out.endsAtDirectory && cut != 0) {
    directory.assign(text.substr(0, cut));
  } else {
    directory.clear();
  }
  return status;
}

bool hasWildcard(std::string_view component) {
  unsigned kinds = kPlain;  // asked of every lookup's name: no branch per byte
  for (const char c : component) kinds |= kByteKinds[static_cast<unsigned char>(c)];
  return (kinds & kWildcard) != 0;
}

bool isPlainHostName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Unsigned, so that bytes from 128 up are accepted; as a negative char they would count as
    // below 32.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127 || c == '\\' || c == '/' || c == '*' || c == '?';
  });
}

std::string foldCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = foldCase(c);
  return folded;
}

bool hasAsciiLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), isAsciiLetter);
}

std::optional<NameFields> nameFieldsOf(std::string_view hostName) {
  const auto dot = hostName.find('.');
  const std::string_view name = hostName.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : hostName.substr(dot + 1);
  if (name.empty() || name.size() > 8) return std::nullopt;
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > 3)) {
    return std::nullopt;
  }
  // "A.B.C" gets this far, since its extension "B.C" is three characters long.
  if (extension.find('.') != std::string_view::npos) return std::nullopt;
  NameFields fields;
  fields.fill(' ');
  // The length checks above keep both copies within their fields, and the blanks filled in first
  // remain as padding: "a.zip" becomes "A", seven blanks, "ZIP".
  std::transform(name.begin(), name.end(), fields.begin(), upperCase);
  std::transform(extension.begin(), extension.end(), fields.begin() + 8, upperCase);
  return fields;
}

// "*.*" gives eleven "?" and matches every name, but "*" alone leaves the extension blank and so
// matches only names without one.
NameFields patternFieldsOf(std::string_view pattern) {
  const auto dot = pattern.find('.');
  const std::string_view name = pattern.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
  NameFields fields;
  fillField(name, fields.data(), 8);
  fillField(extension, fields.data() + 8, 3);
  return fields;
}

// Case is not folded here, so both sides must already be upper-cased fields. "A?" matches "A" and
// "AB" but not "ABC", whose third character meets a blank.
bool fieldsMatch(const NameFields& pattern, const NameFields& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

}  // namespace tessarv::platform
