// The response graph as the user sees it: frame, grid, labels, the curve of the table, the name
// and box rows, the wait for a key, and whole pictures compared bit for bit.
#include "response/response_graph.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "response/response.h"
#include "response/response_model.h"
#include "support/files.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

constexpr int kGridXs[] = {75, 210, 290, 346, 390, 425, 455, 481, 504};
constexpr int kLevelGridYs[] = {44, 68, 92, 116};
constexpr int kPlotLeft = 75, kPlotRight = 525, kPlotTop = 20, kPlotBottom = 140;
// Pixel rows above the frequency labels of row 19, where only drawings stand.
constexpr int kAboveLabels = 143;
// Columns left of the level labels (column 69 starts at x = 544), where only drawings stand.
constexpr int kLeftOfLabels = 543;

// A flat table, a plain sealed design's fields and the run's frequency scale.
DesignState flatState(double levelDb) {
  DesignState state;
  for (int hz = 20; hz <= 200; hz += 5) state.responseDb[hz] = levelDb;
  state.graphFreqScale = 0.05;
  state.boxVolume = 1.25;
  state.boxTuning = 30.366375;
  state.designKind = "NULL";
  return state;
}

DesignState ventedExample() {
  DesignState state = flatState(0);
  state.fs = 30;
  state.qts = 0.4;
  state.vas = 2;
  state.boxVolume = 1.944724;
  state.boxTuning = 30.366375;
  state.designKind = "PORTED";
  fillVentedTable(state);
  return state;
}

DesignState sealedExample() {
  DesignState state = flatState(0);
  state.boxVolume = 2.5;
  fillSealedTable(state, 50, 0.70711);
  return state;
}

// Draws the graph for the state and takes one key ("x") to end its wait.
struct Graph {
  explicit Graph(DesignState state, std::string_view keys = "x") : s(keys) {
    s.state = std::move(state);
    failure = s.run(responseGraph);
  }
  const Canvas& canvas() { return s.con().display().canvas; }
  std::set<int> litXs(int y, int fromX = 0, int toX = kCanvasWidth - 1) {
    std::set<int> xs;
    for (int x = fromX; x <= toX; ++x)
      if (canvas().pixel(x, y)) xs.insert(x);
    return xs;
  }
  std::set<int> litYs(int x, int fromY = 0, int toY = kCanvasHeight - 1) {
    std::set<int> ys;
    for (int y = fromY; y <= toY; ++y)
      if (canvas().pixel(x, y)) ys.insert(y);
    return ys;
  }
  Session s;
  std::optional<std::int16_t> failure;
};

std::set<int> range(int from, int to) {
  std::set<int> values;
  for (int v = from; v <= to; ++v) values.insert(v);
  return values;
}

std::set<int> gridColumnsAndRightSide() {
  std::set<int> xs(std::begin(kGridXs), std::end(kGridXs));
  xs.insert(kPlotRight);
  return xs;
}

TEST(ResponseGraph, FrameCorners) {
  Graph g(flatState(-20));
  EXPECT_EQ(g.failure, std::nullopt);
  for (const auto& [x, y] : {std::pair{75, 20}, {525, 20}, {75, 140}, {525, 140}}) {
    SCOPED_TRACE(::testing::Message() << x << ", " << y);
    EXPECT_TRUE(g.canvas().pixel(x, y));
    EXPECT_FALSE(g.canvas().pixel(x + (x == kPlotLeft ? -1 : 1), y));
    EXPECT_FALSE(g.canvas().pixel(x, y + (y == kPlotTop ? -1 : 1)));
  }
  EXPECT_EQ(g.litYs(kPlotRight, 0, kAboveLabels), range(kPlotTop, kPlotBottom));
  EXPECT_EQ(g.litXs(kPlotTop, 0, kLeftOfLabels), range(kPlotLeft, kPlotRight));
  EXPECT_EQ(g.litXs(kPlotBottom, 0, kLeftOfLabels), range(kPlotLeft, kPlotRight));
}

