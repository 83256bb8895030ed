// A real temporary directory for tests that need the host's file system,
// removed with everything in it when the object goes.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace tessarv::testsupport {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // The host path of `relative` inside the directory ("a/b.txt").
  std::string operator/(std::string_view relative) const;

  // Creates or replaces a file, creating no directories on the way.
  void write(std::string_view relative, std::string_view content) const;
  std::string read(std::string_view relative) const;
  void makeDir(std::string_view relative) const;
  // Sets the modification time (whole seconds) of the entry itself.
  void setModified(std::string_view relative, std::time_t time) const;

 private:
  std::string path_;
};

}  // namespace tessarv::testsupport
