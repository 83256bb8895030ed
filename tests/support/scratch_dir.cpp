/*
 * Creates a uniquely named directory under /tmp and resolves each relative path against it.
 * Operations that fail throw std::runtime_error, but the destructor ignores what it cannot remove.
 */
#include "support/scratch_dir.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tessarv::testsupport {
namespace {

int removeEntry(const char* path, const struct stat*, int, FTW*) {
  // A nonzero result ends the nftw walk, so entries after the first failure stay.
  return ::remove(path);
}

}  // namespace

ScratchDir::ScratchDir() {
  std::string pattern = "/tmp/tessarv-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer with its own
  // terminating zero.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

// FTW_DEPTH visits a directory after its entries, since remove needs it empty; FTW_PHYS keeps the
// walk from following symbolic links out of the tree.
ScratchDir::~ScratchDir() {
  ::nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string ScratchDir::operator/(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

void ScratchDir::write(std::string_view relative, std::string_view content) const {
  std::ofstream out(*this / relative, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + std::string(relative));
}

std::string ScratchDir::read(std::string_view relative) const {
  std::ifstream in(*this / relative, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + std::string(relative));
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void ScratchDir::makeDir(std::string_view relative) const {
  // Fails for an existing name or a missing parent, so parents must be made first.
  if (::mkdir((*this / relative).c_str(), 0777) != 0) {
    throw std::runtime_error("cannot make " + std::string(relative));
  }
}

void ScratchDir::setModified(std::string_view relative, std::time_t time) const {
  const timespec times[2] = {{time, 0}, {time, 0}};
  if (::utimensat(AT_FDCWD, (*this / relative).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("cannot set the time of " + std::string(relative));
  }
}

}  // namespace tessarv::testsupport
