#include "platform/windows/list_target.h"

#include <windows.h>

#include <optional>
#include <utility>

#include "platform/list_opening.h"
#include "platform/temporary_list_name.h"
#include "platform/windows/file_handle.h"
#include "platform/windows/file_identity.h"
#include "platform/windows/host_paths.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_writable_file.h"

namespace tessarv::platform {

namespace {

// The Windows host's steps of opening a list (see list_opening.h).
class WindowsListOpening final : public ListOpening {
 public:
  WindowsListOpening(const std::wstring& directory, const std::wstring& name, Clock& clock)
      : directory_(directory), name_(name), host_(joinHostPath(directory, name)), clock_(clock) {}

  HostStatus openDirectory() override {
    const std::optional<std::string> utf8Name = utf8FromWide(name_);
    if (!utf8Name) return HostStatus::BadName;
    utf8Name_ = *utf8Name;
    return HostStatus::Ok;
  }

  // Like DOS, a read-only file is refused before anything is opened.
  HostStatus testEarlier(bool& exists) override {
    const DWORD attributes = GetFileAttributesW(host_.c_str());
    exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return HostStatus::IsDirectory;
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return HostStatus::ReadOnly;
    if (!exists) {
      // A new list is known by its folder and its name, which the host
      // matches ignoring case.
      const FileHandle folder(
          CreateFileW(directory_.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
      return identifyFolder(folder.get(), foldCase(utf8Name_), id_);
    }
    // Refused while another program writes it or reads it without letting it
    // be written.
    earlier_ = FileHandle(CreateFileW(host_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!earlier_.valid()) return openFailure(host_, GetLastError(), WindowsRequest::OpenWrite);
    return identify(earlier_.get(), id_);
  }

  bool mayReplaceEarlier() const override { return true; }

  const std::string& listName() const override { return utf8Name_; }

  Made makeTemporary(const std::string& name, std::unique_ptr<WritableFile>& out,
                     HostStatus& failure) override {
    const std::optional<std::wstring> temporaryName = wideFromUtf8(name);
    if (!temporaryName) {
      failure = HostStatus::BadName;
      return Made::Failed;
    }
    std::wstring temporary = joinHostPath(directory_, *temporaryName);
    const std::wstring made = temporary;  // to remove should memory run out
    // Hidden until it takes the list's name, so that no listing shows it.
    FileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!file.valid()) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return Made::NameTaken;
      if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) return Made::NoNewFile;
      failure = statusFromWindowsError(error, WindowsRequest::OpenWrite);
      return Made::Failed;
    }
    // Made last, so that nothing can fail between the temporary file and the
    // object that removes it; should memory run out, the file goes.
    try {
      out = std::make_unique<WindowsWritableFile>(std::move(file), id_, std::move(temporary), host_,
                                                  clock_);
    } catch (...) {
      file = FileHandle();
      (void)DeleteFileW(made.c_str());
      throw;
    }
    return Made::Made;
  }

  HostStatus openInPlace(std::unique_ptr<WritableFile>& out) override {
    out = std::make_unique<WindowsWritableFile>(std::move(earlier_), id_);
    return HostStatus::Ok;
  }

 private:
  const std::wstring& directory_;
  const std::wstring& name_;
  const std::wstring host_;
  Clock& clock_;
  std::string utf8Name_;
  FileHandle earlier_;  // held from the test to a write in place
  FileId id_;
};

}  // namespace

HostStatus openList(const std::wstring& directory, const std::wstring& name, Clock& clock,
                    std::unique_ptr<WritableFile>& out) {
  WindowsListOpening steps(directory, name, clock);
  return openListFile(steps, out);
}

void removeTemporaries(const std::wstring& directory, const std::wstring& name) {
  const std::optional<std::string> utf8Name = utf8FromWide(name);
  if (!utf8Name) return;
  // The host matches names ignoring case, so a leftover of either case is one.
  const std::string folded = foldCase(*utf8Name);
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(joinHostPath(directory, L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
      continue;
    const std::optional<std::string> entryName = utf8FromWide(entry.cFileName);
    if (!entryName || !isTemporaryOf(foldCase(*entryName), folded)) continue;
    (void)DeleteFileW(joinHostPath(directory, entry.cFileName).c_str());
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

}  // namespace tessarv::platform