TEST(ResponseGraph, FrequencyGridLines) {
  Graph g(flatState(-40));  // the curve lies on the bottom of the frame, out of the way
  // Between the level lines only the frequency lines and the frame's sides are lit, across the
  // whole canvas.
  EXPECT_EQ(g.litXs(30), gridColumnsAndRightSide());
  EXPECT_EQ(g.litXs(130), gridColumnsAndRightSide());
  for (const int x : kGridXs) {
    SCOPED_TRACE(x);
    EXPECT_EQ(g.litYs(x, 0, kAboveLabels), range(kPlotTop, kPlotBottom));
  }
}

TEST(ResponseGraph, LevelGridLines) {
  Graph g(flatState(-40));
  for (const int y : kLevelGridYs) {
    SCOPED_TRACE(y);
    EXPECT_EQ(g.litXs(y, 0, kLeftOfLabels), range(kPlotLeft, kPlotRight));
  }
  const std::set<int> levels = {20, 44, 68, 92, 116, 140};
  EXPECT_EQ(g.litYs(100, 0, kAboveLabels), levels);
  EXPECT_EQ(g.litYs(300, 0, kAboveLabels), levels);
}

TEST(ResponseGraph, GraphXMapsFrequencyLogarithmically) {
  const std::pair<int, double> cases[] = {{20, 75},   {25, 119},  {40, 210},  {50, 254},
                                          {100, 390}, {140, 455}, {195, 520}, {200, 525}};
  for (const auto& [hz, x] : cases) {
    SCOPED_TRACE(hz);
    EXPECT_EQ(graphX(0.05, hz), x);
  }
  EXPECT_EQ(graphY(10), 20);
  EXPECT_EQ(graphY(0), 44);
  EXPECT_DOUBLE_EQ(graphY(-40), 140);
}

struct FlatCase {
  double levelDb;
  int y;
};

// A flat table draws one straight line at its level; the lines beside it hold only the grid.
constexpr FlatCase kFlatCases[] = {{0, 44}, {-5, 56}, {-40, 140}, {10, 20}, {-12.5, 74}};

TEST(ResponseGraph, FlatTableDrawsOneLineAtItsLevel) {
  for (const FlatCase& c : kFlatCases) {
    SCOPED_TRACE(c.levelDb);
    Graph g(flatState(c.levelDb));
    EXPECT_EQ(g.litXs(c.y, 0, kLeftOfLabels), range(kPlotLeft, kPlotRight));
    const std::set<int> beside = gridColumnsAndRightSide();
    for (const int y : {c.y - 1, c.y + 1}) {
      SCOPED_TRACE(y);
      if (y < kPlotTop || y > kPlotBottom) {
        EXPECT_TRUE(g.litXs(y, 0, kLeftOfLabels).empty());
      } else if (y != 44 && y != 68 && y != 92 && y != 116) {
        EXPECT_EQ(g.litXs(y, 0, kLeftOfLabels), beside);
      }
    }
  }
}

struct CurvePoint {
  int x;
  int y;
};

// Worked by hand from the example levels: x = 75 + 450 log10(f / 20) and y = 44 - 2.4 L, each
// rounded. Vented: -14.61 dB at 20 Hz, -7.38 at 25, -2.87 at 30, -0.27 at 40, -0.04 at 100,
// -0.01 at 200.
constexpr CurvePoint kVentedPoints[] = {{75, 79},  {119, 62}, {154, 51},
                                        {210, 45}, {390, 44}, {525, 44}};
// Sealed: -16.03 dB at 20 Hz, -12.30 at 25, -3.01 at 50, -0.26 at 100, -0.02 at 200.
constexpr CurvePoint kSealedPoints[] = {{75, 82}, {119, 74}, {254, 51}, {390, 45}, {525, 44}};

TEST(ResponseGraph, CurvePassesThroughTheExamplePoints) {
  Graph vented(ventedExample());
  for (const CurvePoint& p : kVentedPoints) {
    SCOPED_TRACE(::testing::Message() << "vented " << p.x << ", " << p.y);
    EXPECT_TRUE(vented.canvas().pixel(p.x, p.y));
  }
  Graph sealed(sealedExample());
  for (const CurvePoint& p : kSealedPoints) {
    SCOPED_TRACE(::testing::Message() << "sealed " << p.x << ", " << p.y);
    EXPECT_TRUE(sealed.canvas().pixel(p.x, p.y));
  }
}

