// Why a file could not be opened, in the sysop's words, from the code its
// open or probe left and what the host can tell of the path.
#pragma once

#include <string>
#include <string_view>

#include "core/error_policy.h"
#include "core/file_error_code.h"
#include "platform/file_system.h"

namespace tessarv::core {

// A text that begins with `dosPath` as the board names it and says what
// stood in the way: "C:\FILES\GAMES\FILES.BBS not found (/srv/bbs/files/games/
// FILES.BBS)", "... : directory C:\FILES\GAMES\ not found (...)", "...: drive
// C: is not mapped; set TESSARV_DRIVE_C ...", "... is held by another
// program". `code` is the one the refused open or probe left; the host's
// reason for it is the policy's latest.
std::string openFailureText(platform::FileSystem& files, const ErrorPolicy& policy,
                            std::string_view dosPath, FileErrorCode code);

}  // namespace tessarv::core
