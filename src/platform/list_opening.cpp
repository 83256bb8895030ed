#include "platform/list_opening.h"

#include "platform/temporary_list_name.h"

namespace tessarv::platform {

namespace {

// Fresh names tried before a directory is taken to refuse them all.
constexpr int kNameAttempts = 100;

}  // namespace

HostStatus openListFile(ListOpening& host, std::unique_ptr<WritableFile>& out) {
  out.reset();
  if (const HostStatus status = host.openDirectory(); status != HostStatus::Ok) return status;
  bool hasEarlier = false;
  if (const HostStatus status = host.testEarlier(hasEarlier); status != HostStatus::Ok) {
    return status;
  }
  if (!hasEarlier || host.mayReplaceEarlier()) {
    for (int attempt = 0;; ++attempt) {
      if (attempt == kNameAttempts) return HostStatus::Other;
      HostStatus failure = HostStatus::Ok;
      const ListOpening::Made made =
          host.makeTemporary(temporaryListName(host.listName()), out, failure);
      if (made == ListOpening::Made::Made) return HostStatus::Ok;
      if (made == ListOpening::Made::NameTaken) continue;
      if (made == ListOpening::Made::NoNewFile) break;  // in place, below
      return failure;
    }
  }
  // The directory takes no new file: the earlier list is written over, as a
  // plain rewrite would do it. Without one there is nothing to write over.
  if (!hasEarlier) return HostStatus::ReadOnly;
  return host.openInPlace(out);
}

}  // namespace tessarv::platform
