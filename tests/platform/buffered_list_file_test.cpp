#include "platform/buffered_list_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tessarv::platform {
namespace {

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

// A file that takes `takes` bytes and then fails with `failure`, and room on
// its disk for `room` bytes of new content (the host's reservation). Its
// content is what a reader of the file would see.
class FakeListFile final : public BufferedListFile {
 public:
  FakeListFile(bool inPlace, std::size_t takes, HostStatus failure, std::size_t room,
               std::string earlier)
      : BufferedListFile(FileId{1, 2, {}}, inPlace),
        takes_(takes),
        failure_(failure),
        room_(room),
        content_(std::move(earlier)) {}
  ~FakeListFile() override { abandon(); }

  const std::string& content() const { return content_; }
  bool named() const { return named_; }
  bool removed() const { return removed_; }

 private:
  HostStatus reserveRoom(std::uint64_t bytes) override {
    return bytes > room_ ? HostStatus::NoSpace : HostStatus::Ok;
  }
  HostStatus clearEarlier() override {
    content_.clear();
    return HostStatus::Ok;
  }
  HostStatus writeAt(std::string_view data, std::uint64_t offset, std::size_t& written) override {
    EXPECT_EQ(offset, content_.size());
    written = std::min(data.size(), takes_ - std::min(takes_, content_.size()));
    content_.append(data.substr(0, written));
    return written == data.size() ? HostStatus::Ok : failure_;
  }
  void truncateTo(std::uint64_t size) override { content_.resize(size); }
  HostStatus flush() override { return HostStatus::Ok; }
  void closeFile() override {}
  HostStatus placeUnderName() override {
    named_ = true;
    return HostStatus::Ok;
  }
  HostStatus settleName() override { return HostStatus::Ok; }
  void removeTemporary() override { removed_ = true; }

  std::size_t takes_;
  HostStatus failure_;
  std::size_t room_;
  std::string content_;
  bool named_ = false;
  bool removed_ = false;
};

const std::string kBig(BufferedListFile::kWriteBufferSize - 2, 'x');

struct CutCase {
  const char* name;
  std::vector<std::string> records;
  std::size_t takes;   // bytes the file takes before it fails
  HostStatus failure;  // how it fails
  std::size_t room;    // bytes of new content the disk reserves
  std::string kept;    // what the file holds at the end
  HostStatus result;   // of the append or sync that meets the failure
};

// Every host's file keeps only whole lines: a write that the disk takes only
// in part is cut back to the end of the last line that went in whole, and the
// first failure is the one every later call reports.
TEST(BufferedListFileTest, APartWriteIsCutBackToTheLastWholeLine) {
  const std::string line = "aa\r\n";
  const std::string other = "bbbb\r\n";
  const std::vector<CutCase> cases = {
      {"all taken",
       {line, other},
       kUnlimited,
       HostStatus::NoSpace,
       kUnlimited,
       line + other,
       HostStatus::Ok},
      {"nothing taken", {line, other}, 0, HostStatus::NoSpace, kUnlimited, "", HostStatus::NoSpace},
      {"inside the first line",
       {line, other},
       3,
       HostStatus::NoSpace,
       kUnlimited,
       "",
       HostStatus::NoSpace},
      {"at a line's end",
       {line, other},
       4,
       HostStatus::NoSpace,
       kUnlimited,
       line,
       HostStatus::NoSpace},
      {"inside the second line",
       {line, other},
       9,
       HostStatus::IoError,
       kUnlimited,
       line,
       HostStatus::IoError},
      {"inside the second piece",
       {kBig + "\r\n", line, other},
       kBig.size() + 7,
       HostStatus::NoSpace,
       kUnlimited,
       kBig + "\r\n" + line,
       HostStatus::NoSpace},
      // The disk refuses room for the third line: the two before it go in.
      {"no room for a line",
       {line, other, line},
       kUnlimited,
       HostStatus::NoSpace,
       12,
       line + other,
       HostStatus::NoSpace},
      // Writing those two out fails: that failure, not the full disk, ends the run.
      {"no room, and writing out fails",
       {line, other, line},
       5,
       HostStatus::IoError,
       12,
       line,
       HostStatus::IoError},
  };
  // Each case as whole records, and as lines given in parts (appendLine),
  // which must be the same records.
  for (const bool inParts : {false, true}) {
    for (const CutCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (inParts ? ", in parts" : ""));
      FakeListFile file(false, c.takes, c.failure, c.room, "");
      HostStatus status = HostStatus::Ok;
      for (const std::string& record : c.records) {
        const std::string_view text = std::string_view(record).substr(0, record.size() - 2);
        status =
            inParts ? file.appendLine({text.substr(0, 1), text.substr(1)}) : file.append(record);
        if (status != HostStatus::Ok) break;
      }
      if (status == HostStatus::Ok) status = file.sync();
      EXPECT_EQ(status, c.result);
      EXPECT_EQ(file.content(), c.kept);
      if (c.result == HostStatus::Ok) {
        EXPECT_EQ(file.commit(), HostStatus::Ok);
        EXPECT_TRUE(file.named());
      } else {
        // The failure sticks.
        EXPECT_EQ(file.append(line), c.result);
        EXPECT_EQ(file.sync(), c.result);
        EXPECT_EQ(file.commit(), c.result);
        EXPECT_EQ(file.content(), c.kept);
        EXPECT_TRUE(file.discard());
        EXPECT_TRUE(file.removed());
      }
      EXPECT_FALSE(file.writtenInPlace());
    }
  }
}

// In place, the earlier content stays until the first piece is written out;
// a discard tells whether the name still holds it.
TEST(BufferedListFileTest, InPlaceTheEarlierContentGoesOnlyAtTheFirstWriteOut) {
  {
    FakeListFile file(true, kUnlimited, HostStatus::NoSpace, 0, "earlier\r\n");
    EXPECT_EQ(file.append("new\r\n"), HostStatus::NoSpace);
    EXPECT_EQ(file.content(), "earlier\r\n");
    EXPECT_TRUE(file.discard());
  }
  {
    FakeListFile file(true, 2, HostStatus::NoSpace, kUnlimited, "earlier\r\n");
    EXPECT_EQ(file.append("new\r\n"), HostStatus::Ok);
    EXPECT_EQ(file.sync(), HostStatus::NoSpace);
    EXPECT_EQ(file.content(), "");
    EXPECT_FALSE(file.discard());
  }
  {
    FakeListFile file(true, kUnlimited, HostStatus::NoSpace, kUnlimited, "earlier\r\n");
    EXPECT_EQ(file.append("new\r\n"), HostStatus::Ok);
    EXPECT_EQ(file.commit(), HostStatus::IoError);  // only after a sync
    EXPECT_EQ(file.sync(), HostStatus::Ok);
    EXPECT_EQ(file.commit(), HostStatus::Ok);
    EXPECT_EQ(file.syncDirectory(), HostStatus::Ok);
    EXPECT_FALSE(file.named());  // nothing to rename
    EXPECT_FALSE(file.discard());
    EXPECT_EQ(file.content(), "new\r\n");
    EXPECT_TRUE(file.writtenInPlace());
  }
}

}  // namespace
}  // namespace tessarv::platform