TEST(ResponseGraph, FirstSegmentFollowsTheLineRule) {
  // (75, 79) to (119, 62): 44 steps across, 17 up; the error term starts at 2 x 17 - 44 = -10
  // and grows by 34 or falls by 54, so y steps at x = 77, 79, ...
  Graph g(ventedExample());
  const std::set<int> gridYs = {20, 44, 68, 92, 116, 140};
  const CurvePoint expected[] = {{76, 79}, {77, 78}, {78, 78}, {79, 77}};
  for (const CurvePoint& p : expected) {
    SCOPED_TRACE(p.x);
    std::set<int> ys = gridYs;
    ys.insert(p.y);
    EXPECT_EQ(g.litYs(p.x, 0, kAboveLabels), ys);
  }
}

TEST(ResponseGraph, LabelRows) {
  Graph g(flatState(-40));
  EXPECT_EQ(g.s.trimmedRow(19),
            std::string(7, ' ') + " 20               40        60     80   100      140     200");
  EXPECT_EQ(g.s.trimmedRow(20), "");
  EXPECT_EQ(g.s.trimmedRow(21), std::string(29, ' ') + "FREQUENCY (HERTZ)");
  EXPECT_EQ(g.s.trimmedRow(22), "");
  const std::pair<int, const char*> levels[] = {{3, "+10    "},  {6, " 0   dB"},  {9, "-10    "},
                                                {12, "-20    "}, {15, "-30    "}, {18, "-40    "}};
  for (const auto& [row, text] : levels) {
    SCOPED_TRACE(row);
    EXPECT_EQ(g.s.cells(row, 67, 14), std::string("  ") + text + "     ");
  }
  for (const int row : {4, 5, 7, 8, 10, 11, 13, 14, 16, 17}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(g.s.cells(row, 67, 14), std::string(14, ' '));
  }
}

struct NameCase {
  std::string name;
  std::string row1, row2;
};

TEST(ResponseGraph, DriverNameAboveThePlot) {
  const std::string fits(71, 'A');
  const std::string tooLong = std::string(71, 'B') + "C";
  const NameCase cases[] = {
      {"", "", ""},
      {"ACME 10 INCH", std::string(9, ' ') + "ACME 10 INCH", ""},
      {fits, std::string(9, ' ') + fits, ""},
      {tooLong, "", tooLong},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name.size());
    DesignState state = flatState(-40);
    state.driverName = c.name;
    Graph g(state);
    EXPECT_EQ(g.s.trimmedRow(1), c.row1);
    EXPECT_EQ(g.s.trimmedRow(2), c.row2);
    EXPECT_TRUE(g.canvas().pixel(kPlotLeft, kPlotTop));
  }
}

TEST(ResponseGraph, NameBeyondEightyCharactersCoversTheFrameTop) {
  std::string name;
  for (int i = 0; i < 100; ++i) name += static_cast<char>('A' + i % 26);
  DesignState state = flatState(-40);
  state.driverName = name;
  Graph g(state);
  EXPECT_EQ(g.s.trimmedRow(1), "");
  EXPECT_EQ(g.s.row(2), name.substr(0, 80));
  // Columns 1 to 20 of row 3 hold exactly the last 20 characters, over the frame's corner and
  // top line; from column 21 the frame shows again.
  EXPECT_EQ(g.s.cells(3, 1, 20), name.substr(80));
  EXPECT_NE(g.s.cells(3, 21, 1), " ");
  EXPECT_TRUE(g.canvas().pixel(160, kPlotTop));
}

struct BoxRowCase {
  const char* designKind;
  double boxVolume;
  std::string row23;
  int cursorRow, cursorColumn;
};

