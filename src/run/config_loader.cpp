#include "run/config_loader.h"

#include <string>

#include "core/file_probe.h"
#include "core/text_ops.h"
#include "listing/input_formats.h"
#include "screen/missing_config_report.h"
#include "util/number_text.h"
#include "util/plain_text.h"

namespace tessarv::run {

namespace {

constexpr const char* kConfigName = "TESSARV.CFG";

// A name line is kept only when it fits the 8.3 pattern far enough for the
// file to be opened later; normalizeFileName trims it in place either way.
bool isUnusableName(std::string& line) {
  std::string name = listing::normalizeFileName(line);
  return name == "bad" || name == "nfnf";
}

void setBrackets(core::Run& run, const std::string& style) {
  static constexpr const char* kStyles[][3] = {
      {"1", "<", ">"}, {"2", "[", "]"}, {"3", "(", ")"}, {"4", "{", "}"}};
  for (const auto& s : kStyles) {
    if (style == s[0]) {
      run.config.counterOpen = s[1];
      run.config.counterClose = s[2];
      return;
    }
  }
  run.configMissing = true;
}

}  // namespace

void loadConfig(core::Run& run) {
  run.configMissing = true;
  if (!core::fileExists(run, kConfigName)) {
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
  channels.openProbe(core::Channel::Probe, kConfigName);

  channels.readLine(core::Channel::Probe, config.allHeaderFile);
  if (isUnusableName(config.allHeaderFile)) config.allHeaderFile.clear();

  channels.readLine(core::Channel::Probe, config.newHeaderFile);
  if (isUnusableName(config.newHeaderFile)) config.newHeaderFile.clear();

  channels.readLine(core::Channel::Probe, config.areaHeaderTemplate);
  if (isUnusableName(config.areaHeaderTemplate)) config.areaHeaderTemplate = "<Default>";

  std::string style;
  channels.readLine(core::Channel::Probe, style);
  setBrackets(run, style);

  std::string days;
  channels.readLine(core::Channel::Probe, days);
  config.newFileDays = core::roundToInt16(run.policy, util::numberFromText(days));

  channels.readLine(core::Channel::Probe, config.controlDir);
  config.controlDir = util::trimBoth(config.controlDir);
  if (config.controlDir.empty() || config.controlDir.back() != '\\') config.controlDir += '\\';

  channels.close(core::Channel::Probe);
}

}  // namespace tessarv::run
