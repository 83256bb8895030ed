#include "platform/name_index_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarv::platform {
namespace {

using Cache = NameIndexCache<std::string, int>;

DirectoryIndex namesOf(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back("F" + std::to_string(i));
  return DirectoryIndex(names);
}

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
        cache.use(*entry);
      } else {
        EXPECT_EQ(cache.store(key, 0, namesOf(names), true).index.size(), names);
        ++stored;
      }
    }
    EXPECT_EQ(keptOf(cache, {"a", "b", "c", "d"}), c.kept);
    EXPECT_EQ(cache.builds(), stored);
  }
}

TEST(NameIndexCacheTest, ADroppedIndexGivesBackItsNames) {
  Cache cache(16, 5);
  cache.store("a", 1, namesOf(4), true);
  cache.drop("a");
  cache.drop("never kept");
  EXPECT_EQ(cache.size(), 0u);
  cache.store("b", 2, namesOf(3), false);
  cache.store("c", 3, namesOf(2), false);
  EXPECT_EQ(keptOf(cache, {"a", "b", "c"}), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(cache.kept("b")->stamp, 2);
  EXPECT_FALSE(cache.kept("b")->trusted);
}

TEST(NameIndexCacheTest, AnIndexReadTooSoonAfterAChangeIsNotTrusted) {
  for (const auto& [sinceChange, trusted] :
       std::vector<std::pair<std::int64_t, bool>>{{-1, false},
                                                  {0, false},
                                                  {1'999'999'999, false},
                                                  {2'000'000'000, true},
                                                  {3'600'000'000'000, true}}) {
    EXPECT_EQ(readLongEnoughAfter(sinceChange), trusted) << sinceChange;
  }
}

}  // namespace
}  // namespace tessarv::platform
