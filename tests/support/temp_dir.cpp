/*
 * Gives a test a folder of its own under the system's temporary directory and takes it away when
 * the object dies. The constructor settles path_, and the other methods join it with a relative
 * path. setDate and setAge both end in setTime, which throws when the entry does not exist, so
 * write or makeDirectory has to come first.
 */
#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "support/local_time.h"

namespace tessarv::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // A name no one else has, made by trying names until a folder is created.
  std::random_device random;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("tessarv-test-" + std::to_string(random()));
    // create_directory gives false for a folder that is already there, so another run's folder is
    // not taken over and the next number is tried.
    if (fs::create_directory(candidate)) path_ = candidate.generic_string();
  }
  if (path_.empty()) throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  // The error_code overloads keep file system errors from throwing out of a destructor, which
  // would end the test program.
  std::error_code ignored;
  // Read-only entries made by a test must not keep the folder alive.
  for (fs::recursive_directory_iterator it(path_, ignored), end; !ignored && it != end;
       it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

void TempDir::write(const std::string& relative, const std::string& content) const {
  fs::path p = fs::path(path_) / relative;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string TempDir::read(const std::string& relative) const {
  std::ifstream in(fs::path(path_) / relative, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened gives an empty string, just as an empty file does; use exists to
  // tell them apart.
  s << in.rdbuf();
  return s.str();
}

bool TempDir::exists(const std::string& relative) const {
  return fs::exists(fs::path(path_) / relative);
}

void TempDir::makeDirectory(const std::string& relative) const {
  fs::create_directories(fs::path(path_) / relative);
}

static void setTime(const std::string& path, std::time_t when) {
  const auto time = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(when));
  std::error_code error;
  fs::last_write_time(path, time, error);
  if (error) throw std::runtime_error("cannot set the time of " + path);
}

void TempDir::setDate(const std::string& relative, int year, int month, int day, int hour,
                      int minute) const {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  setTime(*this / relative, timeFromLocal(tm));
}

void TempDir::setAge(const std::string& relative, int days) const {
  // Days of 86400 seconds each, so across a daylight saving change the local hour differs.
  setTime(*this / relative, std::time(nullptr) - static_cast<std::time_t>(days) * 86400);
}

}  // namespace tessarv::testing
