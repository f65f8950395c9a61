// The file-size limit as a write error.
#include "disk/file_size_limit.h"

#include <csignal>

namespace korvane {

void ignoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace korvane
