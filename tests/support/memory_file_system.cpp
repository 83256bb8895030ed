/*
 * Keeps drives, directories and files as entries of one map, so that code using a FileSystem can
 * be tested without a disk. Tests plant entries by path; opens and searches go through place(),
 * which walks a DOS path to a map key. openWrite normally hands out a writer that fills a
 * temporary entry, and commit moves that entry to the list's key; a sync must come between the
 * last append and the commit. Readers, writers, scratch files and the run lock reach back into the
 * file system object, so it must outlive them.
 */
#include "support/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "platform/dos_path.h"
#include "platform/temporary_list_name.h"

namespace tessarv::testing {

using platform::HostStatus;

namespace {

constexpr char kCurrentDrive = 'C';

// Drive letters are stored in upper case whatever the caller wrote, so 'c' and 'C' both give "C:".
// The keys of everything on the drive start with this text.
std::string rootKey(char drive) {
  return std::string(1, static_cast<char>(platform::foldCase(drive) - 'a' + 'A')) + ":";
}

// True for direct children only: "C:\a\b" is a child of "C:\a", but "C:\a\b\c" and "C:\ab" are
// not. The size test comes first, so that the index and the second search stay inside the key.
bool isChildOf(const std::string& key, const std::string& directory) {
  return key.size() > directory.size() + 1 && key.starts_with(directory) &&
         key[directory.size()] == '\\' && key.find('\\', directory.size() + 1) == std::string::npos;
}

// A test-side path text: its drive and its components, "." and ".." taken.
std::pair<char, std::vector<std::string>> split(const std::string& path) {
  char drive = kCurrentDrive;
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest[0];
    rest.remove_prefix(2);
  }
  std::vector<std::string> components;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find_first_of("\\/"), rest.size());
    const std::string_view component = rest.substr(0, end);
    if (component == "..") {
      // A ".." at the root has nothing to take away and is ignored.
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.emplace_back(component);
    }
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return {drive, components};
}

// Six of the letters of the hosts' temporary names, from a number.
std::string serialLetters(std::uint64_t serial) {
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string letters(6, '0');
  // Writes the number in base 36 from the right over a field of zeros: 37 leaves 1 and carries 1,
  // giving "000011". Only six digits are kept, so serials repeat after 36 to the sixth power.
  for (std::size_t i = letters.size(); i-- > 0 && serial > 0; serial /= 36) {
    letters[i] = digits[serial % 36];
  }
  return letters;
}

std::string temporaryName(const std::string& listName, std::uint64_t serial) {
  return "." + listName + ".tessarv-" + serialLetters(serial);
}

// Reads the content the file had when it was opened. `lockedNow` tells
// whether another program holds the file at this moment.
class MemoryReader : public platform::ReadableFile {
 public:
  // Takes the content by value, so later changes to the entry do not show in an open reader. The
  // lock is the exception: it is asked for through `lockedNow` at the moment of shareForReading.
  MemoryReader(std::string data, platform::FileId id, bool sharingFixed,
               std::function<bool()> lockedNow)
      : data_(std::move(data)),
        id_(id),
        sharingFixed_(sharingFixed),
        lockedNow_(std::move(lockedNow)) {}
  HostStatus read(char* buffer, std::size_t capacity, std::size_t& got) override {
    // At the end of the data this gives 0 bytes with Ok, which is how a caller's read loop learns
    // that the file is finished.
    got = std::min(capacity, data_.size() - at_);
    std::memcpy(buffer, data_.data() + at_, got);
    at_ += got;
    return HostStatus::Ok;
  }
  platform::FileId id() const override { return id_; }
  HostStatus rewind() override {
    at_ = 0;
    return HostStatus::Ok;
  }
  bool sharingChangeable() const override { return !sharingFixed_; }
  HostStatus shareForReading() override {
    // Callers must ask sharingChangeable() first; the exception makes a test fail loudly when they
    // do not.
    if (sharingFixed_) throw std::logic_error("sharing changed where the host fixes it");
    return lockedNow_() ? HostStatus::Locked : HostStatus::Ok;
  }

 private:
  std::string data_;
  std::size_t at_ = 0;
  platform::FileId id_;
  bool sharingFixed_;
  std::function<bool()> lockedNow_;
};

}  // namespace

