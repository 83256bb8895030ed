#include "platform/windows/directory_index_cache.h"

#include <windows.h>

#include <optional>

#include "platform/windows/host_paths.h"
#include "platform/windows/wide_text.h"

namespace tessarv::platform {

namespace {

std::uint64_t ticksOf(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::uint64_t ticksNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return ticksOf(now);
}

// Every name in the folder but "." and "..", in the host's order; nothing
// when the listing fails part-way.
std::optional<DirectoryIndex> listNames(const std::wstring& path) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileExW(joinHostPath(path, L"*").c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  DirectoryIndex index;
  bool complete = true;
  for (;;) {
    const std::wstring_view name(entry.cFileName);
    // A name that UTF-8 cannot spell cannot be asked for either. A folder
    // whose names pass the index's bound (4 GiB of them) is not listed.
    if (name != L"." && name != L"..") {
      const std::optional<std::string> text = utf8FromWide(name);
      if (text && !index.add(*text)) {
        complete = false;
        break;
      }
    }
    if (!FindNextFileW(search, &entry)) {
      complete = GetLastError() == ERROR_NO_MORE_FILES;
      break;
    }
  }
  FindClose(search);
  if (!complete) return std::nullopt;
  return index;
}

// The folder's path with every component in its stored case, or `path` when
// the host cannot say. (Wine matches names ignoring case by reading folders,
// so a path in the stored case spares it that for every file.)
std::wstring storedPathOf(const std::wstring& path) {
  const HANDLE folder = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return path;
  std::wstring stored(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(folder, stored.data(), static_cast<DWORD>(stored.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length >= stored.size()) {
    stored.resize(length + 1);
    length = GetFinalPathNameByHandleW(folder, stored.data(), static_cast<DWORD>(stored.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  CloseHandle(folder);
  if (length == 0 || length >= stored.size()) return path;
  stored.resize(length);
  return stored.rfind(L"\\\\?\\", 0) == 0 ? stored : path;
}

}  // namespace

DirectoryIndexCache::DirectoryIndexCache(std::size_t maxDirectories, std::size_t maxNames)
    : maxDirectories_(maxDirectories < 1 ? 1 : maxDirectories), maxNames_(maxNames) {}

bool DirectoryIndexCache::stampOf(const std::wstring& path, Stamp& stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return false;
  }
  stamp.written = ticksOf(data.ftLastWriteTime);
  stamp.created = ticksOf(data.ftCreationTime);
  return true;
}

DirectoryIndexCache::Listing DirectoryIndexCache::find(const std::wstring& path, bool upToDate) {
  std::size_t found = entries_.size();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].path == path) found = i;
  }
  if (found < entries_.size()) {
    Entry& entry = entries_[found];
    bool current = entry.trusted;
    if (current && upToDate) {
      Stamp now;
      current = stampOf(entry.stored, now) && now == entry.stamp;
    }
    if (current) {
      entry.lastUse = ++useClock_;
      return Listing{&entry.index, &entry.stored};
    }
  }
  return read(path, found);
}

// Lists the folder into the entry at `replacing` (or a new one when that is
// past the end). The stamp is taken before the names, so a change made while
// they are listed shows as a newer stamp at the next check.
DirectoryIndexCache::Listing DirectoryIndexCache::read(const std::wstring& path,
                                                       std::size_t replacing) {
  std::wstring stored =
      replacing < entries_.size() ? entries_[replacing].stored : storedPathOf(path);
  Stamp stamp;
  std::optional<DirectoryIndex> index;
  if (stampOf(stored, stamp)) index = listNames(stored);
  if (!index) {
    if (replacing < entries_.size()) {
      nameCount_ -= entries_[replacing].index.size();
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(replacing));
    }
    return {};
  }
  ++builds_;
  if (replacing >= entries_.size()) {
    entries_.push_back(Entry{path, {}, DirectoryIndex(), {}, false, 0});
    replacing = entries_.size() - 1;
  }
  Entry& entry = entries_[replacing];
  entry.stored = std::move(stored);
  nameCount_ -= entry.index.size();
  nameCount_ += index->size();
  entry.index = std::move(*index);
  entry.stamp = stamp;
  entry.trusted = stamp.written + kTrustMargin <= ticksNow();
  entry.lastUse = ++useClock_;
  evictBeyondLimits(replacing);
  for (const Entry& kept : entries_) {
    if (kept.path == path) return Listing{&kept.index, &kept.stored};
  }
  return {};
}

void DirectoryIndexCache::evictBeyondLimits(std::size_t keep) {
  const std::wstring kept = entries_[keep].path;
  while (entries_.size() > 1 && (entries_.size() > maxDirectories_ || nameCount_ > maxNames_)) {
    std::size_t oldest = entries_.size();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].path == kept) continue;
      if (oldest == entries_.size() || entries_[i].lastUse < entries_[oldest].lastUse) oldest = i;
    }
    nameCount_ -= entries_[oldest].index.size();
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(oldest));
  }
}

}  // namespace tessarv::platform
