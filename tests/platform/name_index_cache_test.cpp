/*
 * Checks the bookkeeping that decides which directory indexes stay in memory and which may be
 * reused, with plain strings as keys and ints as stamps so that no file system is involved. The
 * cache is bounded twice, by directories and by the sum of their names, and a store evicts the
 * least recently used until both hold. Beside it stand two rules about time stamps: whether a
 * directory was read long enough after its last change, and whether a stamp came from the run's
 * own latest change.
 */
#include "platform/name_index_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarv::platform {
namespace {

using Cache = NameIndexCache<std::string, int>;

// Builds an index of `count` distinct names, F0, F1 and so on; the tests on the name bound need
// just the count.
DirectoryIndex namesOf(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back("F" + std::to_string(i));
  return DirectoryIndex(names);
}

// Gives the keys still in the cache in the order of `keys`, not by recent use, so expected lists
// are written alphabetically.
std::vector<std::string> keptOf(Cache& cache, const std::vector<std::string>& keys) {
  std::vector<std::string> kept;
  for (const std::string& key : keys) {
    if (cache.kept(key) != nullptr) kept.push_back(key);
  }
  return kept;
}

TEST(NameIndexCacheTest, TheBoundsAreTheSameOnEveryHost) {
  EXPECT_EQ(Cache::kDefaultMaxDirectories, 16u);
  EXPECT_EQ(Cache::kDefaultMaxNames, 65536u);
  Cache cache;
  // Seventeen indexes of one name each pass the directory bound by one and stay far below the name
  // bound, so it is the former that drops D0.
  for (int i = 0; i < 17; ++i) cache.store("D" + std::to_string(i), i, namesOf(1), true);
  EXPECT_EQ(cache.size(), 16u);
  EXPECT_EQ(cache.kept("D0"), nullptr);
}

struct EvictionCase {
  const char* name;
  std::size_t maxDirectories;
  std::size_t maxNames;
  std::vector<std::pair<std::string, std::size_t>> stores;  // key, names; "+key" only uses it
  std::vector<std::string> kept;
};

// The least recently used go first, and never the index just stored, which
// stays even alone beyond the bound.
TEST(NameIndexCacheTest, EvictsTheLeastRecentlyUsedBeyondItsBounds) {
  // With a bound of 5 names, a (3) and b (2) just fit. Storing c (2) makes 7, so a goes and 4
  // remain; if a was used in between, b goes instead and 5 remain. In the reread row a shrinks
  // from 4 names to 1, so b's 4 bring the sum to exactly 5; counting a's old names as well would
  // evict it.
  const std::vector<EvictionCase> cases = {
      {"directories, in the order stored",
       3,
       100,
       {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}},
       {"b", "c", "d"}},
      {"directories, a use counts",
       3,
       100,
       {{"a", 1}, {"b", 1}, {"c", 1}, {"+a", 0}, {"d", 1}},
       {"a", "c", "d"}},
      {"names", 16, 5, {{"a", 3}, {"b", 2}, {"c", 2}}, {"b", "c"}},
      {"names, a use counts", 16, 5, {{"a", 3}, {"b", 2}, {"+a", 0}, {"c", 2}}, {"a", "c"}},
      {"one index past the bound stays alone", 16, 5, {{"a", 2}, {"b", 2}, {"c", 9}}, {"c"}},
      {"a reread replaces its index and its names",
       16,
       5,
       {{"a", 4}, {"a", 1}, {"b", 4}},
       {"a", "b"}},
  };
  for (const EvictionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Cache cache(c.maxDirectories, c.maxNames);
    std::uint64_t stored = 0;
    for (const auto& [key, names] : c.stores) {
      if (key[0] == '+') {
        Cache::Entry* entry = cache.kept(key.substr(1));
        ASSERT_NE(entry, nullptr);
        // The use is a call of its own, which moves the entry behind the others in the order of
        // eviction.
        cache.use(*entry);
      } else {
        EXPECT_EQ(cache.store(key, 0, namesOf(names), true).index.size(), names);
        ++stored;
      }
    }
    EXPECT_EQ(keptOf(cache, {"a", "b", "c", "d"}), c.kept);
    // Each store counts as a build, including one that replaces an index under the same key; a use
    // does not.
    EXPECT_EQ(cache.builds(), stored);
  }
}

