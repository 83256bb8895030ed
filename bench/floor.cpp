// The floor of the scale benchmark: only the work that any program building
// the two lists from a board has to do, so that bench/scale.sh can put the
// real program's time beside it.
//
//   floor BOARD_DIR OUT_DIR      (drive C from TESSARV_DRIVE_C, as the program)
//
// It reads TESSARV.CFG for the control directory, reads FLSEARCH.CTL, and for
// every area reads FILES.BBS twice (one open, read, rewound and read again,
// as the program reads it) and the area directory once, into a compact
// sorted table of lower-cased names. The first pass looks every listed file up
// in it and takes the file's size and date with one fstatat, keeping them per
// entry line; the second pass uses those facts and writes entry lines of the
// same form and length as the lists' (name, date, size, description wrapped at
// the same columns, continuation lines) through 64 KiB buffers to temporary
// files in OUT_DIR, which are synced and renamed to ALLFILES.LST and
// NEWFILES.LST at the end. No locks, no probes, no screen, no area header
// blocks.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::time_t kNewSeconds = 14 * 86400;

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The rest of an open file, from where it stands.
std::string readRest(int fd) {
  std::string data;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

std::string readWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string data = readRest(fd);
  ::close(fd);
  return data;
}

// Directories above the areas (the drive, C:\FILES) are read once into a map
// of lower-cased names, so that finding each area's directory costs a hash
// lookup and not a directory read.
class PathResolver {
 public:
  // Paths without a drive start in `current`, the board's directory, where
  // the program runs.
  PathResolver(std::string driveC, std::string current)
      : driveC_(std::move(driveC)), current_(std::move(current)) {}

  // A DOS path "C:\A\B" on this host, each component found ignoring case.
  std::string hostPath(std::string_view dosPath) {
    std::string path = current_;
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
      path = driveC_;
      dosPath.remove_prefix(2);
    }
    std::size_t at = 0;
    while (at < dosPath.size()) {
      std::size_t end = dosPath.find_first_of("\\/", at);
      if (end == std::string_view::npos) end = dosPath.size();
      if (end > at) {
        path = find(path, dosPath.substr(at, end - at));
        if (path.empty()) return path;
      }
      at = end + 1;
    }
    return path;
  }

  // A host directory entry equal to `name` ignoring case.
  std::string find(const std::string& directory, std::string_view name) {
    auto it = directories_.find(directory);
    if (it == directories_.end()) {
      std::unordered_map<std::string, std::string> names;
      if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
          names.try_emplace(lowerCase(entry->d_name), entry->d_name);
        }
        ::closedir(dir);
      }
      it = directories_.emplace(directory, std::move(names)).first;
    }
    const auto found = it->second.find(lowerCase(name));
    return found == it->second.end() ? std::string() : directory + "/" + found->second;
  }

 private:
  std::string driveC_;
  std::string current_;
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> directories_;
};

std::vector<std::string_view> linesOf(const std::string& data) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t end = data.find('\r', at);
    if (end == std::string::npos) end = data.size();
    lines.emplace_back(data.data() + at, end - at);
    at = end + 1;
    if (at < data.size() && data[at] == '\n') ++at;
  }
  return lines;
}

// A list written to a temporary file beside its name, synced and renamed
// over it by commit().
class Output {
 public:
  explicit Output(const std::string& path)
      : path_(path),
        temporary_(temporaryOf(path)),
        fd_(::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
    if (fd_ < 0) {
      std::perror(temporary_.c_str());
      std::exit(2);
    }
    buffer_.reserve(kSize);
  }
  ~Output() {
    if (fd_ >= 0) ::close(fd_);
  }
  void commit() {
    flush();
    if (::fsync(fd_) != 0 || ::close(fd_) != 0) std::exit(2);
    fd_ = -1;
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) std::exit(2);
  }
  void line(std::string_view text) {
    if (buffer_.size() + text.size() + 2 > kSize) flush();
    buffer_.append(text);
    buffer_.append("\r\n");
  }
  std::uint64_t bytes() const { return written_ + buffer_.size(); }

 private:
  static constexpr std::size_t kSize = 64 * 1024;
  static std::string temporaryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, name) + "." + path.substr(name) + ".floor";
  }
  void flush() {
    if (!buffer_.empty() && ::write(fd_, buffer_.data(), buffer_.size()) < 0) std::exit(2);
    written_ += buffer_.size();
    buffer_.clear();
  }
  std::string path_;
  std::string temporary_;
  int fd_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

