// The exports on disk: the runner's PREFIX files and F12's numbered ones, whose bytes are the
// analysis's texts, never replacing a file and all or none of them written.
#include "platform/analysis_files/analysis_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/designs.h"
#include "support/drivers.h"
#include "support/file_faults.h"
#include "support/files.h"
#include "support/temporary_folder.h"

namespace korvane::testing {
namespace {

// Checks both ways of writing a design's exports, by prefix and by free number, against real
// folders. exportsOf builds the expected texts straight from the analysis, and the tests compare
// them with the bytes on disk, the names left behind and the message returned or thrown. The state
// passed in must already hold a computed response, because the optional analysis is dereferenced
// unchecked.
std::vector<ExportFile> exportsOf(const DesignState& state) {
  return exportFiles(*analyzeLastDesign(state, {}));
}

TEST(AnalysisFiles, ThePrefixFilesHoldTheTextsAndZmaOnlyWithTheImpedance) {
  struct Case {
    const char* what;
    DesignState state;
    std::vector<std::string> names;
  } cases[] = {
      {"measured", measuredVentedDesign(), {"d.csv", "d.frd", "d.svg", "d.zma"}},
      {"loaded", loadedSealedDesign("LOADED"), {"d.csv", "d.frd", "d.svg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TemporaryFolder folder;
    // This file has the name of one of the exports, so the byte comparison below passes only if
    // the prefix form replaces it.
    folder.write("d.frd", "an older export");
    const std::string prefix = (folder.path() / "d").string();
    const std::vector<std::string> written =
        writeAnalysisFiles(*analyzeLastDesign(c.state, {}), prefix);
    EXPECT_EQ(namesIn(folder.path()), c.names);  // hidden ones too: no temporary file is left
    ASSERT_EQ(written.size(), c.names.size());
    for (const ExportFile& file : exportsOf(c.state)) {
      EXPECT_EQ(folder.read("d" + file.extension), file.text) << file.extension;
    }
    // The names above are compared in sorted order, but the writer reports them in the order
    // written, which starts with the FRD.
    EXPECT_EQ(written.front(), prefix + ".frd");
  }
}

TEST(AnalysisFiles, APrefixInAMissingFolderSaysWhichFileAndWhy) {
  const TemporaryFolder folder;
  // The parent folder is never created, so the first file in writing order is the one that fails
  // and is named.
  const std::string prefix = (folder.path() / "gone" / "d").string();
  try {
    writeAnalysisFiles(*analyzeLastDesign(loadedSealedDesign("LOADED"), {}), prefix);
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot write " + prefix + ".frd: " + std::strerror(ENOENT));
  }
}

TEST(AnalysisFiles, F12WritesTheLowestFreeNumberAndNeverReplacesAFile) {
  const TemporaryFolder folder;
  const std::string at = folder.path().string();
  EXPECT_EQ(saveDesignExports(measuredVentedDesign(), at), "wrote DESIGN01.FRD, .ZMA, .CSV, .SVG");
  // A name of the next number already taken moves the next export past it.
  folder.write("DESIGN02.SVG", "mine");
  // One taken name is enough to rule out the whole number: DESIGN02.FRD and .CSV are free, yet the
  // set goes to 03 so that its files share a number.
  EXPECT_EQ(saveDesignExports(loadedSealedDesign("LOADED"), at), "wrote DESIGN03.FRD, .CSV, .SVG");
  EXPECT_EQ(
      namesIn(folder.path()),
      (std::vector<std::string>{"DESIGN01.CSV", "DESIGN01.FRD", "DESIGN01.SVG", "DESIGN01.ZMA",
                                "DESIGN02.SVG", "DESIGN03.CSV", "DESIGN03.FRD", "DESIGN03.SVG"}));
  EXPECT_EQ(folder.read("DESIGN02.SVG"), "mine");
  const std::vector<ExportFile> measured = exportsOf(measuredVentedDesign());
  // These must stand in the order exportFiles returns the texts, since the loop pairs the two by
  // index.
  const char* extensions[] = {".FRD", ".ZMA", ".CSV", ".SVG"};
  for (std::size_t i = 0; i < measured.size(); ++i) {
    EXPECT_EQ(folder.read(std::string("DESIGN01") + extensions[i]), measured[i].text);
  }
}

TEST(AnalysisFiles, F12SaysWhenThereIsNothingToWriteOrNowhereToWriteIt) {
  const TemporaryFolder folder;
  // A driver alone has no model run behind it, so the refusal comes before any file is opened.
  EXPECT_EQ(saveDesignExports(driverState("WOOFER", 30, 0.4, 2), folder.path().string()),
            "no design yet: draw a response curve first");
  const std::string gone = (folder.path() / "gone").string();
  EXPECT_EQ(saveDesignExports(loadedSealedDesign("LOADED"), gone),
            "nothing written: " + gone + "/DESIGN01.FRD: " + std::strerror(ENOENT));
  EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST(AnalysisFiles, F12WritesAllOrNone) {
  const TemporaryFolder folder;
  const std::vector<ExportFile> exports = exportsOf(loadedSealedDesign("LOADED"));
  // The size limit below can part the two files only if the first is the shorter. Without this
  // check a change in the texts could make the test fail at the wrong file.
  ASSERT_LT(exports[0].text.size(), exports[1].text.size());
  std::string said;
  {
    // The FRD fits; the CSV that follows it does not.
    const FileSizeLimit limit(exports[0].text.size());
    said = saveDesignExports(loadedSealedDesign("LOADED"), folder.path().string());
  }
  EXPECT_EQ(said, "nothing written: " + folder.path().string() +
                      "/DESIGN01.CSV: " + std::strerror(EFBIG));
  // The FRD fitted within the limit, so an empty folder shows that it was taken back when the CSV
  // failed.
  EXPECT_TRUE(namesIn(folder.path()).empty());
}

}  // namespace
}  // namespace korvane::testing
