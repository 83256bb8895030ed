// The names of the one directory that the latest host-name lookups went to,
// kept for a short while, so that trying the first word of every FILES.BBS
// line costs no call to the host even where a host keeps no directory of its
// own (one changed too recently to trust its time stamps): a word that names
// nothing is the common case.
#pragma once

#include <string>
#include <string_view>

#include "platform/directory_index.h"

namespace tessarv::platform {

class NameSnapshot {
 public:
  // Names older than this are read again.
  static constexpr double kKeepSeconds = 1.0;

  // The names kept for `key` (the lookup's directory as it was named), when
  // they were read at most kKeepSeconds before `now`; nullptr otherwise.
  const DirectoryIndex* find(std::string_view key, double now) const;
  // Keeps a copy of `names`, read at `now`, for `key`, in place of the
  // earlier ones; returns the copy.
  const DirectoryIndex& keep(std::string_view key, const DirectoryIndex& names, double now);
  void clear() { kept_ = false; }

 private:
  bool kept_ = false;
  std::string key_;
  DirectoryIndex names_;
  double readAt_ = 0;
};

// The exact `name` when `names` holds it, else the first name equal to it
// ignoring a-z case; nullptr when neither. A NUL ends the name given.
const char* exactOrFolded(const DirectoryIndex& names, std::string_view name);

}  // namespace tessarv::platform
