// korvane-replay as other tools drive it: options, key scripts, screens, images, the analysis's
// exports, exit statuses.
#include "support/replay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/analysis_files/analysis_files.h"
#include "platform/headless/key_script.h"
#include "support/files.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Replay, UsageErrorsExitWithStatus2AndSaySo) {
  struct Case {
    const char* keys;
    const char* arguments;
    const char* says;
  } cases[] = {
      {"", "--colour red", "unknown option --colour"},
      {"", "--screen", "missing value after --screen"},
      {"<Enter><Blink>", "", "unknown key <Blink>"},
      // A script's bytes never reach the terminal raw: this one would retitle and clear it.
      {"<\x1b]0;TITLE\a\x1b[2J>", "", "unknown key <\\x1B]0;TITLE\\x07\\x1B[2J>"},
      // An endless script is refused once it passes 64 MB.
      {"", "--keys /dev/zero", "key script larger than 64 MB"},
      {"a<Esc", "", "unclosed '<'"},
      {"", "--printer p --printer-fault jam@3", "unknown printer fault 'jam'"},
      {"", "--printer p --printer-fault paper-out@0", "KIND@N"},
      {"", "--printer p --printer-fault timeout", "KIND@N"},
      {"", "--analysis d --qes 0,5", "--qes needs a number above 0, such as 6.5"},
      {"", "--analysis d --xmax -4", "--xmax needs a number above 0"},
      {"", "--analysis d --power inf", "--power needs a number above 0"},
      {"", "--analysis d --ports 1.5", "--ports needs a whole number from 1"},
      {"", "--re 6", "--re belongs to --analysis PREFIX"},
      {"", "--image-size 640x480", "--image-size belongs to --image FILE"},
      {"", "--image i.pgm --image-size 640", "--image-size needs WxH"},
      {"", "--image i.pgm --image-size 0x480", "--image-size needs WxH"},
      {"", "--image i.pgm --image-size 640x480x2", "--image-size needs WxH"},
      {"", "--image i.pgm --image-size 100000x100000", "--image-size needs WxH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ReplayFolder folder;
    const ReplayResult result = folder.run(c.keys, c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find(c.says), std::string::npos) << result.errors;
    for (const char byte : result.errors) {
      EXPECT_TRUE(byte == '\n' || (byte >= 32 && byte <= 126)) << static_cast<int>(byte);
    }
  }
}

// --help gives the options and the key script notation in short, within 80 columns, and every
// key it writes in angle brackets is one a script may hold.
TEST(Replay, HelpGivesTheKeyScriptNotationInShort) {
  ReplayFolder folder;
  const ReplayResult result = folder.run("", "--help > help.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");
  const std::string help = folder.read("help.txt");
  for (const char* says :
       {"usage: korvane-replay [--keys FILE] [--screen FILE]", "--printer-fault KIND@N",
        "a line feed is Enter", "<Enter> <Esc> <Bksp> <Tab>", "<F1> .. <F10>",
        "<lt>      the character <", "<#N>      the ordinary key", "<X:N>     the extended key",
        "See korvane-replay(1)."}) {
    EXPECT_NE(help.find(says), std::string::npos) << says;
  }
  int keys = 0;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
    for (auto open = line.find('<'), close = line.find('>', open); close != std::string::npos;
         open = line.find('<', close), close = line.find('>', open)) {
      std::string key = line.substr(open, close + 1 - open);
      // <#N> and <X:N> stand for any number.
      if (key.size() > 3 && key.compare(key.size() - 2, 2, "N>") == 0) {
        key.replace(key.size() - 2, 1, "72");
      }
      SCOPED_TRACE(key);
      EXPECT_NO_THROW(parseKeyScript(key));
      ++keys;
    }
  }
  EXPECT_EQ(keys, 19);  // the sixteen names as <F1> .. <F10> gives them, <lt>, <#N> and <X:N>
}

