#include "run/config_loader.h"

#include <cmath>
#include <string>

#include "core/file_probe.h"
#include "core/open_failure.h"
#include "core/text_ops.h"
#include "listing/input_formats.h"
#include "screen/missing_config_report.h"
#include "util/number_text.h"
#include "util/plain_text.h"

namespace tessarv::run {

namespace {

constexpr const char* kConfigName = "TESSARV.CFG";
constexpr int kLines = 6;
constexpr const char* kNothingScanned = "nothing was scanned and no list was written";

std::string quoted(const std::string& text) {
  return core::quotedText(text);
}

// "TESSARV.CFG, line 4 " 2"": the place and the text of a line.
std::string lineAndText(int number, const std::string& text) {
  return std::string(kConfigName) + ", line " + std::to_string(number) + " " + quoted(text);
}

// A name line is kept only when it fits the 8.3 pattern far enough for the
// file to be opened later; normalizeFileName trims it in place either way.
// Gives the rule the line breaks, or nothing when it is usable.
const char* unusableNameRule(std::string& line) {
  const std::string name = listing::normalizeFileName(line);
  if (name == "nfnf") return "it holds no \".\" and is longer than eight characters";
  if (name == "bad") return "its first \".\" stands after the ninth character";
  return nullptr;
}

// Reads name line `number` into `field`; an unusable name is replaced by
// `fallback`, with a word on what the run does instead. False when the file
// has no such line.
bool readNameLine(core::Channels& channels, core::Warnings& warnings, int number,
                  std::string& field, const char* fallback, const char* instead) {
  if (!channels.readLine(core::Channel::Probe, field)) return false;
  const std::string written = field;
  // "<Default>" is itself an unusable name: it asks for the fallback.
  if (const char* rule = unusableNameRule(field); rule && field != fallback) {
    field = fallback;
    warnings.warn(lineAndText(number, written) + ": unusable as a file name (" + rule + "); " +
                  instead);
  }
  return true;
}

// False, changing nothing, when the style is none of the four.
bool setBrackets(core::ListConfig& config, const std::string& style) {
  static constexpr const char* kStyles[][3] = {
      {"1", "<", ">"}, {"2", "[", "]"}, {"3", "(", ")"}, {"4", "{", "}"}};
  for (const auto& s : kStyles) {
    if (style == s[0]) {
      config.counterOpen = s[1];
      config.counterClose = s[2];
      return true;
    }
  }
  return false;
}

// Whether the number reader finds digits at the start of the text (it skips
// blanks, tabs, CR and LF wherever they stand).
bool beginsWithNumber(std::string_view text) {
  std::string packed;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') packed += c;
  }
  if (packed.starts_with("&")) return true;
  std::size_t at = 0;
  if (at < packed.size() && (packed[at] == '+' || packed[at] == '-')) ++at;
  if (at < packed.size() && packed[at] == '.') ++at;
  return at < packed.size() && packed[at] >= '0' && packed[at] <= '9';
}

bool readDaysLine(core::Run& run) {
  std::string days;
  if (!run.channels.readLine(core::Channel::Probe, days)) return false;
  const double value = util::numberFromText(days);
  const double rounded = std::nearbyint(value);
  if (!(rounded >= -32768 && rounded <= 32767)) {
    run.warnings.warn(lineAndText(5, days) +
                      ": the age limit must lie within -32768 to 32767 days; the run ends");
  } else if (rounded <= 0) {
    const std::string what =
        beginsWithNumber(days)
            ? "an age limit of " + util::trimBoth(util::numberText(static_cast<float>(rounded))) +
                  " days"
            : std::string("not a number, read as 0 days");
    run.warnings.warn(lineAndText(5, days) + ": " + what +
                      "; no file dated today or earlier counts as new, so NEWFILES.LST lists "
                      "nothing");
  }
  run.config.newFileDays = core::roundToInt16(run.policy, value);
  return true;
}

// The lines after the last one the file has: what the run does without them.
void warnShortFile(core::Warnings& warnings, int present) {
  const int first = present + 1;
  std::string text = std::string(kConfigName) + " has " + std::to_string(present) +
                     (present == 1 ? " line" : " lines") + ", not 6: ";
  if (first == kLines) {
    text += "line 6 is missing";
  } else if (first == kLines - 1) {
    text += "lines 5 and 6 are missing";
  } else {
    text += "lines " + std::to_string(first) + " to 6 are missing";
  }
  if (first <= 4) {
    text += "; without line 4 (the counter style) the configuration is unusable and ";
    text += kNothingScanned;
  } else {
    if (first == 5) text += "; without line 5 (the age limit) NEWFILES.LST lists nothing";
    text += "; without line 6 FLSEARCH.CTL is looked for in the root directory \\";
  }
  warnings.warn(text);
}

void warnMissing(core::Run& run) {
  const core::FileErrorCode code = run.policy.lastErrorCode();
  std::string hostPath;
  if (code == core::FileErrorCode::FileNotFound &&
      run.files().hostPathOf(kConfigName, hostPath) == platform::HostStatus::Ok) {
    // Started in the wrong directory, most likely: say which one it was.
    // The file's own name never holds a separator of either host; a root
    // ("/", "C:\") keeps its own.
    const std::size_t slash = hostPath.find_last_of("/\\");
    if (slash != std::string::npos) {
      const bool root = slash == 0 || (slash == 2 && hostPath[1] == ':');
      hostPath.erase(root ? slash + 1 : slash);
    }
    run.warnings.warn(std::string(kConfigName) + " not found in " + hostPath +
                      " (the current directory): " + kNothingScanned +
                      "; start tessarv in the board's directory or name it with -C");
    return;
  }
  run.warnings.warn(core::openFailureText(run.files(), run.policy, kConfigName, code) + ": " +
                    kNothingScanned);
}

}  // namespace

