// Micro-benchmarks of the hot paths behind bench/run's figures: the sealed search and its squares
// (most of a design pass), the vented model and the graph (the rest of it), number text (every
// prompt), reading the screen back into terminal cells and painting them (every terminal show),
// and the analysis of one design with its export texts (F12, --analysis).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/export_text.h"
#include "analysis/svg_plot.h"
#include "arith/checked.h"
#include "console/console.h"
#include "design/sealed_search.h"
#include "numtext/number_text.h"
#include "platform/headless/headless_frontend.h"
#include "platform/terminal/terminal_painter.h"
#include "response/response.h"
#include "response/response_model.h"

namespace korvane {
namespace {

// The driver of bench/run's design pass, with the tuned box of menu 3.
DesignState passState() {
  DesignState state;
  state.driverName = "WOOFER";
  state.qts = 0.4;
  state.vas = 2;
  state.fs = 30;
  state.boxVolume = 1.9447;
  state.boxTuning = 30.37;
  state.designKind = "PORTED";
  state.graphFreqScale = 0.05;
  return state;
}

// The graph prints nothing.
class NoPrinter : public PrinterPort {
 public:
  PrinterStatus send(std::uint8_t) override { return PrinterStatus::kReady; }
};

// A console that has drawn the pass's response graph, as the terminal is asked to show it.
struct GraphScreen {
  HeadlessFrontend frontend{{" "}};
  NoPrinter printer;
  Console con{frontend, printer};
  DesignState state = passState();

  GraphScreen() {
    fillVentedTable(state);
    responseGraph(con, state);
  }
};

void BM_SealedSearchTo99(benchmark::State& run) {
  DesignState state;
  state.qts = 0.5;
  state.vas = 1;
  state.fs = 30;
  SealedFigures figures;
  for (auto _ : run) {
    searchSealedVolume(state, 0.5, figures);
    benchmark::DoNotOptimize(figures);
  }
}
BENCHMARK(BM_SealedSearchTo99);

void BM_PowerSquare(benchmark::State& run) {
  double x = 1.0001;
  for (auto _ : run) {
    benchmark::DoNotOptimize(power(x, 2));
    x += 1e-9;
  }
}
BENCHMARK(BM_PowerSquare);

void BM_PowerFraction(benchmark::State& run) {
  double x = 1.0001;
  for (auto _ : run) {
    benchmark::DoNotOptimize(power(x, 0.44));
    x += 1e-9;
  }
}
BENCHMARK(BM_PowerFraction);

void BM_VentedTable(benchmark::State& run) {
  DesignState state = passState();
  for (auto _ : run) {
    fillVentedTable(state);
    benchmark::DoNotOptimize(state.responseDb);
  }
}
BENCHMARK(BM_VentedTable);

void BM_ResponseGraph(benchmark::State& run) {
  for (auto _ : run) {
    GraphScreen screen;
    benchmark::DoNotOptimize(screen.con.display());
  }
}
BENCHMARK(BM_ResponseGraph);

void BM_FormatMasked(benchmark::State& run) {
  for (auto _ : run) {
    benchmark::DoNotOptimize(formatMasked("ENCLOSURE VOLUME= ##.#### CUBIC FEET", 1.9447));
  }
}
BENCHMARK(BM_FormatMasked);

void BM_ScreenCellsOfGraph(benchmark::State& run) {
  const GraphScreen screen;
  for (auto _ : run) benchmark::DoNotOptimize(screenCells(screen.con.display()));
}
BENCHMARK(BM_ScreenCellsOfGraph);

void BM_ScreenRowOfGraph(benchmark::State& run) {
  const GraphScreen screen;
  for (auto _ : run) benchmark::DoNotOptimize(screenRow(screen.con.display(), 10));
}
BENCHMARK(BM_ScreenRowOfGraph);

void BM_PaintAllOfGraph(benchmark::State& run) {
  const GraphScreen screen;
  const ScreenCells cells = screenCells(screen.con.display());
  for (auto _ : run) benchmark::DoNotOptimize(paintAll(cells));
}
BENCHMARK(BM_PaintAllOfGraph);

// One echoed key: a character where the input mark stood, the mark one cell on.
void BM_PaintEchoedKey(benchmark::State& run) {
  const GraphScreen screen;
  const ScreenCells before = screenCells(screen.con.display());
  ScreenCells after = before;
  after[7 * kGridColumns + 2].assign(1, 'W');
  after[7 * kGridColumns + 3].assign("\xE2\xA3\xBF");
  for (auto _ : run) benchmark::DoNotOptimize(paintChanges(before, after));
}
BENCHMARK(BM_PaintEchoedKey);

// The pass's vented box with every curve: item 1's figures for its driver, a cone, Xmax and the
// port, so the impedance, excursion and port speed and their limits are all worked out.
DesignState analysedState() {
  DesignState state = passState();
  state.re = 6;
  state.qms = 4;
  state.qes = state.qts * state.qms / (state.qms - state.qts);
  state.lastTubeDiameter = 2;
  fillVentedTable(state);
  return state;
}

AnalysisInputs analysedInputs() {
  AnalysisInputs inputs;
  inputs.powerW = 40;
  inputs.coneDiameterIn = 6.5;
  inputs.xmaxMm = 4;
  return inputs;
}

void BM_AnalysisOfOneDesign(benchmark::State& run) {
  const DesignState state = analysedState();
  const AnalysisInputs inputs = analysedInputs();
  for (auto _ : run) benchmark::DoNotOptimize(analyzeLastDesign(state, inputs));
}
BENCHMARK(BM_AnalysisOfOneDesign)->Unit(benchmark::kMicrosecond);

void BM_AnalysisExportTexts(benchmark::State& run) {
  const Analysis analysis = *analyzeLastDesign(analysedState(), analysedInputs());
  for (auto _ : run) {
    benchmark::DoNotOptimize(frdText(analysis));
    benchmark::DoNotOptimize(zmaText(analysis));
    benchmark::DoNotOptimize(csvText(analysis));
    benchmark::DoNotOptimize(svgText(analysis));
  }
}
BENCHMARK(BM_AnalysisExportTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane

BENCHMARK_MAIN();