// Holds the run lock for as long as the object lives, by way of a flag in the file system. The
// constructor sets the flag without looking at it, so lockRun has to refuse a second lock before
// making one.
class MemoryRunLock : public platform::RunLock {
 public:
  explicit MemoryRunLock(MemoryFileSystem& fs) : fs_(fs) { fs_.runLockHeld_ = true; }
  ~MemoryRunLock() override { fs_.runLockHeld_ = false; }

 private:
  MemoryFileSystem& fs_;
};

// Writes through at once, as a writer whose buffer is always written out:
// to its temporary file, or, in place, over the earlier list.
class MemoryWriter : public platform::WritableFile {
 public:
  // `path` and `target` are keys; `madeAs` and `name` what the list is
  // called when it takes a free name.
  MemoryWriter(MemoryFileSystem& fs, std::string path, std::string target, std::string madeAs,
               std::string name, platform::FileId id)
      : fs_(fs),
        path_(std::move(path)),
        target_(std::move(target)),
        madeAs_(std::move(madeAs)),
        name_(std::move(name)),
        id_(std::move(id)) {}
  ~MemoryWriter() override {
    // A writer dropped without commit or discard leaves no temporary entry behind. After either of
    // them the state is no longer Open, and the destructor changes nothing.
    if (state_ == State::Open) discard();
  }

  HostStatus append(std::string_view record) override {
    expectOpen("append");
    // Cleared even when the append is then refused, so that a sync counts for commit only if no
    // append was tried after it.
    synced_ = false;
    if (failed_ != HostStatus::Ok) return failed_;
    // A record the disk cannot take is refused before anything is cut.
    if (fs_.spaceLeft_) {
      // With 10 bytes left, a record of 12 is refused whole and the 10 stay free. The failure
      // sticks, though: a following record of 3 would fit, but gets NoSpace too.
      if (*fs_.spaceLeft_ < record.size()) {
        failed_ = HostStatus::NoSpace;
        return failed_;
      }
      *fs_.spaceLeft_ -= record.size();
    }
    auto& entry = fs_.entries_.at(target_);
    // Only the first accepted append empties the target. For a list written in place this is the
    // moment its earlier content is lost, so until then discard can still report the list as
    // unharmed.
    if (!cut_) {
      entry.content.clear();
      cut_ = true;
    }
    entry.content.append(record);
    return HostStatus::Ok;
  }
  HostStatus sync() override {
    expectOpen("sync");
    // After a failed append the sync repeats that failure and does not count, so a commit that
    // ignores it throws instead of putting a cut-off list in place.
    synced_ = failed_ == HostStatus::Ok;
    return failed_;
  }
  HostStatus commit() override {
    expectOpen("commit");
    if (!synced_)
      throw std::logic_error("commit of " + madeAs_ + " without a sync after its last write");
    // Set before the entry is moved, so the writer is finished even when commit answers IoError,
    // and a later append or discard throws.
    state_ = State::Committed;
    if (inPlace()) return HostStatus::Ok;
    // Extracting the map node carries the entry over under a new key without copying it. The
    // committed list therefore has the inode of the temporary entry, while id() goes on giving the
    // identity fixed at openWrite.
    auto node = fs_.entries_.extract(target_);
    if (node.empty()) return HostStatus::IoError;  // the temporary file was removed meanwhile
    // Over an earlier list the new one takes that file's name as it is stored.
    if (const auto earlier = fs_.entries_.find(path_); earlier != fs_.entries_.end()) {
      node.mapped().name = earlier->second.name;
      node.mapped().madeAs = earlier->second.madeAs;
      // The old entry has to go before the insert, because inserting a node under a key already in
      // use changes nothing. Its names are copied first, since erasing destroys them.
      fs_.entries_.erase(earlier);
    } else {
      node.mapped().name = name_;
      node.mapped().madeAs = madeAs_;
    }
    node.key() = path_;
    fs_.entries_.insert(std::move(node));
    return HostStatus::Ok;
  }
  HostStatus syncDirectory() override {
    if (state_ != State::Committed) {
      throw std::logic_error("directory of " + madeAs_ + " synced before its commit");
    }
    return HostStatus::Ok;
  }
  bool discard() override {
    expectOpen("discard");
    state_ = State::Discarded;
    // Tells whether the earlier list survived. In place there is no second copy, so the answer is
    // false once the first record has been written; with a temporary entry the list itself was
    // never touched.
    if (inPlace()) return !cut_;
    fs_.entries_.erase(target_);
    return true;
  }
  bool writtenInPlace() const override { return inPlace(); }
  platform::FileId id() const override { return id_; }

