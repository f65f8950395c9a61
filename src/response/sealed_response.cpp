// The sealed-box model: a second-order high-pass of corner fc and quality qtc, evaluated at the
// 37 table frequencies.
#include <utility>

#include "arith/checked.h"
#include "dialog/dialog.h"
#include "response/response.h"
#include "response/response_model.h"

namespace korvane {

double sealedLevel(double fc, double qtc, int freqHz) {
  const double x = divide(freqHz, fc);
  const double x2 = mul(x, x);
  const double realSq = power(sub(x2, 1), 2);
  const double dampingSq = power(divide(x, qtc), 2);
  const double m = divide(x2, squareRoot(add(realSq, dampingSq)));
  const double scaledLog = mul(20, naturalLog(m));
  return divide(scaledLog, naturalLog(10));
}

void fillSealedTable(DesignState& state, double fc, double qtc) {
  fillResponseTable(state, [&](int freqHz) { return sealedLevel(fc, qtc, freqHz); });
  ModelRecord record = modelRecord(state, ResponseModel::kSealed);
  record.fc = fc;
  record.qtc = qtc;
  state.lastModel = std::move(record);
}

void sealedResponse(Console& con, DesignState& state, double fc, double qtc) {
  skipLines(con, 2);
  writeLine(con, "CALCULATING . . .");
  fillSealedTable(state, fc, qtc);
}

}  // namespace korvane
