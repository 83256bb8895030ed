// The fixed parts of the run's screen: the title window at the top and the
// status panel with its labels at the bottom.
#pragma once

#include <string_view>

#include "core/run_state.h"

namespace tessarv::screen {

// Where the operator gets help; at most 47 characters to stay in the window.
inline constexpr std::string_view supportContactText =
    "Support: see README.md in the project's source";
static_assert(supportContactText.size() <= 47);

// The year and the maker, on the title window's middle row.
inline constexpr std::string_view copyrightText = "(c) 2026 Tessarvolane contributors";
inline constexpr int kCopyrightRow = 4;
inline constexpr int kCopyrightColumn = 4;
static_assert(kCopyrightColumn + copyrightText.size() - 1 <= 50);

// Draws the title window and the status panel (labels, zero counters, the
// area header template in use, the rule line). Returns with the text window
// on rows 1 to 25, the cursor on row 1, column 1, bright white on cyan.
void showTitleScreen(console::TextScreen& screen, const core::ListConfig& config);

}  // namespace tessarv::screen
