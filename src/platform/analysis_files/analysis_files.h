// The last design's exports on disk: FRD, ZMA, CSV and SVG, each written whole through the
// program's one atomic file writer (disk/atomic_writer.h).
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "state/design_state.h"

namespace korvane {

// One export: its extension in small letters (".frd") and its text.
struct ExportFile {
  std::string extension;
  std::string text;
};

// The exports of an analysis in the order they are written: .frd, .zma (only with hasImpedance),
// .csv and .svg. Pure.
std::vector<ExportFile> exportFiles(const Analysis& analysis);

// Writes PREFIX.frd, PREFIX.zma, PREFIX.csv and PREFIX.svg (as exportFiles has them), each
// replacing a file of that name atomically; a device or pipe is written into. Returns the paths
// written. Throws std::runtime_error naming the file and the reason when one cannot be written
// (those before it stay written). Called by korvane-replay; blocks on the disk only.
std::vector<std::string> writeAnalysisFiles(const Analysis& analysis, const std::string& prefix);

// What F12 does in the window and the terminal: analyses the design the program last computed,
// with what the state knows (item 1's figures where they belong to it, 1 W, item 6's last tube),
// and writes DESIGNnn.FRD, .ZMA, .CSV and .SVG into the folder for the lowest nn whose names are
// all free (disk/numbered_files.h), never replacing a file; all or none of them are written.
// Returns the line the window's title shows: "wrote DESIGN01.FRD, .ZMA, .CSV, .SVG", "no design
// yet: draw a response curve first", or "nothing written: " and the reason. Blocks on the disk
// only; throws nothing but std::bad_alloc.
std::string saveDesignExports(const DesignState& state, const std::string& folder);

}  // namespace korvane
