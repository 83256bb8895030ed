// What the built program says on standard error about every input it skipped,
// on real boards in temporary directories: each line names the file as the
// board names it (and the line of TESSARV.CFG), each cause comes once, and
// the notices about single entries go in a quiet run, the areas not available with -qq.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/warnings.h"
#include "support/foreign_lock.h"
#include "support/temp_board.h"

namespace tessarv {
namespace {

using testing::ForeignLock;
using testing::LockKind;
using testing::ProgramResult;
using testing::TempDir;

// Holds the prefix as a std::string, so that adding a literal to it concatenates. The lines that
// begin "tessarv: run ended:" do not carry it and are written out in full.
const std::string kWarning = "tessarv: warning: ";
// Shared ending for the cases where the configuration itself is absent or unusable, which end with
// status 1. A configuration that is usable but leads to no FLSEARCH.CTL ends with 1 too, but says
// "no list was written" instead.
const std::string kNothing = "nothing was scanned and no list was written";

// Element i becomes line i + 1 of the file, ended by CR LF. An empty string still makes a line, so
// {"", "", "<Default>"} is a file of three lines, which the program counts as such.
std::string configOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A board with one readable area, A1, and the configuration given.
void boardWith(const TempDir& board, const std::vector<std::string>& config) {
  // Callers change a detail by writing the same name again afterwards, so this has to run before
  // their own writes or it would undo them.
  board.write("TESSARV.CFG", configOf(config));
  board.write("FLSEARCH.CTL", "A1 x First_Area\r\n");
  // The list says ONE.ZIP while the file on disk is one.zip. The case with every line usable
  // expects no warning, so each run also relies on names being matched whatever their case.
  board.write("A1/FILES.BBS", "ONE.ZIP [1] The first file\r\n");
  board.write("A1/one.zip", "1111");
}

// The six lines that give no warning: no header for either list, the built-in area block, counter
// style 2, an age limit of 7 days, and FLSEARCH.CTL in the board's own directory. Cases vary this,
// so a change here alters nearly every run.
const std::vector<std::string> kGood = {"", "", "<Default>", "2", "7", "."};

// Returns a changed copy and leaves kGood as it is. The line counts from 1, as in the warnings,
// and must be 1 to 6 because operator[] checks nothing: with(4, "5") replaces element 3.
std::vector<std::string> with(int line, const std::string& text) {
  std::vector<std::string> lines = kGood;
  lines[static_cast<std::size_t>(line - 1)] = text;
  return lines;
}

// One run of the program and its exact outcome. The board is a function because the temporary
// directory exists only once runCases has made it; the lock it returns must outlive the run, and
// is null when no file is held.
struct WarningCase {
  const char* name;
  std::function<std::unique_ptr<ForeignLock>(const TempDir&)> board;
  std::vector<std::string> arguments;
  int exitStatus;
  // The lines on standard error, "{board}" standing for the board's host
  // directory.
  std::vector<std::string> err;
};

std::string expand(std::string text, const std::string& board) {
  // The search resumes behind the inserted path, so the loop ends even if that path itself
  // contained "{board}". The 7 below is the length of the placeholder.
  for (std::size_t at = text.find("{board}"); at != std::string::npos;
       at = text.find("{board}", at)) {
    text.replace(at, 7, board);
    at += board.size();
  }
  return text;
}

// Callers write the file first and then lock it. The check is EXPECT_TRUE because a fatal
// assertion returns without a value and does not compile in a function that returns one; a lock
// that was not obtained is recorded and the run goes on.
std::unique_ptr<ForeignLock> lockOn(const TempDir& board, const std::string& file) {
  auto lock = std::make_unique<ForeignLock>(board / file, LockKind::Exclusive);
  EXPECT_TRUE(lock->held()) << file;
  return lock;
}

// Each case gets a new directory, so no list or lock carries over to the next. The checks are not
// fatal: a failing case is reported under its name and the rest still run.
void runCases(const std::vector<WarningCase>& cases) {
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir board;
    // Declared after the directory, so that even on an early exit the lock goes before the
    // directory it lies in.
    std::unique_ptr<ForeignLock> lock = c.board(board);
    const ProgramResult result = testing::runProgramIn(board.path(), {}, c.arguments);
    // Released only after the program has ended; any earlier and the file would no longer be held
    // while the program tries to read it.
    lock.reset();
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
    std::string expected;
    // One comparison of the whole text also catches a line that is extra, repeated or out of
    // order, which a search for each line would miss.
    for (const std::string& line : c.err) expected += expand(line, board.path()) + "\n";
    EXPECT_EQ(result.err, expected);
  }
}

TEST(WarningsRun, Configuration) {
  // Makes the board function for a configuration that needs no lock. The inner lambda copies the
  // lines, since it is called after this one has returned and a reference to the parameter would
  // dangle.
  auto config = [](std::vector<std::string> lines) {
    return [lines](const TempDir& b) {
      boardWith(b, lines);
      return std::unique_ptr<ForeignLock>();
    };
  };
  runCases({
      // Quiet, so that the missing configuration costs no ten seconds.
      {"no TESSARV.CFG",
       [](const TempDir&) { return std::unique_ptr<ForeignLock>(); },
       {"-q"},
       1,
       {kWarning + "TESSARV.CFG not found in {board} (the current directory): " + kNothing +
        "; start tessarv in the board's directory or name it with -C"}},
      {"line 4 is 5",
       config(with(4, "5")),
       {},
       1,
       {kWarning +
        "TESSARV.CFG, line 4 \"5\": the counter style must be exactly 1, 2, 3 or 4; "
        "the configuration is unusable and " +
        kNothing}},
      {"line 4 is []",
       config(with(4, "[]")),
       {"-q"},
       1,
       {kWarning +
        "TESSARV.CFG, line 4 \"[]\": the counter style must be exactly 1, 2, 3 or 4; "
        "the configuration is unusable and " +
        kNothing}},
      {"line 4 is a blank and 2",
       config(with(4, " 2")),
       {},
       1,
       {kWarning +
        "TESSARV.CFG, line 4 \" 2\": the counter style must be exactly 1, 2, 3 or 4; "
        "the configuration is unusable and " +
        kNothing}},
      {"three lines",
       config({"", "", "<Default>"}),
       {},
       1,
       {kWarning +
        "TESSARV.CFG has 3 lines, not 6: lines 4 to 6 are missing; without line 4 "
        "(the counter style) the configuration is unusable and " +
        kNothing}},
      {"four lines",
       config({"", "", "<Default>", "2"}),
       {},
       1,
       {kWarning + "TESSARV.CFG has 4 lines, not 6: lines 5 and 6 are missing; without line 5 "
                   "(the age limit) NEWFILES.LST lists nothing; without line 6 FLSEARCH.CTL is "
                   "looked for in the root directory \\",
        kWarning + "\\FLSEARCH.CTL not found (/FLSEARCH.CTL); no list was written (line 6 of "
                   "TESSARV.CFG names its directory)"}},
      {"five lines, still usable",
       config({"", "", "<Default>", "2", "7"}),
       {},
       1,
       {kWarning + "TESSARV.CFG has 5 lines, not 6: line 6 is missing; without line 6 "
                   "FLSEARCH.CTL is looked for in the root directory \\",
        kWarning + "\\FLSEARCH.CTL not found (/FLSEARCH.CTL); no list was written (line 6 of "
                   "TESSARV.CFG names its directory)"}},
      {"unusable names on lines 1 to 3",
       config({"C:\\BBS\\ALLHDR.TXT", "  VERYLONGNAME ", "MYTEMPLATE", "2", "7", "."}),
       {},
       0,
       {kWarning + "TESSARV.CFG, line 1 \"C:\\BBS\\ALLHDR.TXT\": unusable as a file name (its "
                   "first \".\" stands after the ninth character); ALLFILES.LST gets no header",
        kWarning + "TESSARV.CFG, line 2 \"  VERYLONGNAME \": unusable as a file name (it holds "
                   "no \".\" and is longer than eight characters); NEWFILES.LST gets no header",
        kWarning + "TESSARV.CFG, line 3 \"MYTEMPLATE\": unusable as a file name (it holds no "
                   "\".\" and is longer than eight characters); the built-in area header block "
                   "(<Default>) is used"}},
      {"line 5 is seven",
       config(with(5, "seven")),
       {},
       0,
       {kWarning + "TESSARV.CFG, line 5 \"seven\": not a number, read as 0 days; no file dated "
                   "today or earlier counts as new, so NEWFILES.LST lists nothing"}},
      {"line 5 is 0",
       config(with(5, "0")),
       {"-q"},
       0,
       {kWarning + "TESSARV.CFG, line 5 \"0\": an age limit of 0 days; no file dated today or "
                   "earlier counts as new, so NEWFILES.LST lists nothing"}},
      {"line 5 is -3",
       config(with(5, " -3")),
       {},
       0,
       {kWarning + "TESSARV.CFG, line 5 \" -3\": an age limit of -3 days; no file dated today or "
                   "earlier counts as new, so NEWFILES.LST lists nothing"}},
      {"line 5 is 99999",
       config(with(5, "99999")),
       {"-q"},
       6,
       {kWarning + "TESSARV.CFG, line 5 \"99999\": the age limit must lie within -32768 to "
                   "32767 days; the run ends",
        "tessarv: run ended: overflow (error 6) in TESSARV.CFG, line 5; the earlier lists were "
        "kept"}},
      {"every line usable, <Default> included", config(kGood), {}, 0, {}},
  });
}

// A header or template that is missing or held costs only itself and the run ends with 0. A
// missing FLSEARCH.CTL ends it with 1, and a directory in place of a header file with 75.
TEST(WarningsRun, HeadersTemplateAndControlFile) {
  runCases({
      {"header files not found",
       [](const TempDir& b) {
         boardWith(b, with(1, "ALLHDR.TXT"));
         // Replaces the configuration just written, because with() changes one line and this case
         // needs two. The second header lies in a directory that does not exist, and the warning
         // then names that directory rather than the file.
         b.write("TESSARV.CFG",
                 configOf({"ALLHDR.TXT", "HDR\\NEW.TXT", "<Default>", "2", "7", "."}));
         return std::unique_ptr<ForeignLock>();
       },
       {"-q"},
       0,
       {kWarning + "TESSARV.CFG, line 1: header file ALLHDR.TXT not found ({board}/ALLHDR.TXT); "
                   "ALLFILES.LST gets no header",
        kWarning + "TESSARV.CFG, line 2: header file HDR\\NEW.TXT: directory HDR\\ not found "
                   "({board}/HDR); NEWFILES.LST gets no header"}},
      {"header file held",
       [](const TempDir& b) {
         boardWith(b, with(2, "NEWHDR.TXT"));
         b.write("NEWHDR.TXT", "New files\r\n");
         // Passing the lock back keeps the header held until the program has ended.
         return lockOn(b, "NEWHDR.TXT");
       },
       {},
       0,
       {kWarning + "TESSARV.CFG, line 2: header file NEWHDR.TXT is held by another program; "
                   "NEWFILES.LST gets no header"}},
      {"header file a directory",
       [](const TempDir& b) {
         boardWith(b, with(1, "ALLHDR.TXT"));
         // The name exists and nobody holds it, yet it cannot be read as a file, so the run ends
         // with an error instead of going on without a header.
         b.makeDirectory("ALLHDR.TXT");
         return std::unique_ptr<ForeignLock>();
       },
       {},
       75,
       {"tessarv: run ended: path/file access error (error 75) in ALLHDR.TXT; the earlier lists "
        "were kept"}},
      // One line for the run, not one per area and list.
      {"template not found",
       [](const TempDir& b) {
         boardWith(b, with(3, "AREA.TPL"));
         // Two areas on the same directory, with the file's age of 1 meant to fall within the
         // limit of 7 so that both lists can show them. The template is thus wanted several times,
         // and one warning is expected.
         b.write("FLSEARCH.CTL", "A1 x First_Area\r\nA1 x Again\r\n");
         b.setAge("A1/one.zip", 1);
         return std::unique_ptr<ForeignLock>();
       },
       {"-q"},
       0,
       {kWarning + "TESSARV.CFG, line 3: area header template AREA.TPL not found "
                   "({board}/AREA.TPL); every area header block is ten blank lines (<Default> "
                   "gives the built-in block)"}},
      {"template line empty",
       [](const TempDir& b) {
         boardWith(b, with(3, ""));
         return std::unique_ptr<ForeignLock>();
       },
       {},
       0,
       {kWarning + "TESSARV.CFG, line 3 is empty and names no area header template; every area "
                   "header block is ten blank lines (<Default> gives the built-in block)"}},
      {"template held",
       [](const TempDir& b) {
         boardWith(b, with(3, "AREA.TPL"));
         b.write("AREA.TPL", "%1\r\n");
         return lockOn(b, "AREA.TPL");
       },
       {},
       0,
       {kWarning + "TESSARV.CFG, line 3: area header template AREA.TPL is held by another "
                   "program; every area header block is ten blank lines (<Default> gives the "
                   "built-in block)"}},
      {"FLSEARCH.CTL not found",
       [](const TempDir& b) {
         // The configuration says BBS and the directory is bbs, so the warning must show the
         // board's spelling and the host's real path side by side. The FLSEARCH.CTL that boardWith
         // put in the board's own directory must not be used instead.
         boardWith(b, with(6, "BBS"));
         b.makeDirectory("bbs");
         return std::unique_ptr<ForeignLock>();
       },
       {"-q"},
       1,
       {kWarning + "BBS\\FLSEARCH.CTL not found ({board}/bbs/FLSEARCH.CTL); no list was written "
                   "(line 6 of TESSARV.CFG names its directory)"}},
      {"FLSEARCH.CTL on an unmapped drive",
       [](const TempDir& b) {
         // Needs TESSARV_DRIVE_D to be unset for the program; with a mapping the warning would be
         // a different one.
         boardWith(b, with(6, "D:\\BBS"));
         return std::unique_ptr<ForeignLock>();
       },
       {},
       1,
       {kWarning + "D:\\BBS\\FLSEARCH.CTL: drive D: is not mapped; set TESSARV_DRIVE_D to its "
                   "host directory (cron does not pass the login shell's variables); no list "
                   "was written (line 6 of TESSARV.CFG names its directory)"}},
  });
}

// A board whose areas fail in every way an area can, and a quiet run of it.
void writeAreaBoard(const TempDir& b) {
  boardWith(b, kGood);
  // The order here is the order of the expected notices. GONE is never made, and HELD is readable
  // until the caller locks its FILES.BBS. Underscores in the names are shown as blanks, so
  // Gone_Directory appears as "Gone Directory".
  b.write("FLSEARCH.CTL",
          "A1 x First_Area\r\n"
          "GONE x Gone_Directory\r\n"
          "EMPTY x No_Files_Bbs\r\n"
          "C:\\FILES\\GAMES x Games_On_C\r\n"
          "HELD x Held_Area\r\n"
          "LOST x Lost_Files\r\n"
          "TABS x Tabbed\r\n");
  b.makeDirectory("EMPTY");
  b.write("HELD/FILES.BBS", "H.ZIP held\r\n");
  // Seven missing files are two more than the five names a notice shows, so the list of names must
  // end in "..." while the count still says 7.
  std::string lost;
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) {
    lost += std::string(name) + ".ZIP [1] gone\r\n";
  }
  // Z.ZIP exists but is empty and is counted apart from the missing ones. HERE.ZIP has one byte
  // and must appear in neither count.
  b.write("LOST/FILES.BBS", lost + "Z.ZIP [1] empty\r\nHERE.ZIP [1] here\r\n");
  b.write("LOST/z.zip", "");
  b.write("LOST/here.zip", "x");
  b.write("TABS/FILES.BBS",
          "Comment\r\nT1.ZIP [4] no tab\r\nT2.ZIP\t[5] a tab\r\nT3.ZIP \t[6] blank and tab\r\n"
          "T4.ZIP\t\r\n");
  // All four files exist, so that the tab notice is not joined by one about files not found.
  for (const char* name : {"t1.zip", "t2.zip", "t3.zip", "t4.zip"})
    b.write("TABS/" + std::string(name), "t");
}

