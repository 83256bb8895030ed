// A run for screen tests: a real text screen model, a fake clock and a file
// system that holds no files (the screen code never touches files).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/text_screen.h"
#include "run/run_state.h"
#include "support/fake_clock.h"

namespace tessarv::testing {

class NoFiles : public platform::FileSystem {
 public:
  platform::HostStatus openRead(std::string_view, platform::ShareMode,
                                std::unique_ptr<platform::ReadableFile>&) override {
    return platform::HostStatus::kNotFound;
  }
  platform::HostStatus openWrite(std::string_view,
                                 std::unique_ptr<platform::WritableFile>&) override {
    return platform::HostStatus::kAccessDenied;
  }
  std::optional<platform::FoundFile> findFirst(std::string_view) override { return std::nullopt; }
};

struct ScreenTestRun {
  NoFiles files;
  FakeClock clock;
  platform::TextScreen screen;
  run::Run run{run::Host{files, clock, screen}};
};

// The characters of `row` from `column` on, as many as `expected` has.
inline std::string rowPart(const platform::TextScreen& screen, int row, int column,
                           std::size_t length) {
  return screen.rowText(row).substr(static_cast<std::size_t>(column - 1), length);
}

}  // namespace tessarv::testing
