/*
 * Drives openListFile through a scripted ListOpening, so that each step's answer is chosen by a
 * table and no real file is touched. A row sets the answers for the directory, the earlier list
 * and the temporary names; the run is then judged by its status, by the number of names asked for
 * and by whether the resulting file says it is written in place. OpenedFile carries that last fact
 * from the step that made it back to the test.
 */
#include "platform/list_opening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/temporary_list_name.h"

namespace tessarv::platform {
namespace {

// A list file that only says where it was opened.
class OpenedFile final : public WritableFile {
 public:
  explicit OpenedFile(bool inPlace) : inPlace_(inPlace) {}
  HostStatus append(std::string_view) override { return HostStatus::Ok; }
  HostStatus sync() override { return HostStatus::Ok; }
  HostStatus commit() override { return HostStatus::Ok; }
  HostStatus syncDirectory() override { return HostStatus::Ok; }
  bool discard() override { return true; }
  bool writtenInPlace() const override { return inPlace_; }
  FileId id() const override { return {}; }

 private:
  bool inPlace_;
};

// Answers each step as told and records the temporary names it was asked for.
class ScriptedOpening final : public ListOpening {
 public:
  HostStatus directory = HostStatus::Ok;
  HostStatus earlier = HostStatus::Ok;
  bool hasEarlier = true;
  bool mayReplace = true;
  std::vector<Made> temporaries;  // the answers to the makes, in order; then Made
  HostStatus failure = HostStatus::Other;
  std::vector<std::string> asked;

  HostStatus openDirectory() override { return directory; }
  // Sets `exists` even when the status is a failure, so a row can pair a refused earlier list with
  // one that is there.
  HostStatus testEarlier(bool& exists) override {
    exists = hasEarlier;
    return earlier;
  }
  bool mayReplaceEarlier() const override { return mayReplace; }
  const std::string& listName() const override { return name_; }
  // `out` is filled on Made and `failed` on Failed; the other answers leave both as the caller
  // passed them.
  Made makeTemporary(const std::string& name, std::unique_ptr<WritableFile>& out,
                     HostStatus& failed) override {
    asked.push_back(name);
    const Made made =
        asked.size() <= temporaries.size() ? temporaries[asked.size() - 1] : Made::Made;
    if (made == Made::Made) out = std::make_unique<OpenedFile>(false);
    if (made == Made::Failed) failed = failure;
    return made;
  }
  HostStatus openInPlace(std::unique_ptr<WritableFile>& out) override {
    out = std::make_unique<OpenedFile>(true);
    return HostStatus::Ok;
  }

 private:
  std::string name_ = "ALLFILES.LST";
};

using Made = ListOpening::Made;

// One row: the scripted answers first, then what must come of them. `inPlace` is compared only
// when a file was opened, so its value in a failing row has no effect.
struct OpeningCase {
  const char* name;
  HostStatus directory;
  HostStatus earlier;
  bool hasEarlier;
  bool mayReplace;
  std::vector<Made> temporaries;
  HostStatus result;
  std::size_t names;  // temporary names tried
  bool inPlace;
};

TEST(ListOpeningTest, TakesTheStepsInOrderAndFallsBackToWritingInPlace) {
  // The search has to give up after 100 names. A 101st ask would run past these answers and get
  // Made, turning the expected Other into Ok.
  const std::vector<Made> allTaken(100, Made::NameTaken);
  // Writing in place needs an earlier list to write over: NoNewFile gives an in-place file when
  // there is one and ReadOnly when there is none. Where a rename is refused, no temporary name is
  // tried at all, so the count is 0; the same holds when the directory or the earlier list stops
  // the opening.
  const std::vector<OpeningCase> cases = {
      {"a new list", HostStatus::Ok, HostStatus::Ok, false, true, {}, HostStatus::Ok, 1, false},
      {"beside the earlier list",
       HostStatus::Ok,
       HostStatus::Ok,
       true,
       true,
       {},
       HostStatus::Ok,
       1,
       false},
      {"a taken name gets a fresh one",
       HostStatus::Ok,
       HostStatus::Ok,
       true,
       true,
       {Made::NameTaken, Made::NameTaken},
       HostStatus::Ok,
       3,
       false},
      {"every name taken", HostStatus::Ok, HostStatus::Ok, true, true, allTaken, HostStatus::Other,
       100, false},
      {"no new file: in place",
       HostStatus::Ok,
       HostStatus::Ok,
       true,
       true,
       {Made::NoNewFile},
       HostStatus::Ok,
       1,
       true},
      {"no new file and no earlier list",
       HostStatus::Ok,
       HostStatus::Ok,
       false,
       true,
       {Made::NoNewFile},
       HostStatus::ReadOnly,
       1,
       false},
      {"a rename refused: in place",
       HostStatus::Ok,
       HostStatus::Ok,
       true,
       false,
       {},
       HostStatus::Ok,
       0,
       true},
      {"the make fails",
       HostStatus::Ok,
       HostStatus::Ok,
       true,
       true,
       {Made::Failed},
       HostStatus::Other,
       1,
       false},
      {"no directory",
       HostStatus::NoPath,
       HostStatus::Ok,
       true,
       true,
       {},
       HostStatus::NoPath,
       0,
       false},
      {"the earlier list refused",
       HostStatus::Ok,
       HostStatus::Locked,
       true,
       true,
       {},
       HostStatus::Locked,
       0,
       false},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh host for each row, since `asked` grows with every make and also picks the next
    // answer.
    ScriptedOpening host;
    host.directory = c.directory;
    host.earlier = c.earlier;
    host.hasEarlier = c.hasEarlier;
    host.mayReplace = c.mayReplace;
    host.temporaries = c.temporaries;
    std::unique_ptr<WritableFile> out;
    EXPECT_EQ(openListFile(host, out), c.result);
    EXPECT_EQ(host.asked.size(), c.names);
    for (const std::string& name : host.asked) EXPECT_TRUE(isTemporaryOf(name, "ALLFILES.LST"));
    // A file is handed over exactly when the status is Ok; a failure must leave `out` null.
    ASSERT_EQ(out != nullptr, c.result == HostStatus::Ok);
    if (out) {
      EXPECT_EQ(out->writtenInPlace(), c.inPlace);
    }
  }
}

}  // namespace
}  // namespace tessarv::platform
