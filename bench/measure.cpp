// Runs a command and appends its wall time, CPU times and peak resident
// memory (from wait4's rusage, the same figure as /usr/bin/time -v's
// "Maximum resident set size") as one line to a report file.
//
//   measure REPORT_FILE [-C DIR] -- COMMAND [ARGS...]
//
// The command inherits standard input and output, so the caller decides
// whether it writes to a terminal or a file. The report line reads
//   wall=1.234567 user=0.900000 sys=0.300000 maxrss_kb=3456 status=0
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  int at = 2;
  const char* directory = nullptr;
  if (argc > 3 && std::strcmp(argv[at], "-C") == 0) {
    directory = argv[at + 1];
    at += 2;
  }
  if (argc < at + 2 || std::strcmp(argv[at], "--") != 0) {
    std::fprintf(stderr, "usage: measure REPORT_FILE [-C DIR] -- COMMAND [ARGS...]\n");
    return 2;
  }
  char** command = argv + at + 1;

  const double start = now();
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("fork");
    return 2;
  }
  if (child == 0) {
    if (directory != nullptr && ::chdir(directory) != 0) {
      std::perror(directory);
      _exit(127);
    }
    ::execvp(command[0], command);
    std::perror(command[0]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0) {
  }
  const double wall = now() - start;

  std::FILE* report = std::fopen(argv[1], "a");
  if (report == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::fprintf(report, "wall=%.6f user=%.6f sys=%.6f maxrss_kb=%ld status=%d\n", wall,
               seconds(usage.ru_utime), seconds(usage.ru_stime), usage.ru_maxrss, exitStatus);
  std::fclose(report);
  return exitStatus;
}
