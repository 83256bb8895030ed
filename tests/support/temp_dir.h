// A fresh temporary folder for a test, removed with everything in it; plain
// std::filesystem, so every host has it.
#pragma once

#include <ctime>
#include <string>

namespace tessarv::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes a file (parents created), bytes as given.
  void write(const std::string& relative, const std::string& content) const;
  std::string read(const std::string& relative) const;
  bool exists(const std::string& relative) const;
  void makeDirectory(const std::string& relative) const;
  // Sets the modification time to the given local time (noon by default).
  void setDate(const std::string& relative, int year, int month, int day, int hour = 12,
               int minute = 0) const;
  // Sets the modification time `days` days before now.
  void setAge(const std::string& relative, int days) const;

 private:
  std::string path_;
};

}  // namespace tessarv::testing
