// The host's files on Windows, named by DOS path texts (see host_paths.h for
// how a text finds a file).
//
// Sharing: Windows's share modes stand in for DOS file sharing, with the
// same outcomes as the POSIX host's locks. An ordinary read shares the file
// with readers only, as a shared lock would: it is refused while another
// program writes the file or holds it exclusively. The probe shares it with
// no one: it is refused while any other program has the file open, and holds
// it against every other open. A write shares it with readers that let it
// write (a program that reads without sharing rules, as "type" does), and is
// refused while any other program reads it under those rules or writes it.
//
// Lookups list the folder ("folder\*") into a name index and match the last
// component ignoring case, DOS-style for wildcards, never through the host's
// own matching or its 8.3 aliases. In the latest few folders where a file
// was opened (an area's FILES.BBS, probed, then read by both passes), the
// folder is listed for the pass (by the probe, or at the first lookup after
// any other open), and that listing answers every lookup of the pass with
// the size, time and attributes it gave of each entry, as the DOS directory
// search did; elsewhere the facts of a file come from the file itself. Names beginning with "." and
// files with the hidden or the system attribute are never found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_file_system.h"
#include "platform/name_snapshot.h"
#include "platform/system_clock.h"
#include "platform/windows/directory_index_cache.h"
#include "platform/windows/dos_date_word.h"
#include "platform/windows/host_paths.h"

namespace tessarv::platform {

class WindowsFileSystem : public FileSystem {
 public:
  explicit WindowsFileSystem(const DriveMap& drives = {});

  HostStatus openRead(std::string_view dosPath, ShareMode share,
                      std::unique_ptr<ReadableFile>& out) override;
  // The list goes to a hidden temporary file beside its name (see
  // windows_writable_file.h); the earlier list is only tested.
  HostStatus openWrite(std::string_view dosPath, std::unique_ptr<WritableFile>& out) override;
  // A hidden lock file held open without sharing (see run_lock_file.h).
  HostStatus lockRun(std::unique_ptr<RunLock>& out) override;
  void removeLeftovers(std::string_view dosPath) override;
  std::optional<FoundFile> findFirst(std::string_view dosPath) override;
  // Lists the file's folder on a thread of its own (see
  // DirectoryIndexCache::readAhead).
  void readAhead(std::string_view dosPath) override;
  // In windows_host_name_lookup.cpp.
  std::optional<FoundFile> findHostName(std::string_view dosDirectory,
                                        std::string_view hostName) override;
  // Without the "\\?\" prefix, as the sysop would type it.
  HostStatus hostPathOf(std::string_view dosPath, std::string& hostPath) override;
  HostReason lastReason() const override { return reason_; }
  HostStatus lastSearchStatus() const override { return searchStatus_; }
  // In the user's folder for temporary files (see scratch_file.h).
  HostStatus openScratch(std::unique_ptr<ScratchFile>& out) override;

  // For tests: the name indexes kept.
  const DirectoryIndexCache& indexes() const { return indexes_; }

 private:
  // Parses the text of a file to open and finds its host folder and its
  // name in it; a text that names a folder gives IsDirectory when the folder
  // exists.
  HostStatus resolveInFolder(std::string_view dosPath, std::wstring& directory, std::wstring& file);

  HostStatus openReadOnce(std::string_view dosPath, ShareMode share,
                          std::unique_ptr<ReadableFile>& out);
  HostStatus openWriteOnce(std::string_view dosPath, std::unique_ptr<WritableFile>& out);
  // Keeps the host's reason for `status`, just answered for `dosPath`:
  // Windows' message for `error` when that is what the status came from.
  HostStatus noteRefusal(HostStatus status, std::uint32_t error, std::string_view dosPath);

  // A search; `error` takes the code of a file's facts that Windows would
  // not give.
  std::optional<FoundFile> search(std::string_view dosPath, std::uint32_t& error);

  HostReason reason_;
  HostStatus searchStatus_ = HostStatus::Ok;
  HostPaths paths_;
  SystemClock clock_;  // the wait for a held list at commit
  DirectoryIndexCache indexes_;
  // Reused by every lookup: the parse, the text of its directory part (see
  // parseDosPathAgain) and the name looked up, folded.
  DosPath lookupPath_;
  std::string lookupDirectory_;
  std::string foldedName_;
  // The folder of the latest lookup, resolved, and whether it is one of the
  // latest passes' (the lookups of an area all name one folder): kept while
  // the text names the same folder and no file was opened since.
  struct LookupFolder {
    bool known = false;
    std::string text;  // the directory part of the text it was resolved for
    std::wstring directory;
    bool thisPass = false;
  };
  LookupFolder lookupFolder_;
  LocalDates dates_;  // the zone's rules by year, for the files found
  // findHostName's names of the folder it went to last, as the folder's
  // index held them, and that folder as the host spells it.
  NameSnapshot hostNames_;
  std::wstring hostNamesFolder_;
  // The latest folders that a file to read was opened in: lookups there
  // take each entry's facts from the folder's listing of its pass.
  static constexpr std::size_t kPassFolders = 4;
  std::vector<std::wstring> passFolders_;
  // The folder of the latest open, when it was a probe that succeeded, and
  // the count of listings made when it ended: an open of a file there right
  // after it, with no other listing made meanwhile, takes its listing.
  struct Probed {
    std::wstring folder;
    std::uint64_t builds = 0;
  };
  std::optional<Probed> probed_;
};

}  // namespace tessarv::platform
