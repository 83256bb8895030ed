#include "core/open_failure.h"

#include "core/warnings.h"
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

std::string hostPathNote(platform::FileSystem& files, std::string_view dosPath) {
  std::string hostPath;
  if (files.hostPathOf(dosPath, hostPath) != platform::HostStatus::Ok) return {};
  return " (" + hostPath + ")";
}

// Cron starts a program without the login shell's variables, so a drive
// that works by hand goes missing at night.
std::string unmappedDrive(std::string_view dosPath, char drive) {
  const std::string letter(1, drive);
  return std::string(dosPath) + ": drive " + letter + ": is not mapped; set TESSARV_DRIVE_" +
         letter + " to its host directory (cron does not pass the login shell's variables)";
}

// The host's reason for the refusal, when it gave one beyond what the text
// already says: " (/srv/bbs/FILES.BBS: Permission denied)".
std::string hostReasonNote(const ErrorPolicy& policy) {
  const std::string& reason = policy.lastReason();
  return reason.empty() ? std::string() : " (" + reason + ")";
}

}  // namespace

std::string openFailureText(platform::FileSystem& files, const ErrorPolicy& policy,
                            std::string_view dosPath, FileErrorCode code) {
  const std::string path = shownText(dosPath);
  platform::DosPath parsed;
  const bool parses = platform::parseDosPath(dosPath, platform::Wildcards::Refused, parsed) ==
                      platform::HostStatus::Ok;
  std::string hostPath;
  const bool driveMissing = parses && parsed.drive != 0 &&
                            files.hostPathOf(dosPath, hostPath) == platform::HostStatus::NoDrive;
  switch (code) {
    case FileErrorCode::FileNotFound:
      return path + " not found" + hostPathNote(files, dosPath);
    case FileErrorCode::PathNotFound:
    case FileErrorCode::DeviceUnavailable: {
      if (driveMissing) return unmappedDrive(dosPath, parsed.drive);
      const std::string_view directory = directoryOf(dosPath);
      return path + ": directory " + std::string(directory) + " not found" +
             hostPathNote(files, directory);
    }
    case FileErrorCode::PermissionDenied:
      return path + " is held by another program" + hostReasonNote(policy);
    case FileErrorCode::BadFileName:
      if (parses) return path + " is not a valid DOS path" + hostReasonNote(policy);
      return path + " is not a valid DOS path";
    case FileErrorCode::BadFileNameOrNumber:
      if (dosPath.empty()) return "no file name given";
      break;
    default:
      break;
  }
  return path + ": " + std::string(errorMeaning(code)) + hostReasonNote(policy);
}

}  // namespace tessarv::core
