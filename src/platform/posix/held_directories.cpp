#include "platform/posix/held_directories.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <utility>

#include "platform/posix/descriptor.h"
#include "platform/posix/file_facts.h"

namespace tessarv::platform {
namespace {

// Descriptors the program may need are never spent on held directories: one
// is held only while this many more remain below the limit.
constexpr rlim_t kSpareDescriptors = 64;

}  // namespace

bool HeldDirectories::descriptorToSpare(int fd) {
  // The limit is read again when nothing is held (so after an open that met
  // it let them all go) and at least once a second, not at every hold.
  const double now = clock_.monotonicSeconds();
  if (held_.empty() || !limitReadAt_ || now - *limitReadAt_ > kCheckSeconds) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
      limitReadAt_.reset();
      return false;
    }
    descriptorLimit_ = limit.rlim_cur == RLIM_INFINITY ? 0 : limit.rlim_cur;
    limitReadAt_ = now;
  }
  return descriptorLimit_ == 0 || static_cast<rlim_t>(fd) + kSpareDescriptors < descriptorLimit_;
}

HeldDirectories::HeldDirectories(DirectoryIndexCache& indexes, Clock& clock)
    : indexes_(indexes), clock_(clock) {
  // Room for every one at once, so that keeping one never moves the others.
  held_.reserve(kMaxHeld);
}

HeldDirectories::~HeldDirectories() {
  releaseAll();
}

void HeldDirectories::makeKey(const DosPath& path, std::string& key) {
  key.assign(1, path.drive != 0 ? path.drive : path.fromRoot ? '/' : '.');
  const std::size_t count = path.components.size() - (path.endsAtDirectory ? 0 : 1);
  for (std::size_t i = 0; i < count; ++i) {
    key += '\\';
    key += path.components[i];
  }
}

HeldDirectory* HeldDirectories::find(const std::string& key, bool& checkedNow) {
  checkedNow = false;
  HeldDirectory* held = nullptr;
  if (lastHeld_ < held_.size() && held_[lastHeld_].key == key) {
    held = &held_[lastHeld_];  // lookups come area by area
  } else {
    const auto it = std::find_if(held_.begin(), held_.end(),
                                 [&](const HeldDirectory& h) { return h.key == key; });
    if (it == held_.end()) return nullptr;
    held = &*it;
    lastHeld_ = static_cast<std::size_t>(it - held_.begin());
  }
  // A change the run made itself is looked at before the next answer; the
  // clock is read once per batch of lookups, not for every one.
  bool check = held->checkedAt < 0 || held->ownChangesSeen != indexes_.ownChangeCount();
  if (!check && ++sinceClockRead_ >= kLookupsPerClockRead) {
    sinceClockRead_ = 0;
    check = clock_.monotonicSeconds() - held->checkedAt > kCheckSeconds;
  }
  if (check) {
    if (!unchanged(*held)) {
      drop(held);
      return nullptr;
    }
    for (StampedPath& above : held->above) {
      struct stat status;
      if (::stat(above.path.c_str(), &status) != 0) {
        drop(held);
        return nullptr;
      }
      // The run's own changes (its lists and lock file beside the areas)
      // move no directory: the stamp they gave is taken.
      const DirectoryStamp now = stampOf(status);
      if (sameStamp(now, above.stamp)) continue;
      if (!indexes_.madeByRun(now)) {
        drop(held);
        return nullptr;
      }
      above.stamp = now;
    }
    held->checkedAt = clock_.monotonicSeconds();
    held->ownChangesSeen = indexes_.ownChangeCount();
    checkedNow = true;
  }
  held->lastUse = ++useClock_;
  return held;
}

bool HeldDirectories::unchanged(HeldDirectory& held) {
  held.index = nullptr;  // found again for the status taken now
  held.facts = nullptr;
  if (::fstat(held.fd.get(), &held.current) != 0 || held.current.st_nlink == 0) return false;
  const DirectoryStamp now = stampOf(held.current);
  if (sameStamp(now, held.stamp)) return true;
  if (!indexes_.madeByRun(now)) return false;
  held.stamp = now;  // the run's own change; its index is read again at its next use
  return true;
}

const DirectoryIndex* HeldDirectories::indexOf(HeldDirectory& held) {
  if (held.index == nullptr || held.indexChanges != indexes_.changes()) {
    held.index =
        indexes_.find(held.fd.get(), held.current, !held.namesRead, held.hostPath, held.facts);
    held.indexChanges = indexes_.changes();
    held.namesRead = true;
  }
  return held.index;
}

