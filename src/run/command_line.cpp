#include "run/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/manual.h"

namespace tessarv::run {

namespace {

// One option. A new option is one row here (and its field in CommandLine or
// core::RunOptions); getopt_long's tables and the help text are made from
// these rows.
struct OptionRow {
  const char* longName;
  char shortName;         // 0 for a long option only
  const char* valueName;  // shown in the help, e.g. "DIR"; nullptr: takes no value
  const char* help;
  // Takes the option (with its value, empty when it takes none) into the
  // line; false with `reason` set when the value is refused.
  bool (*apply)(CommandLine& line, std::string_view value, std::string& reason);
};

// Help lines say what the option does in a few words; the man page says the
// rest.
constexpr OptionRow kOptions[] = {
    {"directory", 'C', "DIR", "change to DIR first, then run as if started there",
     [](CommandLine& line, std::string_view value, std::string&) {
       line.directories.emplace_back(value);
       return true;
     }},
    {"quiet", 'q', nullptr, "no screen, no notices; -qq: no areas not available",
     [](CommandLine& line, std::string_view, std::string&) {
       line.options.quieter = line.options.quiet;
       line.options.quiet = true;
       return true;
     }},
    {"continuation", 0, "STYLES", "descriptions also continue in STYLES: indent, pipe",
     [](CommandLine& line, std::string_view value, std::string& reason) {
       std::optional<core::ContinuationStyles> styles = core::parseContinuationStyles(value);
       if (!styles) {
         reason = "option '--continuation' takes marker, indent and pipe, comma-separated, not '" +
                  std::string(value) + "'";
         return false;
       }
       line.options.listing.continuation = *styles;
       return true;
     }},
    {"tabs", 0, nullptr, "tabs to 8-column stops; in entries one blank",
     [](CommandLine& line, std::string_view, std::string&) {
       line.options.listing.tabs = true;
       return true;
     }},
    {"long-names", 0, nullptr, "a line led by a file's long name lists that file",
     [](CommandLine& line, std::string_view, std::string&) {
       line.options.listing.longNames = true;
       return true;
     }},
    {"input-charset", 0, "CHARSET", "utf-8: read UTF-8 input files as UTF-8",
     [](CommandLine& line, std::string_view value, std::string& reason) {
       if (value == "utf-8") {
         line.options.listing.utf8Input = true;
       } else if (value == "cp437") {
         line.options.listing.utf8Input = false;
       } else {
         reason = "option '--input-charset' takes utf-8 or cp437, not '" + std::string(value) + "'";
         return false;
       }
       return true;
     }},
    {"help", 'h', nullptr, "show this help and exit",
     [](CommandLine& line, std::string_view, std::string&) {
       line.action = CommandLine::Action::ShowHelp;
       return true;
     }},
    {"version", 'V', nullptr, "show the version and exit",
     [](CommandLine& line, std::string_view, std::string&) {
       if (line.action != CommandLine::Action::ShowHelp) {
         line.action = CommandLine::Action::ShowVersion;
       }
       return true;
     }},
};

constexpr int kOptionCount = static_cast<int>(std::size(kOptions));
// getopt_long's answer for a long option without a short name: beyond every
// character.
constexpr int kLongOnlyBase = 256;

int answerOf(int index) {
  const char shortName = kOptions[index].shortName;
  return shortName != 0 ? shortName : kLongOnlyBase + index;
}

const OptionRow* optionAnswering(int answer) {
  for (int i = 0; i < kOptionCount; ++i) {
    if (answerOf(i) == answer) return &kOptions[i];
  }
  return nullptr;
}

// How the option was written, for a reason: "-C" or "--directory".
std::string writtenName(const OptionRow& option, std::string_view argument) {
  if (argument.starts_with("--") || option.shortName == 0) {
    return std::string("--") + option.longName;
  }
  return std::string("-") + option.shortName;
}

// The reason for an option that getopt_long refused: `answer` is its optopt,
// 0 for a long option it does not know; `argument` the word that held it.
std::string refusal(int answer, std::string_view argument, bool missingValue) {
  if (answer == 0) {
    return "unrecognized option '" + std::string(argument.substr(0, argument.find('='))) + "'";
  }
  const OptionRow* option = optionAnswering(answer);
  if (!option) return "invalid option -- '" + std::string(1, static_cast<char>(answer)) + "'";
  const std::string written = writtenName(*option, argument);
  // Some getopt_long implementations (MinGW's) answer a value given to an
  // option that takes none as if one were missing: the row tells which.
  if (missingValue && option->valueName) {
    return "option '" + written + "' needs a value (" + option->valueName + ")";
  }
  return "option '" + written + "' takes no value";
}

}  // namespace

CommandLine parseCommandLine(int argc, char* const argv[]) {
  std::string shortOptions = ":";  // ':' tells a missing value from an unknown option
  std::vector<option> longOptions;
  for (int i = 0; i < kOptionCount; ++i) {
    const OptionRow& row = kOptions[i];
    if (row.shortName != 0) {
      shortOptions += row.shortName;
      if (row.valueName) shortOptions += ':';
    }
    longOptions.push_back(
        {row.longName, row.valueName ? required_argument : no_argument, nullptr, answerOf(i)});
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  CommandLine line;
  std::string error;
  // getopt_long keeps its place between calls; 0 starts it afresh, and its
  // own messages are left out for ours.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int answer = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
    if (answer == -1) break;
    if (answer == '?' || answer == ':') {
      // A refused long option, and a short one that lacks its value, are
      // always the last word taken.
      std::string_view argument = optind >= 1 && optind - 1 < argc ? argv[optind - 1] : "";
      error = refusal(optopt, argument, answer == ':');
      break;
    }
    const OptionRow* row = optionAnswering(answer);
    std::string reason;
    if (!row->apply(line, optarg ? std::string_view(optarg) : std::string_view(), reason)) {
      error = reason;
      break;
    }
  }
  // "/?" is how Windows programs are asked for their help.
  for (int i = optind; error.empty() && i < argc; ++i) {
    if (std::string_view(argv[i]) == "/?") {
      line.action = CommandLine::Action::ShowHelp;
      continue;
    }
    error = "unexpected argument '" + std::string(argv[i]) + "'";
  }
  if (!error.empty()) {
    line.action = CommandLine::Action::UsageError;
    line.error = error;
  }
  return line;
}

std::string usageText() {
  std::vector<std::string> names;
  std::size_t width = 0;
  for (const OptionRow& row : kOptions) {
    std::string name = row.shortName != 0 ? std::string("-") + row.shortName + ", " : "    ";
    name += std::string("--") + row.longName;
    if (row.valueName) name += std::string("=") + row.valueName;
    width = std::max(width, name.size());
    names.push_back(std::move(name));
  }
  std::string text =
      "Usage: tessarv [OPTION]...\n"
      "Builds ALLFILES.LST and NEWFILES.LST in the current directory from the board's\n"
      "TESSARV.CFG, FLSEARCH.CTL and the FILES.BBS of every file area.\n"
      "\n"
      "Options:\n";
  for (int i = 0; i < kOptionCount; ++i) {
    const std::string& name = names[static_cast<std::size_t>(i)];
    text += "  " + name + std::string(width - name.size() + 2, ' ') + kOptions[i].help + "\n";
  }
  text +=
      "\n"
      "Warnings about skipped input go to standard error, with -q too: a quiet night\n"
      "(nothing on standard error, status 0) means both lists were written whole and\n"
      "every area was read. Exit status: 0 when both lists were written, and whatever\n"
      "they leave out is named on standard error (areas not available are not named\n"
      "with -qq); 1 when the run ended without them, 2 for a usage error, otherwise\n"
      "the code of the failure that ended the run. See " +
      std::string(platform::manualReference()) + ".\n";
  return text;
}

std::string usageErrorText(std::string_view reason) {
  return "tessarv: " + std::string(reason) + "\nTry 'tessarv --help' for more information.\n";
}

std::string versionText() {
  return "tessarv " TESSARV_VERSION "\n";
}

}  // namespace tessarv::run
