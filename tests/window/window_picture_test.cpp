// What the window shows and saves: the text screen drawn with the program's font, and
// screenshots that never replace a file.
#include "platform/window/window_picture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "console/font.h"
#include "platform/image/image.h"
#include "platform/window/screenshot.h"
#include "support/replay.h"

namespace korvane {
namespace {

using testing::ReplayFolder;

#ifdef KORVANE_HAVE_PNG
// Checks the picture made from a Display in graphics and text mode, then the files that
// saveScreenshot writes. Text pictures are read back into characters cell by cell, and screenshots
// are compared with writeImage's output for the same canvas. The expected names follow the build's
// image format, so the same tests serve both.
constexpr char kNameFormat[] = "SCREEN%02d.PNG";
#else
constexpr char kNameFormat[] = "SCREEN%02d.PBM";
#endif

std::string screen(int number) {
  char name[32];
  // %02d pads to at least two digits but does not limit them: 1 gives SCREEN01 and 100 gives
  // SCREEN100.
  std::snprintf(name, sizeof name, kNameFormat, number);
  return name;
}

// Canvas rows and columns count from 1 while textRows counts from 0, so row 25 here is
// textRows[24]. A cell that matches no character becomes '?', which makes stray pixels show up as
// a mismatch.
std::string rowOf(const Canvas& canvas, int row) {
  std::string text;
  for (int column = 1; column <= kGridColumns; ++column) {
    const int c = characterOf(canvas.cell(row, column));
    text += c < 0 ? '?' : static_cast<char>(c);
  }
  return text;
}

TEST(WindowPicture, GraphicsModeShowsTheCanvas) {
  Display display;
  display.canvas.drawLine(0, 0, 639, 199);
  display.textRows[0] = "IGNORED" + std::string(73, ' ');
  EXPECT_EQ(pictureOf(display), display.canvas);
}

TEST(WindowPicture, TextModeDrawsTheRowsWithTheFont) {
  Display display;
  display.textMode = true;
  display.canvas.drawLine(0, 0, 639, 199);  // not shown in text mode
  // Rows start as 80 blanks. Cells set one by one: GCC 12 at -O3 warns falsely (-Wrestrict) on
  // "1" + std::string(...).
  display.textRows[0][0] = '1';
  display.textRows[0][8] = '2';
  display.textRows[24] = "SHORT";  // a short row is blank to its end
  const Canvas picture = pictureOf(display);
  EXPECT_EQ(rowOf(picture, 1), display.textRows[0]);
  EXPECT_EQ(rowOf(picture, 13), std::string(80, ' '));
  EXPECT_EQ(rowOf(picture, 25), "SHORT" + std::string(75, ' '));
}

class WindowScreenshots : public ::testing::Test {
 protected:
  WindowScreenshots() { picture_.drawBox(150, 75, 190, 120); }
  // Writes the reference image to a second folder, so it never takes a name in the folder under
  // test.
  std::string expectedPng() {
    const std::string path = (other_.path() / screen(1)).string();
    EXPECT_TRUE(writeImage(picture_, path));
    return other_.read(screen(1));
  }
  std::string saved(const std::string& name) { return folder_.read(name); }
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
  // The first save has now taken 2 and the test took 3, so the next free number is 4.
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
  // The message must hold the full path of the first name tried, and the stat below shows that the
  // missing folder was not created.
  EXPECT_NE(problem_.find(missing + "/" + screen(1)), std::string::npos) << problem_;
  struct stat info;
  EXPECT_NE(::stat(missing.c_str(), &info), 0);
}

}  // namespace
}  // namespace korvane
