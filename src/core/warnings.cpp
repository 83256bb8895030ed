/*
 * Keeps a run's warnings as one growing stream of records (a kind letter, the text, a newline) and
 * writes them out as a report. add() escapes the text, drops it if the hash table leads to an
 * equal one, and appends it to the last memory block; when memory would pass kInMemoryBytes,
 * spill() moves blocks to a scratch file. Offsets count from the stream's start: below spilled_
 * they are positions in that file, from there on they lie in a block. writeReport() replays the
 * file, then the blocks, through ReportLines, which filters by kind.
 */
#include "core/warnings.h"

#include <algorithm>
#include <cstdint>

#include "platform/charset.h"

namespace tessarv::core {

namespace {

bool isControl(std::uint8_t byte) {
  return byte < 32 || byte == 127;
}

// Two hex digits, high half first: a newline (10) splits into 0 and 10 and gives \x0a.
void appendEscaped(std::string& out, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

// Control bytes as \xNN; every other byte as it is.
std::string withoutControls(std::string text) {
  std::size_t at = 0;
  while (at < text.size() && !isControl(static_cast<std::uint8_t>(text[at]))) ++at;
  if (at == text.size()) return text;
  std::string out = text.substr(0, at);
  for (; at < text.size(); ++at) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (isControl(byte)) {
      appendEscaped(out, byte);
    } else {
      out += text[at];
    }
  }
  return out;
}

}  // namespace

// Bytes from 128 on go out as UTF-8 glyphs, so the result can outgrow the reserved size. Do not
// pass a result through here again: its own high bytes would be converted a second time.
std::string shownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (isControl(byte)) {
      appendEscaped(out, byte);
    } else if (byte >= 128) {
      platform::appendGlyph(out, byte, platform::Charset::Utf8);
    } else {
      out += c;
    }
  }
  return out;
}

std::string shortenedText(std::string_view text) {
  if (text.size() <= kQuotedLength) return shownText(text);
  // The cut counts bytes before conversion, so it cannot split a glyph's UTF-8 sequence, and the
  // result may be longer than kQuotedLength.
  return shownText(text.substr(0, kQuotedLength)) + "...";
}

std::string quotedText(std::string_view text) {
  return "\"" + shortenedText(text) + "\"";
}

std::string notReplacedText(std::string_view list, FileErrorCode code) {
  // PermissionDenied is what commitCode gives for a locked list, hence the words of its own.
  const std::string why = code == FileErrorCode::PermissionDenied
                              ? std::string("held by another program")
                              : std::string(errorMeaning(code));
  return std::string(list) + ": " + why + " at the end of the run (error " +
         std::to_string(static_cast<int>(code)) + "); it keeps the earlier list";
}

void Warnings::add(Kind kind, std::string text) {
  if (kind == Kind::Notice && !keepNotices_) return;
  // Escaping comes before hashing and storing: with no newline left in the text, the one added
  // below marks the record's end for keptAt and ReportLines.
  text = withoutControls(std::move(text));
  const std::size_t full = std::hash<std::string>{}(text);
  // Folds the high half in. Two shifts of 16, because one shift by 32 is undefined where size_t
  // has 32 bits.
  const auto hash = static_cast<std::uint32_t>(full ^ (full >> 16 >> 16));
  if (!byHash_.empty()) {
    const std::size_t mask = byHash_.size() - 1;
    // A slot holds the hash in its high 32 bits and the offset plus 1 in its low 32, so 0 can mean
    // free although the first record has offset 0.
    for (std::size_t at = hash & mask; byHash_[at] != 0; at = (at + 1) & mask) {
      // The kept text is read, perhaps from the file, only when the hashes agree. The kind is not
      // compared: a warning with the text of a kept notice is dropped.
      if (byHash_[at] >> 32 == hash && keptAt((byHash_[at] & 0xFFFFFFFFu) - 1, text)) return;
    }
  }
  const std::size_t size = text.size() + 2;
  if (kept_ - spilled_ + size > kInMemoryBytes && kept_ > spilled_) spill();
  // A record goes whole into one block and within its capacity, so appending does not reallocate
  // and keptAt has one block to look in.
  if (blocks_.empty() || blocks_.back().lines.size() + size > blocks_.back().lines.capacity()) {
    // Each block twice the one before, up to the mark, and no larger than
    // the room left below it while lines can still move: a run with a few
    // lines takes a few KiB, and the blocks never hold much more than the
    // mark.
    std::size_t room = blocks_.empty()
                           ? kFirstBlockBytes
                           : std::min(kInMemoryBytes, 2 * blocks_.back().lines.capacity());
    const std::uint64_t inMemory = kept_ - spilled_;
    if (spillTo_ != nullptr && !spillFailed_ && inMemory < kInMemoryBytes)
      room = std::min(room, static_cast<std::size_t>(kInMemoryBytes - inMemory));
    Block block{kept_, {}};
    block.lines.reserve(std::max(room, size));
    blocks_.push_back(std::move(block));
  }
  // Must come before kept_ moves on: it is still the offset of this record's letter.
  index(hash, kept_);
  std::string& lines = blocks_.back().lines;
  lines += static_cast<char>(kind);
  lines += text;
  lines += '\n';
  kept_ += size;
}

