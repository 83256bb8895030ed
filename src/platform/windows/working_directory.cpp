/*
 * Switches the process's current directory through the wide-character Win32 call and, on failure,
 * hands the caller the system's error text as UTF-8.
 */
#include "platform/working_directory.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace tessarv::platform {

namespace {

// The system's own words for `error`, without the line end it ends them with.
std::string messageOf(DWORD error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores a new buffer's address through this argument, hence the
  // cast of `&text`; LocalFree below releases it once the text is copied.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length != 0 && text != nullptr) {
    if (const std::optional<std::string> utf8 = utf8FromWide(std::wstring_view(text, length))) {
      message = *utf8;
    }
  }
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  // No text, a failed conversion or nothing left after trimming gives the number instead, such as
  // "error 123".
  return message.empty() ? "error " + std::to_string(error) : message;
}

}  // namespace

bool enterDirectory(const std::string& hostPath, std::string& reason) {
  const std::optional<std::wstring> wide = wideFromUtf8(hostPath);
  if (!wide) {
    reason = messageOf(ERROR_INVALID_NAME);
    return false;
  }
  if (SetCurrentDirectoryW(wide->c_str())) return true;
  // The code is fetched before messageOf runs, whose own system calls could overwrite it.
  reason = messageOf(GetLastError());
  return false;
}

}  // namespace tessarv::platform
