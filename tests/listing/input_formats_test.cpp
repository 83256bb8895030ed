#include "listing/input_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/plain_text.h"

namespace tessarv::listing {
namespace {

core::ListConfig brackets(const char* open, const char* close) {
  core::ListConfig config;
  config.counterOpen = open;
  config.counterClose = close;
  return config;
}

// --- The first word of a FILES.BBS line ------------------------------------

TEST(FirstWord, IsTheTextUpToTheFirstBlankOrTabOfALineLedByNeither) {
  const struct {
    std::string line;
    std::string word;
    bool wholeAs83;  // the 8.3 reading of an entry line so led is the word itself
  } cases[] = {
      {"FOO.ZIP [3] A file", "FOO.ZIP", true},
      {"foo.zip A file", "foo.zip", true},
      {"FILE.C  Source", "FILE.C", true},
      {"AmigaFax1_42.lha   502K Fax package", "AmigaFax1_42.lha", false},
      {"ms-vscode.live-server Live Server", "ms-vscode.live-server", false},
      {"foo.readme\tRead me", "foo.readme", false},    // cut to FOO.REA
      {"ABCDEFGHI.ZIP text", "ABCDEFGHI.ZIP", false},  // name part of nine
      {"README", "README", false},                     // no extension: README.
      {"a.b.c x", "a.b.c", true},                      // DOS refuses the second dot later
      {"caf\xc3\xa9.zip", "caf\xc3\xa9.zip", true},    // DOS refuses its bytes from 128 up later
      {"FOO.ZIP", "FOO.ZIP", true},
      {" FOO.ZIP text", "", false},
      {"\tFOO.ZIP text", "", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstWord(c.line), c.word) << c.line;
    if (!c.word.empty()) {
      EXPECT_EQ(readsWholeAs83(c.word), c.wholeAs83) << c.line;
    }
  }
}

// Any text, as normalizeFileName reads an entry line that begins with it.
TEST(ReadsWholeAs83, IsTheWordItselfUpperCased) {
  const struct {
    std::string word;
    bool wholeAs83;
  } cases[] = {
      {"ABCDEFGH.ZIP", true}, {"ABCDEFGHI.ZIP", false}, {"FOO.ZIPX", false}, {"FOO.", true},
      {".ZIP", true},         {"FOO", false},           {"FOO.Z I", true},   {"FOO. ZI", false},
      {"FOO.ZI ", false},     {" FOO.ZIP", false},      {"nfnf", false},     {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readsWholeAs83(c.word), c.wholeAs83) << c.word;
    std::string line = c.word;
    EXPECT_EQ(readsWholeAs83(c.word), normalizeFileName(line) == util::upperCase(c.word)) << c.word;
  }
}

// --- FLSEARCH.CTL lines ---------------------------------------------------

struct ControlCase {
  std::string line;
  std::string directory;
  std::string description;
};

TEST(ParseControlLine, SplitsDirectorySkippedFieldAndDescription) {
  const std::vector<ControlCase> cases = {
      {"C:\\FILES 10 Games_and_Fun", "C:\\FILES\\", "Games and Fun"},
      // The added backslash makes the directory upper case ...
      {"c:\\files 10 Games", "C:\\FILES\\", "Games"},
      // ... one that was written keeps it as written.
      {"c:\\files\\ 10 Games", "c:\\files\\", "Games"},
      {"C:\\FILES\\ Games_Only", "C:\\FILES\\", "Games Only"},
      {"C:\\FILES\\ 10", "C:\\FILES\\", "10"},
      {"C:\\FILES\\ 10   Many Files  ", "C:\\FILES\\", "  Many Files"},
      {"C:\\FILES\\ 10 ", "C:\\FILES\\", "10"},
      {" 10 Games", "\\", "Games"},
      // Underscores turn into blanks in the description only.
      {"C:\\MY_FILES 1 Big_Files", "C:\\MY_FILES\\", "Big Files"},
      // A tab is no separator: it stays in the directory.
      {"c:\\files\t10 Games", "C:\\FILES\t10\\", "Games"},
      // Upper-casing touches a-z only.
      {"c:\\\x84rger 1 x", "C:\\\x84RGER\\", "x"},
      // Blanks alone: an empty directory and description.
      {" ", "\\", ""},
      {"   ", "\\", ""},
      // A line without any blank is a directory alone.
      {"C:\\FILES\\", "C:\\FILES\\", ""},
      {"c:\\files", "C:\\FILES\\", ""},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    std::optional<core::AreaRecord> area = parseControlLine(c.line);
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(area->directory, c.directory);
    EXPECT_EQ(area->description, c.description);
  }
}

TEST(ParseControlLine, EmptyLineNamesNoArea) {
  EXPECT_FALSE(parseControlLine("").has_value());
}

// --- File names -------------------------------------------------------------

struct NameCase {
  std::string text;
  std::string result;
  std::string textAfter;
};

TEST(NormalizeFileName, GivesUpperCaseNameExtAndTrimsTheCallersText) {
  const std::vector<NameCase> cases = {
      {"  readme.txt  ", "README.TXT", "readme.txt"},
      {"ABCDEFGH.ZIP", "ABCDEFGH.ZIP", "ABCDEFGH.ZIP"},
      {"ABCDEFGHI.ZIP", "bad", "ABCDEFGHI.ZIP"},
      {"  ABCDEFGHI.ZIP ", "bad", "ABCDEFGHI.ZIP"},
      {"README", "README.", "README"},
      {"ABCDEFGH", "ABCDEFGH.", "ABCDEFGH"},
      {"READMEFIRST", "nfnf", "READMEFIRST"},
      {"ABCDEFGHI", "nfnf", "ABCDEFGHI"},
      {"  READMEFIRST  ", "nfnf", "READMEFIRST"},
      {"", ".", ""},
      {"   ", ".", ""},
      {"FILE.ZIPX", "FILE.ZIP", "FILE.ZIPX"},
      {"FILE.C  Source", "FILE.C", "FILE.C  Source"},
      // The three characters after the dot are cut before they are trimmed.
      {"FILE. TXT", "FILE.TX", "FILE. TXT"},
      {"MY FILE.ZIP", "MY FILE.ZIP", "MY FILE.ZIP"},
      {"file.zip Some tool", "FILE.ZIP", "file.zip Some tool"},
      {".PROFILE", ".PRO", ".PROFILE"},
      {"A.", "A.", "A."},
      // Tabs are not trimmed.
      {"\tfile.c\t", "\tFILE.C\t", "\tfile.c\t"},
      // A path counts towards the name part like any other character.
      {"D:\\HDR.TXT", "D:\\HDR.TXT", "D:\\HDR.TXT"},
      {"D:\\BBS\\HDR.TXT", "bad", "D:\\BBS\\HDR.TXT"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    std::string text = c.text;
    EXPECT_EQ(normalizeFileName(text), c.result);
    EXPECT_EQ(text, c.textAfter);
  }
}

// --- Descriptions -----------------------------------------------------------

struct DescriptionCase {
  std::string line;
  std::string result;
  bool longEnough;  // 14 characters or more
};

TEST(NormalizeDescription, PutsACounterInFrontOfTheTextAfterTheName) {
  const core::ListConfig config = brackets("[", "]");
  const std::vector<DescriptionCase> cases = {
      {"FILE.ZIP [5] Great tool", "[5] Great tool", true},
      {"FILE.ZIP Great tool", "[0] Great tool", true},
      // Another bracket style is description text.
      {"FILE.ZIP (5) Great tool", "[0] (5) Great tool", true},
      {"FILE.ZIP [5]Great", "[5]Great", true},
      {"FILE.ZIP    [5]   Tool  ", "[5]   Tool", true},
      {"A.ZIP Short", "[0] Description not available", false},
      // 13 characters are too short, 14 are enough.
      {"FILE.ZIP Tool", "[0] Description not available", false},
      {"FILE.ZIP Tools", "[0] Tools", true},
      {"FILE.ZIP      ", "[0] ", true},
      // The first blank parts name from description; a tab does not.
      {"FILE.ZIP\t[5] Great", "[0] Great", true},
      // No blank at all: nothing is a description.
      {"FILE.ZIP\tGreatTool", "[0] ", true},
      {"ABCDEFGHIJKLMN", "[0] ", true},
  };
  for (const DescriptionCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    std::string spare = "left from the line before";
    const std::string_view description = normalizeDescription(c.line, config, spare);
    EXPECT_EQ(description, c.result);
    // A counter the line holds is answered from the line itself.
    const bool inLine =
        description.data() >= c.line.data() && description.data() < c.line.data() + c.line.size();
    EXPECT_EQ(inLine, c.longEnough && c.line.find(c.result) != std::string::npos);
  }
}

TEST(NormalizeDescription, UsesTheConfiguredBrackets) {
  const core::ListConfig config = brackets("<", ">");
  std::string line = "FILE.ZIP [5] Great tool";
  std::string spare;
  EXPECT_EQ(normalizeDescription(line, config, spare), "<0> [5] Great tool");
  line = "FILE.ZIP <5> Great tool";
  EXPECT_EQ(normalizeDescription(line, config, spare), "<5> Great tool");
  line = "A.ZIP x";
  EXPECT_EQ(normalizeDescription(line, config, spare), "<0> Description not available");
}

// --- Download counters --------------------------------------------------------

struct CounterCase {
  std::string description;
  float count;
};

TEST(ParseDownloadCount, ReadsTheNumberUpToTheFirstClosingBracket) {
  const core::ListConfig config = brackets("[", "]");
  const std::vector<CounterCase> cases = {
      {"[12] Text", 12.0F},
      {"[0012] Text", 12.0F},
      // Rounded to single precision as any counter is.
      {"[16777217] Text", 16777216.0F},
      {"[999999999999999] Text", 1e15F},
      {"[99999999999999999] Text", 1e17F},
      {"[ 7] Text", 7.0F},
      {"[1 2] Text", 12.0F},
      {"[] Text", 0.0F},
      {"[x] Text", 0.0F},
      {"[12 see [x] Text", 12.0F},
      {"[-3] Text", -3.0F},
      {"[2.5] Text", 2.5F},
      {"[3e38] Text", 3e38F},
      // The first character is not examined.
      {"(9] Text", 9.0F},
      // No counter to read: nothing counted.
      {"[12 Text", 0.0F},
      {"]12] Text", 0.0F},
      {"", 0.0F},
      {"(5) Text", 0.0F},
      // Beyond single precision, or beyond double precision.
      {"[1e39] Text", 0.0F},
      {"[-1e39] Text", 0.0F},
      {"[1e400] Text", 0.0F},
  };
  for (const CounterCase& c : cases) {
    SCOPED_TRACE("description \"" + c.description + "\"");
    EXPECT_EQ(parseDownloadCount(c.description, config), c.count);
  }
}

TEST(ParseDownloadCount, UsesTheConfiguredClosingBracket) {
  const core::ListConfig config = brackets("{", "}");
  EXPECT_EQ(parseDownloadCount("{7} Text", config), 7.0F);
  EXPECT_EQ(parseDownloadCount("{7] Text", config), 0.0F);
}

// --- FILES.BBS line classes ---------------------------------------------------

struct ClassCase {
  std::string line;
  LineClass lineClass;
};

TEST(ClassifyLine, TellsEntriesContinuationsAndOtherLines) {
  const std::vector<ClassCase> cases = {
      {"FILE.ZIP text", LineClass::Entry},
      {"A.B", LineClass::Entry},
      {"ABCDEFGH.ZIP text", LineClass::Entry},
      {"\tA.ZIP text", LineClass::Entry},
      // An entry is tested first, so a ">" in second place does not matter.
      {"A>B.ZIP text", LineClass::Entry},
      {".PROFILE text", LineClass::Other},
      {"ABCDEFGHI.ZIP text", LineClass::Other},
      {"README text", LineClass::Other},
      {" FILE.ZIP text", LineClass::Other},
      {"", LineClass::Other},
      {" ", LineClass::Other},
      {">", LineClass::Other},
      {" >more text", LineClass::Continuation},
      {"|>more text", LineClass::Continuation},
      {" >", LineClass::Continuation},
      {">>", LineClass::Continuation},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    EXPECT_EQ(classifyLine(c.line).lineClass, c.lineClass);
    EXPECT_EQ(isEntryLine(c.line), c.lineClass == LineClass::Entry);
  }
}

// --- Continuation styles and tabs -------------------------------------------

constexpr LineClass E = LineClass::Entry;
constexpr LineClass C = LineClass::Continuation;
constexpr LineClass O = LineClass::Other;

struct StyleCase {
  std::string line;
  // The class with ">" alone, with indent, with pipe, and with both.
  LineClass marker, indent, pipe, both;
};

TEST(ClassifyLine, EachStyleTakesItsOwnLinesAndLeavesEntriesAlone) {
  const std::string eight(8, ' ');
  const std::vector<StyleCase> cases = {
      {"FILE.ZIP text", E, E, E, E},
      {" >more", C, C, C, C},
      // Indented: eight blanks or more, then anything but a blank.
      {eight + "text", O, C, O, C},
      {std::string(33, ' ') + "2all v1.00", O, C, O, C},
      {"       seven", O, O, O, O},
      {eight + "\t", O, C, O, C},
      {"\t\t\tTabbed", O, O, O, O},
      {eight, O, O, O, O},
      {std::string(40, ' '), O, O, O, O},
      {"", O, O, O, O},
      // Pipe: blanks, "|" or "+", then at least one character.
      {" | FAST!! Not a Z utility.", O, O, C, C},
      {std::string(31, ' ') + "| FAST!!", O, C, C, C},
      {"  +Requires 286", O, O, C, C},
      {"   | ", O, O, C, C},
      {"   |", O, O, O, O},
      {"| no blank before", O, O, O, O},
      {"  - dash", O, O, O, O},
      {eight + "+------+", O, C, C, C},
      // ">" in second place wins over both.
      {" >| both", C, C, C, C},
      // A line led by text is never a continuation.
      {"Comment | with a bar", O, O, O, O},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    EXPECT_EQ(classifyLine(c.line, {}).lineClass, c.marker);
    EXPECT_EQ(classifyLine(c.line, {.indent = true}).lineClass, c.indent);
    EXPECT_EQ(classifyLine(c.line, {.pipe = true}).lineClass, c.pipe);
    EXPECT_EQ(classifyLine(c.line, {.indent = true, .pipe = true}).lineClass, c.both);
  }
}

struct PrepareCase {
  std::string line;
  core::ListingOptions options;
  LineClass lineClass;
  std::string prepared;
};

TEST(PrepareLine, BlanksTheMarkerAndWithTabsAnEntrysTabs) {
  const core::ListingOptions none;
  const core::ListingOptions both{.continuation = {.indent = true, .pipe = true}};
  const core::ListingOptions tabs{.tabs = true};
  const core::ListingOptions tabsIndent{.continuation = {.indent = true}, .tabs = true};
  const std::vector<PrepareCase> cases = {
      {" >more", none, C, "  more"},
      {"x>y", none, C, "x y"},
      {"   | text |", both, C, "     text |"},
      {"   +-----+", both, C, "    -----+"},
      {"   |", both, O, "   |"},
      // Indented lines have no marker.
      {"          | text", core::ListingOptions{.continuation = {.indent = true}}, C,
       "          | text"},
      {"FILE.ZIP\t[5]\tGreat\ttool", none, E, "FILE.ZIP\t[5]\tGreat\ttool"},
      {"FILE.ZIP\t[5]\tGreat\ttool", tabs, E, "FILE.ZIP [5] Great tool"},
      // Every tab is read to the next multiple of eight columns before the
      // line is classified: a line led by a tab is an indented line, no
      // entry, whatever its first word.
      {"\tA.ZIP\tx", tabs, O, "        A.ZIP   x"},
      {"\tA.ZIP\tx", tabsIndent, C, "        A.ZIP   x"},
      {"\t\tmore text", tabsIndent, C, "                more text"},
      {" \tA.ZIP x", tabs, O, "        A.ZIP x"},
      {"Comment\twith tab", tabs, O, "Comment with tab"},
      {" >\tmore", tabs, C, "        more"},
      {"x>\t", tabs, C, "x       "},
      // A tab that pushes the first "." beyond position 9 leaves no entry.
      {"A\tB.ZIP text", tabs, O, "A       B.ZIP text"},
      {"A.B\tC text", tabs, E, "A.B C text"},
  };
  for (const PrepareCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    std::string line = c.line;
    EXPECT_EQ(prepareLine(line, c.options), c.lineClass);
    EXPECT_EQ(line, c.prepared);
  }
}

TEST(PrepareLine, WithTabsTheEntryRulesFindTheDescriptionAndItsCounter) {
  const core::ListConfig config = brackets("[", "]");
  struct Case {
    std::string line, name, description;
  };
  const std::vector<Case> cases = {
      {"FILE.ZIP\t[5] Great", "FILE.ZIP", "[5] Great"},
      {"FILE.ZIP\t\t[\t7]\tGreat", "FILE.ZIP", "[ 7] Great"},
      {"FILE.C\t\tSource code", "FILE.C", "[0] Source code"},
      // As with one blank, the extension's window takes the "S".
      {"FILE.C\tSource code", "FILE.C S", "[0] Source code"},
      {"FILE.ZIP\tGreatTool", "FILE.ZIP", "[0] GreatTool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    std::string line = c.line;
    ASSERT_EQ(prepareLine(line, {.tabs = true}), E);
    EXPECT_EQ(normalizeFileName(line), c.name);
    std::string spare;
    EXPECT_EQ(normalizeDescription(line, config, spare), c.description);
  }
  std::string line = "FILE.ZIP\t[\t7]\tGreat";
  prepareLine(line, {.tabs = true});
  normalizeFileName(line);
  std::string spare;
  EXPECT_EQ(parseDownloadCount(normalizeDescription(line, config, spare), config), 7.0F);
}

TEST(ParseControlLine, WithTabsATabParts) {
  const core::ListingOptions tabs{.tabs = true};
  struct Case {
    std::string line, directory, description;
  };
  const std::vector<Case> cases = {
      {"C:\\FILES\t10\tGames_and_Fun", "C:\\FILES\\", "Games and Fun"},
      {"C:\\FILES\\\t\t10 \tMany\tFiles\t", "C:\\FILES\\", " Many Files"},
      {"C:\\FILES\\\tOnly", "C:\\FILES\\", "Only"},
      {"\t", "\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    std::optional<core::AreaRecord> area = parseControlLine(c.line, tabs);
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(area->directory, c.directory);
    EXPECT_EQ(area->description, c.description);
  }
}

struct StylesCase {
  std::string text;
  std::optional<core::ContinuationStyles> styles;
};

TEST(ParseContinuationStyles, ReadsACommaSeparatedListOfKnownStyles) {
  const std::vector<StylesCase> cases = {
      {"marker", core::ContinuationStyles{}},
      {"indent", core::ContinuationStyles{.indent = true}},
      {"pipe", core::ContinuationStyles{.pipe = true}},
      {"marker,indent,pipe", core::ContinuationStyles{.indent = true, .pipe = true}},
      {"pipe,indent,pipe", core::ContinuationStyles{.indent = true, .pipe = true}},
      {"", std::nullopt},
      {"indent,", std::nullopt},
      {",pipe", std::nullopt},
      {"indent,,pipe", std::nullopt},
      {"Indent", std::nullopt},
      {"indent pipe", std::nullopt},
      {"tabs", std::nullopt},
  };
  for (const StylesCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    std::optional<core::ContinuationStyles> styles = core::parseContinuationStyles(c.text);
    ASSERT_EQ(styles.has_value(), c.styles.has_value());
    if (!styles) continue;
    EXPECT_EQ(styles->indent, c.styles->indent);
    EXPECT_EQ(styles->pipe, c.styles->pipe);
  }
}

}  // namespace
}  // namespace tessarv::listing