void Warnings::index(std::uint32_t hash, std::uint64_t offset) {
  // The offset plus 1 must fit in 32 bits. Records further on are kept but not indexed, so their
  // repeats are kept as well.
  if (offset >= 0xFFFFFFFFu) return;
  // At most three quarters full: 64 slots take 48 entries, and the 49th (196 > 192) doubles them.
  // The free slots end the probing loops, and the sizes stay powers of two, as the masks need.
  if (4 * (indexed_ + 1) > 3 * byHash_.size()) {
    std::vector<std::uint64_t> larger(byHash_.empty() ? 64 : 2 * byHash_.size(), 0);
    const std::size_t mask = larger.size() - 1;
    for (const std::uint64_t slot : byHash_) {
      if (slot == 0) continue;
      std::size_t at = (slot >> 32) & mask;
      while (larger[at] != 0) at = (at + 1) & mask;
      larger[at] = slot;
    }
    byHash_.swap(larger);
  }
  const std::size_t mask = byHash_.size() - 1;
  std::size_t at = hash & mask;
  while (byHash_[at] != 0) at = (at + 1) & mask;
  byHash_[at] = (std::uint64_t{hash} << 32) | (offset + 1);
  ++indexed_;
}

bool Warnings::keptAt(std::uint64_t offset, std::string_view text) const {
  // The text and its newline, after the kind's letter.
  const std::uint64_t from = offset + 1;
  if (offset >= spilled_) {
    // The block it lies in: the last that starts at or before it.
    const auto after = std::upper_bound(
        blocks_.begin(), blocks_.end(), offset,
        [](std::uint64_t wanted, const Block& block) { return wanted < block.start; });
    // The first block starts at spilled_, so one before `after` exists. An empty block left by
    // spill() can share its start with the next one; the last of them holds the record.
    const Block& block = *(after - 1);
    const std::string_view kept = std::string_view(block.lines).substr(from - block.start);
    // The newline test keeps "abc" from matching a kept "abcd".
    return kept.size() > text.size() && kept.substr(0, text.size()) == text &&
           kept[text.size()] == '\n';
  }
  std::string kept(text.size() + 1, '\0');
  std::size_t have = 0;
  while (have < kept.size()) {
    std::size_t got = 0;
    if (scratch_->readAt(from + have, kept.data() + have, kept.size() - have, got) !=
            platform::HostStatus::Ok ||
        got == 0) {
      return false;  // kept once more rather than lost
    }
    have += got;
  }
  return kept.compare(0, text.size(), text) == 0 && kept.back() == '\n';
}

void Warnings::spill() {
  // After a failure no spill is tried again; memory grows past the mark instead.
  if (spillFailed_ || spillTo_ == nullptr) return;
  if (!scratch_ && spillTo_->openScratch(scratch_) != platform::HostStatus::Ok) {
    spillFailed_ = true;
    return;
  }
  // Block by block, in order; a write that fails may leave part of its block
  // in the file, past spilled_, where nothing reads: that block and those
  // after it stay in memory from then on.
  std::size_t written = 0;
  while (written < blocks_.size()) {
    if (scratch_->append(blocks_[written].lines) != platform::HostStatus::Ok) {
      spillFailed_ = true;
      break;
    }
    // Counted only once the append succeeded, so a record's position in the file equals its offset
    // and the indexed offsets stay valid.
    spilled_ += blocks_[written].lines.size();
    ++written;
  }
  if (written == blocks_.size()) {
    // The largest block's storage takes the next lines.
    Block next = std::move(*std::max_element(
        blocks_.begin(), blocks_.end(),
        [](const Block& a, const Block& b) { return a.lines.capacity() < b.lines.capacity(); }));
    next.lines.clear();
    next.start = kept_;
    blocks_.clear();
    blocks_.push_back(std::move(next));
  } else {
    blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(written));
  }
}