TEST(WarningsRun, AreasAndEntries) {
  // One notice for each of the seven areas, in the order of FLSEARCH.CTL. Seen together they show
  // that one area's failure does not stop those after it.
  const std::vector<std::string> notices = {
      kWarning + "A1\\FILES.BBS: 1 listed file not found (NONE.ZIP)",
      kWarning +
          "GONE\\FILES.BBS: directory GONE\\ not found ({board}/GONE); area \"Gone "
          "Directory\" not available",
      kWarning +
          "EMPTY\\FILES.BBS not found ({board}/EMPTY/FILES.BBS); area \"No Files Bbs\" not "
          "available",
      kWarning +
          "C:\\FILES\\GAMES\\FILES.BBS: drive C: is not mapped; set TESSARV_DRIVE_C to its "
          "host directory (cron does not pass the login shell's variables); area \"Games "
          "On C\" not available",
      kWarning + "HELD\\FILES.BBS is held by another program; area \"Held Area\" not available",
      kWarning +
          "LOST\\FILES.BBS: 7 listed files not found (A.ZIP, B.ZIP, C.ZIP, D.ZIP, E.ZIP, "
          "...); 1 of size 0 (Z.ZIP)",
      kWarning +
          "TABS\\FILES.BBS: 2 entry lines have a tab between the file name and the "
          "description (the first is line 3); a tab is no blank to the line rules, so the "
          "download counter is not read (the description begins at the first blank); --tabs "
          "reads such a tab as a blank",
  };
  // A1 is rewritten to gain a missing file, so the readable area has a notice too. The lock comes
  // last because HELD/FILES.BBS must be written before it is held.
  auto board = [](const TempDir& b) {
    writeAreaBoard(b);
    b.write("A1/FILES.BBS", "ONE.ZIP [1] The first file\r\nNONE.ZIP [2] Not there\r\n");
    return lockOn(b, "HELD/FILES.BBS");
  };
  // A quiet run still names every area that dropped out; -qq leaves those
  // out too.
  std::vector<std::string> unavailable;
  // Picks by the ending of the line, so the expectation for -q follows any change to the notices.
  // It keeps four of the seven: GONE, EMPTY, the one on C: and HELD.
  for (const std::string& line : notices) {
    if (line.ends_with("not available")) unavailable.push_back(line);
  }
  // The status is 0 throughout, since some areas can be read. The last case shows that --quiet and
  // -q add up to the same as -qq.
  runCases({
      {"every kind of area", board, {}, 0, notices},
      {"quiet: notices left out, areas not available kept", board, {"-q"}, 0, unavailable},
      {"quieter: areas not available left out too", board, {"-qq"}, 0, {}},
      {"quieter, spelled out", board, {"--quiet", "-q"}, 0, {}},
  });
}

