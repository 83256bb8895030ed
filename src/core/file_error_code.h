// The numbered failure codes of the file and text layers.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessarv::core {

enum class FileErrorCode : std::int16_t {
  None = 0,
  // Codes that end the run.
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  BadFileMode = 54,
  DeviceIoError = 57,
  DiskFull = 61,
  TooManyFiles = 67,
  AdvancedFeatureUnavailable = 73,
  PathFileAccessError = 75,
  // Codes that skip the failed step.
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  FileAlreadyOpen = 55,
  FileAlreadyExists = 58,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  PathNotFound = 76,
};

// True for the codes whose failed step is skipped while the run goes on.
bool isSkipCode(FileErrorCode code);

// Short English meaning, e.g. "disk full".
std::string_view errorMeaning(FileErrorCode code);

}  // namespace tessarv::core
