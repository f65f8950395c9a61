// Pictures of the canvas: exact PBM bytes, PNG pixels decoded back, the scaled picture as PGM and
// PNG, atomic replacement and the PBM reader used by golden-picture tests.
#include "platform/image/image.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/canvas.h"
#include "console/font.h"
#include "platform/image/scaled_picture.h"
#include "support/files.h"
#include "support/pbm.h"
#include "support/temporary_folder.h"

#ifdef KORVANE_HAVE_PNG
#include <png.h>
#endif

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::readPbm;
using testing::writeFile;

// The writer's header byte for byte. The picture data starts right after its last newline, so
// kHeader.size() is the offset of pixel (0, 0) in a file.
const std::string kHeader = "P4\n640 200\n";

// Each test gets a fixture of its own and so a fresh folder, which lets names() show exactly what
// that test left behind, stray temporary files included.
class ImageTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (folder_.path() / name).string(); }
  std::vector<std::string> names() const { return folder_.names(); }

  const testing::TemporaryFolder folder_{"image"};
};

// Text, a box and a slanted line: a canvas with something in every corner of the byte layout.
Canvas drawnCanvas() {
  Canvas canvas;
  const std::string text = "VOLUME= 12.34 (-3DB) +5%";
  for (std::size_t i = 0; i < text.size(); ++i) {
    canvas.setCell(3, 10 + static_cast<int>(i), glyph(static_cast<unsigned char>(text[i])));
  }
  // The box runs along the outermost pixels, so the first and last bit of every row are lit and
  // the body begins with 0xFF. The reader's refusal cases rely on that first byte being neither a
  // digit nor a blank.
  canvas.drawBox(0, 0, 639, 199);
  canvas.drawLine(20, 180, 600, 30);
  return canvas;
}

// The canvas already has the layout of a raw PBM body, so its bytes serve unchanged as the
// expected data. The length is passed because dark pixels are zero bytes, which would end a C
// string.
std::string pbmBody(const Canvas& canvas) {
  return std::string(reinterpret_cast<const char*>(canvas.bytes()), kCanvasBytes);
}

TEST_F(ImageTest, PbmHoldsTheHeaderAndTheRowsLeftmostPixelInTheHighBit) {
  Canvas canvas;
  canvas.light(0, 0);
  canvas.light(9, 1);
  canvas.light(320, 100);
  canvas.light(639, 199);
  canvas.drawLine(0, 198, 7, 198);
  // A row is 640 / 8 = 80 bytes, and 200 rows make 16000. Pixel (x, y) lies in byte y * 80 + x /
  // 8, under the bit 0x80 >> (x % 8): (9, 1) is byte 81 with 0x40, and (639, 199) is the last byte
  // with 0x01.
  std::string expected = kHeader + std::string(16000, '\0');
  expected[kHeader.size() + 0] = '\x80';
  expected[kHeader.size() + 1 * 80 + 1] = '\x40';
  expected[kHeader.size() + 100 * 80 + 40] = '\x80';
  expected[kHeader.size() + 198 * 80 + 0] = '\xFF';
  expected[kHeader.size() + 199 * 80 + 79] = '\x01';

  ASSERT_TRUE(writePbm(canvas, path("shot.pbm")));
  EXPECT_EQ(readFile(path("shot.pbm")), expected);
}

TEST_F(ImageTest, PbmReadsBackAsTheSameCanvas) {
  const Canvas canvas = drawnCanvas();
  ASSERT_TRUE(writePbm(canvas, path("shot.pbm")));
  const std::optional<Canvas> read = readPbm(path("shot.pbm"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, canvas);
}

TEST_F(ImageTest, PbmReaderTakesCommentsAndAnySpacingInTheHeader) {
  const Canvas canvas = drawnCanvas();
  writeFile(path("hand.pbm"),
            "P4 # drawn by hand\n640\t\r\n# size above\n  200\n" + pbmBody(canvas));
  const std::optional<Canvas> read = readPbm(path("hand.pbm"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, canvas);
}

// Most cases spoil one thing and keep the rest valid, so that a single check must catch it. A 200
// by 640 picture takes 25 * 640 = 16000 bytes, as many as the canvas, so only its header gives it
// away; the 320 by 200 one has the 8000 bytes its own header calls for.
TEST_F(ImageTest, PbmReaderRefusesWhatIsNotACanvasPicture) {
  const std::string body = pbmBody(drawnCanvas());
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"plain PBM", "P1\n640 200\n" + body},
      {"graymap", "P5\n640 200\n255\n" + body},
      {"other size", "P4\n320 200\n" + body.substr(0, 8000)},
      {"swapped size", "P4\n200 640\n" + body},
      {"short body", kHeader + body.substr(1)},
      {"byte after body", kHeader + body + "x"},
      {"no blank after magic", "P4640 200\n" + body},
      {"no blank after height", "P4\n640 200" + body},
      {"header only", kHeader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path("bad.pbm"), c.bytes);
    EXPECT_FALSE(readPbm(path("bad.pbm")).has_value());
  }
  // A file that is not there and a folder in place of a file give an empty result too, not an
  // exception.
  EXPECT_FALSE(readPbm(path("missing.pbm")).has_value());
  EXPECT_FALSE(readPbm(folder_.path().string()).has_value());
}

