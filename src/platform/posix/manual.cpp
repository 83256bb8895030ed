/*
 * Gives the manual page's name and section as a view of static text, valid for the whole run.
 */
#include "platform/manual.h"

namespace tessarv::platform {

std::string_view manualReference() {
  return "tessarv(1)";
}

}  // namespace tessarv::platform
