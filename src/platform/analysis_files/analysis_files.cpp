// Writing the exports: a prefix's files for the runner, numbered ones for F12.
#include "platform/analysis_files/analysis_files.h"

#include <cstring>
#include <stdexcept>

#include "analysis/export_text.h"
#include "analysis/svg_plot.h"
#include "disk/atomic_writer.h"
#include "disk/numbered_files.h"
#include "state/failure.h"

namespace korvane {
namespace {

// 0 or the errno value of the failure; the target is replaced in one rename or left as it was.
int writeWhole(const std::string& path, const std::string& text) {
  AtomicWriter writer;
  // Each step runs only if the one before it returned 0, so the first errno value is the one
  // reported and a failed write never reaches the commit.
  int error = writer.open(path, OtherTargets::writeInto);
  if (error == 0) error = writer.write(text);
  if (error == 0) error = writer.commit();
  return error;
}

// Changes only a to z, so the dot of an extension stays: ".frd" becomes ".FRD".
std::string capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// "wrote DESIGN01.FRD, .ZMA, .CSV, .SVG"
std::string wroteLine(const NumberedFiles& files, const std::vector<ExportFile>& exports) {
  // The first name is shown whole and the loop starts at 1, so exports must be in the order the
  // names were claimed in.
  std::string line = "wrote " + files.names.front();
  for (std::size_t i = 1; i < exports.size(); ++i) line += ", " + capitals(exports[i].extension);
  return line;
}

std::string saveNumbered(const Analysis& analysis, const std::string& folder) {
  const std::vector<ExportFile> exports = exportFiles(analysis);
  std::vector<std::string> extensions;
  // Same order as exports, which lets claimed.paths[i] below take the text of exports[i].
  for (const ExportFile& file : exports) extensions.push_back(capitals(file.extension));
  std::string problem;
  const NumberedFiles claimed = claimNumberedFiles(folder, "DESIGN", extensions, problem);
  if (claimed.number == 0) return "nothing written: " + problem;
  for (std::size_t i = 0; i < exports.size(); ++i) {
    if (const int error = writeWhole(claimed.paths[i], exports[i].text)) {
      // One failed write gives up the whole numbered set. The errno value is already held in
      // error, so this call cannot change the message.
      releaseNumberedFiles(claimed);
      return "nothing written: " + claimed.paths[i] + ": " + std::strerror(error);
    }
  }
  return wroteLine(claimed, exports);
}

}  // namespace

std::vector<ExportFile> exportFiles(const Analysis& analysis) {
  std::vector<ExportFile> files = {{".frd", frdText(analysis)}};
  // Without impedance data the list has three files instead of four, and both savers follow its
  // length.
  if (analysis.hasImpedance) files.push_back({".zma", zmaText(analysis)});
  files.push_back({".csv", csvText(analysis)});
  files.push_back({".svg", svgText(analysis)});
  return files;
}

std::vector<std::string> writeAnalysisFiles(const Analysis& analysis, const std::string& prefix) {
  std::vector<std::string> written;
  // All the texts are built before the first write. If the second write fails, the first file
  // stays on disk and the exception names the second.
  for (const ExportFile& file : exportFiles(analysis)) {
    const std::string path = prefix + file.extension;
    if (const int error = writeWhole(path, file.text)) {
      throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
    }
    written.push_back(path);
  }
  return written;
}

std::string saveDesignExports(const DesignState& state, const std::string& folder) {
  std::optional<Analysis> analysis;
  try {
    // A Failure raised here becomes a message, before any file name is claimed.
    analysis = analyzeLastDesign(state, {});
  } catch (const Failure& failure) {
    return "nothing written: the design's figures are out of range (error " +
           std::to_string(failure.code) + ")";
  }
  if (!analysis) return "no design yet: draw a response curve first";
  return saveNumbered(*analysis, folder);
}

}  // namespace korvane
