/*
 * Keeps one directory's names for repeated lookups, and picks a name from such an index, exact
 * spelling before folded.
 */
#include "platform/name_snapshot.h"

#include "platform/dos_path.h"

namespace tessarv::platform {

const DirectoryIndex* NameSnapshot::find(std::string_view key, double now) const {
  // A clock set back also misses; names read at 10.0 serve up to and including 11.0.
  if (!kept_ || key != key_ || now < readAt_ || now - readAt_ > kKeepSeconds) return nullptr;
  return &names_;
}

const DirectoryIndex& NameSnapshot::keep(std::string_view key, const DirectoryIndex& names,
                                         double now) {
  key_.assign(key);
  names_ = names;
  readAt_ = now;
  kept_ = true;
  return names_;
}

const char* exactOrFolded(const DirectoryIndex& names, std::string_view name) {
  bool twins = false;
  const char* found = names.findFolded(foldCase(name), &twins);
  if (found == nullptr || !twins || name == found) return found;
  // Reached only when names differ just by case, as README and ReadMe, and the folded match is not
  // exact.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names.name(i) == name) return names.name(i).data();
  }
  return found;
}

}  // namespace tessarv::platform
