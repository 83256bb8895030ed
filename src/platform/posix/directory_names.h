// Reading the entry names of a host directory in the host's order.
#pragma once

#include <dirent.h>

#include <cstddef>
#include <functional>
#include <string>

namespace tessarv::platform {

// The entries of a directory the caller holds open, read from its first one
// straight through that descriptor, a buffer at a time (getdents64): no
// stream of their own, so no second descriptor and no calls to set one up.
// Reading moves the descriptor's position, which nothing else here uses.
class DirectoryEntries {
 public:
  // `atStart`: the descriptor was never read, so the first read needs no
  // rewind.
  explicit DirectoryEntries(int directoryFd, bool atStart = false)
      : fd_(directoryFd), rewound_(atStart) {}
  DirectoryEntries(const DirectoryEntries&) = delete;
  DirectoryEntries& operator=(const DirectoryEntries&) = delete;

  // Reads the next batch of entries; false at the end, or when the host
  // failed (failed(), with errno set).
  bool next();
  bool failed() const { return failed_; }

  // Calls visit(name) for each name of the batch in the host's order, "."
  // and ".." left out, until it returns false; false when it did.
  template <class Visit>
  bool forEachName(Visit&& visit) const {
    for (std::size_t at = 0; at < got_;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer_ + at);
      at += entry->d_reclen;
      if (isDotOrDotDot(entry->d_name)) continue;
      if (!visit(static_cast<const char*>(entry->d_name))) return false;
    }
    return true;
  }
  // How many names the batch holds ("." and ".." left out).
  std::size_t nameCount() const;

 private:
  static bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
  }

  int fd_;
  bool rewound_;
  bool failed_ = false;
  std::size_t got_ = 0;
  alignas(dirent64) char buffer_[32 * 1024];
};

using NameVisitor = std::function<bool(const char* name)>;

// Calls `visit` with each entry name of the host directory `path` ("." and
// ".." left out) in the host's order until `visit` returns false. False
// when the directory cannot be opened or the host failed to read it.
bool readEntryNames(const std::string& path, const NameVisitor& visit);

}  // namespace tessarv::platform
