// The cases every lock and condition that ReadAhead can be built with must
// pass; a test file instantiates them for its `Sync` (see read_ahead.h).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/read_ahead.h"

namespace tessarv::platform {

// The work of each request, done on the thread: its text doubled; "none"
// gives nothing, "throw" throws, "slow" answers only after a while.
struct Doubling {
  std::atomic<int> calls{0};
  std::atomic<bool> onThisThread{false};
  std::thread::id caller = std::this_thread::get_id();
  std::optional<std::string> operator()(const std::string& request) {
    ++calls;
    if (std::this_thread::get_id() == caller) onThisThread = true;
    if (request == "none") return std::nullopt;
    if (request == "throw") throw std::runtime_error("failed");
    if (request == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return request + request;
  }
};

template <class Sync>
class ReadAheadCases : public ::testing::Test {
 protected:
  using Ahead = ReadAhead<int, std::string, std::string, Sync>;
  Doubling doubling;
  typename Ahead::Work work() {
    return [this](const std::string& request) { return doubling(request); };
  }
};

TYPED_TEST_SUITE_P(ReadAheadCases);

TYPED_TEST_P(ReadAheadCases, GivesEachResultOnceWhateverTheOrderOfTaking) {
  typename TestFixture::Ahead ahead(this->work());
  EXPECT_FALSE(ahead.started());
  ahead.ask(1, "a");
  ahead.ask(2, "b");
  ahead.ask(1, "again");  // asked already: one job
  EXPECT_TRUE(ahead.started());
  EXPECT_TRUE(ahead.asked(2));
  EXPECT_EQ(ahead.take(2), "bb");
  EXPECT_EQ(ahead.take(1), "aa");
  EXPECT_EQ(ahead.take(1), std::nullopt);
  EXPECT_EQ(ahead.take(3), std::nullopt);
  EXPECT_FALSE(ahead.asked(1));
  EXPECT_EQ(this->doubling.calls, 2);
  EXPECT_FALSE(this->doubling.onThisThread);
}

// Taking work under way waits for it, however long it takes; the thread,
// idle meanwhile, wakes for the next request.
TYPED_TEST_P(ReadAheadCases, TakingWaitsForWorkUnderWay) {
  typename TestFixture::Ahead ahead(this->work());
  ahead.ask(1, "slow");
  EXPECT_EQ(ahead.take(1), "slowslow");
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ahead.ask(2, "slow");
  EXPECT_EQ(ahead.take(2), "slowslow");
}

// Work that gives nothing or throws gives nothing, and the thread goes on
// with the next request.
TYPED_TEST_P(ReadAheadCases, WorkThatFailsGivesNothingAndTheThreadGoesOn) {
  typename TestFixture::Ahead ahead(this->work());
  ahead.ask(1, "none");
  ahead.ask(2, "throw");
  ahead.ask(3, "c");
  EXPECT_EQ(ahead.take(1), std::nullopt);
  EXPECT_EQ(ahead.take(2), std::nullopt);
  EXPECT_EQ(ahead.take(3), "cc");
}

// Asking for more than it keeps drops the oldest, done or not; what is left
// when it goes is dropped after the work under way.
TYPED_TEST_P(ReadAheadCases, KeepsAtMostItsBoundAndEndsWithWorkLeft) {
  {
    typename TestFixture::Ahead ahead(this->work(), 2);
    ahead.ask(1, "a");
    ahead.ask(2, "b");
    ahead.ask(3, "c");
    EXPECT_FALSE(ahead.asked(1));
    EXPECT_EQ(ahead.take(1), std::nullopt);
    ahead.waitUntilDone();
    EXPECT_EQ(ahead.take(3), "cc");
    ahead.ask(4, "slow");
    ahead.ask(5, "e");
  }
  EXPECT_LE(this->doubling.calls, 5);
}

REGISTER_TYPED_TEST_SUITE_P(ReadAheadCases, GivesEachResultOnceWhateverTheOrderOfTaking,
                            TakingWaitsForWorkUnderWay, WorkThatFailsGivesNothingAndTheThreadGoesOn,
                            KeepsAtMostItsBoundAndEndsWithWorkLeft);

}  // namespace tessarv::platform