TEST(NameIndexCacheTest, ADroppedIndexGivesBackItsNames) {
  Cache cache(16, 5);
  cache.store("a", 1, namesOf(4), true);
  cache.drop("a");
  // Dropping a key that is not there must change nothing, neither the size nor the sum of names.
  cache.drop("never kept");
  EXPECT_EQ(cache.size(), 0u);
  cache.store("b", 2, namesOf(3), false);
  // b and c together hold 5 names, exactly the bound. If the 4 names of the dropped a were still
  // counted, b would be evicted here.
  cache.store("c", 3, namesOf(2), false);
  EXPECT_EQ(keptOf(cache, {"a", "b", "c"}), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(cache.kept("b")->stamp, 2);
  EXPECT_FALSE(cache.kept("b")->trusted);
}

// The margin comes from the file system: two seconds where stamps come in
// two-second steps, a few clock ticks elsewhere.
TEST(NameIndexCacheTest, AnIndexReadTooSoonAfterAChangeIsNotTrusted) {
  struct Case {
    std::int64_t sinceChange;
    StampGrain grain;
    bool trusted;
  };
  // The times are in nanoseconds, and the margin itself is long enough: 50'000'000 passes on a
  // fine grain while 49'999'999 does not. A negative time means that the stamp lies after the
  // read, which no grain accepts.
  for (const Case& c : std::vector<Case>{{-1, StampGrain::Coarse, false},
                                         {0, StampGrain::Coarse, false},
                                         {1'999'999'999, StampGrain::Coarse, false},
                                         {2'000'000'000, StampGrain::Coarse, true},
                                         {3'600'000'000'000, StampGrain::Coarse, true},
                                         {-1, StampGrain::Fine, false},
                                         {0, StampGrain::Fine, false},
                                         {49'999'999, StampGrain::Fine, false},
                                         {50'000'000, StampGrain::Fine, true},
                                         {2'000'000'000, StampGrain::Fine, true}}) {
    EXPECT_EQ(readLongEnoughAfter(c.sinceChange, c.grain), c.trusted)
        << c.sinceChange << (c.grain == StampGrain::Coarse ? " coarse" : " fine");
  }
}

// A stamp is the run's own only while it is the latest the run gave that
// directory: anyone else's later change gives another.
TEST(NameIndexCacheTest, OnlyTheStampOfTheRunsLatestChangeIsItsOwn) {
  OwnChanges<std::string, int> own;
  EXPECT_FALSE(own.madeByRun("lists", 1));
  own.record("lists", 1);
  own.record("areas", 7);
  EXPECT_TRUE(own.madeByRun("lists", 1));
  EXPECT_FALSE(own.madeByRun("lists", 2));
  // Recording a directory again replaces its stamp, so 1 stops counting, and also makes it the
  // latest changed, ahead of "areas".
  own.record("lists", 2);
  EXPECT_FALSE(own.madeByRun("lists", 1));
  EXPECT_TRUE(own.madeByRun("lists", 2));
  EXPECT_TRUE(own.madeByRun("areas", 7));
  // Bounded: the directory changed longest ago is forgotten first.
  for (int i = 0; i < static_cast<int>(OwnChanges<std::string, int>::kMaxKept) - 1; ++i) {
    own.record("other" + std::to_string(i), i);
  }
  // The loop brings the count to kMaxKept + 1 directories, one too many. "areas" was recorded
  // before the second change of "lists", so it is the one to go.
  EXPECT_FALSE(own.madeByRun("areas", 7));
  EXPECT_TRUE(own.madeByRun("lists", 2));
}

}  // namespace
}  // namespace tessarv::platform
