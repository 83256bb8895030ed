/*
 * Translates the host's answer to a failed file operation into the numbered code, with one
 * function each for opening, writing out and renaming. A status that a function does not name
 * falls to its default, Ok included, so ask only after a failure.
 */
#include "core/status_codes.h"

namespace tessarv::core {

using platform::HostStatus;

FileErrorCode openCode(HostStatus status, FileErrorCode otherwise) {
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
    default:
      return otherwise;
  }
}

FileErrorCode writeOutCode(HostStatus status) {
  return status == HostStatus::NoSpace ? FileErrorCode::DiskFull : FileErrorCode::DeviceIoError;
}

FileErrorCode commitCode(HostStatus status) {
  switch (status) {
    case HostStatus::Locked:
      return FileErrorCode::PermissionDenied;
    case HostStatus::ReadOnly:
    case HostStatus::AccessDenied:
    case HostStatus::IsDirectory:
      return FileErrorCode::PathFileAccessError;
    default:
      // NoSpace at a rename gives DiskFull, as for a write; whatever else is left gives
      // DeviceIoError.
      return writeOutCode(status);
  }
}

}  // namespace tessarv::core