TEST_F(ImageTest, WritingReplacesTheFileAndLeavesNothingElse) {
  writeFile(path("shot.pbm"), "an older picture");
  const Canvas canvas = drawnCanvas();
  ASSERT_TRUE(writePbm(canvas, path("shot.pbm")));
  EXPECT_EQ(readFile(path("shot.pbm")), kHeader + pbmBody(canvas));
  EXPECT_EQ(names(), std::vector<std::string>{"shot.pbm"});
}

// Renaming a new file over the link itself would turn the link into a plain file and leave the old
// picture in the folder it points to. The link has to be followed first.
TEST_F(ImageTest, ALinkNamedAsTheTargetKeepsPointingAtTheNewPicture) {
  fs::create_directory(path("pictures"));
  writeFile(path("pictures/shot.pbm"), "an older picture");
  fs::create_symlink("pictures/shot.pbm", path("shot.pbm"));
  const Canvas canvas = drawnCanvas();
  ASSERT_TRUE(writePbm(canvas, path("shot.pbm")));
  EXPECT_TRUE(fs::is_symlink(path("shot.pbm")));
  EXPECT_EQ(readFile(path("pictures/shot.pbm")), kHeader + pbmBody(canvas));
  EXPECT_EQ(names(), (std::vector<std::string>{"pictures", "shot.pbm"}));
  EXPECT_EQ(fs::directory_iterator(path("pictures"))->path().filename(), "shot.pbm");
}

TEST_F(ImageTest, APipeNamedAsTheTargetIsWrittenToNotReplaced) {
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  std::string received;
  // Opening a pipe blocks until its other end is opened, so the reader needs a thread of its own.
  // The received bytes may be looked at only after the join, when the writer has closed its end
  // and the reader has seen the end of the data.
  std::thread reader([&] { received = readFile(path("pipe")); });
  const Canvas canvas = drawnCanvas();
  EXPECT_TRUE(writePbm(canvas, path("pipe")));
  reader.join();
  EXPECT_EQ(received, kHeader + pbmBody(canvas));
  EXPECT_TRUE(fs::is_fifo(path("pipe")));
  EXPECT_EQ(names(), std::vector<std::string>{"pipe"});
}

TEST_F(ImageTest, FailureReturnsFalseWithErrnoAndLeavesNothingBehind) {
  const Canvas canvas = drawnCanvas();
  // errno is cleared before each call, so a value left over from earlier work cannot pass for the
  // one the failed write must set.
  errno = 0;
  EXPECT_FALSE(writePbm(canvas, path("no-such-folder/shot.pbm")));
  EXPECT_EQ(errno, ENOENT);

  fs::create_directory(path("taken"));
  errno = 0;
  EXPECT_FALSE(writeImage(canvas, path("taken")));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(names(), std::vector<std::string>{"taken"});
  EXPECT_TRUE(fs::is_empty(path("taken")));
}

// Only a final ".png", in any mixture of case, asks for a PNG; "png" without a dot does not. In a
// build without PNG support such names still succeed, but the file holds a PBM.
TEST_F(ImageTest, ImageKindFollowsTheName) {
  const struct {
    const char* name;
    bool png;
  } cases[] = {
      {"shot.png", true},  {"SHOT.PNG", true},   {"shot.Png", true},
      {"shot.pbm", false}, {"shot", false},      {"shot.png.bak", false},
      {"png", false},      {"shot.pngx", false}, {"shotpng", false},
  };
#ifdef KORVANE_HAVE_PNG
  constexpr bool kPngBuiltIn = true;
#else
  constexpr bool kPngBuiltIn = false;
#endif
  const Canvas canvas = drawnCanvas();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(writeImage(canvas, path(c.name)));
    const std::string bytes = readFile(path(c.name));
    if (c.png && kPngBuiltIn) {
      EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    } else {
      EXPECT_EQ(bytes, kHeader + pbmBody(canvas));
    }
  }
}

// The picture ScaledPicture paints at that size, one grey byte a pixel.
std::string scaledGreys(const Canvas& canvas, int width, int height) {
  // Rows are painted one at a time into a buffer of exactly width pixels, which is used again for
  // the next row. The low byte of each 32-bit pixel is taken as its grey.
  const ScaledPicture picture(width, height);
  std::string greys;
  std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    picture.paintRow(canvas, y, row.data());
    for (const std::uint32_t pixel : row) greys += static_cast<char>(pixel & 0xFF);
  }
  return greys;
}

