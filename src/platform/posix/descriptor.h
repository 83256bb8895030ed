// Owning and opening the host's file descriptors.
#pragma once

#include <sys/types.h>

#include <string>

namespace tessarv::platform {

// Closes the descriptor unless it is handed on.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release();

 private:
  int fd_;
};

// open(2), tried again when a signal interrupts it; -1 with errno set when
// the host refuses.
int openRetrying(const std::string& path, int flags, mode_t mode = 0);

// Files are opened without blocking so that a FIFO cannot hang the run; once
// the file is known to be an ordinary one, its reads and writes may block.
void clearNonBlocking(int fd);

}  // namespace tessarv::platform
