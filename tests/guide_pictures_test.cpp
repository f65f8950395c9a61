// The user's guide shows what the program draws and saves: each picture in docs/images is
// korvane-replay's PNG for the key script beside it, byte for byte, and the guide shows every one
// of them (docs/images/make-pictures draws them again); the example driver file in docs/examples
// is what the program saves for its key script, and is the file the guide shows; so is the start
// of the export it shows.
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

// The guide's worked driver, measured with item 1 and saved with item 8 as "woofer".
TEST(GuideExamples, TheDriverFileIsWhatTheProgramSavesAndWhatTheGuideShows) {
  const fs::path examples = fs::path(KORVANE_DOCS) / "examples";
  const std::string expected = readWhole(examples / "WOOFER.DRI");
  ReplayFolder folder;
  ASSERT_EQ(folder.run(readWhole(examples / "WOOFER.keys")).status, 0);
  EXPECT_TRUE(folder.read("WOOFER.DRI") == expected)
      << "docs/examples/WOOFER.DRI is out of date: run korvane-replay --keys WOOFER.keys there";

  // The guide prints the file's lines in a block of their own, without the carriage returns.
  std::string shown;
  for (char c : expected) {
    if (c != '\r') shown += c;
  }
  const std::string guide = readWhole(fs::path(KORVANE_DOCS) / "guide.md");
  EXPECT_NE(guide.find("```\n" + shown + "```\n"), std::string::npos)
      << "the guide does not show the file as it is:\n"
      << shown;
}

// WOOFER 8 measured with item 1 and put in item 4's sealed box for a Qtc of 0.9, up to its graph,
// where the guide presses F12: the runner's --analysis writes the same file.
TEST(GuideExamples, TheExportsStartIsWhatTheRunnerWritesAndWhatTheGuideShows) {
  ReplayFolder folder;
  ASSERT_EQ(folder.run(" 1WOOFER 8\n6\n30\n36\n22\n41\n1\n45\nnn4\n\n\n\n\n.9\nny", "--analysis d")
                .status,
            0);
  const std::string frd = folder.read("d.frd");
  std::string shown;
  int lines = 0;
  for (std::size_t at = 0; at < frd.size() && lines < 7; ++at) {
    if (frd[at] == '\r') continue;
    shown += frd[at];
    if (frd[at] == '\n') ++lines;
  }
  const std::string guide = readWhole(fs::path(KORVANE_DOCS) / "guide.md");
  EXPECT_NE(guide.find("```\n" + shown + "```\n"), std::string::npos)
      << "the guide does not show the export as it begins:\n"
      << shown;
}

}  // namespace
}  // namespace korvane::testing
