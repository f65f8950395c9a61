// Placeholder until the image writers land.
#include "platform/image/image.h"

#include <cstdio>
namespace korvane {
bool writeImage(const Canvas& canvas, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fputs("P4\n640 200\n", f);
  std::fwrite(canvas.bytes(), 1, 16000, f);
  return std::fclose(f) == 0;
}
}  // namespace korvane
