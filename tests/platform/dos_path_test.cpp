/*
 * Checks how DOS path text is split, refused and matched against host names. parseDosPath is
 * tested first against literal results, and then serves as the reference for the two shortcuts,
 * parseDosPathAgain and parseNameAfter, which must give the same answers when many names share one
 * directory. Wildcard matching goes through fixed-width name and extension fields instead of whole
 * strings. The last tests cover case folding and the looser rule for names that come from the
 * host.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tessarv::platform {
namespace {

// The expected parts of one parse. drive is the upper-case letter, or 0 when the text names none;
// fromRoot tells "C:\X" from "C:X", which is relative to the drive.
struct ParseCase {
  std::string text;
  char drive;
  bool fromRoot;
  std::vector<std::string> components;
  bool endsAtDirectory;
};

TEST(DosPathTest, SplitsDriveAndComponents) {
  // Repeated separators count as one, "." and ".." stay as components instead of being resolved,
  // and a trailing dot is dropped, so "README." gives "README". A text without a file name at its
  // end, such as "D:" or "\", ends at a directory with no components.
  const std::vector<ParseCase> cases = {
      {"C:\\FILES\\AREA1\\FILE.ZIP", 'C', true, {"FILES", "AREA1", "FILE.ZIP"}, false},
      {"c:FILE.ZIP", 'C', false, {"FILE.ZIP"}, false},
      {"/files//area1/", 0, true, {"files", "area1"}, true},
      {"FILES\\\\.\\..\\X", 0, false, {"FILES", ".", "..", "X"}, false},
      {"README.", 0, false, {"README"}, false},
      {"\\", 0, true, {}, true},
      {"D:", 'D', false, {}, true},
      {"A LONG NAME PART.TXT", 0, false, {"A LONG NAME PART.TXT"}, false},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    DosPath path;
    ASSERT_EQ(parseDosPath(c.text, Wildcards::Refused, path), HostStatus::Ok);
    EXPECT_EQ(path.drive, c.drive);
    EXPECT_EQ(path.fromRoot, c.fromRoot);
    EXPECT_EQ(path.components, c.components);
    EXPECT_EQ(path.endsAtDirectory, c.endsAtDirectory);
  }
}

TEST(DosPathTest, TwoSeparatorsWithoutADriveStartAtAShare) {
  // Either slash counts, even mixed. "C:\\NAS" is no share because a drive comes first, and
  // "NAS\\FILES" is none because its doubled separator is not at the start.
  const struct {
    const char* text;
    bool fromShare;
  } cases[] = {{"\\\\NAS\\FILES\\UTILS", true}, {"//nas/files", true}, {"\\/NAS", true},
               {"\\NAS\\FILES", false},         {"C:\\\\NAS", false},  {"NAS\\\\FILES", false}};
  for (const auto& c : cases) {
    DosPath path;
    ASSERT_EQ(parseDosPath(c.text, Wildcards::Refused, path), HostStatus::Ok) << c.text;
    EXPECT_EQ(path.fromShare, c.fromShare) << c.text;
  }
}

TEST(DosPathTest, RefusesMalformedNames) {
  // The extension limit of three characters and the single dot hold for directories too, hence
  // "DIR.LONG\A.TXT". The string with a NUL is given its length of 3; without it the text would
  // end at the NUL and become the valid name "A".
  const std::vector<std::string> bad = {
      "FILE*.TXT",
      "DIR?\\FILE.TXT",
      std::string("A\x01.TXT"),
      std::string("A\0B", 3),
      "CAF\x82.TXT",
      "A\x7f",
      "A\"B",
      "A+B",
      "A,B",
      "C:A:B",
      "A;B",
      "A<B",
      "A=B",
      "A>B",
      "A[B",
      "A]B",
      "A|B",
      "A.B.C",
      "A..",
      "...",
      "FILE.TEXT",
      "DIR.LONG\\A.TXT",
      "1:A",
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    DosPath path;
    EXPECT_EQ(parseDosPath(text, Wildcards::Refused, path), HostStatus::BadName);
  }
}

TEST(DosPathTest, LengthLimitAndEmptyText) {
  DosPath path;
  EXPECT_EQ(parseDosPath("", Wildcards::Refused, path), HostStatus::EmptyName);
  // "C:\" takes three characters, so the text is exactly kMaxDosPathLength long and one more "A"
  // tips it over. The limit is on the whole text: a single component may fill it, far beyond eight
  // characters.
  const std::string longest = "C:\\" + std::string(kMaxDosPathLength - 3, 'A');
  EXPECT_EQ(parseDosPath(longest, Wildcards::Refused, path), HostStatus::Ok);
  EXPECT_EQ(parseDosPath(longest + "A", Wildcards::Refused, path), HostStatus::BadName);
}

TEST(DosPathTest, WildcardsOnlyInTheLastComponentOfASearch) {
  // A separator after the pattern is enough to refuse it, although "*.ZIP" is still the last
  // component. "*.ZIPS" fails on the extension limit, which holds for patterns as well.
  const std::vector<std::pair<std::string, HostStatus>> cases = {
      {"C:\\AREA\\*.ZIP", HostStatus::Ok},         {"C:\\AREA\\FILE?.*", HostStatus::Ok},
      {"C:\\AR*A\\FILE.ZIP", HostStatus::BadName}, {"C:\\AREA\\*.ZIP\\", HostStatus::BadName},
      {"C:\\AREA\\*.ZIPS", HostStatus::BadName},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    DosPath path;
    EXPECT_EQ(parseDosPath(text, Wildcards::InLastComponent, path), expected);
  }
}

// A DOS pattern against a name as the host stores it; the two may differ in case.
struct MatchCase {
  std::string pattern;
  std::string hostName;
  bool matches;
};

TEST(DosPathTest, WildcardsMatchEightThreeNamesLikeDos) {
  const std::vector<MatchCase> cases = {
      {"*.*", "readme.txt", true},
      {"*.*", "readme", true},
      {"*", "readme", true},
      {"*", "readme.txt", false},  // no dot: the extension field is blank
      {"*.TXT", "Notes.Txt", true},
      {"R*E.TXT", "rx.txt", true},  // "*" fills its field, the E is dropped
      {"A?.TXT", "a.txt", true},    // "?" matches the blank padding
      {"A?.TXT", "ab.txt", true},
      {"A?.TXT", "abc.txt", false},
      {"*.T?", "a.t", true},
      {"*.T?", "a.txt", false},
      {"FILE????.ZIP", "file.zip", true},
      {"VERYLONGNAME.*", "verylong.doc", true},  // pattern cut to the field's width
      {"*.*", "longfilename.txt", false},        // host names beyond 8.3 never match
      {"*.*", "readme.text", false},
      {"*.*", "a.b.c", false},
      {"*.*", ".hidden", false},
      {"*.*", "trailing.", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.pattern + " / " + c.hostName);
    // Empty when the host name does not fit 8.3, and the && below then settles the case as no
    // match before the fields are read. That is why even "*.*" passes over "longfilename.txt".
    const std::optional<NameFields> fields = nameFieldsOf(c.hostName);
    // Both sides are compared as blank-padded fields. "A?.TXT" finds "a.txt" because the "?" meets
    // a blank, but not "abc.txt", whose "c" meets a blank in the pattern.
    const bool matches = fields && fieldsMatch(patternFieldsOf(c.pattern), *fields);
    EXPECT_EQ(matches, c.matches);
  }
}

// Parsing name after name in one directory must answer exactly as a parse
// from scratch: the same status and the same parts, whatever came before
// (another directory, a refused name, a text naming a directory, no
// separator, a text over the length limit).
TEST(DosPathTest, ParsingAgainInTheSameDirectoryAnswersAsAFreshParse) {
  // With the 15 characters of the directory before it the text is 135 long, over the limit
  // although the directory itself is a known one.
  const std::string longName(120, 'X');
  // The order matters, since each text is parsed on what the earlier ones left. "*.ZIP" comes
  // twice so that a change of wildcard rule alone must change the answer, a good name follows each
  // refused one, and "AR;EA" comes twice so that a bad directory stays refused the second time.
  const std::vector<std::pair<std::string, Wildcards>> texts = {
      {"C:\\FILES\\AREA1\\ONE.ZIP", Wildcards::InLastComponent},
      {"C:\\FILES\\AREA1\\TWO.ZIP", Wildcards::InLastComponent},
      {"C:\\FILES\\AREA1\\*.ZIP", Wildcards::InLastComponent},
      {"C:\\FILES\\AREA1\\*.ZIP", Wildcards::Refused},
      {"C:\\FILES\\AREA1\\README.", Wildcards::Refused},
      {"C:\\FILES\\AREA1\\A.B.C", Wildcards::InLastComponent},
      {"C:\\FILES\\AREA1\\THREE.ZIP", Wildcards::InLastComponent},
      {"C:\\FILES\\AREA1\\BAD|NAME", Wildcards::InLastComponent},
      {"C:\\FILES\\AREA1\\FOUR.ZIP", Wildcards::InLastComponent},
      {"C:\\FILES\\AREA1\\", Wildcards::InLastComponent},
      {"C:\\FILES\\AREA1\\FIVE.ZIP", Wildcards::InLastComponent},
      {"C:\\FILES\\AREA1\\" + longName, Wildcards::InLastComponent},
      {"C:\\FILES\\AREA1\\..", Wildcards::InLastComponent},
      {"C:\\FILES\\AREA1/SIX.ZIP", Wildcards::InLastComponent},
      {"C:\\FILES\\AREA2\\ONE.ZIP", Wildcards::InLastComponent},
      {"C:\\FILES\\AR;EA\\ONE.ZIP", Wildcards::InLastComponent},
      {"C:\\FILES\\AR;EA\\TWO.ZIP", Wildcards::InLastComponent},
      {"C:ONE.ZIP", Wildcards::InLastComponent},
      {"C:TWO.ZIP", Wildcards::InLastComponent},
      {"\\ONE.ZIP", Wildcards::InLastComponent},
      {"\\TWO.ZIP", Wildcards::InLastComponent},
      {"\\\\SERVER\\ONE.ZIP", Wildcards::InLastComponent},
      {"\\\\SERVER\\TWO.ZIP", Wildcards::InLastComponent},
  };
  // These two live outside the loop because they carry the state from one call to the next;
  // declared inside, each parse would start from scratch and the test would prove nothing.
  DosPath again;
  std::string directory;
  for (const auto& [text, wildcards] : texts) {
    SCOPED_TRACE(text);
    DosPath fresh;
    EXPECT_EQ(parseDosPathAgain(text, wildcards, again, directory),
              parseDosPath(text, wildcards, fresh));
    // The parts are compared for refused texts too, so nothing of the previous name may linger in
    // the reused path.
    EXPECT_EQ(again.drive, fresh.drive);
    EXPECT_EQ(again.fromRoot, fresh.fromRoot);
    EXPECT_EQ(again.fromShare, fresh.fromShare);
    EXPECT_EQ(again.components, fresh.components);
    EXPECT_EQ(again.endsAtDirectory, fresh.endsAtDirectory);
  }
}

// A name read alone after the directory answers as the whole text's parse:
// its status and its last component; a text that is more than one name
// after that directory is left to the whole parse.
TEST(DosPathTest, ANameAfterTheKeptDirectoryAnswersAsTheWholeParse) {
  const std::string directory = "C:\\FILES\\AREA1\\";
  const struct {
    std::string text;
    Wildcards wildcards;
    // Whether parseNameAfter decides the text itself. A refused name still counts as answered,
    // with its refusal in status; false means that the caller has to run the whole parse.
    bool answered;
  } cases[] = {
      {directory + "ONE.ZIP", Wildcards::InLastComponent, true},
      {directory + "README.", Wildcards::Refused, true},
      {directory + "NOEXT", Wildcards::Refused, true},
      {directory + "*.ZIP", Wildcards::InLastComponent, true},
      {directory + "FILE?.*", Wildcards::Refused, true},
      {directory + "A.B.C", Wildcards::InLastComponent, true},
      {directory + "FILE.TEXT", Wildcards::InLastComponent, true},
      {directory + "BAD|NAME", Wildcards::InLastComponent, true},
      {directory + "CAF\x82.ZIP", Wildcards::InLastComponent, true},
      {directory + ".", Wildcards::InLastComponent, true},
      {directory + "..", Wildcards::InLastComponent, true},
      {directory + "...", Wildcards::InLastComponent, true},
      {directory + "A LONG NAME PART.TXT", Wildcards::InLastComponent, true},
      {directory + "SUB\\ONE.ZIP", Wildcards::InLastComponent, false},
      {directory + "SUB/ONE.ZIP", Wildcards::InLastComponent, false},
      {directory + "A*\\B", Wildcards::InLastComponent, false},
      {directory + "BAD|NAME\\X", Wildcards::InLastComponent, false},
      {directory + "SUB\\", Wildcards::InLastComponent, false},
      {directory, Wildcards::InLastComponent, false},
      {directory + std::string(120, 'X'), Wildcards::InLastComponent, false},
      {"C:\\FILES\\AREA2\\ONE.ZIP", Wildcards::InLastComponent, false},
      {"c:\\files\\area1\\ONE.ZIP", Wildcards::InLastComponent, false},
      {"ONE.ZIP", Wildcards::InLastComponent, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at a value other than Ok, so an answer that forgot to set the status would not pass
    // for a success.
    HostStatus status = HostStatus::Other;
    std::string_view name;
    ASSERT_EQ(parseNameAfter(c.text, directory, c.wildcards, status, name), c.answered);
    if (!c.answered) continue;
    DosPath fresh;
    ASSERT_EQ(status, parseDosPath(c.text, c.wildcards, fresh));
    // Only an accepted text is sure to have a last component here; back() on an empty list would
    // be undefined. For "README." both sides must give "README", without the dot.
    if (status == HostStatus::Ok) {
      EXPECT_EQ(name, fresh.components.back());
    }
  }
  // Any text begins with an empty string, yet an empty directory must answer nothing: with no
  // directory kept so far, the whole parse has to do the work.
  HostStatus status = HostStatus::Other;
  std::string_view name;
  EXPECT_FALSE(parseNameAfter("ONE.ZIP", "", Wildcards::Refused, status, name));
}

TEST(DosPathTest, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(foldCase("ReadMe.TXT"), "readme.txt");
  // 8E and 84 are the capital and small form of one letter in code page 437, and they remain two
  // different names after folding.
  EXPECT_EQ(foldCase("\x8e\x84"), "\x8e\x84");  // code page 437 letters stay as they are
  EXPECT_FALSE(hasAsciiLetter("123_$.~1"));
  EXPECT_TRUE(hasAsciiLetter("1a"));
}

TEST(DosPathTest, PlainHostNamesAreAnyNameButWildcardsSeparatorsAndControls) {
  // Looser than parseDosPath, which refuses "A+B", brackets, a second dot and long extensions.
  // Bytes above 127 pass as well, so UTF-8 names are plain, while the empty name, "." and ".." are
  // not.
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"AmigaFax1_42.lha", true},
      {"ms-vscode.live-server", true},
      {"README", true},
      {"C++ Primer [2nd].pdf", true},  // what DOS forbids, hosts take
      {"caf\xc3\xa9.zip", true},
      {std::string(300, 'a'), true},
      {".profile", true},  // hidden is the host's business
      {"", false},
      {".", false},
      {"..", false},
      {"*.ZIP", false},
      {"FOO?.ZIP", false},
      {"A\\B.ZIP", false},
      {"A/B.ZIP", false},
      {"\tFOO.ZIP", false},
      {"FOO\x1b.ZIP", false},
      {"FOO\x7f.ZIP", false},
      {std::string("A\0B", 3), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isPlainHostName(c.name), c.plain) << c.name;
}

}  // namespace
}  // namespace tessarv::platform
