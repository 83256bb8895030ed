#include "core/channels.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/fault_injecting_file_system.h"
#include "support/memory_file_system.h"

namespace tessarv::core {
namespace {

using testing::MemoryFileSystem;

class ChannelsTest : public ::testing::Test {
 protected:
  MemoryFileSystem fs;
  ErrorPolicy policy;
  Channels channels{fs, policy};

  // Every line the channel gives until its end; a reading loop of nextLine
  // calls gives the same lines.
  std::vector<std::string> readAll(const std::string& content) {
    fs.addFile("IN.TXT", content);
    EXPECT_TRUE(channels.openRead(core::Channel::Probe, "IN.TXT"));
    std::vector<std::string> lines;
    while (!channels.atEnd(core::Channel::Probe)) {
      std::string line = "unset";
      EXPECT_TRUE(channels.readLine(core::Channel::Probe, line));
      lines.push_back(line);
    }
    channels.close(core::Channel::Probe);
    EXPECT_TRUE(channels.openRead(core::Channel::Probe, "IN.TXT"));
    std::vector<std::string> next;
    std::string line;
    while (channels.nextLine(core::Channel::Probe, line)) next.push_back(line);
    EXPECT_EQ(next, lines);
    EXPECT_EQ(channels.lastReadPlace().line, static_cast<long>(lines.size()));
    channels.close(core::Channel::Probe);
    return lines;
  }

  FileErrorCode endingCode(const std::function<void()>& f) {
    try {
      f();
    } catch (const RunEnded& e) {
      return e.code;
    }
    return FileErrorCode::None;
  }
};

using Lines = std::vector<std::string>;

// The first CR or LF of a file decides its line ends: a CR first keeps the
// DOS rule for the whole file, an LF first makes it a Unix text file.
TEST_F(ChannelsTest, LineRule) {
  const std::string big(65537, 'x');  // beyond the first buffer
  struct Case {
    std::string content;
    Lines lines;
  } cases[] = {
      // Both kinds alike.
      {"", {}},
      {"abc", {"abc"}},  // no line end at all: one last line
      {"\x1a"
       "abc",
       {}},
      // NUL bytes are dropped before the rule: they part nothing, end nothing.
      {std::string(70000, '\0') + "z", {"z"}},

      // DOS: the first line end is a CR.
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},  // CR alone ends a line; last line without CR
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\n\nb\r", {"a", "\nb"}},
      // A lone LF stays in the text, and a CR right after it stays too.
      {"0\ra\nb\r\n", {"0", "a\nb"}},
      {"0\ra\n\rb\r\nc", {"0", "a\n\rb", "c"}},
      {"0\ra\n\r\rb", {"0", "a\n\r", "b"}},
      // A line feed right after a kept carriage return keeps nothing.
      {"0\rA\n\r\n\rB\r\n", {"0", "A\n\r\n", "B"}},
      {std::string("a\0b\r\n\0", 6), {"ab"}},
      {std::string("x\r\0\ny", 5), {"x", "y"}},
      {std::string("0\rY\n\0\rZ", 7), {"0", "Y\n\rZ"}},
      {"a\r\nb\x1a"
       "c\r\nd\r\n",
       {"a", "b"}},  // Ctrl-Z ends the file
      {"a\r\n\x1a", {"a"}},
      {big + "\r\ny", {big, "y"}},
      {big + "\rb\nc\r", {big, "b\nc"}},

      // Unix: the first line end is an LF.
      {"a\nb\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\n", {""}},
      {"a\nb\r\nc\r\n", {"a", "b", "c"}},  // CR LF inside a Unix file ends a line too
      {"a\nb\rc\n", {"a", "b\rc"}},        // a lone CR is text
      {"x\nB\r\r\n", {"x", "B\r"}},        // only the CR right before the LF goes
      {"a\n\r\rb", {"a", "\r\rb"}},
      {"a\nb\r", {"a", "b\r"}},  // a CR at the end of the data is text
      {"a\n\rb\r\nc", {"a", "\rb", "c"}},
      {std::string("a\0b\nc", 6), {"ab", "c"}},  // NUL before the first line end
      {std::string("Y\n\0\rZ", 5), {"Y", "\rZ"}},
      {"ab\x1a\ncd\n", {"ab"}},  // Ctrl-Z before the first line end
      {"a\nb\x1a\r\nc", {"a", "b"}},
      {big + "\nb\r\nc", {big, "b", "c"}},
  };
  for (const auto& c : cases) {
    Lines got = readAll(c.content);
    EXPECT_EQ(got, c.lines) << "case of " << c.content.size()
                            << " bytes: " << c.content.substr(0, 20);
  }
}

// Lines are searched for their end several bytes at a time: a line end, and
// a CR or LF that is text, at every place of such a stretch.
TEST_F(ChannelsTest, LineEndsAtEveryPlace) {
  for (std::size_t n = 0; n < 20; ++n) {
    SCOPED_TRACE("after " + std::to_string(n) + " bytes");
    const std::string text(n, 'a');
    for (const std::string end : {"\r\n", "\n", "\r"}) {
      EXPECT_EQ(readAll(text + end + "b" + end + text + end), (Lines{text, "b", text}));
    }
    EXPECT_EQ(readAll("x\n" + text + "\rc\n"), (Lines{"x", text + "\rc"}));
    EXPECT_EQ(readAll("x\r\n" + text + "\nc\r\n"), (Lines{"x", text + "\nc"}));
  }
}

// The first line end and a CR LF pair fall on buffer boundaries.
TEST_F(ChannelsTest, UnixLinesAcrossBufferBoundaries) {
  const std::string first(64 * 1024 - 1, 'x');
  EXPECT_EQ(readAll(first + "\nnext"), (Lines{first, "next"}));
  const std::string second(64 * 1024 - 3, 'y');
  EXPECT_EQ(readAll("a\n" + second + "\r\nz\r"), (Lines{"a", second, "z\r"}));
}

TEST_F(ChannelsTest, LongLinesHaveNoLimit) {
  Lines lines = readAll(std::string(200000, 'x') + "\r\ny");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 200000u);
  EXPECT_EQ(lines[1], "y");
}