// Enough areas that their lines pass the bytes kept in memory more than
// twice over, so that most of them move to the scratch file: standard error
// is the same lines, in order, each cause once (the areas named again at the
// end say nothing new), with and without -q.
TEST(WarningsRun, ManyAreasThroughTheScratchFile) {
  constexpr int kAreas = 2000;
  // Pads to four digits, so 7 becomes A0007. The number must stay below 10000, or the subtraction
  // for the padding would wrap round.
  const auto areaName = [](int area) {
    std::string digits = std::to_string(area);
    return "A" + std::string(4 - digits.size(), '0') + digits;
  };
  std::vector<std::string> all;
  std::vector<std::string> unavailable;
  std::size_t bytes = 0;
  for (int area = 1; area <= kAreas; ++area) {
    const std::string name = areaName(area);
    // Every seventh area has no directory, which makes 285 of the 2000. Mixing the two kinds lets
    // the quiet run show that the right lines are picked out from among the others in order.
    if (area % 7 == 0) {
      all.push_back(kWarning + name + "\\FILES.BBS: directory " + name + "\\ not found ({board}/" +
                    name + "); area \"Area " + name + "\" not available");
      unavailable.push_back(all.back());
    } else {
      all.push_back(kWarning + name +
                    "\\FILES.BBS: 5 listed files not found (MISSING1.ZIP, MISSING2.ZIP, "
                    "MISSING3.ZIP, MISSING4.ZIP, MISSING5.ZIP)");
    }
    // The {board} placeholder is counted as it stands, with seven characters, not as the path it
    // becomes.
    bytes += all.back().size() - kWarning.size() + 2;  // as kept: a letter, the text, a newline
  }
  // Without this the test could pass with every line still in memory and prove nothing about the
  // scratch file. If the limit is raised, kAreas has to grow with it.
  ASSERT_GT(bytes, 2 * core::Warnings::kInMemoryBytes);
  auto board = [&](const TempDir& b) {
    b.write("TESSARV.CFG", configOf(kGood));
    std::string control;
    // The 20 extra entries name areas 1 to 20 again: 2001 becomes A0001. A0007 and A0014 among
    // them fail a second time, yet no second line is expected.
    for (int area = 1; area <= kAreas + 20; ++area) {
      const std::string name = areaName(area > kAreas ? area - kAreas : area);
      control += name + " x Area_" + name + "\r\n";
      // Repeated areas already have their files, and every seventh must stay without a directory.
      if (area > kAreas || area % 7 == 0) continue;
      // One file that exists and exactly five that do not, so all five names fit in the notice and
      // no "..." follows.
      std::string files = "ONE.ZIP [1] Here\r\n";
      for (int missing = 1; missing <= 5; ++missing)
        files += "MISSING" + std::to_string(missing) + ".ZIP Not there\r\n";
      b.write(name + "/FILES.BBS", files);
      b.write(name + "/one.zip", "1");
    }
    b.write("FLSEARCH.CTL", control);
    return std::unique_ptr<ForeignLock>();
  };
  runCases({
      {"every line", board, {}, 0, all},
      {"quiet: the areas not available", board, {"-q"}, 0, unavailable},
  });
}

