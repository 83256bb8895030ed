/*
 * Feeds whole command lines to parseCommandLine and compares the action, options, directories and
 * error text it returns with tables of expected results. The table rows hold only the words a user
 * types; parse() puts the program name in front and builds the argument array. When an error is
 * expected, its exact wording is compared, while values the parser may have half set by then are
 * mostly left alone. The last test holds the help and version texts to the options and to the
 * build.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include "platform/manual.h"

namespace tessarv::run {
namespace {

using Action = CommandLine::Action;

// Takes the words by value because it changes them and hands out writable pointers into them. With
// {"-q"} the parser gets a count of 2 and the array "tessarv", "-q", nullptr. Both vectors end
// with this call, so the returned CommandLine must not point into them.
CommandLine parse(std::vector<std::string> words) {
  words.insert(words.begin(), "tessarv");
  std::vector<char*> argv;
  // The pointers are taken only after the insert above, which may move the strings and would leave
  // earlier pointers dangling.
  for (std::string& word : words) argv.push_back(word.data());
  // The array ends in a null pointer as main's does; the count passed below leaves it out.
  argv.push_back(nullptr);
  return parseCommandLine(static_cast<int>(words.size()), argv.data());
}

TEST(CommandLine, Table) {
  using Dirs = std::vector<std::string>;
  // One row is one command line. The error is empty exactly in the rows whose action is not
  // UsageError.
  struct Case {
    std::vector<std::string> words;
    Action action;
    // Compared even after a usage error: what was read before the fault stays set, so "-qx" is
    // quiet although x is refused, while "--quiet=yes" never turns quiet on.
    bool quiet;
    // In the order given; a repeated -C adds to the list, so "-qC a -C b" yields a and b.
    Dirs directories;
    std::string error;
  } cases[] = {
      {{}, Action::Run, false, {}, ""},
      {{"-q"}, Action::Run, true, {}, ""},
      {{"--quiet"}, Action::Run, true, {}, ""},
      {{"--qu"}, Action::Run, true, {}, ""},  // an unambiguous abbreviation
      {{"-C", "/srv/bbs"}, Action::Run, false, {"/srv/bbs"}, ""},
      {{"-C/srv/bbs"}, Action::Run, false, {"/srv/bbs"}, ""},
      {{"--directory=/srv/bbs"}, Action::Run, false, {"/srv/bbs"}, ""},
      {{"--directory", "bbs", "-q"}, Action::Run, true, {"bbs"}, ""},
      {{"-qC", "a", "-C", "b"}, Action::Run, true, {"a", "b"}, ""},
      {{"-h"}, Action::ShowHelp, false, {}, ""},
      {{"--help"}, Action::ShowHelp, false, {}, ""},
      {{"-V"}, Action::ShowVersion, false, {}, ""},
      {{"--version"}, Action::ShowVersion, false, {}, ""},
      {{"-V", "-h"}, Action::ShowHelp, false, {}, ""},
      {{"-h", "-V"}, Action::ShowHelp, false, {}, ""},
      {{"/?"}, Action::ShowHelp, false, {}, ""},  // Windows' way to ask
      {{"-V", "/?"}, Action::ShowHelp, false, {}, ""},
      {{"-C", "/?"}, Action::Run, false, {"/?"}, ""},  // a value, not a request
      {{"/?", "extra"}, Action::UsageError, false, {}, "unexpected argument 'extra'"},
      {{"-x"}, Action::UsageError, false, {}, "invalid option -- 'x'"},
      {{"-qx"}, Action::UsageError, true, {}, "invalid option -- 'x'"},
      {{"--quiet", "-xq"}, Action::UsageError, true, {}, "invalid option -- 'x'"},
      {{"--bogus"}, Action::UsageError, false, {}, "unrecognized option '--bogus'"},
      {{"--bogus=1"}, Action::UsageError, false, {}, "unrecognized option '--bogus'"},
      {{"--quiet=yes"}, Action::UsageError, false, {}, "option '--quiet' takes no value"},
      {{"-C"}, Action::UsageError, false, {}, "option '-C' needs a value (DIR)"},
      {{"--directory"}, Action::UsageError, false, {}, "option '--directory' needs a value (DIR)"},
      {{"--dir"}, Action::UsageError, false, {}, "option '--directory' needs a value (DIR)"},
      {{"extra"}, Action::UsageError, false, {}, "unexpected argument 'extra'"},
      {{"-q", "extra"}, Action::UsageError, true, {}, "unexpected argument 'extra'"},
      {{"--", "-q"}, Action::UsageError, false, {}, "unexpected argument '-q'"},
      {{"-"}, Action::UsageError, false, {}, "unexpected argument '-'"},
      // A usage error wins over help wherever it stands.
      {{"--help", "--bogus"}, Action::UsageError, false, {}, "unrecognized option '--bogus'"},
      {{"--help", "extra"}, Action::UsageError, false, {}, "unexpected argument 'extra'"},
  };
  for (const Case& c : cases) {
    // Each word brings its own leading space, so the trace reads like the typed command. Without
    // it a failure would not tell which row it came from.
    std::string shown;
    for (const std::string& word : c.words) shown += " " + word;
    SCOPED_TRACE("tessarv" + shown);
    const CommandLine line = parse(c.words);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.options.quiet, c.quiet);
    // After a usage error the directories are not compared, so the empty lists in those rows
    // promise nothing.
    if (c.action != Action::UsageError) {
      EXPECT_EQ(line.directories, c.directories);
    }
    EXPECT_EQ(line.error, c.error);
  }
}

// The value of --continuation is a set that replaces the one before it: indent followed by pipe
// leaves only pipe on. Giving marker alone turns neither flag on, the same result as giving no
// option.
TEST(CommandLine, DialectOptions) {
  struct Case {
    std::vector<std::string> words;
    bool indent, pipe, tabs;
    std::string error;
  } cases[] = {
      {{}, false, false, false, ""},
      {{"--continuation=indent"}, true, false, false, ""},
      {{"--continuation", "pipe"}, false, true, false, ""},
      {{"--continuation=marker,pipe,indent", "--tabs"}, true, true, true, ""},
      {{"--continuation=marker"}, false, false, false, ""},
      // The last one given holds.
      {{"--continuation=indent", "--continuation=pipe"}, false, true, false, ""},
      {{"--tabs", "-q"}, false, false, true, ""},
      {{"--continuation=indnet"},
       false,
       false,
       false,
       "option '--continuation' takes marker, indent and pipe, comma-separated, not 'indnet'"},
      {{"--continuation="},
       false,
       false,
       false,
       "option '--continuation' takes marker, indent and pipe, comma-separated, not ''"},
      {{"--continuation"}, false, false, false, "option '--continuation' needs a value (STYLES)"},
      {{"--tabs=yes"}, false, false, false, "option '--tabs' takes no value"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& word : c.words) shown += " " + word;
    SCOPED_TRACE("tessarv" + shown);
    const CommandLine line = parse(c.words);
    // No row here asks for help or the version, so the error text alone decides which action to
    // expect.
    EXPECT_EQ(line.action, c.error.empty() ? Action::Run : Action::UsageError);
    EXPECT_EQ(line.error, c.error);
    // In the rows with an error the three flags are mere fillers and are not compared.
    if (!c.error.empty()) continue;
    EXPECT_EQ(line.options.listing.continuation.indent, c.indent);
    EXPECT_EQ(line.options.listing.continuation.pipe, c.pipe);
    EXPECT_EQ(line.options.listing.tabs, c.tabs);
  }
}

TEST(CommandLine, LongNames) {
  EXPECT_FALSE(parse({}).options.listing.longNames);
  EXPECT_TRUE(parse({"--long-names", "-q"}).options.listing.longNames);
  const CommandLine valued = parse({"--long-names=yes"});
  EXPECT_EQ(valued.action, Action::UsageError);
  EXPECT_EQ(valued.error, "option '--long-names' takes no value");
  // The line break ties the match to the start of a help line. The six spaces stand where other
  // options have their indent and short form, and the two after the name show that it ends there.
  EXPECT_NE(usageText().find("\n      --long-names  "), std::string::npos);
}

// cp437 is also what holds without the option, so the row that gives utf-8 first and cp437 last
// shows that the later value switches back.
TEST(CommandLine, InputCharset) {
  struct Case {
    std::vector<std::string> words;
    bool utf8;
    std::string error;
  } cases[] = {
      {{}, false, ""},
      {{"--input-charset=utf-8"}, true, ""},
      {{"--input-charset", "utf-8", "--tabs"}, true, ""},
      {{"--input-charset=utf-8", "--input-charset=cp437"}, false, ""},
      {{"--input-charset=UTF8"},
       false,
       "option '--input-charset' takes utf-8 or cp437, not 'UTF8'"},
      {{"--input-charset"}, false, "option '--input-charset' needs a value (CHARSET)"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& word : c.words) shown += " " + word;
    SCOPED_TRACE("tessarv" + shown);
    const CommandLine line = parse(c.words);
    EXPECT_EQ(line.action, c.error.empty() ? Action::Run : Action::UsageError);
    EXPECT_EQ(line.error, c.error);
    // The utf8 value of a refused row is not compared.
    if (!c.error.empty()) continue;
    EXPECT_EQ(line.options.listing.utf8Input, c.utf8);
  }
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionIsTheBuilds) {
  const std::string usage = usageText();
  EXPECT_TRUE(usage.starts_with("Usage: tessarv [OPTION]...\n"));
  for (const char* option :
       {"-C, --directory=DIR", "-q, --quiet", "    --continuation=STYLES", "    --tabs",
        "    --input-charset=CHARSET", "-h, --help", "-V, --version"}) {
    // The search text starts at a line break and ends in two spaces, so a longer name that merely
    // begins alike does not match. Options without a short form bring four more spaces, the width
    // of "-q, ", which keeps the long names in one column.
    EXPECT_NE(usage.find(std::string("\n  ") + option + "  "), std::string::npos) << option;
  }
  // The manual as this host's user has it.
  EXPECT_TRUE(usage.ends_with(" See " + std::string(platform::manualReference()) + ".\n"));
  // The macro is a string literal that joins its neighbours at compile time. This line ties the
  // text to the build and the next one pins the number, so a new version has to change the next
  // line too.
  EXPECT_EQ(versionText(), "tessarv " TESSARV_VERSION "\n");
  EXPECT_EQ(versionText(), "tessarv 1.0.0\n");
}

}  // namespace
}  // namespace tessarv::run
