// Writes a synthetic board for the benchmarks (bench/scale.sh,
// bench/compare.sh): K areas of M FILES.BBS entries each, optionally one more,
// very large area.
//
//   board_gen DIR AREAS ENTRIES [--layout drive|above|root] [--big N] [--seed S]
//             [--same-case]
//
// Every layout has TESSARV.CFG (header files ALLHDR.TXT and NEWHDR.TXT, which
// lie beside it as allhdr.txt and newhdr.txt, the built-in area header, []
// counters, 14 days, the directory of FLSEARCH.CTL) in DIR, where the program
// runs and writes its lists. The layouts differ in where the areas are:
//   drive (the default)  c/bbs/flsearch.ctl naming C:\FILES\AREA0001 ...,
//                        areas in c/files/areaNNNN, the large one in
//                        c/files/big; run with TESSARV_DRIVE_C=DIR/c. No
//                        lookup passes through the lists' directory.
//   above                flsearch.ctl in DIR naming AREAS\A0001 ... relative
//                        to DIR, areas in areas/aNNNN (and areas/big): every
//                        lookup starts in the lists' directory.
//   root                 as above, but flsearch.ctl names C:\AREAS\A0001 ...
//                        and C: is DIR itself (TESSARV_DRIVE_C=DIR), as a
//                        board whose drive C holds its lists.
//
// The control file and FILES.BBS name everything in upper case while the
// directories and files on disk are in lower case (--same-case stores the
// listed files in upper case instead). FILES.BBS has comment lines before its
// first entry, descriptions whose lengths wrap zero, one or two times,
// download counters on most entries, continuation lines and a few stray
// comments. About 89% of the listed files are present with a size (sparse:
// made by ftruncate, so the disk is not filled), 2% are empty and 9% missing;
// about 6% are dated within the last ten days, the rest up to six years back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kWords[] = {
    "archiver", "utility",  "for",      "DOS",       "with",     "fast",    "compression",
    "and",      "the",      "new",      "version",   "of",       "popular", "shareware",
    "game",     "disk",     "tools",    "editor",    "text",     "files",   "menus",
    "support",  "mouse",    "VGA",      "graphics",  "sound",    "blaster", "registered",
    "BBS",      "door",     "program",  "install",   "upgrade",  "fixes",   "bugs",
    "in",       "release",  "manual",   "included",  "complete", "source",  "code",
    "Pascal",   "C",        "library",  "printer",   "driver",   "modem",   "terminal",
    "ZMODEM",   "upload",   "download", "protocol",  "virus",    "scanner", "checks",
    "memory",   "manager",  "EMS",      "XMS",       "screen",   "saver",   "clock",
    "calendar", "database", "report",   "generator", "fonts",    "tiny",    "little",
};
constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];

const char* const kExtensions[] = {"ZIP", "ARJ", "LZH", "EXE", "TXT", "GIF", "DOC", "ZOO"};

const char* const kThemes[] = {"Utilities",   "Games",         "Graphics",        "Communications",
                               "Programming", "Text_and_Docs", "Music_and_Sound", "Business",
                               "Windows",     "Education"};

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "board_gen: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(2);
}

void makeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0) die("mkdir " + path);
}

void writeFile(const std::string& path, const std::string& content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) die("create " + path);
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n <= 0) die("write " + path);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::string lowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string base36(unsigned value) {
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string out;
  do {
    out.insert(out.begin(), digits[value % 36]);
    value /= 36;
  } while (value > 0);
  return out;
}

class Generator {
 public:
  Generator(unsigned long seed, bool sameCase) : random_(seed), sameCase_(sameCase) {
    now_ = std::time(nullptr);
  }

  void area(const std::string& directory, int entries, const std::string& title) {
    makeDirectory(directory);
    std::string bbs;
    bbs += "=== " + title + " ===\r\n";
    bbs += "Files in this area are checked for viruses before they are listed.\r\n";
    if (chance(0.5)) bbs += " >Uploads are welcome; please describe them well.\r\n";
    if (chance(0.5)) bbs += "\r\n";
    for (int i = 0; i < entries; ++i) {
      entry(directory, static_cast<unsigned>(i), bbs);
      if (chance(0.01)) bbs += "---- older uploads ----\r\n";
    }
    writeFile(directory + "/files.bbs", bbs);
  }

  std::uint64_t filesMade() const { return filesMade_; }
  std::uint64_t bytesListed() const { return bytesListed_; }

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // About `length` characters of words.
  std::string words(int length) {
    std::string text;
    while (static_cast<int>(text.size()) < length) {
      if (!text.empty()) text += ' ';
      text += kWords[static_cast<std::size_t>(between(0, kWordCount - 1))];
    }
    return text;
  }

  std::string description() {
    std::string text;
    if (chance(0.75)) {
      // Download counters: most small, a few in the thousands.
      const double counter = std::exp(std::uniform_real_distribution<double>(0, 7.5)(random_));
      text = "[" + std::to_string(static_cast<long>(counter) - 1) + "] ";
    }
    // Half fit the entry line, a third wrap once, the rest twice.
    const double kind = std::uniform_real_distribution<double>(0, 1)(random_);
    const int length = kind < 0.5    ? between(18, 44)
                       : kind < 0.85 ? between(50, 85)
                                     : between(95, 135);
    return text + words(length - static_cast<int>(text.size()));
  }