 private:
  enum class State { Open, Committed, Discarded };
  bool inPlace() const { return target_ == path_; }
  void expectOpen(const char* what) const {
    if (state_ != State::Open)
      throw std::logic_error(std::string(what) + " of " + madeAs_ + " after its end");
  }

  MemoryFileSystem& fs_;
  std::string path_;    // the list's key
  std::string target_;  // where the writes go: a temporary file, or the list itself
  std::string madeAs_;
  std::string name_;
  platform::FileId id_;
  State state_ = State::Open;
  bool synced_ = false;
  bool cut_ = false;  // the target's earlier content is gone
  HostStatus failed_ = HostStatus::Ok;
};

// The current drive is mapped from the start, so that paths without a drive letter have a root to
// begin at.
MemoryFileSystem::MemoryFileSystem() {
  mapDrive(kCurrentDrive);
}

void MemoryFileSystem::mapDrive(char letter) {
  const std::string root = rootKey(letter);
  // Mapping a drive again keeps its root and everything on it.
  if (entries_.count(root) != 0) return;
  Entry e;
  e.directory = true;
  e.inode = nextInode_++;
  e.name = root;
  e.madeAs = root;
  entries_[root] = std::move(e);
}

// Different spellings of one path meet in one key: "c:/dir/../list.txt" and "C:\list.txt" both
// give "C:\list.txt". The entry need not exist, and the key says nothing about whether it does.
std::string MemoryFileSystem::keyOf(const std::string& path) {
  const auto [drive, components] = split(path);
  std::string key = rootKey(drive);
  for (const std::string& component : components) key += "\\" + platform::foldCase(component);
  return key;
}

const MemoryFileSystem::Entry* MemoryFileSystem::find(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

// Creates the directories missing on the way, so a test can plant a deep file in one call, but not
// a missing drive. An entry already at the final key is replaced by a fresh one with a new inode.
void MemoryFileSystem::make(const std::string& path, bool directory) {
  const auto [drive, components] = split(path);
  std::string key = rootKey(drive);
  if (find(key) == nullptr) throw std::logic_error(path + ": its drive is not mapped");
  if (components.empty()) throw std::logic_error(path + " names no file");
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    key += "\\" + platform::foldCase(components[i]);
    const Entry* on = find(key);
    if (on == nullptr) {
      Entry e;
      e.directory = true;
      e.inode = nextInode_++;
      e.name = components[i];
      e.madeAs = path;
      entries_[key] = std::move(e);
    } else if (!on->directory) {
      throw std::logic_error(path + ": a file on the way");
    }
  }
  key += "\\" + platform::foldCase(components.back());
  Entry e;
  e.directory = directory;
  e.inode = nextInode_++;
  e.name = components.back();
  e.madeAs = path;
  entries_[key] = std::move(e);
}

void MemoryFileSystem::addFile(const std::string& path, std::string content,
                               std::uint16_t dosDate) {
  make(path, false);
  // make has just put a new entry here, so flags such as a lock or read-only set on an earlier
  // file of that path are gone and must be set again.
  Entry& e = entries_.at(keyOf(path));
  e.content = std::move(content);
  e.dosDate = dosDate;
}

void MemoryFileSystem::addDirectory(const std::string& path) {
  make(path, true);
}

void MemoryFileSystem::remove(const std::string& path) {
  const std::string key = keyOf(path);
  std::erase_if(entries_, [&](const auto& item) {
    // A directory goes with everything below it. The added backslash keeps "C:\ab" in place when
    // "C:\a" is removed.
    return item.first == key || item.first.starts_with(key + "\\");
  });
}

std::string MemoryFileSystem::storedPath(const std::string& path) const {
  const std::string key = keyOf(path);
  if (find(key) == nullptr) return "";
  std::string stored = key.substr(0, 2);
  // Looks up each prefix of the key in turn to fetch its stored spelling: for "C:\a\b" first
  // "C:\a", then the whole key, where `end` is npos. Each directory on the way must have an entry,
  // as make sees to.
  for (std::size_t at = key.find('\\'); at != std::string::npos; at = key.find('\\', at + 1)) {
    const std::size_t end = key.find('\\', at + 1);
    stored += "\\" + find(key.substr(0, end))->name;
  }
  return stored;
}