TEST_F(ChannelsTest, CrLfAcrossBufferBoundary) {
  std::string first(64 * 1024 - 1, 'x');
  EXPECT_EQ(readAll(first + "\r\nnext"), (Lines{first, "next"}));
}

TEST_F(ChannelsTest, ReadPastEndSkipsAndKeepsTheVariable) {
  fs.addFile("EMPTY", "");
  ASSERT_TRUE(channels.openRead(core::Channel::Probe, "EMPTY"));
  std::string line = "kept";
  EXPECT_FALSE(channels.readLine(core::Channel::Probe, line));
  EXPECT_EQ(line, "kept");
  EXPECT_EQ(policy.lastErrorCode(), FileErrorCode::InputPastEndOfFile);
}

TEST_F(ChannelsTest, OpenFailuresAreSkippedWithTheirCodes) {
  fs.addDirectory("DIR");
  fs.addFile("LOCKED", "x");
  fs.entry("LOCKED").locked = true;
  struct Case {
    const char* name;
    FileErrorCode code;
  } cases[] = {
      {"", FileErrorCode::BadFileNameOrNumber},
      {"*.BBS", FileErrorCode::BadFileName},
      {"MISSING", FileErrorCode::FileNotFound},
      {"LOCKED", FileErrorCode::PermissionDenied},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(channels.openRead(core::Channel::Probe, c.name)) << c.name;
    EXPECT_EQ(policy.lastErrorCode(), c.code) << c.name;
    EXPECT_FALSE(channels.isOpen(core::Channel::Probe));
  }
  EXPECT_EQ(endingCode([&] { channels.openRead(core::Channel::Probe, "DIR"); }),
            FileErrorCode::PathFileAccessError);
}

// The probe's open is the one read where the host can share it, else the
// file is opened again right after; either way another program's hold that
// comes in between is its code, the channel stays free, and a file taken by
// probeAndHold waits for its channel. A second reading reads the same lines.
TEST_F(ChannelsTest, AProbedFileIsKeptForReading) {
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "sharing fixed" : "sharing changeable");
    fs.setSharingFixed(fixed);
    fs.addFile("FILES.BBS", "one\r\ntwo\r\n");
    const std::size_t before = fs.log().size();
    ASSERT_TRUE(channels.openProbed(Channel::Probe, "FILES.BBS"));
    const Lines opens(fs.log().begin() + static_cast<long>(before), fs.log().end());
    const Lines expected =
        fixed ? Lines{"probe FILES.BBS", "read FILES.BBS"} : Lines{"probe FILES.BBS"};
    EXPECT_EQ(opens, expected);
    for (int reading = 0; reading < 2; ++reading) {
      Lines lines;
      std::string line;
      while (!channels.atEnd(Channel::Probe) && channels.readLine(Channel::Probe, line)) {
        lines.push_back(line);
      }
      EXPECT_EQ(lines, (Lines{"one", "two"}));
      EXPECT_TRUE(channels.rewind(Channel::Probe));
    }
    channels.close(Channel::Probe);

    ASSERT_TRUE(channels.probeAndHold("FILES.BBS"));
    EXPECT_FALSE(channels.isOpen(Channel::AllHeaderOrControl));
    ASSERT_TRUE(channels.openHeld(Channel::AllHeaderOrControl));
    std::string first;
    EXPECT_TRUE(channels.readLine(Channel::AllHeaderOrControl, first));
    EXPECT_EQ(first, "one");
    channels.close(Channel::AllHeaderOrControl);
    EXPECT_FALSE(channels.openHeld(Channel::AllHeaderOrControl));
    EXPECT_EQ(policy.lastErrorCode(), FileErrorCode::BadFileNameOrNumber);

    // Held by another program between the probe and the read.
    testing::FaultInjectingFileSystem faulty(fs);
    ErrorPolicy faultyPolicy;
    Channels faultyChannels(faulty, faultyPolicy);
    faulty.failFirst(testing::FileOperation::OpenRead, "FILES.BBS", platform::HostStatus::Locked);
    EXPECT_FALSE(faultyChannels.openProbed(Channel::Probe, "FILES.BBS"));
    EXPECT_EQ(faultyPolicy.lastErrorCode(), FileErrorCode::PermissionDenied);
    EXPECT_FALSE(faultyChannels.isOpen(Channel::Probe));
  }
}

