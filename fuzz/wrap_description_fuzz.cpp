// Breaking a description for the entry line and its wrap lines: the parts
// keep their bounds and give back the whole description.
#include <cstdint>
#include <string>

#include "fuzz_host.h"
#include "listing/list_files.h"

using namespace tessarv;

namespace {

std::string shown(const listing::WrapLine& wrap) {
  return std::string(wrap.indent, ' ') + std::string(wrap.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string description(reinterpret_cast<const char*>(bytes), size);
  const listing::WrappedDescription w = listing::wrapDescription(description);
  FUZZ_CHECK(w.lineText.size() <= 46);
  if (description.size() <= 46) {
    FUZZ_CHECK(w.lineText == description && w.firstWrap.empty() && w.secondWrap.empty());
    return 0;
  }
  const std::string first = shown(w.firstWrap);
  const std::string second = shown(w.secondWrap);
  FUZZ_CHECK(first.size() >= 34 && first.size() <= 79);
  FUZZ_CHECK(first.compare(0, 33, std::string(33, ' ')) == 0);
  std::string rest = first;
  if (!w.secondWrap.empty()) {
    FUZZ_CHECK(second.compare(0, 34, std::string(34, ' ')) == 0);
    // The break blank ends the shorter line and stands again in column 34.
    FUZZ_CHECK(first.back() == ' ');
    rest += second.substr(34);
  }
  FUZZ_CHECK(std::string(w.lineText) + rest.substr(34) == description);
  return 0;
}