TEST(WarningsRun, NotOneAreaReadable) {
  auto board = [](const TempDir& b) {
    boardWith(b, kGood);
    // Two areas fail for the same drive and one for its directory. The first path is in lower case
    // here but is expected in upper case in its warning.
    b.write("FLSEARCH.CTL", "c:\\files\\one x One\r\nC:\\FILES\\TWO x Two\r\nNOPE x Nope\r\n");
    return std::unique_ptr<ForeignLock>();
  };
  const std::string summary =
      kWarning +
      "not one of the 3 areas that .\\FLSEARCH.CTL names could be read; check its directories; "
      "set TESSARV_DRIVE_C (cron does not pass the login shell's variables)";
  // The lists would hold no area: the earlier ones stay.
  const std::string ending =
      "tessarv: run ended: not one area could be read; the earlier lists were kept";
  // Even -qq keeps the summary and the ending, since no list was made and the status is 1; only
  // the three lines about single areas are dropped.
  runCases({
      {"quieter", board, {"-qq"}, 1, {summary, ending}},
      {"with the notices",
       board,
       {},
       1,
       {kWarning + "C:\\FILES\\ONE\\FILES.BBS: drive C: is not mapped; set TESSARV_DRIVE_C to its "
                   "host directory (cron does not pass the login shell's variables); area "
                   "\"One\" not available",
        kWarning + "C:\\FILES\\TWO\\FILES.BBS: drive C: is not mapped; set TESSARV_DRIVE_C to its "
                   "host directory (cron does not pass the login shell's variables); area "
                   "\"Two\" not available",
        kWarning + "NOPE\\FILES.BBS: directory NOPE\\ not found ({board}/NOPE); area \"Nope\" not "
                   "available",
        summary, ending}},
  });
}

