#include "core/open_failure.h"

#include "platform/dos_path.h"

namespace tessarv::core {

namespace {

// The DOS directory part of a path: everything up to its last separator.
std::string_view directoryOf(std::string_view dosPath) {
  const std::size_t separator = dosPath.find_last_of("\\/");
  if (separator != std::string_view::npos) return dosPath.substr(0, separator + 1);
  if (dosPath.size() >= 2 && dosPath[1] == ':') return dosPath.substr(0, 2);
  return {};
}

std::string hostPathNote(Run& run, std::string_view dosPath) {
  std::string hostPath;
  if (run.files().hostPathOf(dosPath, hostPath) != platform::HostStatus::Ok) return {};
  return " (" + hostPath + ")";
}

// Cron starts a program without the login shell's variables, so a drive
// that works by hand goes missing at night.
std::string unmappedDrive(std::string_view dosPath, char drive) {
  const std::string letter(1, drive);
  return std::string(dosPath) + ": drive " + letter + ": is not mapped; set TESSARV_DRIVE_" +
         letter + " to its host directory (cron does not pass the login shell's variables)";
}

}  // namespace

std::string openFailureText(Run& run, std::string_view dosPath, FileErrorCode code) {
  const std::string path = shownText(dosPath);
  platform::DosPath parsed;
  const bool parses = platform::parseDosPath(dosPath, platform::Wildcards::Refused, parsed) ==
                      platform::HostStatus::Ok;
  std::string hostPath;
  const bool driveMissing =
      parses && parsed.drive != 0 &&
      run.files().hostPathOf(dosPath, hostPath) == platform::HostStatus::NoDrive;
  switch (code) {
    case FileErrorCode::FileNotFound:
      return path + " not found" + hostPathNote(run, dosPath);
    case FileErrorCode::PathNotFound:
    case FileErrorCode::DeviceUnavailable: {
      if (driveMissing) return unmappedDrive(dosPath, parsed.drive);
      const std::string_view directory = directoryOf(dosPath);
      return path + ": directory " + std::string(directory) + " not found" +
             hostPathNote(run, directory);
    }
    case FileErrorCode::PermissionDenied:
      return path + " is held by another program";
    case FileErrorCode::BadFileName:
      return path + " is not a valid DOS path";
    case FileErrorCode::BadFileNameOrNumber:
      if (dosPath.empty()) return "no file name given";
      break;
    default:
      break;
  }
  return path + ": " + std::string(errorMeaning(code));
}

}  // namespace tessarv::core