std::vector<std::string> MemoryFileSystem::namesIn(const std::string& directory) const {
  const std::string key = keyOf(directory);
  std::vector<std::string> names;
  for (const auto& [path, entry] : entries_) {
    if (isChildOf(path, key)) names.push_back(entry.name);
  }
  // The map is ordered by its keys, not by the stored names, so the names are sorted to give tests
  // a fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

// Files only, by the path text they were made with. The temporary entry of a list still being
// written is among them, which lets a test see what an unfinished run leaves.
std::vector<std::string> MemoryFileSystem::paths() const {
  std::vector<std::string> out;
  for (const auto& [path, entry] : entries_) {
    if (!entry.directory) out.push_back(entry.madeAs);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The temporary file lies beside its list: "C:\LISTS\A.LST" with serial 1 gives
// "C:\LISTS\.A.LST.tessarv-000001".
std::string MemoryFileSystem::temporaryPath(const std::string& path, std::uint64_t serial) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name) + temporaryName(path.substr(name), serial);
}

// Resolves a DOS path for the opens and searches. Ok does not mean that the file exists: the last
// component is not looked up unless the path marks it as a directory, so openWrite can use the key
// of a new list and openRead can answer NotFound itself.
HostStatus MemoryFileSystem::place(std::string_view dosPath, bool wildcards, Place& out) const {
  platform::DosPath parsed;
  const HostStatus parse = platform::parseDosPath(
      dosPath, wildcards ? platform::Wildcards::InLastComponent : platform::Wildcards::Refused,
      parsed);
  if (parse != HostStatus::Ok) return parse;
  const std::string root = rootKey(parsed.drive != 0 ? parsed.drive : kCurrentDrive);
  // "X:NAME" of an unmapped drive has no directory to be relative to;
  // "X:\NAME" names a directory that does not exist.
  if (find(root) == nullptr) return parsed.fromRoot ? HostStatus::NoPath : HostStatus::NoDrive;
  std::vector<std::string> keys = {root};  // the directories walked down
  out = Place{};
  out.directory = parsed.endsAtDirectory || parsed.components.empty();
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    const std::string& component = parsed.components[i];
    const bool last = i + 1 == parsed.components.size();
    if (component == "." || component == "..") {
      // The first key is the root and is never popped, so ".." at the root stays there.
      if (component == ".." && keys.size() > 1) keys.pop_back();
      if (last) out.directory = true;
      continue;
    }
    // Checked before each step down, so a missing directory or a file on the way answers NoPath
    // rather than NotFound.
    const Entry* directory = find(keys.back());
    if (directory == nullptr || !directory->directory) return HostStatus::NoPath;
    if (last) out.name = component;
    keys.push_back(keys.back() + "\\" + platform::foldCase(component));
  }
  if (out.directory && !out.name.empty()) {
    // "NAME\" must itself be a directory.
    const Entry* named = find(keys.back());
    if (named == nullptr || !named->directory) return HostStatus::NoPath;
  }
  out.key = keys.back();
  // The root has no parent key and stands in for its own, so `parent` is always a usable directory
  // key.
  out.parent = keys.size() > 1 ? keys[keys.size() - 2] : keys.back();
  return HostStatus::Ok;
}

HostStatus MemoryFileSystem::openRead(std::string_view dosPath, platform::ShareMode share,
                                      std::unique_ptr<platform::ReadableFile>& out) {
  // Logged before the path is checked, so refused opens appear in the log as well.
  log_.push_back(std::string(share == platform::ShareMode::Exclusive ? "probe " : "read ") +
                 std::string(dosPath));
  Place at;
  if (const HostStatus status = place(dosPath, false, at); status != HostStatus::Ok) {
    return status;
  }
  const Entry* e = find(at.key);
  if (at.directory) return HostStatus::IsDirectory;
  if (e == nullptr) return HostStatus::NotFound;
  if (e->directory) return HostStatus::IsDirectory;
  if (e->locked) return HostStatus::Locked;
  out = std::make_unique<MemoryReader>(e->content, platform::FileId{1, e->inode, {}}, sharingFixed_,
                                       [this, key = at.key] {
                                         // Looks the entry up again by key, because a commit or a
                                         // removal may have replaced or erased the one that was
                                         // opened. A file no longer there counts as not locked.
                                         const Entry* now = find(key);
                                         return now != nullptr && now->locked;
                                       });
  return HostStatus::Ok;
}

