/*
 * Opens both ends of a pseudo-terminal and holds them for the object's life. Bytes written to the
 * master arrive as input on the slave, and output is read back from the master, along with echoed
 * keys while ECHO is on.
 */
#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessarv::testing {

PseudoTerminal::PseudoTerminal() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  // Each early return leaves slave_ negative, so ok() is false; the destructor still closes a
  // master that was opened.
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  const char* name = ptsname(master_);
  if (name == nullptr) return;
  slavePath_ = name;
  slave_ = open(name, O_RDWR | O_NOCTTY);
  if (slave_ < 0) return;
  termios modes{};
  tcgetattr(slave_, &modes);
  modes.c_oflag &= static_cast<tcflag_t>(~OPOST);  // output bytes arrive as written
  modes.c_lflag |= ECHO | ICANON;
  tcsetattr(slave_, TCSANOW, &modes);
}

PseudoTerminal::~PseudoTerminal() {
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

termios PseudoTerminal::modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

void PseudoTerminal::type(const std::string& keys) const {
  if (write(master_, keys.data(), keys.size()) < 0) return;
}

std::string PseudoTerminal::output() const {
  std::string text;
  pollfd ready{master_, POLLIN, 0};
  // The 200 ms wait starts anew after each chunk, so reading ends at a silence of that length.
  while (poll(&ready, 1, 200) > 0 && (ready.revents & POLLIN) != 0) {
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

int PseudoTerminal::inSession(const std::function<int(int fd)>& body) const {
  const pid_t child = fork();
  if (child == 0) {
    // TIOCSCTTY needs a session leader that has no controlling terminal yet, which setsid
    // provides.
    if (setsid() < 0) _exit(90);
    const int fd = open(slavePath_.c_str(), O_RDWR);
    if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0) _exit(91);
    _exit(body(fd));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace tessarv::testing
