// Waiting for a file that a program under test renames into place.
#pragma once

#include <filesystem>
#include <string>

namespace korvane::testing {

// Blocks (in inotify) until the folder holds a non-empty file of that name, or the seconds pass;
// false then. For writers that claim the name empty first and rename the whole file over it.
bool waitForFile(const std::filesystem::path& folder, const std::string& name, int seconds);

}  // namespace korvane::testing
