#include "platform/windows/directory_index_cache.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/dos_path.h"
#include "platform/windows/file_handle.h"
#include "platform/windows/file_identity.h"
#include "platform/windows/host_paths.h"
#include "platform/windows/wide_text.h"

namespace tessarv::platform {

namespace {

std::uint64_t ticksNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return ticksOf(now);
}

// FAT and exFAT stamp in two-second steps; so may a volume that does not say.
// Asked through a handle of the folder `path` for the file system's name
// only (asking for the volume's label as well has Wine complain on standard
// error where it cannot read the device).
StampGrain grainOfVolume(const std::wstring& path) {
  const HANDLE folder = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return StampGrain::Coarse;
  wchar_t name[MAX_PATH + 1] = {};
  const BOOL told = GetVolumeInformationByHandleW(folder, nullptr, 0, nullptr, nullptr, nullptr,
                                                  name, MAX_PATH + 1);
  CloseHandle(folder);
  if (!told) return StampGrain::Coarse;
  const std::wstring_view type(name);
  for (const std::wstring_view coarse : {L"FAT", L"FAT12", L"FAT16", L"FAT32", L"EXFAT"}) {
    if (type.size() == coarse.size() &&
        CompareStringOrdinal(type.data(), static_cast<int>(type.size()), coarse.data(),
                             static_cast<int>(coarse.size()), TRUE) == CSTR_EQUAL) {
      return StampGrain::Coarse;
    }
  }
  return StampGrain::Fine;
}

bool stampOf(const std::wstring& path, DirectoryIndexCache::Stamp& stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return false;
  }
  stamp.written = ticksOf(data.ftLastWriteTime);
  stamp.created = ticksOf(data.ftCreationTime);
  return true;
}

// Nanoseconds from `from` to `to`, both in 100-nanosecond ticks.
std::int64_t nanosecondsBetween(std::uint64_t from, std::uint64_t to) {
  return static_cast<std::int64_t>(to - from) * 100;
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

// The drive (\\?\C:\) or share (\\?\UNC\server\share\) that `path`
// lies on, told from its text alone: asking the host for a volume's name is
// a round trip to its mount manager, too slow for every folder.
std::wstring volumeOf(const std::wstring& path) {
  const std::wstring unc = L"\\\\?\\UNC\\";
  std::size_t end = 0;
  if (path.rfind(unc, 0) == 0) {
    const std::size_t server = path.find(L'\\', unc.size());
    end = server == std::wstring::npos ? path.size() : path.find(L'\\', server + 1);
  } else {
    end = path.find(L'\\', 4);
  }
  return end == std::wstring::npos ? path + L'\\' : path.substr(0, end + 1);
}

}  // namespace

DirectoryIndexCache::DirectoryIndexCache(std::size_t maxDirectories, std::size_t maxNames)
    : indexes_(maxDirectories, maxNames),
      ahead_([](const std::wstring& stored) -> std::optional<ListedAhead> {
        // Its own room for the listing: the thread shares nothing.
        std::vector<std::uint64_t> buffer;
        Stamp stamp;
        std::optional<FolderListing> listing = listFolder(stored, stamp, buffer);
        if (!listing) return std::nullopt;
        return ListedAhead{stored, stamp, std::move(*listing), ticksNow()};
      }) {}

DirectoryIndexCache::Listing DirectoryIndexCache::find(const std::wstring& path, bool upToDate) {
  Indexes::Entry* entry = indexes_.kept(path);
  bool current = entry != nullptr && entry->trusted && !entry->stamp.listAgain;
  if (!current) {
    if (std::optional<Listing> ahead = takeAhead(path)) return *ahead;
  }
  if (entry == nullptr) return read(path, storedPath(path));
  if (current && upToDate) {
    Stamp now;
    current = stampOf(entry->stamp.stored, now) && now == entry->stamp.stamp;
  }
  if (!current) return read(path, entry->stamp.stored);
  indexes_.use(*entry);
  return Listing{&entry->index, &entry->stamp.entries, &entry->stamp.stored};
}

std::wstring DirectoryIndexCache::storedPath(const std::wstring& path) {
  if (const Indexes::Entry* entry = indexes_.kept(path)) return entry->stamp.stored;
  std::wstring stored = storedFromParent(path);
  return stored.empty() ? storedPathOf(path) : stored;
}

