#include "support/foreign_lock.h"

#include <windows.h>

#include <filesystem>

namespace tessarv::testing {
namespace {

// A reader that lets others read but not write (as a shared lock does), or a
// holder that lets no one else open the file at all.
HANDLE openHolding(const std::string& path, LockKind kind) {
  const DWORD share = kind == LockKind::Exclusive ? 0 : FILE_SHARE_READ;
  return CreateFileW(std::filesystem::path(path).wstring().c_str(), GENERIC_READ, share, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

struct ForeignLock::Holder {
  HANDLE handle = INVALID_HANDLE_VALUE;
};

ForeignLock::ForeignLock(const std::string& path, LockKind kind) : holder_(new Holder) {
  holder_->handle = openHolding(path, kind);
  held_ = holder_->handle != INVALID_HANDLE_VALUE;
}

ForeignLock::~ForeignLock() {
  if (held_) CloseHandle(holder_->handle);
}

bool foreignProgramCanLock(const std::string& path, LockKind kind) {
  const HANDLE handle = openHolding(path, kind);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

}  // namespace tessarv::testing