bool HeldDirectories::findIn(HeldDirectory& held, std::string_view last,
                             std::optional<FoundFile>& found, int* error) {
  found.reset();
  const DirectoryIndex* index = indexOf(held);
  if (index == nullptr) return false;
  if (!hasWildcard(last)) {
    // The directory is as it was when its index was read, so the index knows
    // whether an entry has the exact name; only where several names share
    // one spelling does the host have to be asked.
    bool twins = false;
    const char* name = index->find(last, &twins);
    if (name == nullptr) return true;
    struct stat exact;
    std::string exactName;
    if (twins && last != name) {
      exactName.assign(last);
      if (::fstatat(held.fd.get(), exactName.c_str(), &exact, AT_SYMLINK_NOFOLLOW) == 0) {
        found = factsOf(held.fd.get(), {}, exactName.c_str(), error);
        return true;
      }
    }
    found = factsAt(held, index->positionOf(name), name, error);
    return true;
  }
  const NameFields pattern = patternFieldsOf(last);
  for (std::size_t i = 0; i < index->size() && !found; ++i) {
    const std::string_view name = index->name(i);
    const std::optional<NameFields> fields = nameFieldsOf(name);
    if (fields && fieldsMatch(pattern, *fields)) found = factsAt(held, i, name.data(), error);
  }
  return true;
}

std::optional<FoundFile> HeldDirectories::factsAt(const HeldDirectory& held, std::size_t position,
                                                  const char* name, int* error) {
  using Kind = DirectoryIndexCache::EntryFacts::Kind;
  if (held.facts != nullptr && position < held.facts->size()) {
    const DirectoryIndexCache::EntryFacts& facts = (*held.facts)[position];
    if (facts.kind == Kind::File) return FoundFile{facts.size, facts.dosDate};
    if (facts.kind == Kind::None) return std::nullopt;
  }
  return factsOf(held.fd.get(), {}, name, error);
}

bool HeldDirectories::nameIn(HeldDirectory& held, const std::string& last, std::string& name) {
  const DirectoryIndex* index = indexOf(held);
  if (index == nullptr) return false;
  bool twins = false;
  const char* found = index->find(last, &twins);
  if (found == nullptr) return false;
  struct stat exact;
  name = twins && last != found &&
                 ::fstatat(held.fd.get(), last.c_str(), &exact, AT_SYMLINK_NOFOLLOW) == 0
             ? last
             : std::string(found);
  return true;
}

HeldDirectory* HeldDirectories::hold(const std::string& key, const std::string& directory,
                                     std::vector<StampedPath>& stamps) {
  if (stamps.empty()) return nullptr;
  const auto same = std::find_if(held_.begin(), held_.end(),
                                 [&](const HeldDirectory& held) { return held.key == key; });
  if (same != held_.end()) drop(&*same);
  const timespec now = calendarNow();
  for (const StampedPath& stamped : stamps) {
    if (!indexes_.trusts(stamped.path, stamped.stamp, now)) return nullptr;
  }
  HeldDirectory held;
  held.fd = Descriptor(openRetrying(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  const int fd = held.fd.get();
  // The directory opened must be the one the walk stamped, unchanged since.
  if (fd < 0 || !descriptorToSpare(fd) || ::fstat(fd, &held.current) != 0 ||
      !sameStamp(stampOf(held.current), stamps.back().stamp)) {
    return nullptr;
  }
  held.key = key;
  held.hostPath = directory;
  held.stamp = stamps.back().stamp;
  stamps.pop_back();
  held.above = std::move(stamps);
  held.checkedAt = clock_.monotonicSeconds();
  held.ownChangesSeen = indexes_.ownChangeCount();
  held.lastUse = ++useClock_;
  if (held_.size() >= kMaxHeld) {
    drop(&*std::min_element(
        held_.begin(), held_.end(),
        [](const HeldDirectory& a, const HeldDirectory& b) { return a.lastUse < b.lastUse; }));
  }
  held_.push_back(std::move(held));
  return &held_.back();
}

void HeldDirectories::drop(HeldDirectory* held) {
  held_.erase(held_.begin() + (held - held_.data()));
}

void HeldDirectories::releaseAll() {
  held_.clear();
}

void HeldDirectories::checkAtNextUse(const DosPath& path) {
  if (held_.empty()) return;
  std::string key;
  makeKey(path, key);
  for (HeldDirectory& held : held_) {
    if (held.key == key) held.checkedAt = -1;
  }
}

}  // namespace tessarv::platform