TEST_F(ChannelsTest, ChannelInUseAndSameFileTwice) {
  fs.addFile("A", "x");
  ASSERT_TRUE(channels.openRead(core::Channel::Probe, "A"));
  EXPECT_FALSE(channels.openRead(core::Channel::Probe, "A"));
  EXPECT_EQ(policy.lastErrorCode(), FileErrorCode::FileAlreadyOpen);
  ASSERT_TRUE(channels.openWrite(core::Channel::AllFiles, "OUT"));
  ASSERT_TRUE(channels.writeLine(core::Channel::AllFiles, "old"));
  EXPECT_FALSE(channels.openWrite(core::Channel::NewFiles, "OUT"));
  EXPECT_EQ(policy.lastErrorCode(), FileErrorCode::FileAlreadyOpen);
  EXPECT_FALSE(channels.openWrite(core::Channel::NewFiles, "A"));
  EXPECT_EQ(fs.content("A"), "x");
}

TEST_F(ChannelsTest, ModeAndFreeChannelFailures) {
  fs.addFile("A", "x\r\n");
  std::string line = "kept";
  EXPECT_FALSE(channels.readLine(core::Channel::NewFiles, line));
  EXPECT_EQ(policy.lastErrorCode(), FileErrorCode::BadFileNameOrNumber);
  EXPECT_FALSE(channels.writeLine(core::Channel::NewFiles, "x"));
  EXPECT_EQ(policy.lastErrorCode(), FileErrorCode::BadFileNameOrNumber);
  EXPECT_FALSE(channels.atEnd(core::Channel::NewFiles));  // a skipped test answers "more data"
  channels.close(core::Channel::NewFiles);                // closing a free channel is nothing
  EXPECT_EQ(policy.lastErrorCode(), FileErrorCode::BadFileNameOrNumber);

  ASSERT_TRUE(channels.openWrite(core::Channel::AllFiles, "OUT"));
  EXPECT_FALSE(channels.readLine(core::Channel::AllFiles, line));
  EXPECT_EQ(policy.lastErrorCode(), FileErrorCode::InputPastEndOfFile);
  EXPECT_EQ(line, "kept");
  EXPECT_EQ(endingCode([&] { channels.atEnd(core::Channel::AllFiles); }),
            FileErrorCode::BadFileMode);
  ASSERT_TRUE(channels.openRead(core::Channel::Probe, "A"));
  EXPECT_EQ(endingCode([&] { channels.writeLine(core::Channel::Probe, "x"); }),
            FileErrorCode::BadFileMode);

  // A reading loop on a free channel ends at once, with no failure; on a
  // list it meets the mode failure.
  policy.clearLastErrorCode();
  EXPECT_FALSE(channels.nextLine(core::Channel::NewFiles, line));
  EXPECT_EQ(policy.lastErrorCode(), FileErrorCode::None);
  EXPECT_EQ(endingCode([&] { channels.nextLine(core::Channel::AllFiles, line); }),
            FileErrorCode::BadFileMode);
  EXPECT_EQ(line, "kept");
}

// A number outside the six roles can only be cast in; every operation on it is
// the bad-channel skip, never an exception that would escape the run's catch.
TEST_F(ChannelsTest, NumberOutsideTheRolesIsABadChannel) {
  fs.addFile("A", "x\r\n");
  std::string line = "kept";
  for (const int number : {0, 7, -1}) {
    const auto channel = static_cast<core::Channel>(number);
    for (const auto& step : std::initializer_list<std::function<bool()>>{
             [&] { return channels.openRead(channel, "A"); },
             [&] { return channels.openWrite(channel, "OUT"); },
             [&] { return channels.readLine(channel, line); },
             [&] { return channels.writeLine(channel, "x"); },
             [&] { return channels.atEnd(channel); }}) {
      policy.clearLastErrorCode();
      EXPECT_FALSE(step()) << number;
      EXPECT_EQ(policy.lastErrorCode(), FileErrorCode::BadFileNameOrNumber) << number;
    }
    channels.close(channel);
    EXPECT_FALSE(channels.isOpen(channel));
  }
  EXPECT_EQ(line, "kept");
  EXPECT_FALSE(fs.exists("OUT"));
}

