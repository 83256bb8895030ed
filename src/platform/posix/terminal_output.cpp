// The painter's output on a POSIX host: the terminal found by isatty, the
// character set by the locale, output written with write(2).
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/terminal_painter.h"

namespace tessarv::platform {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool namesUtf8(std::string_view charset) {
  return equalsIgnoringCase(charset, "UTF-8") || equalsIgnoringCase(charset, "UTF8");
}

// The character set the locale environment asks for. When the C library
// knows the locale it answers; otherwise the variable's own text decides, so
// a UTF-8 terminal whose locale is not installed still gets UTF-8.
bool localeIsUtf8() {
  bool utf8 = false;
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && namesUtf8(codeset);
    std::setlocale(LC_CTYPE, saved.c_str());
    return utf8;
  }
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    const std::string_view text(value);
    const auto dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    return namesUtf8(text.substr(dot + 1, text.find('@', dot) - dot - 1));
  }
  return false;
}

}  // namespace

PainterOptions detectPainterOptions(int fd) {
  PainterOptions options;
  options.fd = fd;
  options.terminal = isatty(fd) == 1;
  options.utf8 = localeIsUtf8();
  const char* noColour = std::getenv("NO_COLOR");
  options.colour = noColour == nullptr || *noColour == '\0';
  return options;
}

void TerminalPainter::emergencyRestore() noexcept {
  termios settings{};
  if (tcgetattr(STDOUT_FILENO, &settings) != 0) return;  // not a terminal: leave files alone
  if (write(STDOUT_FILENO, kRestoreSequence.data(), kRestoreSequence.size()) < 0) return;
}

bool TerminalPainter::takeTerminal() {
  return true;
}

void TerminalPainter::releaseTerminal() {}

void TerminalPainter::writeOut() {
  if (outputBroken_ || out_.empty()) return;
  // A reader that went away (a closed pipe) must not end the program with
  // SIGPIPE; the output is simply given up.
  sigset_t pipeSignal;
  sigset_t previousMask;
  sigset_t pendingBefore;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipeSignal, &previousMask);
  sigpending(&pendingBefore);
  const char* data = out_.data();
  std::size_t left = out_.size();
  while (left > 0) {
    const ssize_t written = write(options_.fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE && sigismember(&pendingBefore, SIGPIPE) == 0) {
        const timespec noWait{};
        sigtimedwait(&pipeSignal, nullptr, &noWait);
      }
      outputBroken_ = true;
      break;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  out_.clear();
}

}  // namespace tessarv::platform