void loadConfig(core::Run& run) {
  run.configMissing = true;
  if (!core::fileExists(run.channels, run.policy, kConfigName)) {
    warnMissing(run);
    // The report's beep and wait exist only to show its window.
    if (!run.options.quiet) screen::reportMissingConfig(run.screen(), run.clock());
    return;
  }
  run.configMissing = false;

  // Every read below is unconditional: a line the file lacks fails with a
  // skipped code and its target keeps its value, which is what the short-file
  // rules rest on.
  core::Channels& channels = run.channels;
  core::ListConfig& config = run.config;
  if (!channels.openProbe(core::Channel::Probe, kConfigName)) {
    // Taken by another program since the probe: every read below fails.
    warnMissing(run);
  }
  const bool opened = channels.isOpen(core::Channel::Probe);

  // Once a line is missing, so is every one after it.
  int present = 0;
  core::Warnings& warnings = run.warnings;
  present +=
      readNameLine(channels, warnings, 1, config.allHeaderFile, "", "ALLFILES.LST gets no header");
  present +=
      readNameLine(channels, warnings, 2, config.newHeaderFile, "", "NEWFILES.LST gets no header");
  present += readNameLine(channels, warnings, 3, config.areaHeaderTemplate, "<Default>",
                          "the built-in area header block (<Default>) is used");

  std::string style;
  const bool hasStyle = channels.readLine(core::Channel::Probe, style);
  present += hasStyle;
  const bool styleKnown = setBrackets(config, style);
  if (!styleKnown) run.configMissing = true;
  if (!styleKnown && hasStyle) {
    warnings.warn(lineAndText(4, style) +
                  ": the counter style must be exactly 1, 2, 3 or 4; the configuration is "
                  "unusable and " +
                  kNothingScanned);
  }

  present += readDaysLine(run);

  present += channels.readLine(core::Channel::Probe, config.controlDir);
  config.controlDir = util::trimBoth(config.controlDir);
  if (config.controlDir.empty() || config.controlDir.back() != '\\') config.controlDir += '\\';

  if (opened && present < kLines) warnShortFile(warnings, present);
  channels.close(core::Channel::Probe);
}

}  // namespace tessarv::run