std::wstring DirectoryIndexCache::storedFromParent(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L'\\');
  // A folder at the root of its drive or share is asked of the host.
  if (cut == std::wstring::npos || cut + 1 >= path.size() || cut < volumeOf(path).size()) {
    return {};
  }
  const std::wstring folder = path.substr(0, cut);
  const std::optional<std::string> name = utf8FromWide(std::wstring_view(path).substr(cut + 1));
  if (!name || *name == "." || *name == "..") return {};
  auto parent = std::find_if(parents_.begin(), parents_.end(),
                             [&](const Parent& known) { return known.path == folder; });
  Stamp now;
  const bool changed =
      parent == parents_.end() || !stampOf(parent->stored, now) || !(now == parent->stamp);
  // Names listed too soon after the folder's last change may miss one: they
  // are listed again once that change is old enough.
  const auto trustedAt = [&](const std::wstring& stored, const Stamp& stamp) {
    return own_->madeByRun(folder, stamp) ||
           readLongEnoughAfter(nanosecondsBetween(stamp.written, ticksNow()), grainOf(stored));
  };
  if (changed || (!parent->trusted && trustedAt(parent->stored, parent->stamp))) {
    if (parent != parents_.end()) parents_.erase(parent);
    Parent listed{folder, storedPathOf(folder), {}, DirectoryIndex(), false};
    std::optional<FolderListing> names = listFolder(listed.stored, listed.stamp, buffer_);
    if (!names) return {};
    listed.names = std::move(names->index);
    listed.trusted = trustedAt(listed.stored, listed.stamp);
    if (parents_.size() == kParents) parents_.erase(parents_.begin());
    parents_.push_back(std::move(listed));
    parent = parents_.end() - 1;
  }
  if (!parent->trusted) return {};
  bool twins = false;
  const char* found = parent->names.findFolded(foldCase(*name), &twins);
  const std::optional<std::wstring> wide =
      found != nullptr && !twins ? wideFromUtf8(found) : std::nullopt;
  return wide ? joinHostPath(parent->stored, *wide) : std::wstring();
}

void DirectoryIndexCache::listAgainAtNextUse(const std::wstring& path) {
  if (Indexes::Entry* entry = indexes_.kept(path)) entry->stamp.listAgain = true;
}

// Lists the folder, spelt `stored`, in place of any kept index.
DirectoryIndexCache::Listing DirectoryIndexCache::read(const std::wstring& path,
                                                       std::wstring stored) {
  Stamp stamp;
  std::optional<FolderListing> listed = listFolder(stored, stamp, buffer_);
  if (!listed) {
    indexes_.drop(path);
    return {};
  }
  const bool trusted =
      own_->madeByRun(path, stamp) ||
      readLongEnoughAfter(nanosecondsBetween(stamp.written, ticksNow()), grainOf(stored));
  Indexes::Entry& entry =
      indexes_.store(path, Facts{stamp, std::move(stored), std::move(listed->entries), false},
                     std::move(listed->index), trusted);
  return Listing{&entry.index, &entry.stamp.entries, &entry.stamp.stored};
}

void DirectoryIndexCache::readAhead(const std::wstring& path) {
  if (!ahead_.asked(path)) ahead_.ask(path, storedPath(path));
}

std::optional<DirectoryIndexCache::Listing> DirectoryIndexCache::takeAhead(
    const std::wstring& path) {
  std::optional<ListedAhead> ahead = ahead_.take(path);
  if (!ahead) return std::nullopt;
  // Unchanged since a listing that could be trusted: as good as one now.
  Stamp now;
  if (!stampOf(ahead->stored, now) || !(now == ahead->stamp)) return std::nullopt;
  const bool trusted =
      own_->madeByRun(path, ahead->stamp) ||
      readLongEnoughAfter(nanosecondsBetween(ahead->stamp.written, ahead->listedAt),
                          grainOf(ahead->stored));
  if (!trusted) return std::nullopt;
  ++listedAhead_;
  Indexes::Entry& entry = indexes_.store(
      path, Facts{ahead->stamp, std::move(ahead->stored), std::move(ahead->listing.entries), false},
      std::move(ahead->listing.index), true);
  return Listing{&entry.index, &entry.stamp.entries, &entry.stamp.stored};
}

StampGrain DirectoryIndexCache::grainOf(const std::wstring& path) {
  const std::wstring volume = volumeOf(path);
  for (const auto& [known, grain] : grains_) {
    if (known == volume) return grain;
  }
  const StampGrain grain = grainOfVolume(path);
  grains_.emplace_back(volume, grain);
  return grain;
}

bool DirectoryIndexCache::stampNow(const std::wstring& path, Stamp& stamp) {
  return stampOf(path, stamp);
}

void DirectoryIndexCache::tookOwnChange(const std::wstring& path) {
  Stamp stamp;
  if (stampOf(path, stamp)) own_->record(path, stamp);
}

std::function<void()> DirectoryIndexCache::ownChangeNotice(std::wstring path) {
  return [own = std::weak_ptr<Changes>(own_), path = std::move(path)] {
    Stamp stamp;
    if (const std::shared_ptr<Changes> changes = own.lock(); changes && stampOf(path, stamp)) {
      changes->record(path, stamp);
    }
  };
}

}  // namespace tessarv::platform
