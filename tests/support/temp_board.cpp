/*
 * Starts the built program with its output sent to files in a scratch directory, waits for it, and
 * hands back status and text. Because files take the output, a program that prints a lot never
 * blocks on an unread pipe, and finish() can wait first and read afterwards. The helpers prepare a
 * large board, list hidden files left behind, and turn CP437 into UTF-8 for comparing screens.
 */
#include "support/temp_board.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tessarv::testing {

namespace fs = std::filesystem;

ProgramResult runProgramIn(const std::string& directory,
                           const std::vector<std::string>& environment,
                           const std::vector<std::string>& arguments,
                           const std::vector<std::string>& launcher) {
  // The temporary lives until finish() has returned, so its scratch files are still there to be
  // read.
  return StartedProgram(directory, environment, arguments, launcher).finish();
}

std::vector<std::string> leftoverFiles(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") && name != ".tessarv.lock") names.push_back(name);
  }
  // directory_iterator gives no fixed order; sorting lets tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

void writeBigBoard(const TempDir& board, int entries) {
  board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
  board.write("FLSEARCH.CTL", "AREA x Big_Area\r\n");
  std::string filesBbs;
  for (int i = 0; i < entries; ++i) {
    filesBbs += "ONE.ZIP [1] Entry " + std::to_string(i) + "\r\n";
  }
  board.write("AREA/FILES.BBS", filesBbs);
  board.write("AREA/one.zip", "12345");
}

StartedProgram::StartedProgram(const std::string& directory,
                               const std::vector<std::string>& environment,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& launcher) {
  std::string outPath = scratch_ / "out", errPath = scratch_ / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Reading standard input gives end of file at once, so the program cannot wait for the test's
  // keyboard.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& e : environment) env.push_back(e);
  // The pointers are taken only when env is complete, since growing it could move the strings they
  // point into; argv below follows the same order.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::string> command = launcher;
  command.push_back(TESSARV_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The launcher's first word when there is one, else the program itself. posix_spawn does not
  // search PATH, so a launcher must be given by its path.
  const std::string& binary = command.front();
  // The current directory belongs to the whole process, so it is put back right after the spawn,
  // before a failed start throws; other threads would see the change meanwhile.
  std::string oldDir = fs::current_path().string();
  // posix_spawn has no portable chdir action, so the child inherits ours.
  fs::current_path(directory);
  int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
  fs::current_path(oldDir);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + binary);
}

StartedProgram::~StartedProgram() {
  if (pid_ > 0) finish();
}

ProgramResult StartedProgram::finish() {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Marks the child as reaped, so the destructor does not wait for it again.
  pid_ = -1;
  ProgramResult result;
  // A program ended by signal 9 gives 137, as a shell would report it.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = scratch_.read("out");
  result.err = scratch_.read("err");
  return result;
}

std::string cp437ToUtf8(const std::string& bytes) {
  static const char16_t kHigh[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
      0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
      0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
      0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  std::string out;
  for (unsigned char c : bytes) {
    // Bytes below 128, control codes included, keep their value; the rest index the table from 0,
    // so 0x80 takes its first entry, 0x00C7.
    char16_t u = c < 128 ? c : kHigh[c - 128];
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      // Two bytes carry 5 and 6 bits: 0x00C7 becomes C3 87.
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // Three bytes carry 4, 6 and 6 bits: byte 0xB0 maps to 0x2591, which becomes E2 96 91. No
      // table entry needs a fourth byte.
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

}  // namespace tessarv::testing
