// A whole run over a board made from the input, in a temporary directory on
// the real file system. The input holds, parted by "\xff\xfe": TESSARV.CFG,
// FLSEARCH.CTL, A\FILES.BBS, B\FILES.BBS, AREA.TPL and HEADER.TXT. The areas
// hold a few files to find; the input's length chooses the FILES.BBS dialect
// options. Paths that would leave the board (from the root, or up through
// "..") are refused, so the run reads nothing else on the host.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "console/text_screen.h"
#include "fuzz_host.h"
#include "platform/posix/posix_file_system.h"
#include "run/program_run.h"

using namespace tessarv;
namespace fs = std::filesystem;

namespace {

class BoardOnly : public platform::FileSystem {
 public:
  platform::HostStatus openRead(std::string_view path, platform::ShareMode share,
                                std::unique_ptr<platform::ReadableFile>& out) override {
    if (leavesBoard(path)) return platform::HostStatus::NoPath;
    return real_.openRead(path, share, out);
  }
  platform::HostStatus openWrite(std::string_view path,
                                 std::unique_ptr<platform::WritableFile>& out) override {
    if (leavesBoard(path)) return platform::HostStatus::NoPath;
    return real_.openWrite(path, out);
  }
  platform::HostStatus lockRun(std::unique_ptr<platform::RunLock>& out) override {
    return real_.lockRun(out);
  }
  void removeLeftovers(std::string_view path) override {
    if (!leavesBoard(path)) real_.removeLeftovers(path);
  }
  std::optional<platform::FoundFile> findFirst(std::string_view path) override {
    if (leavesBoard(path)) return std::nullopt;
    return real_.findFirst(path);
  }
  std::optional<platform::FoundFile> findHostName(std::string_view directory,
                                                  std::string_view name) override {
    if (leavesBoard(directory)) return std::nullopt;
    return real_.findHostName(directory, name);
  }
  // Names only: nothing is touched.
  platform::HostStatus hostPathOf(std::string_view path, std::string& hostPath) override {
    return real_.hostPathOf(path, hostPath);
  }
  platform::HostStatus openScratch(std::unique_ptr<platform::ScratchFile>& out) override {
    return real_.openScratch(out);
  }

 private:
  static bool leavesBoard(std::string_view path) {
    if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return true;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = path.find_first_of("\\/:", start);
      if (path.substr(start, end - start) == "..") return true;
      if (end == std::string_view::npos) return false;
      start = end + 1;
    }
  }

  platform::PosixFileSystem real_;
};

void writeFile(const std::string& path, std::string_view content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kFooterEnd = "\xc0" + std::string(77, '\xc4') + "\xd9\r\n";

// The board's directory; the run goes there for each input and comes back,
// so that the fuzzer's own paths keep their meaning.
fs::path boardDir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/tessarv-fuzz-XXXXXX";
  FUZZ_CHECK(mkdtemp(pattern) != nullptr);
  boardDir = pattern;
  const fs::path home = fs::current_path();
  fs::current_path(boardDir);
  fs::create_directories("A");
  fs::create_directories("B");
  writeFile("A/ONE.ZIP", "12345");
  writeFile("A/old.arj", "12");
  fs::last_write_time("A/old.arj", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  writeFile("B/two.zip", "1234567");
  fs::current_path(home);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const char* const kParts[] = {"TESSARV.CFG", "FLSEARCH.CTL", "A/FILES.BBS",
                                       "B/FILES.BBS", "AREA.TPL",     "HEADER.TXT"};
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const fs::path home = fs::current_path();
  fs::current_path(boardDir);
  std::size_t at = 0;
  for (const char* part : kParts) {
    const std::size_t end = at > input.size() ? input.size() : input.find("\xff\xfe", at);
    const std::string_view content =
        at > input.size() ? std::string_view() : input.substr(at, end - at);
    if (content.empty() && part == kParts[0]) {
      fs::remove(part);  // no configuration at all
    } else {
      writeFile(part, content);
    }
    at = end == std::string_view::npos ? input.size() + 1 : end + 2;
  }
  fs::remove("ALLFILES.LST");
  fs::remove("NEWFILES.LST");

  BoardOnly files;
  fuzzing::FixedClock clock;
  console::TextScreen screen;
  // The dialect options from the input's length, so that every mix is met.
  core::RunOptions options;
  options.listing.continuation = {.indent = (size & 1) != 0, .pipe = (size & 2) != 0};
  options.listing.tabs = (size & 4) != 0;
  const run::RunLockResult lock = run::takeRunLock(files);
  FUZZ_CHECK(!lock.refused);
  const run::RunOutcome outcome =
      run::runProgram(core::Host{files, clock, screen}, options, lock.lock.get());

  FUZZ_CHECK(outcome.interruptedBy == tessarv::platform::StopKind::None);
  if (outcome.endedBy == core::FileErrorCode::None) {
    FUZZ_CHECK(outcome.exitStatus == 0 || outcome.exitStatus == 1);
  } else {
    FUZZ_CHECK(!core::isSkipCode(outcome.endedBy));
    FUZZ_CHECK(outcome.exitStatus == static_cast<int>(outcome.endedBy));
  }
  // The lists were removed before the run: they are there, whole with their
  // footers, exactly when the run completed, and no temporary file is left.
  for (const char* list : {"ALLFILES.LST", "NEWFILES.LST"}) {
    FUZZ_CHECK(fs::exists(list) == (outcome.exitStatus == 0));
    if (fs::exists(list)) FUZZ_CHECK(readFile(list).ends_with(kFooterEnd));
  }
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    FUZZ_CHECK(!name.starts_with(".ALLFILES.LST") && !name.starts_with(".NEWFILES.LST"));
  }
  fs::current_path(home);
  return 0;
}
