// A file system that holds no files, for runs whose code never touches any.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/file_system.h"

namespace tessarv::testing {

// Refuses or ignores each call it overrides: reads find nothing, writes and the run lock are
// denied, and removing leftovers does nothing. The out parameters stay untouched, so a caller must
// look at the status first. Functions not overridden here behave as the base class defines them.
class NoFiles : public platform::FileSystem {
 public:
  platform::HostStatus openRead(std::string_view, platform::ShareMode,
                                std::unique_ptr<platform::ReadableFile>&) override {
    return platform::HostStatus::NotFound;
  }
  platform::HostStatus openWrite(std::string_view,
                                 std::unique_ptr<platform::WritableFile>&) override {
    return platform::HostStatus::AccessDenied;
  }
  platform::HostStatus lockRun(std::unique_ptr<platform::RunLock>&) override {
    return platform::HostStatus::AccessDenied;
  }
  void removeLeftovers(std::string_view) override {}
  std::optional<platform::FoundFile> findFirst(std::string_view) override { return std::nullopt; }
};

}  // namespace tessarv::testing
