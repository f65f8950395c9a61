// The window's screenshots, which never replace a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/image/image.h"
#include "platform/window/screenshot.h"
#include "support/replay.h"

namespace korvane {
namespace {

using testing::ReplayFolder;

#ifdef KORVANE_HAVE_PNG
constexpr char kNameFormat[] = "SCREEN%02d.PNG";
#else
constexpr char kNameFormat[] = "SCREEN%02d.PBM";
#endif

// The %02d pads to two digits but does not cut longer numbers: 1 gives SCREEN01 and 100 gives
// SCREEN100, so this helper also serves past 99.
std::string screen(int number) {
  char name[32];
  std::snprintf(name, sizeof name, kNameFormat, number);
  return name;
}

class WindowScreenshots : public ::testing::Test {
 protected:
  WindowScreenshots() { picture_.drawBox(150, 75, 190, 120); }
  std::string expectedPng() {
    // Written to a folder of its own, since a SCREEN01 in folder_ would count as taken and shift
    // the numbers under test.
    const std::string path = (other_.path() / screen(1)).string();
    EXPECT_TRUE(writeImage(picture_, path));
    return other_.read(screen(1));
  }
  std::string saved(const std::string& name) { return folder_.read(name); }
  // Gives the bare file name without its folder, or an empty string when nothing was saved.
  std::string save() { return saveScreenshot(picture_, folder_.path().string(), problem_); }
  ReplayFolder folder_;
  ReplayFolder other_;
  Canvas picture_;
  std::string problem_;
};

TEST_F(WindowScreenshots, FirstOneIsScreen01) {
  EXPECT_EQ(save(), screen(1));
  EXPECT_EQ(saved(screen(1)), expectedPng());
}

TEST_F(WindowScreenshots, TakenNamesAreSkippedAndKept) {
  folder_.write(screen(1), "keep me");
  folder_.write(screen(3), "and me");
  EXPECT_EQ(save(), screen(2));
  // The first save has itself taken 2, and 3 was there before, so this one lands on 4.
  EXPECT_EQ(save(), screen(4));
  EXPECT_EQ(saved(screen(1)), "keep me");
  EXPECT_EQ(saved(screen(3)), "and me");
  EXPECT_EQ(saved(screen(4)), expectedPng());
}

TEST_F(WindowScreenshots, AfterNinetyNineTheNumberGrows) {
  for (int n = 1; n <= 99; ++n) folder_.write(screen(n), "x");
  EXPECT_EQ(save(), screen(100));
}

TEST_F(WindowScreenshots, AMissingFolderSavesNothingAndSaysWhy) {
  const std::string missing = (folder_.path() / "gone").string();
  EXPECT_EQ(saveScreenshot(picture_, missing, problem_), "");
  // The message must hold the full path of the first file tried.
  EXPECT_NE(problem_.find(missing + "/" + screen(1)), std::string::npos) << problem_;
  struct stat info;
  // A failing stat shows that the save did not create the folder.
  EXPECT_NE(::stat(missing.c_str(), &info), 0);
}

}  // namespace
}  // namespace korvane
