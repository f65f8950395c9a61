// The whole program end to end through korvane-replay on one key script that walks every menu
// item, compared byte for byte with the screens, picture, printer bytes and driver file it gave
// when it was recorded. Any change to what a user sees or gets shows up here.
//
// The walk (tests/data/walk_every_item.keys): item 1 twice (printed, then another driver), item 2
// with a volume change, printed and drawn, item 3 drawn, repeated and printed, item 4 with a
// volume change, drawn and printed, item 5, item 6 with a repeat and a refused diameter, item 8
// saving WOOFER, item 7 refusing a missing file (error trap) and loading WOOFER, item 1 with equal
// frequencies (error trap, code 11), item 9.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/replay.h"

namespace korvane::testing {
namespace {

const std::filesystem::path kData = KORVANE_TEST_DATA;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The free bytes of the disk under the listing differ from machine to machine and minute to minute:
// every such row reads as one mark before the recordings are compared.
std::string withoutFreeBytes(const std::string& screens) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t end; (end = screens.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = screens.substr(start, end - start);
    out += line.find("Bytes free") == std::string::npos ? line : "(free bytes)";
    out += '\n';
  }
  return out + screens.substr(start);
}

// Where two recordings of --screens first part: the number of the wait (from 1) and its header.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  int wait = 0;
  std::size_t header = 0;
  for (std::size_t i = expected.find("--- "); i != std::string::npos && i <= at;
       i = expected.find("\n--- ", i + 1)) {
    ++wait;
    header = i;
  }
  const std::size_t end = expected.find('\n', header + 1);
  return "screens first differ at wait " + std::to_string(wait) + " (" +
         expected.substr(header, end - header) + "), byte " + std::to_string(at);
}

TEST(WalkEveryItem, ScreensPictureReportsAndFilesAreAsRecorded) {
  ReplayFolder folder;
  const ReplayResult result =
      folder.run(readFile(kData / "walk_every_item.keys"),
                 "--screens screens.txt --image image.pbm --printer printer.bin");
  ASSERT_EQ(result.status, 0) << result.errors;

  const std::filesystem::path golden = kData / "walk_every_item";
  const std::string screens = withoutFreeBytes(readFile(golden / "screens.txt"));
  const std::string shown = withoutFreeBytes(folder.read("screens.txt"));
  EXPECT_TRUE(shown == screens) << firstDifference(screens, shown);
  EXPECT_TRUE(folder.read("image.pbm") == readFile(golden / "image.pbm"));
  EXPECT_EQ(folder.read("printer.bin"), readFile(golden / "printer.bin"));
  EXPECT_EQ(folder.read("WOOFER.DRI"), readFile(golden / "WOOFER.DRI"));

  // Nothing else is left behind: no stray temporary file from the save.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{".errors", ".keys", "WOOFER.DRI", "image.pbm",
                                          "printer.bin", "screens.txt"}));
}

}  // namespace
}  // namespace korvane::testing
