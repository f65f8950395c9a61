// The name rules every disk keeps alike.
#include "disk/names.h"

namespace korvane {
namespace {

// Folds only A to Z, without the locale, so every other byte must match exactly. Listing compares
// a name's tail with the suffix, and lookup compares whole names.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace

bool listedFor(std::string_view name, std::string_view suffix) {
  // The size check also keeps the subtraction below from wrapping around.
  if (name.empty() || name.front() == '.' || name.size() < suffix.size()) return false;
  return equalIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

std::optional<std::string> onlyMatchIgnoringCase(const std::vector<std::string>& names,
                                                 std::string_view name) {
  const std::string* match = nullptr;
  for (const std::string& candidate : names) {
    if (!equalIgnoringCase(candidate, name)) continue;
    // A second match makes the answer ambiguous: "a.frd" and "A.FRD" together yield none,
    // whichever came first.
    if (match != nullptr) return std::nullopt;
    match = &candidate;
  }
  if (match == nullptr) return std::nullopt;
  return *match;
}

}  // namespace korvane
