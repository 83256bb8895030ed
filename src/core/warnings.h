// What the run tells the sysop on standard error once the screen is done: a
// line for every input it skipped or could not use, and the line that says
// why the run ended. The screen and the lists never show these.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tessarv::core {

class Warnings {
 public:
  // About the configuration and the files the whole run depends on
  // (TESSARV.CFG, headers, template, FLSEARCH.CTL): always shown. `text` is
  // the line without its "tessarv: warning: ".
  void warn(std::string text);
  // About a single area or entry (an area not available, listed files
  // missing, ...): left out of a quiet run's report, so that a board that
  // lists offline files on purpose has silent nights.
  void notice(std::string text);
  // An area the run could not read, for whatever reason: shown in a quiet run
  // too, so that status 0 never hides an area that dropped out; left out only
  // when the sysop asks for quieter still (-qq).
  void unavailable(std::string text);

  // Why the run ended, without "tessarv: ": "run ended: disk full (error 61)
  // in ALLFILES.LST". Shown after every warning; a later call replaces it.
  void setEnding(std::string text);
  // Adds "; " and `note` to the ending line; nothing when there is none.
  void addToEnding(std::string_view note);

  // Every line for standard error, in the order met, each "tessarv: " and
  // ended by a newline; empty when there is nothing to say. `quiet` leaves
  // the notices out, `quieter` the areas not available too.
  std::string report(bool quiet, bool quieter = false) const;

 private:
  enum class Kind { Warning, Unavailable, Notice };
  void add(Kind kind, std::string text);

  struct Line {
    Kind kind;
    std::string text;
  };
  std::vector<Line> lines_;
  // Each cause once: a template missing for every area is one line.
  std::unordered_set<std::string> seen_;
  std::string ending_;
};

}  // namespace tessarv::core
