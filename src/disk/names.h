// The rules of names that every disk keeps alike: which names a listing shows and which name a
// file asked for in other capitals stands for. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Whether a listing for names ending in suffix (ignoring case) shows name: hidden names (a
// leading point) never.
bool listedFor(std::string_view name, std::string_view suffix);

// The one of names that equals name when the case of the letters A to Z is ignored; none when no
// name does, or several.
std::optional<std::string> onlyMatchIgnoringCase(const std::vector<std::string>& names,
                                                 std::string_view name);

}  // namespace korvane
