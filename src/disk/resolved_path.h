// Where a path leads before a file is written there: every symbolic link on the way followed
// under the shared-folder rule, the real folder held open, so that nothing swapped in later on
// the way can redirect the write.
#pragma once

#include <sys/stat.h>

#include <string>

#include "disk/file_descriptor.h"

namespace korvane {

struct ResolvedPath {
  FileDescriptor folder;  // the real folder that holds the target (opened O_PATH)
  std::string name;       // the target's name in it: never a link, but for the one case below
  bool exists = false;
  struct stat status {};  // the target's, when it exists
};

// Follows path one name at a time from the root or the current folder, reading every symbolic
// link met (at most 40, else ELOOP). A link in a sticky folder that everyone may write is
// followed only when it belongs to the user or to that folder's owner (EACCES), the rule the
// kernel keeps for the last link (fs.protected_symlinks) applied to each. A last name that does
// not exist is a new file there; a last link that leads to something neither a regular file nor
// a folder (a device, a pipe: /dev/stdout) is kept as the name, with the status of what it leads
// to. 0 or errno (ENOENT, ENOTDIR on the way; EISDIR for a path that ends at a folder). Pure
// reads; never blocks on a pipe.
int resolvePath(const std::string& path, ResolvedPath& resolved);

}  // namespace korvane
