// A run for screen tests: a real text screen model, a fake clock and a file
// system that holds no files (the screen code never touches files).
#pragma once

#include "core/run_state.h"
#include "platform/text_screen.h"
#include "support/fake_clock.h"
#include "support/no_files.h"

namespace tessarv::testing {

struct ScreenTestRun {
  NoFiles files;
  FakeClock clock;
  platform::TextScreen screen;
  core::Run run{core::Host{files, clock, screen}};
};

}  // namespace tessarv::testing
