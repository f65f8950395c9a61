// Numbered names claimed with O_EXCL.
#include "disk/numbered_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace korvane {
namespace {

// 01 to 99, then three digits; beyond that the folder is surely full enough.
constexpr int kLastNumber = 999;

// The outcome of trying one number steers the claim: kAll returns the files, kTaken moves on to
// the next number, and kRefused ends the search with problem filled in.
enum class Made { kAll, kTaken, kRefused };

// Makes every name of the number, or none of them: a taken one removes those made before it.
Made makeAll(NumberedFiles& files, std::string& problem) {
  for (std::size_t i = 0; i < files.paths.size(); ++i) {
    const int fd = ::open(files.paths[i].c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      continue;
    }
    // Saved before the unlink calls, which may overwrite errno.
    const int error = errno;
    // Stops before i, because the file at i was not made here and must stay. If DESIGN01.CSV
    // exists, the new DESIGN01.FRD is removed and number 2 is tried.
    for (std::size_t made = 0; made < i; ++made) ::unlink(files.paths[made].c_str());
    if (error == EEXIST) return Made::kTaken;
    problem = files.paths[i] + ": " + std::strerror(error);
    return Made::kRefused;
  }
  return Made::kAll;
}

}  // namespace

std::string numberedName(const std::string& stem, int number, const std::string& extension) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", number);
  return stem + digits + extension;
}

NumberedFiles claimNumberedFiles(const std::string& folder, const std::string& stem,
                                 const std::vector<std::string>& extensions, std::string& problem) {
  for (int number = 1; number <= kLastNumber; ++number) {
    // Built afresh for each number, so names of a passed-over number never reach the caller.
    NumberedFiles files;
    files.number = number;
    for (const std::string& extension : extensions) {
      files.names.push_back(numberedName(stem, number, extension));
      files.paths.push_back(folder + "/" + files.names.back());
    }
    const Made made = makeAll(files, problem);
    if (made == Made::kAll) return files;
    if (made == Made::kRefused) return {};
  }
  const std::string first = extensions.empty() ? "" : extensions.front();
  // Only the first extension is named, though another one may have been the taken name.
  problem = "every name from " + numberedName(stem, 1, first) + " to " +
            numberedName(stem, kLastNumber, first) + " is taken";
  return {};
}

void releaseNumberedFiles(const NumberedFiles& files) {
  // Removes by path, so content already written there goes too; a failed unlink is ignored and the
  // rest still follow.
  for (const std::string& path : files.paths) ::unlink(path.c_str());
}

}  // namespace korvane
