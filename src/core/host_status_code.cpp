/*
 * Translates host answers into the codes the error policy acts on, with a function for each kind
 * of operation, because one answer may skip a step in one and end the run in another. Both open
 * functions start from sharedOpenCode, and commitCode falls back on writeOutCode, so a change to
 * either reaches its callers too.
 */
#include "core/host_status_code.h"

namespace tessarv::core {

using platform::HostStatus;

namespace {

// Refusals that mean the same for every open; nullopt-like None for the rest.
FileErrorCode sharedOpenCode(HostStatus status) {
  switch (status) {
    case HostStatus::EmptyName:
      return FileErrorCode::BadFileNameOrNumber;
    case HostStatus::BadName:
      return FileErrorCode::BadFileName;
    case HostStatus::NoDrive:
      return FileErrorCode::DeviceUnavailable;
    case HostStatus::NoPath:
      return FileErrorCode::PathNotFound;
    case HostStatus::Locked:
      return FileErrorCode::PermissionDenied;
    case HostStatus::IsDirectory:
    case HostStatus::ReadOnly:
    case HostStatus::AccessDenied:
      return FileErrorCode::PathFileAccessError;
    case HostStatus::NoMemory:
      return FileErrorCode::OutOfMemory;
    case HostStatus::NoHandles:
      return FileErrorCode::TooManyFiles;
    default:
      // None means undecided here, not success: NoSpace passes through and becomes 57 for a read
      // but 61 for a list.
      return FileErrorCode::None;
  }
}

}  // namespace

FileErrorCode openReadCode(HostStatus status) {
  // Tested first because the shared table does not know NotFound; it would come out as 57 and end
  // the run instead of skipping the file.
  if (status == HostStatus::NotFound) return FileErrorCode::FileNotFound;
  const FileErrorCode shared = sharedOpenCode(status);
  return shared != FileErrorCode::None ? shared : FileErrorCode::DeviceIoError;
}

// A list whose file cannot be made says why: no room (or no free inode,
// which the host does not tell apart), a device that failed, else "too
// many files".
FileErrorCode openWriteCode(HostStatus status) {
  const FileErrorCode shared = sharedOpenCode(status);
  if (shared != FileErrorCode::None) return shared;
  switch (status) {
    case HostStatus::NoSpace:
      return FileErrorCode::DiskFull;
    case HostStatus::IoError:
      return FileErrorCode::DeviceIoError;
    default:
      // NotFound ends here too, as 67, which is no skip code.
      return FileErrorCode::TooManyFiles;
  }
}

FileErrorCode inputCode(HostStatus status) {
  switch (status) {
    case HostStatus::NoMemory:
      return FileErrorCode::OutOfMemory;
    case HostStatus::NoHandles:
      return FileErrorCode::TooManyFiles;
    default:
      return FileErrorCode::DeviceIoError;
  }
}

FileErrorCode writeOutCode(HostStatus status) {
  switch (status) {
    case HostStatus::NoSpace:
      return FileErrorCode::DiskFull;
    case HostStatus::NoMemory:
      return FileErrorCode::OutOfMemory;
    // Ok would also become 57, so call this only after a failure.
    default:
      return FileErrorCode::DeviceIoError;
  }
}

FileErrorCode commitCode(HostStatus status) {
  switch (status) {
    case HostStatus::Locked:
      // A skip code, so the run goes on after a locked name, while the 75 below ends it.
      return FileErrorCode::PermissionDenied;
    case HostStatus::ReadOnly:
    case HostStatus::AccessDenied:
    case HostStatus::IsDirectory:
      return FileErrorCode::PathFileAccessError;
    default:
      return writeOutCode(status);
  }
}

std::string reasonText(const platform::HostReason& reason) {
  // Without a path the colon is left out; without a text the result is empty even when the path is
  // known.
  if (reason.text.empty() || reason.hostPath.empty()) return reason.text;
  return reason.hostPath + ": " + reason.text;
}

}  // namespace tessarv::core
