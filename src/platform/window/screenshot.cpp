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
// SCREEN01 to SCREEN99, then three digits; beyond that the folder is surely full enough.
constexpr int kLastNumber = 999;
#ifdef KORVANE_HAVE_PNG
constexpr char kNameFormat[] = "SCREEN%02d.PNG";
#else
constexpr char kNameFormat[] = "SCREEN%02d.PBM";  // without libpng, the picture as a PBM
#endif
}  // namespace

std::string saveScreenshot(const Canvas& picture, const std::string& folder, std::string& problem) {
  for (int number = 1; number <= kLastNumber; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, kNameFormat, number);
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      problem = path + ": " + std::strerror(errno);
      return {};
    }
    ::close(fd);
    // The writer replaces the claimed, empty file in one rename, so the name never shows half a
    // picture.
    if (writeImage(picture, path)) return name;
    problem = path + ": " + std::strerror(errno);
    ::unlink(path.c_str());
    return {};
  }
  problem = "every name from SCREEN01 to SCREEN999 is taken";
  return {};
}

}  // namespace korvane
