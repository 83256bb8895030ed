// A FILES.BBS that names its files by the host's long names, through the
// built program: without --long-names the lists stay as they always were and
// standard error tells the files left out, with -q too; with it every file
// that a line's first word names is listed, in both lists.
#include <gtest/gtest.h>

#include "support/list_lines.h"
#include "support/temp_board.h"

namespace tessarv {
namespace {

using testing::block;
using testing::body;
using testing::continuation;
using testing::entry;
using testing::joined;
using testing::Lines;
using testing::ProgramResult;
using testing::TempDir;

// The accented letter takes two bytes in UTF-8, so the name is 14 bytes long, and its presence is
// what draws the UTF-8 warning in runs without -q.
const std::string kUtf8Name = "caf\xc3\xa9-menu.txt";  // as an editor of today writes it

// Both tests start from this one board and differ only in the options they run with, so a change
// to a line or a file here shifts the counts, sizes and warnings they expect.
class LongNamesRun : public ::testing::Test {
 protected:
  TempDir board;

  void SetUp() override {
    board.write("TESSARV.CFG", "\r\n\r\n<Default>\r\n2\r\n7\r\n.\r\n");
    board.write("FLSEARCH.CTL", "AMIGA x Amiga_Area\r\n");
    // Each line is a case of its own: free text, long names, a marked continuation, an 8.3 name,
    // an empty file, a missing file and a dot file. The warnings quote line numbers and counts, so
    // the order matters.
    board.write("AMIGA/FILES.BBS",
                "Amiga files, uploaded by callers\r\n"
                "AmigaFax1_42.lha   502K Fax package for the Amiga\r\n"
                " >continued by marker\r\n"
                "ms-vscode.live-server [4] Live Server for the editor\r\n"
                "foo.readme Read this first\r\n"
                "FOO.ZIP [2] An 8.3 file\r\n"
                "README\r\n"
                "C++TOOL.ZIP A name DOS forbids\r\n" +
                    kUtf8Name +
                    "  The menu\r\n"
                    "GONE.LHA   Not on disk\r\n"
                    ".hidden    A hidden file\r\n");
    // Size comes first, then age. Age 1 falls within the new-files period and 400 outside it; the
    // sizes differ, so a wrong total points to the file behind it.
    file("AmigaFax1_42.lha", 500, 400);
    file("ms-vscode.live-server", 30, 1);
    file("foo.readme", 7, 400);
    file("FOO.ZIP", 10, 400);
    file("README", 0, 400);
    file("C++TOOL.ZIP", 3, 400);
    file(kUtf8Name, 12, 400);
    file(".hidden", 5, 1);
  }
  void file(const std::string& name, std::size_t size, int age) {
    // The contents go in before the age is set, since writing the file would renew its
    // modification time.
    board.write("AMIGA/" + name, std::string(size, 'x'));
    board.setAge("AMIGA/" + name, age);
  }
  // Taken from the file on disk, because the ages are relative and a fixed date would soon be
  // wrong.
  std::string date(const std::string& name) {
    return testing::shortDateOfFile(board / ("AMIGA/" + name));
  }
  ProgramResult run(const std::vector<std::string>& arguments) {
    return testing::runProgramIn(board.path(), {}, arguments);
  }
};

TEST_F(LongNamesRun, WithoutTheOptionTheListsStayAndTheLeftOutFilesAreTold) {
  // Without the option these long-name lines pass through as plain text, and the continuation's
  // marker becomes a space.
  const Lines lead = {"Amiga files, uploaded by callers",
                      "AmigaFax1_42.lha   502K Fax package for the Amiga", "  continued by marker",
                      "ms-vscode.live-server [4] Live Server for the editor"};
  const std::string unlisted =
      "tessarv: warning: AMIGA\\FILES.BBS: 6 lines name files of this area that are not listed "
      "(the first: line 2 \"AmigaFax1_42.lha\"); --long-names lists them\n";
  // The list names a UTF-8 file name, which makes it a UTF-8 text.
  const std::string utf8 =
      "tessarv: warning: AMIGA\\FILES.BBS: UTF-8 text read as code page 437 (an "
      "accented letter shows as two or three characters); "
      "--input-charset=utf-8 reads it as UTF-8\n";

  // With -q only the warning about unlisted files remains; the run without it, further down, adds
  // the missing file and the character set.
  ProgramResult result = run({"-q"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, unlisted);
  // Only FOO.ZIP counts: 1 file, 2 downloads from its [2], 10 bytes.
  EXPECT_EQ(body(board.read("ALLFILES.LST")),
            joined({block(false, "Amiga Area", "1", "2", "10"),
                    lead,
                    {entry("FOO.ZIP", date("FOO.ZIP"), 10, "[2] An 8.3 file"), " "}}));
  // FOO.ZIP is too old for this list, so the area gets no heading block, yet its leading text is
  // still written.
  EXPECT_EQ(body(board.read("NEWFILES.LST")), joined({lead, {" "}}));

  result = run({});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "tessarv: warning: AMIGA\\FILES.BBS: 1 listed file not found (GONE.LHA)\n" +
                            unlisted + utf8);
}

TEST_F(LongNamesRun, WithTheOptionEveryFileALineNamesIsListed) {
  // A name too long for the name column stands on a line of its own, and the entry below it has an
  // empty name. With no [n] in the line the count is 0, and "502K" stays in the description while
  // the size, 500, comes from the disk.
  const std::string fax =
      entry("", date("AmigaFax1_42.lha"), 500, "[0] 502K Fax package for the Amiga");
  const std::string code =
      entry("", date("ms-vscode.live-server"), 30, "[4] Live Server for the editor");
  const Lines lead = {"Amiga files, uploaded by callers"};

  // Both runs must write the same lists; -q, the case with two arguments, only empties standard
  // error.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--long-names"}, {"-q", "--long-names"}}) {
    ProgramResult result = run(arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err,
              arguments.size() == 1
                  ? "tessarv: warning: AMIGA\\FILES.BBS: 1 listed file not found (GONE.LHA); 1 of "
                    "size 0 (README)\n"
                    "tessarv: warning: AMIGA\\FILES.BBS: UTF-8 text read as code page 437 (an "
                    "accented letter shows as two or three characters); --input-charset=utf-8 "
                    "reads it as UTF-8\n"
                  : "");
    // Six files count: 4 + 2 = 6 downloads and 500 + 30 + 7 + 10 + 3 + 12 = 562 bytes. The empty
    // README, the missing GONE.LHA and .hidden are left out.
    EXPECT_EQ(body(board.read("ALLFILES.LST")),
              joined({block(false, "Amiga Area", "6", "6", "562"),
                      lead,
                      {"AmigaFax1_42.lha", fax, continuation("continued by marker"),
                       "ms-vscode.live-server", code,
                       entry("foo.readme", date("foo.readme"), 7, "[0] Read this first"),
                       entry("FOO.ZIP", date("FOO.ZIP"), 10, "[2] An 8.3 file"),
                       entry("C++TOOL.ZIP", date("C++TOOL.ZIP"), 3, "[0] A name DOS forbids"),
                       kUtf8Name, entry("", date(kUtf8Name), 12, "[0] The menu"), " "}}));
    // Of the two files of age 1 only ms-vscode.live-server appears, with its 4 downloads and 30
    // bytes; .hidden is left out here as well.
    EXPECT_EQ(body(board.read("NEWFILES.LST")), joined({block(true, "Amiga Area", "1", "4", "30"),
                                                        lead,
                                                        {"ms-vscode.live-server", code, " "}}));
  }
}

}  // namespace
}  // namespace tessarv
