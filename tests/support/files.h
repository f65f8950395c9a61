// Reading and writing whole files, and listing a folder, for tests that check the bytes a user
// gets.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::testing {

// The file's bytes, whole; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Writes the bytes as the whole file; throws std::runtime_error when they cannot be written.
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// The same, then gives the file these permissions.
void writeFile(const std::filesystem::path& path, const std::string& bytes,
               std::filesystem::perms perms);

// The names in a folder, sorted; hidden ones too, so a left temporary file shows.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// The descriptors this process holds open, to show that a dialogue closed its file.
std::size_t openDescriptors();

}  // namespace korvane::testing
