// Owning and opening the host's file descriptors.
#pragma once

#include <sys/types.h>

#include <string>

namespace tessarv::platform {

// Owns a descriptor (or none, -1): closes it unless it is handed on. Moving
// hands it on, so that it is closed once, by its last owner.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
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
// The same for a descriptor opened with `openFlags` by this program, whose
// status flags are then known: one call instead of two.
void clearNonBlocking(int fd, int openFlags);

}  // namespace tessarv::platform