// Texts from the board's files reach standard error shown, not as they are:
// a tab or an ESC would break the line or steer the terminal.
TEST(WarningsRun, InputTextsStayOnOneLine) {
  auto board = [](const TempDir& b) {
    boardWith(b, with(5, "se\x1b[31mven"));
    // The bytes 0x82 and 0xc4 are expected as an e with an acute accent and a horizontal line, as
    // in code page 437. The name is cut after 60 characters, not bytes: the cut falls just before
    // the last "s" of "characters", and "..." follows.
    b.write("FLSEARCH.CTL",
            "A1 x First_Area\r\n"
            "MISSING x Caf\x82_\xc4\xc4_a_description_that_runs_on_well_past_sixty_characters\r\n");
    b.write("A1/FILES.BBS",
            "ONE.ZIP [1] first\r\n\t\t  3.0 D\r\nB\x1b"
            "D.ZIP x\r\n");
    return std::unique_ptr<ForeignLock>();
  };
  runCases(
      {{"escaped and cut",
        board,
        {},
        0,
        {kWarning + "TESSARV.CFG, line 5 \"se\\x1b[31mven\": not a number, read as 0 days; no file "
                    "dated today or earlier counts as new, so NEWFILES.LST lists nothing",
         kWarning + "A1\\FILES.BBS: 1 listed file not found (B\\x1bD.ZIP)",
         kWarning + "A1\\FILES.BBS: 1 line begins with a tab and was read as an entry line "
                    "(line 2 \"\\x09\\x09  3.0 D\"); --tabs --continuation=indent reads it as a "
                    "description",
         kWarning + "MISSING\\FILES.BBS: directory MISSING\\ not found ({board}/MISSING); area "
                    "\"Caf\u00e9 \u2500\u2500 a description that runs on well past sixty "
                    "character...\" not "
                    "available"}}});
}

}  // namespace
}  // namespace tessarv