struct Facts {
  bool found = false;
  std::int64_t size = 0;
  char date[16] = "??-??-??";
  bool isNew = false;
};

// An area directory, read once: its names lower-cased and sorted in one
// table, each followed by the name as stored ("lower\0Stored\0").
class Area {
 public:
  Area(const std::string& directory, std::time_t now) : directory_(directory), now_(now) {
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    fd_ = ::dup(::dirfd(dir));
    while (const dirent* entry = ::readdir(dir)) {
      offsets_.push_back(static_cast<std::uint32_t>(names_.size()));
      names_ += lowerCase(entry->d_name);
      names_ += '\0';
      names_ += entry->d_name;
      names_ += '\0';
    }
    ::closedir(dir);
    std::sort(offsets_.begin(), offsets_.end(), [this](std::uint32_t a, std::uint32_t b) {
      return std::strcmp(names_.data() + a, names_.data() + b) < 0;
    });
  }
  ~Area() {
    if (fd_ >= 0) ::close(fd_);
  }
  Area(const Area&) = delete;
  Area& operator=(const Area&) = delete;

  // A file of the area, found ignoring case, opened for reading; -1 when
  // there is none.
  int open(std::string_view listedName) const {
    const char* stored = find(listedName);
    return stored == nullptr ? -1 : ::openat(fd_, stored, O_RDONLY | O_CLOEXEC);
  }

  Facts lookup(std::string_view listedName) const {
    Facts facts;
    const char* stored = find(listedName);
    struct stat info;
    if (stored == nullptr || ::fstatat(fd_, stored, &info, 0) != 0 || !S_ISREG(info.st_mode)) {
      return facts;
    }
    facts.found = true;
    facts.size = info.st_size;
    std::tm local{};
    ::localtime_r(&info.st_mtime, &local);
    std::snprintf(facts.date, sizeof facts.date, "%02d-%02d-%02d", (local.tm_mon + 1) % 100,
                  local.tm_mday % 100, local.tm_year % 100);
    facts.isNew = now_ - info.st_mtime < kNewSeconds;
    return facts;
  }

 private:
  // The stored name of `listedName`, or nullptr.
  const char* find(std::string_view listedName) const {
    const std::string key = lowerCase(listedName);
    const auto it = std::lower_bound(
        offsets_.begin(), offsets_.end(), key,
        [this](std::uint32_t at, const std::string& k) { return names_.data() + at < k; });
    if (it == offsets_.end() || key != names_.data() + *it) return nullptr;
    return names_.data() + *it + key.size() + 1;
  }

  std::string directory_;
  std::time_t now_;
  int fd_ = -1;
  std::string names_;
  std::vector<std::uint32_t> offsets_;
};

bool isEntryLine(std::string_view line) {
  if (line.empty() || line.front() == ' ') return false;
  const std::size_t dot = line.substr(0, 9).find('.');
  return dot != std::string_view::npos && dot >= 1;
}

// The entry line and up to two wrapped lines, as the lists lay them out.
void writeEntry(Output& out, std::string_view name, const Facts& facts,
                std::string_view description) {
  char head[64];
  std::snprintf(head, sizeof head, "%-12.*s %s %7lld ", static_cast<int>(name.size()), name.data(),
                facts.date, static_cast<long long>(facts.size));
  std::string line = head;
  if (description.size() <= 46) {
    out.line(line.append(description));
    return;
  }
  std::size_t cut = description.rfind(' ', 45);
  if (cut == std::string_view::npos) cut = 46;
  out.line(line.append(description.substr(0, cut + 1)));
  std::string wrap(33, ' ');
  wrap.append(description.substr(cut));
  if (wrap.size() > 79) {
    const std::size_t second = wrap.rfind(' ', 78);
    out.line(std::string_view(wrap).substr(0, second + 1));
    out.line(std::string(33, ' ').append(std::string_view(wrap).substr(second)));
  } else {
    out.line(wrap);
  }
}

