/*
 * Gives the manual's place as a literal, valid throughout the run.
 */
#include "platform/manual.h"

namespace tessarv::platform {

std::string_view manualReference() {
  return "tessarv.txt beside tessarv.exe";
}

}  // namespace tessarv::platform
