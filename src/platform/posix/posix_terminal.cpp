#include "platform/posix/posix_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>

#include "platform/charset.h"

namespace tessarv::platform {

namespace {

bool namesUtf8(std::string_view charset) {
  return charsetNamed(charset) == Charset::Utf8;
}

// The character set the locale environment asks for. When the C library
// knows the locale it answers; otherwise the variable's own text decides, so
// a UTF-8 terminal whose locale is not installed still gets UTF-8. Leaves the
// process locale as it found it.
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

// The claimed terminal as the handlers see it (see posix_terminal.h). It is
// filled, and emptied, only while the handlers' signals are blocked.
struct ClaimRecord {
  int fd = -1;
  SystemCalls* calls = nullptr;
  termios saved{};  // the modes the claim found, given back at the end
  char reset[64] = {};
  std::size_t resetLength = 0;
};
ClaimRecord claimRecord;
volatile std::sig_atomic_t claimed = 0;
volatile std::sig_atomic_t modesHeld = 0;  // the terminal has the run's modes
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t resumed = 0;

// Everything below up to the handlers is async-signal-safe.

bool inForeground(int fd) {
  const pid_t group = tcgetpgrp(fd);
  return group != -1 && group == getpgrp();
}

void writeAllRaw(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

// Only a program in the terminal's foreground touches its modes: one in the
// background would be stopped by SIGTTOU, and the modes are the foreground
// program's. When the modes are taken anew (not held), the ones found are
// kept for the end: the shell may have changed them during a stop.
void takeModes() {
  if (claimed == 0 || !inForeground(claimRecord.fd)) return;
  if (modesHeld == 0 && tcgetattr(claimRecord.fd, &claimRecord.saved) != 0) return;
  termios quiet = claimRecord.saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
  // Recorded first: whatever gives the terminal back from here on must know
  // that the modes may already be the run's.
  const std::sig_atomic_t wasHeld = modesHeld;
  modesHeld = 1;
  if (claimRecord.calls->tcsetattr(claimRecord.fd, TCSANOW, &quiet) != 0) modesHeld = wasHeld;
}

// The keys typed meanwhile are discarded: they were meant for no one, and the
// shell would read them as a command.
void giveBackModes() {
  if (modesHeld == 0 || !inForeground(claimRecord.fd)) return;
  claimRecord.calls->tcsetattr(claimRecord.fd, TCSANOW, &claimRecord.saved);
  tcflush(claimRecord.fd, TCIFLUSH);
  modesHeld = 0;
}

void restore() {
  if (claimed == 0) return;
  giveBackModes();
  writeAllRaw(claimRecord.fd, claimRecord.reset, claimRecord.resetLength);
}

extern "C" void onResize(int) {
  resized = 1;
}

extern "C" void onContinue(int) {
  const int savedErrno = errno;
  takeModes();
  resumed = 1;
  errno = savedErrno;
}

// Ctrl-Z: the terminal is given back, then the process stops the way the
// signal stops it without a handler; once continued (the continue handler
// has run by then) it takes the terminal again. A process that the system does
// not stop (an orphaned process group) just goes on.
extern "C" void onStop(int signal) {
  const int savedErrno = errno;
  restore();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  struct sigaction ours {};
  sigaction(signal, &standard, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &only, &before);
  raise(signal);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(signal, &ours, nullptr);
  takeModes();
  resumed = 1;
  errno = savedErrno;
}

[[noreturn]] void onTerminate() {
  restore();
  std::abort();
}

void install(int signal, void (*handler)(int), struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = handledSignals();
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, &previous);
}

}  // namespace

PosixTerminal::PosixTerminal(int fd, SystemCalls& calls)
    : fd_(fd),
      calls_(calls),
      isTerminal_(isatty(fd) == 1),
      hostCharset_(localeIsUtf8() ? Charset::Utf8 : Charset::Ascii) {}

PosixTerminal::~PosixTerminal() {
  release();
}

std::optional<TerminalSize> PosixTerminal::size() {
  winsize window{};
  if (!isTerminal_ || ioctl(fd_, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 ||
      window.ws_col == 0) {
    return std::nullopt;
  }
  return TerminalSize{window.ws_row, window.ws_col};
}

bool PosixTerminal::write(std::string_view bytes) {
  // A reader that went away (a closed pipe) must not end the program with
  // SIGPIPE: the signal is held off, and one that the write raised is taken
  // back.
  sigset_t pipeSignal;
  sigset_t previousMask;
  sigset_t pendingBefore;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipeSignal, &previousMask);
  sigpending(&pendingBefore);
  bool whole = true;
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written >= 0) {
      data += written;
      left -= static_cast<std::size_t>(written);
      continue;
    }
    if (errno == EINTR) continue;
    // Another program may have left the descriptor non-blocking.
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd_, POLLOUT, 0};
      if (poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    if (errno == EPIPE && sigismember(&pendingBefore, SIGPIPE) == 0) {
      const timespec noWait{};
      sigtimedwait(&pipeSignal, nullptr, &noWait);
    }
    whole = false;
    break;
  }
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  return whole;
}

void PosixTerminal::claim(std::string_view reset) {
  if (!isTerminal_ || claimed_ || claimed != 0) return;
  claimed_ = true;
  const sigset_t held = handledSignals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &held, &before);
  claimRecord.fd = fd_;
  claimRecord.calls = &calls_;
  claimRecord.resetLength = std::min(reset.size(), sizeof claimRecord.reset);
  std::memcpy(claimRecord.reset, reset.data(), claimRecord.resetLength);
  resized = 0;
  resumed = 0;
  claimed = 1;
  takeModes();
  install(SIGWINCH, onResize, previous_.resize);
  install(SIGCONT, onContinue, previous_.resume);
  // A program started with Ctrl-Z ignored (by a shell without job control)
  // keeps it so.
  struct sigaction current {};
  previous_.stopHandled =
      sigaction(SIGTSTP, nullptr, &current) == 0 && current.sa_handler != SIG_IGN;
  if (previous_.stopHandled) install(SIGTSTP, onStop, previous_.stop);
  previous_.terminate = std::set_terminate(onTerminate);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void PosixTerminal::release() {
  if (!claimed_) return;
  claimed_ = false;
  const sigset_t held = handledSignals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &held, &before);
  giveBackModes();
  sigaction(SIGWINCH, &previous_.resize, nullptr);
  sigaction(SIGCONT, &previous_.resume, nullptr);
  if (previous_.stopHandled) sigaction(SIGTSTP, &previous_.stop, nullptr);
  std::set_terminate(previous_.terminate);
  claimed = 0;
  modesHeld = 0;
  resized = 0;
  resumed = 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

TerminalEvents PosixTerminal::takeEvents() {
  // A signal between the test and the clearing is not lost: the caller asks
  // for the size and repaints after this anyway.
  TerminalEvents events;
  if (resized != 0) {
    resized = 0;
    events.resized = true;
  }
  if (resumed != 0) {
    resumed = 0;
    events.resumed = true;
  }
  return events;
}

std::unique_ptr<Terminal> openStandardOutput() {
  return std::make_unique<PosixTerminal>(STDOUT_FILENO);
}

void restoreTerminalInEmergency() noexcept {
  restore();
}

sigset_t handledSignals() noexcept {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGWINCH, SIGCONT, SIGTSTP, SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&set, signal);
  }
  return set;
}

}  // namespace tessarv::platform