TEST(Replay, OutputThatCannotBeWrittenExitsWithStatus1) {
  ReplayFolder folder;
  const ReplayResult result = folder.run("x", "--screen no/such/folder/screen.txt");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("screen"), std::string::npos);
}

TEST(Replay, AKeyScriptThatCannotBeReadExitsWithStatus1) {
  ReplayFolder folder;
  const ReplayResult result = folder.run("", "--keys .");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("cannot read key script ."), std::string::npos) << result.errors;
}

TEST(Replay, ScreensAtEveryWaitAndTheFinalScreen) {
  ReplayFolder folder;
  const ReplayResult result = folder.run("x0<F1>", "--screens all.txt --screen last.txt");
  EXPECT_EQ(result.status, 0) << result.errors;
  const std::string all = folder.read("all.txt");
  // One wait before each of the three keys, and a last one where the script ran out.
  EXPECT_EQ(count(all, "--- key\n"), 4);
  EXPECT_EQ(all.find("--- key\n"), 0u);
  const std::string last = folder.read("last.txt");
  EXPECT_EQ(count(last, "\n"), 25);
  EXPECT_EQ(last.substr(0, 81), std::string(80, ' ') + "\n");
  EXPECT_NE(
      last.find(
          "                   9. EXIT THE PROGRAM                                          \n"),
      std::string::npos);
}

TEST(Replay, TheFinalScreenAndImageAreTheLastPictureShown) {
  // The script ends inside a typed answer, or the program ends at item 9: either way the files
  // hold what the user saw at the last wait, the input mark included.
  for (const char* keys : {" 1AB", "x9"}) {
    SCOPED_TRACE(keys);
    ReplayFolder folder;
    const ReplayResult result =
        folder.run(keys, "--screens all.txt --screen last.txt --image last.pbm");
    EXPECT_EQ(result.status, 0) << result.errors;
    const std::string all = folder.read("all.txt");
    const std::string last = folder.read("last.txt");
    ASSERT_GT(all.size(), last.size());
    EXPECT_EQ(all.substr(all.size() - last.size()), last);
  }
  ReplayFolder folder;
  ASSERT_EQ(folder.run(" 1AB", "--screen last.txt --image last.pbm").status, 0);
  // The mark is the inverted cell after the answer: row 7, column 22.
  const std::string last = folder.read("last.txt");
  EXPECT_NE(last.find("ENTER DRIVER NAME? AB\u28ff"), std::string::npos) << last;
  const std::string image = folder.read("last.pbm");
  ASSERT_EQ(image.size(), 11u + 16000u);
  for (int y = 48; y < 56; ++y)
    EXPECT_EQ(static_cast<unsigned char>(image[11 + y * 80 + 21]), 0xFF);
}

TEST(Replay, KeysFromStandardInputAndItemNine) {
  ReplayFolder folder;
  const ReplayResult result = folder.run("x9", "--screens all.txt", true);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(count(folder.read("all.txt"), "--- key\n"), 2);
}

TEST(Replay, ImageIsTheCanvasAsPbm) {
  ReplayFolder folder;
  ASSERT_EQ(folder.run("", "--image title.pbm").status, 0);
  const std::string image = folder.read("title.pbm");
  ASSERT_EQ(image.size(), 11u + 16000u);
  EXPECT_EQ(image.substr(0, 11), "P4\n640 200\n");
  // Pixel (150, 75), the magnet's top left corner, is lit.
  EXPECT_TRUE(static_cast<unsigned char>(image[11 + 75 * 80 + 150 / 8]) & (0x80 >> (150 % 8)));
}