TEST_F(ChannelsTest, AListTakesItsNameOnlyWhenPutInPlace) {
  fs.addFile("OUT", "earlier");
  fs.addFile("GONE", "earlier too");
  ASSERT_TRUE(channels.openWrite(core::Channel::AllFiles, "OUT"));
  ASSERT_TRUE(channels.openWrite(core::Channel::NewFiles, "GONE"));
  ASSERT_TRUE(channels.writeLine(core::Channel::AllFiles, "one"));
  ASSERT_TRUE(channels.writeLine(core::Channel::AllFiles, ""));
  ASSERT_TRUE(channels.writeLine(core::Channel::NewFiles, "never"));
  EXPECT_EQ(fs.content("OUT"), "earlier");
  EXPECT_EQ(channels.fate(core::Channel::AllFiles), ListFate::Pending);
  ASSERT_TRUE(channels.sync(core::Channel::AllFiles));
  EXPECT_EQ(fs.content("OUT"), "earlier");
  ASSERT_TRUE(channels.commit(core::Channel::AllFiles));
  EXPECT_EQ(fs.content("OUT"), "one\r\n\r\n");
  channels.closeAll();
  // Closed without being put in place: the name keeps what it held.
  EXPECT_EQ(fs.content("GONE"), "earlier too");
  EXPECT_EQ(channels.fate(core::Channel::AllFiles), ListFate::Replaced);
  EXPECT_EQ(channels.fate(core::Channel::NewFiles), ListFate::Kept);
  EXPECT_EQ(channels.fate(core::Channel::Probe), ListFate::None);
  EXPECT_EQ(fs.paths(), (std::vector<std::string>{"GONE", "OUT"}));
}

TEST_F(ChannelsTest, AListWrittenInPlaceIsReplacedAtItsFirstWrite) {
  fs.addFile("OUT", "earlier");
  fs.addFile("UNTOUCHED", "earlier too");
  fs.setDirectoryWritable(false);
  ASSERT_TRUE(channels.openWrite(core::Channel::AllFiles, "OUT"));
  ASSERT_TRUE(channels.openWrite(core::Channel::NewFiles, "UNTOUCHED"));
  EXPECT_TRUE(channels.writtenInPlace(core::Channel::AllFiles));
  EXPECT_EQ(fs.content("OUT"), "earlier");
  ASSERT_TRUE(channels.writeLine(core::Channel::AllFiles, "one"));
  EXPECT_EQ(fs.content("OUT"), "one\r\n");
  channels.closeAllQuietly();
  EXPECT_EQ(fs.content("OUT"), "one\r\n");
  EXPECT_EQ(fs.content("UNTOUCHED"), "earlier too");
  EXPECT_EQ(channels.fate(core::Channel::AllFiles), ListFate::Cut);
  EXPECT_EQ(channels.fate(core::Channel::NewFiles), ListFate::Kept);
  // Without an earlier list there is nothing to write over.
  EXPECT_EQ(endingCode([&] { channels.openWrite(core::Channel::AllFiles, "NEW"); }),
            FileErrorCode::PathFileAccessError);
}

TEST_F(ChannelsTest, ReadOnlyListEndsTheRun) {
  fs.addFile("OUT", "earlier");
  fs.entry("OUT").readOnly = true;
  EXPECT_EQ(endingCode([&] { channels.openWrite(core::Channel::AllFiles, "OUT"); }),
            FileErrorCode::PathFileAccessError);
}

TEST_F(ChannelsTest, DiskFullEndsTheRunAndDropsTheNewList) {
  fs.setSpaceLeft(12);
  ASSERT_TRUE(channels.openWrite(core::Channel::AllFiles, "OUT"));
  ASSERT_TRUE(channels.writeLine(core::Channel::AllFiles, "first"));
  EXPECT_EQ(endingCode([&] { channels.writeLine(core::Channel::AllFiles, "second"); }),
            FileErrorCode::DiskFull);
  EXPECT_EQ(endingCode([&] { channels.sync(core::Channel::AllFiles); }), FileErrorCode::DiskFull);
  channels.closeAllQuietly();
  EXPECT_EQ(fs.paths(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tessarv::core