  void entry(const std::string& directory, unsigned index, std::string& bbs) {
    // Unique in the area: a few letters, then the index in base 36.
    std::string stem;
    const std::string number = base36(index);
    const int letters = between(1, 8 - static_cast<int>(number.size()));
    for (int i = 0; i < letters; ++i) stem += static_cast<char>('A' + between(0, 25));
    const std::string name = stem + number + "." + kExtensions[between(0, 7)];
    std::string line = name;
    line.append(13 - name.size(), ' ');
    line += description();
    bbs += line + "\r\n";
    if (chance(0.15)) {
      const int lines = between(1, 2);
      for (int i = 0; i < lines; ++i) bbs += " >" + words(between(20, 60)) + "\r\n";
    }

    const double fate = std::uniform_real_distribution<double>(0, 1)(random_);
    if (fate < 0.09) return;  // listed but missing
    const std::int64_t size =
        fate < 0.11 ? 0
                    : static_cast<std::int64_t>(
                          std::exp(std::uniform_real_distribution<double>(7.5, 15.5)(random_)));
    const std::string path = directory + "/" + (sameCase_ ? name : lowerCase(name));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) die("create " + path);
    if (size > 0 && ::ftruncate(fd, size) != 0) die("ftruncate " + path);
    // New files lie within the last ten days; the others up to six years back.
    const double days = chance(0.06) ? std::uniform_real_distribution<double>(0, 10)(random_)
                                     : std::uniform_real_distribution<double>(20, 2200)(random_);
    const timespec stamp{now_ - static_cast<std::time_t>(days * 86400), 0};
    const timespec times[2] = {stamp, stamp};
    if (::futimens(fd, times) != 0) die("futimens " + path);
    ::close(fd);
    ++filesMade_;
    bytesListed_ += static_cast<std::uint64_t>(size);
  }

  std::mt19937_64 random_;
  bool sameCase_;
  std::time_t now_;
  std::uint64_t filesMade_ = 0;
  std::uint64_t bytesListed_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const char* usage =
      "usage: board_gen DIR AREAS ENTRIES [--layout drive|above|root] [--big N] [--seed S] "
      "[--same-case]\n";
  if (argc < 4) {
    std::fputs(usage, stderr);
    return 2;
  }
  const std::string root = argv[1];
  const int areas = std::atoi(argv[2]);
  const int entries = std::atoi(argv[3]);
  int big = 0;
  unsigned long seed = 1993;
  bool sameCase = false;
  std::string layout = "drive";
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--big") == 0 && i + 1 < argc) {
      big = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = std::strtoul(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--same-case") == 0) {
      sameCase = true;
    } else if (std::strcmp(argv[i], "--layout") == 0 && i + 1 < argc) {
      layout = argv[++i];
      if (layout != "drive" && layout != "above" && layout != "root") {
        std::fputs(usage, stderr);
        return 2;
      }
    } else {
      std::fprintf(stderr, "board_gen: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  // Where FLSEARCH.CTL lies (host and DOS), where the areas lie on the host,
  // and how FLSEARCH.CTL names an area's directory.
  std::string controlHost, controlDos, areasHost, areaPrefix, bigName;
  makeDirectory(root);
  if (layout == "drive") {
    makeDirectory(root + "/c");
    makeDirectory(root + "/c/bbs");
    controlHost = root + "/c/bbs";
    controlDos = "C:\\BBS";
    areasHost = root + "/c/files";
    areaPrefix = "C:\\FILES\\AREA";
    bigName = "C:\\FILES\\BIG";
  } else {
    controlHost = root;
    controlDos = layout == "above" ? "." : "C:\\";
    areasHost = root + "/areas";
    areaPrefix = layout == "above" ? "AREAS\\A" : "C:\\AREAS\\A";
    bigName = layout == "above" ? "AREAS\\BIG" : "C:\\AREAS\\BIG";
  }
  makeDirectory(areasHost);
  // Header files are plain names: the program takes them from the directory
  // it runs in and refuses a name with a directory.
  writeFile(root + "/TESSARV.CFG",
            "ALLHDR.TXT\r\nNEWHDR.TXT\r\n<Default>\r\n2\r\n14\r\n" + controlDos + "\r\n");
  writeFile(root + "/allhdr.txt", "All files of the Synthetic Board\r\n\r\n");
  writeFile(root + "/newhdr.txt", "New files of the Synthetic Board\r\n\r\n");
  const std::string areaStem = layout == "drive" ? "/area" : "/a";
  Generator generator(seed, sameCase);
  std::string control;
  for (int a = 1; a <= areas; ++a) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", a);
    const std::string theme = kThemes[static_cast<std::size_t>(a) % 10];
    generator.area(areasHost + areaStem + number, entries, "Area " + std::string(number));
    control +=
        areaPrefix + number + " " + std::to_string(a) + " " + theme + "_(area_" + number + ")\r\n";
  }
  if (big > 0) {
    generator.area(areasHost + "/big", big, "The big area");
    control += bigName + " " + std::to_string(areas + 1) + " Everything_uploaded_since_1991\r\n";
  }
  writeFile(controlHost + "/flsearch.ctl", control);
  std::printf(
      "board %s (%s layout): %d areas x %d entries%s, %llu files on disk (%llu bytes "
      "listed)\n",
      root.c_str(), layout.c_str(), areas, entries,
      big > 0 ? (" + one area of " + std::to_string(big)).c_str() : "",
      static_cast<unsigned long long>(generator.filesMade()),
      static_cast<unsigned long long>(generator.bytesListed()));
  return 0;
}