TEST(ResponseGraph, BoxRowBelowThePlot) {
  const std::string lead(9, ' ');
  const std::string tuning = std::string(55 - 9 - 13, ' ') + "FB=30.4 HZ.";
  const BoxRowCase cases[] = {
      {"NULL", 1.25, lead + "VB= 1.25 FT^3", 23, 23},
      {"PORTED", 1.944724, lead + "VB= 1.94 FT^3" + tuning, 24, 1},
      {"ported", 1.944724, lead + "VB= 1.94 FT^3", 23, 23},
      {"NULL", 123.456, lead + "VB=%123.456  FT^3", 23, 27},
  };
  for (const BoxRowCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.designKind << " " << c.boxVolume);
    DesignState state = flatState(-40);
    state.designKind = c.designKind;
    state.boxVolume = c.boxVolume;
    Graph g(state);
    EXPECT_EQ(g.s.trimmedRow(23), c.row23);
    EXPECT_EQ(g.s.trimmedRow(24), "");
    EXPECT_EQ(g.s.con().cursorRow(), c.cursorRow);
    EXPECT_EQ(g.s.con().cursorColumn(), c.cursorColumn);
  }
}

TEST(ResponseGraph, AnyKeyEndsTheWaitAndIsKept) {
  const std::pair<const char*, std::string> cases[] = {{"q", "q"},
                                                       {"<Enter>", "\r"},
                                                       {"<F1>", std::string("\0;", 2)},
                                                       {"<Left>", std::string("\0K", 2)}};
  for (const auto& [script, key] : cases) {
    SCOPED_TRACE(script);
    Graph g(flatState(0), std::string(script) + "z");
    EXPECT_EQ(g.failure, std::nullopt);
    EXPECT_FALSE(g.s.scriptEnded());
    EXPECT_EQ(g.s.state.keyPress, key);
    EXPECT_EQ(g.s.state.freqHz, 200);
    EXPECT_EQ(g.s.con().waitKey(), "z");  // one key taken, no more
  }
}

TEST(ResponseGraph, WaitsForAKeyWithTheGraphShown) {
  Graph g(ventedExample(), "");
  EXPECT_TRUE(g.s.scriptEnded());
  const std::string shown = g.s.screens();
  EXPECT_EQ(shown.rfind("--- key\n", 0), 0u);
  EXPECT_NE(shown.find("FREQUENCY (HERTZ)"), std::string::npos);
}

// The body of a P4 picture of the canvas, after its header (comments allowed, as in any PBM).
std::string pbmBody(const std::string& file) {
  std::size_t at = 0;
  int fields = 0;
  while (fields < 3 && at < file.size()) {
    if (std::isspace(static_cast<unsigned char>(file[at]))) {
      ++at;
    } else if (file[at] == '#') {
      at = file.find('\n', at);
    } else {
      while (at < file.size() && !std::isspace(static_cast<unsigned char>(file[at]))) ++at;
      ++fields;
    }
  }
  return at < file.size() ? file.substr(at + 1) : std::string();
}

struct GoldenCase {
  const char* file;
  DesignState (*state)();
  const char* driverName;
};

TEST(ResponseGraph, WholePicturesMatchTheirGoldenImages) {
  const GoldenCase cases[] = {{"vented_graph.pbm", ventedExample, "TEST WOOFER 12 IN"},
                              {"sealed_graph.pbm", sealedExample, "SEALED TEST DRIVER"}};
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.file);
    DesignState state = c.state();
    state.driverName = c.driverName;
    Session s("x");
    // Left over from the calling dialogue; the graph clears it.
    s.con().placeCursor(24, 1);
    s.con().writeText("CALCULATING . . . .");
    s.state = state;
    ASSERT_EQ(s.run(responseGraph), std::nullopt);
    const Canvas& canvas = s.con().display().canvas;
    const std::string golden = pbmBody(readFile(std::string(KORVANE_TEST_DATA) + "/" + c.file));
    const std::string drawn(reinterpret_cast<const char*>(canvas.bytes()), kCanvasBytes);
    if (golden != drawn) {
      const std::string actual = ::testing::TempDir() + c.file;
      writeImage(canvas, actual);
      ADD_FAILURE() << "the picture differs from " << c.file << "; this run's is in " << actual;
    }
  }
}

}  // namespace
}  // namespace korvane::testing
