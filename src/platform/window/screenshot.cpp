// Saving screenshots without ever replacing a file.
#include "platform/window/screenshot.h"

#include <cerrno>
#include <cstring>

#include "disk/numbered_files.h"
#include "platform/image/image.h"

namespace korvane {

namespace {
#ifdef KORVANE_HAVE_PNG
constexpr char kExtension[] = ".PNG";
#else
constexpr char kExtension[] = ".PBM";  // without libpng, the picture as a PBM
#endif
}  // namespace

std::string saveScreenshot(const Canvas& picture, const std::string& folder, std::string& problem) {
  const NumberedFiles claimed = claimNumberedFiles(folder, "SCREEN", {kExtension}, problem);
  if (claimed.number == 0) return {};
  // The writer replaces the claimed, empty file in one rename, so the name never shows half a
  // picture.
  if (writeImage(picture, claimed.paths.front())) return claimed.names.front();
  problem = claimed.paths.front() + ": " + std::strerror(errno);
  releaseNumberedFiles(claimed);
  return {};
}

}  // namespace korvane
