/*
 * Sorts the numbered codes into those that skip a step and those that end the run, and words each
 * one for a message. The error policy throws for whatever isSkipCode turns down, so this list
 * decides which failures a run survives.
 */
#include "core/file_error_code.h"

namespace tessarv::core {

bool isSkipCode(FileErrorCode code) {
  switch (code) {
    case FileErrorCode::BadFileNameOrNumber:
    case FileErrorCode::FileNotFound:
    case FileErrorCode::FileAlreadyOpen:
    case FileErrorCode::FileAlreadyExists:
    case FileErrorCode::InputPastEndOfFile:
    case FileErrorCode::BadFileName:
    case FileErrorCode::DeviceUnavailable:
    case FileErrorCode::PermissionDenied:
    case FileErrorCode::PathNotFound:
      return true;
    // None lands here as well, so handing it to the policy would end the run.
    default:
      return false;
  }
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// code added without a text.
std::string_view errorMeaning(FileErrorCode code) {
  switch (code) {
    case FileErrorCode::None:
      return "no error";
    case FileErrorCode::IllegalFunctionCall:
      return "illegal function call";
    case FileErrorCode::Overflow:
      return "overflow";
    case FileErrorCode::OutOfMemory:
      return "out of memory";
    case FileErrorCode::BadFileNameOrNumber:
      return "bad file name or number";
    case FileErrorCode::FileNotFound:
      return "file not found";
    case FileErrorCode::BadFileMode:
      return "bad file mode";
    case FileErrorCode::FileAlreadyOpen:
      return "file already open";
    case FileErrorCode::DeviceIoError:
      return "device I/O error";
    case FileErrorCode::FileAlreadyExists:
      return "file already exists";
    case FileErrorCode::DiskFull:
      return "disk full";
    case FileErrorCode::InputPastEndOfFile:
      return "input past end of file";
    case FileErrorCode::BadFileName:
      return "bad file name";
    case FileErrorCode::TooManyFiles:
      return "too many files";
    case FileErrorCode::DeviceUnavailable:
      return "device unavailable";
    case FileErrorCode::PermissionDenied:
      return "permission denied";
    case FileErrorCode::AdvancedFeatureUnavailable:
      return "advanced feature unavailable";
    case FileErrorCode::PathFileAccessError:
      return "path/file access error";
    case FileErrorCode::PathNotFound:
      return "path not found";
  }
  // Reached only by a value that is no enumerator, such as 99 cast to the type.
  return "unknown error";
}

}  // namespace tessarv::core
