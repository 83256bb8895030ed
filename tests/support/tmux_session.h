// A tmux server of its own with one 80 x 25 session, for tests of the
// program on a real terminal.
#pragma once

#include <string>

namespace tessarv::testing {

// The text in single quotes for the shell.
std::string shellQuoted(const std::string& text);

class TmuxSession {
 public:
  TmuxSession();
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // False when tmux is not installed.
  bool available() const { return available_; }
  // Starts the session running `command` in sh.
  void start(const std::string& command) const;
  // The pane's text, one line per row.
  std::string capture() const;
  // A tmux format such as "#{cursor_flag}" for the pane.
  std::string display(const std::string& format) const;
  void sendKeys(const std::string& keys) const;

 private:
  std::string tmux() const;

  bool available_ = false;
  std::string dir_;
};

}  // namespace tessarv::testing
