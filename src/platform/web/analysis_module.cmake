# Writes web_analysis.js, the page's copy of the slots of its analysis inputs, from
# analysis/web_analysis.h: AnalysisInput, each "kName = number" there. Run by the build:
# cmake -DHEADER=analysis/web_analysis.h -DOUTPUT=web_analysis.js -P analysis_module.cmake
include(${CMAKE_CURRENT_LIST_DIR}/header_numbers.cmake)

file(READ ${HEADER} header)
numbered("enum class AnalysisInput {" "\n *" inputs)
file(
  WRITE ${OUTPUT}
  "// Made by the build from src/platform/web/analysis/web_analysis.h: the slots of the inputs\n"
  "// the page hands the program's analysis (AnalysisInput), as it numbers them.\n"
  "export const AnalysisInput = Object.freeze({ ${inputs} });\n")
