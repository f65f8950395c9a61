// Saving screenshots without ever replacing a file.
#include "platform/window/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/image/image.h"

namespace korvane {

namespace {
// SCREEN01.PNG to SCREEN99.PNG, then three digits; beyond that the folder is surely full enough.
constexpr int kLastNumber = 999;
}  // namespace

std::string saveScreenshot(const Canvas& picture, const std::string& folder, std::string& problem) {
  for (int number = 1; number <= kLastNumber; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "SCREEN%02d.PNG", number);
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      problem = path + ": " + std::strerror(errno);
      return {};
    }
    ::close(fd);
    if (writePng(picture, path)) return name;
    // The claimed name holds nothing worth keeping.
    ::unlink(path.c_str());
    problem = path + ": the picture could not be written";
    return {};
  }
  problem = "every name from SCREEN01.PNG to SCREEN999.PNG is taken";
  return {};
}

}  // namespace korvane