TEST_F(ImageTest, TheScaledPictureIsAGreymapOfTheWindowsPixels) {
  const Canvas canvas = drawnCanvas();
  // The 200 canvas rows never fit these heights a whole number of times (960 / 200 is 4.8), and
  // 853 does not fit the width either, so uneven scaling is covered. Each size replaces the same
  // file, hence the single name at the end.
  for (const auto& [width, height] : {std::pair{1280, 960}, {640, 480}, {853, 611}}) {
    SCOPED_TRACE(::testing::Message() << width << " x " << height);
    ASSERT_TRUE(writeScaledImage(canvas, width, height, path("shot.pgm")));
    EXPECT_EQ(readFile(path("shot.pgm")), "P5\n" + std::to_string(width) + " " +
                                              std::to_string(height) + "\n255\n" +
                                              scaledGreys(canvas, width, height));
  }
  // A size of zero is refused with EINVAL, and none.pgm is not created.
  errno = 0;
  EXPECT_FALSE(writeScaledImage(canvas, 0, 480, path("none.pgm")));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(names(), std::vector<std::string>{"shot.pgm"});
}

#ifdef KORVANE_HAVE_PNG
TEST_F(ImageTest, TheScaledPngIsEightBitGreyWithSquarePixelsAndTheWindowsPixels) {
  const Canvas canvas = drawnCanvas();
  const std::vector<std::uint8_t> bytes = scaledPngBytes(canvas, 1280, 960);
  ASSERT_TRUE(writeScaledImage(canvas, 1280, 960, path("shot.png")));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), readFile(path("shot.png")));
  // Width 1280, height 960, bit depth 8, grey; no pixel shape, so viewers take it as square.
  EXPECT_EQ(readFile(path("shot.png")).substr(12, 14),
            std::string("IHDR\0\0\x05\x00\0\0\x03\xC0\x08\x00", 14));
  // A pHYs chunk would state a pixel shape. The scaled picture has already been stretched to the
  // window's shape, so stating one again would distort it in viewers.
  EXPECT_EQ(readFile(path("shot.png")).find("pHYs"), std::string::npos);
  png_image image{};
  // libpng needs the version set and the rest zeroed before the read begins. The format is chosen
  // afterwards because beginning the read fills in the file's own.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  image.format = PNG_FORMAT_GRAY;
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  EXPECT_TRUE(pixels == scaledGreys(canvas, 1280, 960));
  // In memory there is no file to fail on, so a size that cannot be drawn shows as an empty
  // vector.
  EXPECT_TRUE(scaledPngBytes(canvas, 1280, 0).empty());
}

TEST_F(ImageTest, PngIsOneBitGrayWithTheMonitorsPixelShapeAndDecodesToTheCanvasLitWhite) {
  const Canvas canvas = drawnCanvas();
  ASSERT_TRUE(writePng(canvas, path("shot.png")));

  // The header chunk: width, height, bit depth 1, colour type 0 (gray).
  const std::string bytes = readFile(path("shot.png"));
  ASSERT_GE(bytes.size(), 26u);
  // Offset 12 skips the 8-byte signature and the chunk's 4-byte length. 0x0280 is 640 and 0xC8 is
  // 200; the explicit length of 14 keeps the zero bytes in the string.
  EXPECT_EQ(bytes.substr(12, 14), std::string("IHDR\0\0\x02\x80\0\0\0\xC8\x01\x00", 14));
  // The pixel shape, 12 across to 5 down with the unit unknown, before the picture data, where
  // viewers look for it.
  const std::size_t shape = bytes.find(std::string("\0\0\0\x09pHYs\0\0\0\x0C\0\0\0\x05\0", 17));
  ASSERT_NE(shape, std::string::npos);
  EXPECT_LT(shape, bytes.find("IDAT"));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path("shot.png").c_str()));
  image.format = PNG_FORMAT_GRAY;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 200u);
  // Wrong pixels are counted and checked once, since a check on each of the 128000 would bury the
  // log when the picture is off.
  int wrong = 0;
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) {
      if (pixels[y * kCanvasWidth + x] != (canvas.pixel(x, y) ? 255 : 0)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(names(), std::vector<std::string>{"shot.png"});
}

// The page's screenshots are made in memory: the same bytes as the file, and nothing written.
TEST_F(ImageTest, PngBytesAreTheFilesBytes) {
  const Canvas canvas = drawnCanvas();
  const std::vector<std::uint8_t> bytes = pngBytes(canvas);
  // This has to come before writePng, which puts a file in the folder; here it shows that pngBytes
  // wrote none.
  EXPECT_EQ(names(), std::vector<std::string>{});
  ASSERT_TRUE(writePng(canvas, path("shot.png")));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), readFile(path("shot.png")));
}
#endif

}  // namespace
}  // namespace korvane