void Warnings::warn(std::string text) {
  add(Kind::Warning, std::move(text));
}

void Warnings::notice(std::string text) {
  add(Kind::Notice, std::move(text));
}

void Warnings::unavailable(std::string text) {
  add(Kind::Unavailable, std::move(text));
}

void Warnings::leftOut(std::string text) {
  // The same kind as unavailable(), so both are filtered alike.
  add(Kind::Unavailable, std::move(text));
}

void Warnings::setEnding(std::string text) {
  ending_ = withoutControls(std::move(text));
}

void Warnings::addToEnding(std::string_view note) {
  if (ending_.empty()) return;
  ending_ += "; ";
  ending_ += note;
}

namespace {

// Turns kept lines, handed over in pieces that may end inside a line, into
// the report's lines, and hands those on in pieces of about kPiece bytes.
class ReportLines {
 public:
  static constexpr std::size_t kPiece = 64 * 1024;

  ReportLines(bool quiet, bool quieter, const std::function<void(std::string_view)>& sink)
      : quiet_(quiet || quieter), quieter_(quieter), sink_(sink) {}

  void take(std::string_view kept) {
    while (!kept.empty()) {
      const std::size_t end = kept.find('\n');
      if (end == std::string_view::npos) {
        // A record cut by the end of the piece waits here for the next take().
        partial_.append(kept);
        return;
      }
      if (partial_.empty()) {
        line(kept.substr(0, end));
      } else {
        partial_.append(kept.substr(0, end));
        line(partial_);
        partial_.clear();
      }
      kept.remove_prefix(end + 1);
    }
  }
  void add(std::string_view text) {
    out_ += text;
    if (out_.size() >= kPiece) flush();
  }
  void flush() {
    if (!out_.empty()) sink_(out_);
    out_.clear();
  }

 private:
  void line(std::string_view kept) {
    // The lone newline that writeReport sends after a failed read arrives as an empty record when
    // no line was cut.
    if (kept.empty()) return;
    if (quiet_ && kept.front() == 'N') return;
    if (quieter_ && kept.front() == 'U') return;
    out_ += "tessarv: warning: ";
    out_ += kept.substr(1);
    out_ += '\n';
    // Tested after whole lines only, so the sink is not handed part of a line.
    if (out_.size() >= kPiece) flush();
  }

  bool quiet_;
  bool quieter_;
  const std::function<void(std::string_view)>& sink_;
  std::string partial_;
  std::string out_;
};

}  // namespace

void Warnings::writeReport(bool quiet, bool quieter,
                           const std::function<void(std::string_view)>& sink) const {
  ReportLines lines(quiet, quieter, sink);
  if (spilled_ > 0) {
    std::string piece(ReportLines::kPiece, '\0');
    std::uint64_t at = 0;
    while (at < spilled_) {
      std::size_t got = 0;
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), spilled_ - at));
      // A read of no bytes counts as a failure, since the loop would not end otherwise. The blocks
      // in memory are still reported.
      if (scratch_->readAt(at, piece.data(), want, got) != platform::HostStatus::Ok || got == 0) {
        lines.take("\n");  // ends a line that the failed read cut
        // add() passes by the kind filters, so the loss is told even in a quiet report.
        lines.add("tessarv: warning: " + std::to_string(spilled_ - at) +
                  " bytes of warnings could not be read back from their temporary file\n");
        break;
      }
      lines.take(std::string_view(piece.data(), got));
      at += got;
    }
  }
  for (const Block& block : blocks_) lines.take(block.lines);
  if (!ending_.empty()) lines.add("tessarv: " + ending_ + "\n");
  lines.flush();
}

std::string Warnings::report(bool quiet, bool quieter) const {
  std::string out;
  writeReport(quiet, quieter, [&out](std::string_view piece) { out += piece; });
  return out;
}

}  // namespace tessarv::core
