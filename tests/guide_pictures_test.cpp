// The user's guide shows what the program draws: each picture in docs/images is korvane-replay's
// PNG for the key script beside it, byte for byte, and the guide shows every one of them. When a
// change to the screens breaks this, docs/images/make-pictures draws them again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/replay.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifdef KORVANE_HAVE_PNG
TEST(GuidePictures, AreWhatTheProgramDrawsForTheirKeys) {
  const fs::path images = fs::path(KORVANE_DOCS) / "images";
  const std::string guide = readWhole(fs::path(KORVANE_DOCS) / "guide.md");
  int pictures = 0;
  for (const auto& entry : fs::directory_iterator(images)) {
    if (entry.path().extension() != ".keys") continue;
    const std::string name = entry.path().stem().string() + ".png";
    SCOPED_TRACE(name);
    ReplayFolder folder;
    ASSERT_EQ(folder.run(readWhole(entry.path()), "--image picture.png").status, 0);
    EXPECT_TRUE(folder.read("picture.png") == readWhole(images / name))
        << "docs/images/" << name << " is out of date: run docs/images/make-pictures";
    EXPECT_NE(guide.find("images/" + name), std::string::npos) << "the guide does not show it";
    ++pictures;
  }
  EXPECT_GE(pictures, 2);
}
#endif

}  // namespace
}  // namespace korvane::testing