std::string_view descriptionOf(std::string_view line) {
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {};
  blank = line.find_first_not_of(' ', blank);
  return blank == std::string_view::npos ? std::string_view() : line.substr(blank);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor BOARD_DIR OUT_DIR\n");
    return 2;
  }
  const std::string board = argv[1];
  const char* drive = std::getenv("TESSARV_DRIVE_C");
  const std::string driveC = drive != nullptr ? drive : board + "/c";
  const std::time_t now = std::time(nullptr);

  const std::string config = readWhole(board + "/TESSARV.CFG");
  const std::vector<std::string_view> settings = linesOf(config);
  if (settings.size() < 6) return 1;
  const std::string controlDir(settings[5]);
  PathResolver resolver(driveC, board);
  const std::string control = readWhole(resolver.hostPath(controlDir + "\\FLSEARCH.CTL"));

  Output all(std::string(argv[2]) + "/ALLFILES.LST");
  Output fresh(std::string(argv[2]) + "/NEWFILES.LST");
  std::uint64_t entries = 0;
  std::uint64_t present = 0;
  std::vector<Facts> factsOf;
  for (std::string_view controlLine : linesOf(control)) {
    const std::string directory = resolver.hostPath(controlLine.substr(0, controlLine.find(' ')));
    if (directory.empty()) continue;

    // First pass: the totals, and the facts of every entry line.
    const Area area(directory, now);
    const int bbsFd = area.open("FILES.BBS");
    if (bbsFd < 0) continue;
    std::int64_t totalBytes = 0;
    factsOf.clear();
    {
      const std::string bbs = readRest(bbsFd);
      for (std::string_view line : linesOf(bbs)) {
        if (!isEntryLine(line)) continue;
        factsOf.push_back(area.lookup(line.substr(0, line.find(' '))));
        totalBytes += factsOf.back().size;
      }
    }
    // Second pass: the lines, from the first pass's facts, read again from
    // the first byte of the same open.
    const std::string bbs =
        totalBytes != 0 && ::lseek(bbsFd, 0, SEEK_SET) == 0 ? readRest(bbsFd) : std::string();
    ::close(bbsFd);
    if (totalBytes == 0) continue;
    std::size_t entry = 0;
    bool toAll = false;
    bool toNew = false;
    bool seenEntry = false;
    for (std::string_view line : linesOf(bbs)) {
      if (isEntryLine(line)) {
        seenEntry = true;
        ++entries;
        const std::string_view name = line.substr(0, line.find(' '));
        const Facts facts = entry < factsOf.size() ? factsOf[entry] : area.lookup(name);
        ++entry;
        const std::string_view description = descriptionOf(line);
        toNew = facts.isNew;
        toAll = facts.size != 0;
        if (toNew) writeEntry(fresh, name, facts, description);
        if (toAll) {
          writeEntry(all, name, facts, description);
          ++present;
        }
      } else if (line.size() >= 2 && line[1] == '>') {
        std::string text(34, ' ');
        text.append(line.substr(2));
        if (toAll) all.line(text);
        if (toNew) fresh.line(text);
        if (!seenEntry) {
          all.line(line);
          fresh.line(line);
        }
      } else if (!seenEntry) {
        all.line(line);
        fresh.line(line);
      }
    }
    all.line(" ");
    fresh.line(" ");
  }
  all.commit();
  fresh.commit();
  std::printf("floor: %llu entries, %llu present, %llu + %llu bytes written\n",
              static_cast<unsigned long long>(entries), static_cast<unsigned long long>(present),
              static_cast<unsigned long long>(all.bytes()),
              static_cast<unsigned long long>(fresh.bytes()));
  return 0;
}
