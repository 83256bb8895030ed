// A terminal for painter tests: records every byte written and what the
// painter asked of it; the test sets its size and sends it events. As strict
// as the contract in platform/terminal.h: a claim of an output that is not a
// terminal, a second claim and a release without a claim are faults, and no
// events come while it is not claimed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/terminal.h"

namespace tessarv::testing {

class FakeTerminal : public platform::Terminal {
 public:
  explicit FakeTerminal(bool isTerminal = true,
                        platform::Charset hostCharset = platform::Charset::Utf8)
      : isTerminal_(isTerminal), hostCharset_(hostCharset) {}

  bool isTerminal() const override { return isTerminal_; }
  platform::Charset hostCharset() const override { return hostCharset_; }
  std::optional<platform::TerminalSize> size() override {
    if (!isTerminal_) return std::nullopt;
    return size_;
  }
  bool write(std::string_view bytes) override {
    ++writes_;
    if (broken_) return false;
    output_ += bytes;
    return true;
  }
  void claim(std::string_view reset) override {
    if (!isTerminal_) ADD_FAILURE() << "claim of an output that is not a terminal";
    if (claims_ > 0) ADD_FAILURE() << "a second claim";
    ++claims_;
    claimed_ = true;
    reset_ = reset;
  }
  void release() override {
    if (!claimed_) ADD_FAILURE() << "release without a claim";
    claimed_ = false;
    ++releases_;
  }
  platform::TerminalEvents takeEvents() override {
    if (!claimed_) return {};
    return std::exchange(pending_, {});
  }

  // The window becomes `size` (nothing: it does not tell) and says so.
  void resize(std::optional<platform::TerminalSize> size) {
    size_ = size;
    pending_.resized = true;
  }
  // A stop and the continue after it: the reset was written meanwhile.
  void stopAndContinue() {
    output_ += reset_;
    pending_.resumed = true;
  }
  // From now on every write fails.
  void breakOutput() { broken_ = true; }

  // What was written since the last take().
  std::string take() { return std::exchange(output_, {}); }
  bool claimed() const { return claimed_; }
  int claims() const { return claims_; }
  int releases() const { return releases_; }
  int writes() const { return writes_; }
  const std::string& reset() const { return reset_; }

 private:
  bool isTerminal_;
  platform::Charset hostCharset_;
  std::optional<platform::TerminalSize> size_ = platform::TerminalSize{25, 80};
  platform::TerminalEvents pending_;
  bool broken_ = false;
  bool claimed_ = false;
  int claims_ = 0;
  int releases_ = 0;
  int writes_ = 0;
  std::string reset_;
  std::string output_;
};

}  // namespace tessarv::testing
