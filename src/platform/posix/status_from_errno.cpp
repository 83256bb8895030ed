#include "platform/posix/status_from_errno.h"

#include <cerrno>

namespace tessarv::platform {

HostStatus statusFromErrno(int error, HostRequest request) {
  const bool writing = request == HostRequest::OpenWrite || request == HostRequest::Create;
  switch (error) {
    case ENOENT:
    case ENOMEDIUM:  // a drive without its disc: nothing is there to read
      // Creating fails this way only when the directory is gone.
      return request == HostRequest::Create ? HostStatus::NoPath : HostStatus::NotFound;
    case ENOTDIR:
      return HostStatus::NoPath;
    case ELOOP:  // too many symbolic links on the way
    case ENAMETOOLONG:
      return HostStatus::BadName;
    case EISDIR:
      return HostStatus::IsDirectory;
    case ENXIO:  // a FIFO without a reader, a socket, a device without a driver
    case ENODEV:
      return request == HostRequest::Transfer ? HostStatus::IoError : HostStatus::IsDirectory;
    case EACCES:
    case EPERM:
      return writing ? HostStatus::ReadOnly : HostStatus::AccessDenied;
    case EROFS:
      return HostStatus::ReadOnly;
    case ETXTBSY:
      return HostStatus::Locked;
    case EWOULDBLOCK:
      return request == HostRequest::Lock       ? HostStatus::Locked
             : request == HostRequest::Transfer ? HostStatus::IoError
                                                : HostStatus::Other;
    case EMFILE:
    case ENFILE:
      return HostStatus::NoHandles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return HostStatus::NoSpace;
    case ENOMEM:
      return HostStatus::NoMemory;
    case EIO:
      return HostStatus::IoError;
    default:
      return request == HostRequest::Transfer ? HostStatus::IoError : HostStatus::Other;
  }
}

}  // namespace tessarv::platform