HostStatus MemoryFileSystem::openWrite(std::string_view dosPath,
                                       std::unique_ptr<platform::WritableFile>& out) {
  log_.push_back("write " + std::string(dosPath));
  Place at;
  if (const HostStatus status = place(dosPath, false, at); status != HostStatus::Ok) {
    return status;
  }
  if (at.directory) return HostStatus::IsDirectory;
  const Entry* earlier = find(at.key);
  if (earlier != nullptr) {
    if (earlier->directory) return HostStatus::IsDirectory;
    if (earlier->readOnly) return HostStatus::ReadOnly;
    if (earlier->locked) return HostStatus::Locked;
  }
  const std::string text(dosPath);
  // Without a writable directory no temporary file can be made: a new list is refused, and an
  // existing one is overwritten. Passing the same key as path and target is what tells the writer
  // to work in place.
  if (!directoryWritable_) {
    if (earlier == nullptr) return HostStatus::ReadOnly;
    out = std::make_unique<MemoryWriter>(*this, at.key, at.key, text, at.name,
                                         platform::FileId{1, earlier->inode, {}});
    return HostStatus::Ok;
  }
  // A list not made yet is known by its directory and the name it will take.
  const platform::FileId id =
      earlier != nullptr ? platform::FileId{1, earlier->inode, {}}
                         : platform::FileId{1, find(at.parent)->inode, platform::foldCase(at.name)};
  // Uses the stored spelling of an existing list, the one removeLeftovers matches against. The
  // serial moves on here, so the line setting `madeAs` below subtracts 1 to name the same
  // temporary file.
  const std::string temporary =
      temporaryName(earlier != nullptr ? earlier->name : at.name, nextSerial_++);
  const std::string temporaryKey = at.parent + "\\" + platform::foldCase(temporary);
  Entry e;
  e.inode = nextInode_++;
  e.name = temporary;
  e.madeAs = temporaryPath(text, nextSerial_ - 1);
  entries_[temporaryKey] = std::move(e);
  out = std::make_unique<MemoryWriter>(*this, at.key, temporaryKey, text, at.name, id);
  return HostStatus::Ok;
}

class MemoryScratch final : public platform::ScratchFile {
 public:
  explicit MemoryScratch(MemoryFileSystem& fs) : fs_(fs) {}
  HostStatus append(std::string_view data) override {
    // Unlike a list's append, this one keeps the part that fits: with 10 bytes left, 12 bytes
    // store 10 and answer NoSpace. The space is shared with the lists being written.
    std::size_t fits = data.size();
    if (fs_.spaceLeft_) {
      fits = std::min(*fs_.spaceLeft_, data.size());
      *fs_.spaceLeft_ -= fits;
    }
    data_.append(data.substr(0, fits));
    return fits < data.size() ? HostStatus::NoSpace : HostStatus::Ok;
  }
  HostStatus readAt(std::uint64_t offset, char* buffer, std::size_t capacity,
                    std::size_t& got) override {
    got = 0;
    // Reading at or past the end is no error and gives 0 bytes. The test also keeps the
    // subtraction below from wrapping around.
    if (offset >= data_.size()) return HostStatus::Ok;
    got = std::min(capacity, data_.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, data_.data() + offset, got);
    return HostStatus::Ok;
  }

 private:
  MemoryFileSystem& fs_;
  std::string data_;
};

HostStatus MemoryFileSystem::openScratch(std::unique_ptr<platform::ScratchFile>& out) {
  log_.push_back("scratch");
  out = std::make_unique<MemoryScratch>(*this);
  return HostStatus::Ok;
}

HostStatus MemoryFileSystem::lockRun(std::unique_ptr<platform::RunLock>& out) {
  // One flag stands for another program's run and the other for a lock handed out here; either
  // refuses. This comes before the check for a writable directory, so a held lock answers Locked
  // even there.
  if (runLockedElsewhere_ || runLockHeld_) return HostStatus::Locked;
  if (!directoryWritable_) return HostStatus::ReadOnly;
  out = std::make_unique<MemoryRunLock>(*this);
  return HostStatus::Ok;
}

