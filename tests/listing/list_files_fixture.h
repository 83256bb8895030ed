// A run over an in-memory disk with a clock that reads out set values, for
// tests that write list files and compare them byte for byte.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_screen.h"
#include "core/run_state.h"
#include "listing/list_files.h"
#include "platform/clock.h"
#include "support/memory_file_system.h"

namespace tessarv::testing {

// Each now() gives the next queued reading; the last one repeats.
class QueuedClock : public platform::Clock {
 public:
  void push(platform::LocalDateTime t) { readings_.push_back(t); }
  void reset() { readings_.clear(); }
  platform::LocalDateTime now() override {
    platform::LocalDateTime t = readings_.empty() ? platform::LocalDateTime{} : readings_.front();
    if (readings_.size() > 1) readings_.pop_front();
    return t;
  }
  double monotonicSeconds() override { return 0; }
  void sleepFor(double) override {}

 private:
  std::deque<platform::LocalDateTime> readings_;
};

struct ListRun {
  MemoryFileSystem files;
  QueuedClock clock;
  console::TextScreen screen;
  core::Run run{core::Host{files, clock, screen}};
  // The lists' writers over the run's channels, and the area whose blocks
  // they write.
  listing::ListPair lists{run.channels};
  core::AreaRecord area;
};

// Puts every list that is open under its name, as the end of a run does
// (without the footer), and closes every channel.
inline void putListsInPlace(core::Run& run) {
  for (core::Channel list : {core::Channel::AllFiles, core::Channel::NewFiles}) {
    if (!run.channels.isOpenForWriting(list)) continue;
    run.channels.sync(list);
    run.channels.commit(list);
  }
  run.channels.closeAll();
}

// The lines joined, each ended by CR LF, as a list file holds them.
inline std::string crlfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

inline std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}
inline std::string repeat(char c, std::size_t n) {
  return std::string(n, c);
}

}  // namespace tessarv::testing
