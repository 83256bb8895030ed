// How a DOS path text finds a Windows host file:
// - A leading drive "X:" starts at the folder that TESSARV_DRIVE_X maps it to,
//   when it is mapped (so an old board's drive letter can be moved); otherwise
//   at the system's own drive X. A drive that does not exist is refused:
//   "X:NAME" as a missing drive, "X:\NAME" as a missing path. Without a drive,
//   a text that begins with a separator starts at the root of the current
//   drive, any other at the current folder.
// - "\\server\share\..." (two separators, no drive) starts at the root of that
//   network share, as Windows reads it, and ".." never leaves the share; so
//   may TESSARV_DRIVE_X map a drive to a share. The device forms "\\.\" and
//   "\\?\" are no share and never a drive path: such a path is a bad name,
//   and a drive mapped to one is refused (as if not mapped, never the
//   system's own drive).
// - "\" and "/" both separate; "." and ".." are taken as Windows takes them,
//   by their text. The naming rules (see parseDosPath) apply to the DOS text
//   only, never to a mapped folder or the current folder.
// - Names are matched by the host, ignoring case. The host path is absolute
//   and has the "\\?\" prefix, so that a folder deep enough to pass 260
//   characters still works and no name is taken for a device (CON, NUL).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/dos_path.h"
#include "platform/host_file_system.h"

namespace tessarv::platform {

class HostPaths {
 public:
  explicit HostPaths(const DriveMap& drives);

  // The host path of the folder that holds the path's last component, and
  // that component; `file` is empty when the path names a folder (it ends in
  // a separator, ".", or ".."), which is then all of `directory`.
  // Failures: NoDrive, NoPath, BadName (a name the host cannot take).
  HostStatus resolve(const DosPath& path, std::wstring& directory, std::wstring& file) const;

  // Whether resolve answers `path` from its text, the drive map and the
  // current folder alone: false for a drive letter that is not mapped, which
  // the host is asked about.
  bool answersFromText(const DosPath& path) const {
    return path.drive == 0 || refused_[path.drive - 'A'] || !drives_[path.drive - 'A'].empty();
  }

 private:
  std::array<std::wstring, 26> drives_;  // absolute, without the prefix; empty: not mapped
  std::array<bool, 26> refused_{};       // mapped to a device form
};

// `name` in `directory`.
std::wstring joinHostPath(const std::wstring& directory, std::wstring_view name);

// "C:\x" as "\\?\C:\x", "\\server\share\x" as "\\?\UNC\server\share\x"; a
// path that has the prefix is left as it is.
std::wstring withLongPathPrefix(const std::wstring& absolute);

}  // namespace tessarv::platform