void MemoryFileSystem::removeLeftovers(std::string_view dosPath) {
  // Without the lock, another run's temporary file still being written could be taken for a
  // leftover, so calling this out of order is an error in the caller.
  if (!runLockHeld_) throw std::logic_error("leftovers removed without the run lock");
  log_.push_back("leftovers " + std::string(dosPath));
  Place at;
  if (place(dosPath, false, at) != HostStatus::Ok || at.directory) return;
  const Entry* earlier = find(at.key);
  const std::string name = earlier != nullptr ? earlier->name : at.name;
  std::erase_if(entries_, [&](const auto& item) {
    return isChildOf(item.first, at.parent) && !item.second.directory &&
           platform::isTemporaryOf(item.second.name, name);
  });
}

std::optional<platform::FoundFile> MemoryFileSystem::findFirst(std::string_view dosPath) {
  Place at;
  if (place(dosPath, true, at) != HostStatus::Ok || at.directory) return std::nullopt;
  const auto found = [](const Entry& e) {
    // A size set to 0 or more overrides the length of the content, so a test can report a huge
    // file without storing one.
    const std::int64_t size = e.size >= 0 ? e.size : static_cast<std::int64_t>(e.content.size());
    return platform::FoundFile{size, e.dosDate};
  };
  // Names starting with a dot are hidden from searches, and with them the temporary files, whose
  // names start with one.
  const auto ordinary = [](const Entry& e) { return !e.directory && e.name.front() != '.'; };
  if (!platform::hasWildcard(at.name)) {
    const Entry* e = find(at.key);
    if (e == nullptr || !ordinary(*e)) return std::nullopt;
    return found(*e);
  }
  const platform::NameFields pattern = platform::patternFieldsOf(at.name);
  for (const auto& [key, e] : entries_) {
    if (!isChildOf(key, at.parent) || !ordinary(e)) continue;
    const std::optional<platform::NameFields> fields = platform::nameFieldsOf(e.name);
    // A stored name that yields no DOS name fields cannot match a pattern and is passed over. Of
    // several matches, the first in the map's order is given.
    if (fields && platform::fieldsMatch(pattern, *fields)) return found(e);
  }
  return std::nullopt;
}

std::optional<platform::FoundFile> MemoryFileSystem::findHostName(std::string_view dosDirectory,
                                                                  std::string_view hostName) {
  if (!platform::isPlainHostName(hostName) || hostName.front() == '.') return std::nullopt;
  // The directory by the DOS rules, as the hosts walk to it; the name beyond
  // them, exact or ignoring a-z case (the double keeps one spelling a name).
  Place at;
  // The path may end in a backslash or not; the lookup that follows decides whether it is a
  // directory.
  if (place(dosDirectory, false, at) != HostStatus::Ok) return std::nullopt;
  const Entry* directory = find(at.key);
  if (directory == nullptr || !directory->directory) return std::nullopt;
  const Entry* e = find(at.key + "\\" + platform::foldCase(hostName));
  if (e == nullptr || e->directory) return std::nullopt;
  const std::int64_t size = e->size >= 0 ? e->size : static_cast<std::int64_t>(e->content.size());
  return platform::FoundFile{size, e->dosDate};
}

// Works for paths that do not exist yet: components with an entry take their stored spelling, the
// others stay as parsed. If only the directory exists, stored as "Lists", then "C:\LISTS\NEW.TXT"
// gives "c/Lists/NEW.TXT" after the host root.
HostStatus MemoryFileSystem::hostPathOf(std::string_view dosPath, std::string& hostPath) {
  platform::DosPath parsed;
  const HostStatus parse = platform::parseDosPath(dosPath, platform::Wildcards::Refused, parsed);
  if (parse != HostStatus::Ok) return parse;
  const char drive = parsed.drive != 0 ? parsed.drive : kCurrentDrive;
  if (find(rootKey(drive)) == nullptr) return HostStatus::NoDrive;
  std::vector<std::string> keys = {rootKey(drive)};
  std::vector<std::string> names;
  for (const std::string& component : parsed.components) {
    if (component == ".") continue;
    if (component == "..") {
      // `keys` holds the root besides one key for each name, so both are popped together and the
      // root key remains.
      if (!names.empty()) {
        names.pop_back();
        keys.pop_back();
      }
      continue;
    }
    keys.push_back(keys.back() + "\\" + platform::foldCase(component));
    const Entry* e = find(keys.back());
    names.push_back(e != nullptr ? e->name : component);
  }
  hostPath = kHostRoot + std::string(1, platform::foldCase(drive));
  for (const std::string& name : names) hostPath += "/" + name;
  return HostStatus::Ok;
}

}  // namespace tessarv::testing
