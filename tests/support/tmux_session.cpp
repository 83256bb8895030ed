#include "support/tmux_session.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tessarv::testing {

namespace {

std::string commandOutput(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

}  // namespace

std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

TmuxSession::TmuxSession() {
  if (commandOutput("command -v tmux").empty()) return;
  char pattern[] = "/tmp/tessarv-tmux-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  dir_ = pattern;
  std::ofstream(dir_ + "/tmux.conf") << "set -g status off\n";
  available_ = true;
}

TmuxSession::~TmuxSession() {
  if (dir_.empty()) return;
  commandOutput(tmux() + " kill-server 2>/dev/null");
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string TmuxSession::tmux() const {
  return "env -u TMUX LC_ALL=C.UTF-8 tmux -u -S " + shellQuoted(dir_ + "/socket") + " -f " +
         shellQuoted(dir_ + "/tmux.conf");
}

void TmuxSession::start(const std::string& command) const {
  commandOutput(tmux() + " new-session -d -x 80 -y 25 -s main " + shellQuoted(command));
}

std::string TmuxSession::capture() const {
  return commandOutput(tmux() + " capture-pane -p -t main");
}

std::string TmuxSession::display(const std::string& format) const {
  std::string text = commandOutput(tmux() + " display -p -t main " + shellQuoted(format));
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

void TmuxSession::sendKeys(const std::string& keys) const {
  commandOutput(tmux() + " send-keys -t main " + keys);
}

}  // namespace tessarv::testing
