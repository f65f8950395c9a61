// Reading a directory: the driver-file listing, the case-insensitive lookup and the free space.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <functional>
#include <memory>

#include "disk/names.h"
#include "disk/posix_disk.h"
#include "state/failure.h"

namespace korvane {
namespace {

// Reads a directory through one walker that hands its entries to a callback, so the listing and
// the case-insensitive lookup share the opening, the error checks and the closing. A failed open,
// read or free-space query is raised as the code mapped from errno, while an entry whose status
// cannot be read merely counts as neither file nor directory.
struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

// Calls visit with every entry of directory except "." and "..", in the directory's own order.
void forEachEntry(const std::string& directory,
                  const std::function<void(DIR*, const dirent&)>& visit) {
  const std::unique_ptr<DIR, DirectoryCloser> stream(::opendir(directory.c_str()));
  if (!stream) throwFailure(failureCodeFor(errno));
  for (;;) {
    // readdir returns null both at the end and on a fault, and only a fault sets errno. The visit
    // before may have left errno set, as a dead link does in kindOf, which would turn a normal end
    // into a failure.
    errno = 0;
    const dirent* entry = ::readdir(stream.get());
    if (entry == nullptr) {
      if (errno != 0) throwFailure(failureCodeFor(errno));
      return;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") visit(stream.get(), *entry);
  }
}

enum class Kind { kFile, kDirectory, kOther };

// What the entry is, following a symbolic link; a link that leads nowhere is neither.
Kind kindOf(DIR* stream, const dirent& entry) {
  // The type in the entry saves a system call; only links and file systems that give no type need
  // fstatat.
  if (entry.d_type == DT_REG) return Kind::kFile;
  if (entry.d_type == DT_DIR) return Kind::kDirectory;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return Kind::kOther;
  struct stat status;
  if (::fstatat(::dirfd(stream), entry.d_name, &status, 0) != 0) return Kind::kOther;
  if (S_ISREG(status.st_mode)) return Kind::kFile;
  return S_ISDIR(status.st_mode) ? Kind::kDirectory : Kind::kOther;
}

}  // namespace

std::vector<DirectoryEntry> listMatching(const std::string& directory, std::string_view suffix) {
  std::vector<DirectoryEntry> entries;
  forEachEntry(directory, [&](DIR* stream, const dirent& entry) {
    const std::string_view name = entry.d_name;
    // The name is tested first, so entries that are not listed cost no status call.
    if (!listedFor(name, suffix)) return;
    const Kind kind = kindOf(stream, entry);
    if (kind != Kind::kOther) entries.push_back({std::string(name), kind == Kind::kDirectory});
  });
  return entries;
}

std::optional<std::string> findIgnoringCase(const std::string& directory, std::string_view name) {
  std::vector<std::string> names;
  forEachEntry(directory, [&](DIR*, const dirent& entry) { names.emplace_back(entry.d_name); });
  return onlyMatchIgnoringCase(names, name);
}

std::uint64_t freeBytes(const std::string& directory) {
  struct statvfs status;
  if (::statvfs(directory.c_str(), &status) != 0) throwFailure(failureCodeFor(errno));
  // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 give 4096000. Widening before
  // the multiplication keeps the product from overflowing a narrower type.
  return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
}

}  // namespace korvane