TEST(Replay, ImageSizeScalesThePictureAsTheWindowDoes) {
  ReplayFolder folder;
  ASSERT_EQ(folder.run("", "--image title.pgm --image-size 1280x960").status, 0);
  const std::string image = folder.read("title.pgm");
  const std::string header = "P5\n1280 960\n255\n";
  ASSERT_EQ(image.size(), header.size() + 1280u * 960u);
  EXPECT_EQ(image.substr(0, header.size()), header);
  // Canvas pixel (150, 75), lit, covers the block from (300, 360) to (302, 364.8): its inside is
  // the window's light grey, the dark corner of the canvas black.
  EXPECT_EQ(static_cast<unsigned char>(image[header.size() + 362 * 1280 + 301]), 0xEE);
  EXPECT_EQ(static_cast<unsigned char>(image[header.size()]), 0);
}

// Item 1's worked example measured and put in the optimum vented box, up to its graph.
constexpr char kMeasuredVented[] = " 1WOOFER 8\n6\n30\n36\n22\n41\n1\n45\nnn2\n\n\n\nnny";
// A driver typed into item 3's vented box, up to its graph, and the menu's item 9.
constexpr char kTypedVented[] = " 3WOOFER\n.4\n2\n30\n2\n35\n 9";

TEST(Replay, AnalysisWritesTheExportsOfTheDesignTheScriptMadeLast) {
  AnalysisInputs given;
  given.re = 6;
  given.qes = 0.5;
  given.volts = 2.83;
  given.coneDiameterIn = 6.5;
  given.xmaxMm = 4;
  given.portDiameterIn = 2;
  given.portCount = 2;
  given.portSpeedLimitMs = 20;
  struct Case {
    const char* what;
    const char* keys;
    std::string options;
    AnalysisInputs inputs;
    std::vector<std::string> names;
  } cases[] = {
      {"item 1's driver", kMeasuredVented, "", {}, {"d.csv", "d.frd", "d.svg", "d.zma"}},
      {"a typed driver", kTypedVented, "", {}, {"d.csv", "d.frd", "d.svg"}},
      {"a typed driver with every figure given",
       kTypedVented,
       "--re 6 --qes .5 --volts 2.83 --cone-diameter 6.5 --xmax 4 --port-diameter 2 --ports 2 "
       "--port-limit 20",
       given,
       {"d.csv", "d.frd", "d.svg", "d.zma"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplayFolder folder;
    const ReplayResult result = folder.run(c.keys, "--analysis d " + c.options);
    ASSERT_EQ(result.status, 0) << result.errors;
    std::vector<std::string> names = c.names;
    names.insert(names.begin(), {".errors", ".keys"});
    EXPECT_EQ(namesIn(folder.path()), names);
    // The same keys in this process leave the record the runner analysed.
    Session session(c.keys);
    session.runProgram();
    for (const ExportFile& file : exportFiles(*analyzeLastDesign(session.state, c.inputs))) {
      EXPECT_TRUE(folder.read("d" + file.extension) == file.text) << file.extension;
    }
  }
}

TEST(Replay, AnalysisWithoutADesignOrWithFiguresThatDoNotFitExitsWithStatus2) {
  struct Case {
    const char* keys;
    const char* options;
    const char* says;
  } cases[] = {
      {" 5\n", "",
       "korvane-replay: --analysis: the key script made no design (no response curve was "
       "computed), so there is nothing to analyse\n"},
      // Item 2's design, its curve declined: no model ran.
      {" 2WOOFER\n.4\n2\n30\nnnn", "", "the key script made no design"},
      {kTypedVented, "--qes 0.3",
       "korvane-replay: --analysis: QES must be above the design's QTS of 0.4000\n"},
      {kTypedVented, "--volts 2.83", "korvane-replay: --analysis: a drive in volts needs RE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ReplayFolder folder;
    const ReplayResult result =
        folder.run(c.keys, std::string("--analysis d --screen s.txt ") + c.options);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find(c.says), std::string::npos) << result.errors;
    // The run's own outputs are written; the exports are not.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{".errors", ".keys", "s.txt"}));
  }
}

}  // namespace
}  // namespace korvane::testing
