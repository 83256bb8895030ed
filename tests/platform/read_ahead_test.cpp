#include "platform/read_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace tessarv::platform {
namespace {

// The work of each request, done on the thread: its text doubled; "none"
// gives nothing, "throw" throws.
struct Doubling {
  std::atomic<int> calls{0};
  std::atomic<bool> onThisThread{false};
  std::thread::id caller = std::this_thread::get_id();
  std::optional<std::string> operator()(const std::string& request) {
    ++calls;
    if (std::this_thread::get_id() == caller) onThisThread = true;
    if (request == "none") return std::nullopt;
    if (request == "throw") throw std::runtime_error("failed");
    return request + request;
  }
};

TEST(ReadAhead, GivesEachResultOnceWhateverTheOrderOfTaking) {
  Doubling doubling;
  ReadAhead<int, std::string, std::string> ahead(
      [&](const std::string& request) { return doubling(request); });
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
  EXPECT_EQ(doubling.calls, 2);
  EXPECT_FALSE(doubling.onThisThread);
}

// Work that gives nothing or throws gives nothing, and the thread goes on
// with the next request.
TEST(ReadAhead, WorkThatFailsGivesNothingAndTheThreadGoesOn) {
  Doubling doubling;
  ReadAhead<int, std::string, std::string> ahead(
      [&](const std::string& request) { return doubling(request); });
  ahead.ask(1, "none");
  ahead.ask(2, "throw");
  ahead.ask(3, "c");
  EXPECT_EQ(ahead.take(1), std::nullopt);
  EXPECT_EQ(ahead.take(2), std::nullopt);
  EXPECT_EQ(ahead.take(3), "cc");
}

// Asking for more than it keeps drops the oldest, done or not; what is left
// when it goes is dropped after the work under way.
TEST(ReadAhead, KeepsAtMostItsBoundAndEndsWithWorkLeft) {
  Doubling doubling;
  {
    ReadAhead<int, std::string, std::string> ahead(
        [&](const std::string& request) { return doubling(request); }, 2);
    ahead.ask(1, "a");
    ahead.ask(2, "b");
    ahead.ask(3, "c");
    EXPECT_FALSE(ahead.asked(1));
    EXPECT_EQ(ahead.take(1), std::nullopt);
    ahead.waitUntilDone();
    EXPECT_EQ(ahead.take(3), "cc");
    ahead.ask(4, "d");
    ahead.ask(5, "e");
  }
  EXPECT_LE(doubling.calls, 5);
}

}  // namespace
}  // namespace tessarv::platform
