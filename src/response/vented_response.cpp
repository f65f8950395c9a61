// The vented-box model: a fourth-order high-pass in the tuning and compliance ratios, with a
// fixed box-loss Q of 7, evaluated at the 37 table frequencies.
#include <utility>

#include "arith/checked.h"
#include "dialog/dialog.h"
#include "response/response.h"
#include "response/response_model.h"

namespace korvane {
namespace {

constexpr double kLossQ = 7;

}  // namespace

VentedTerms ventedTerms(const DesignState& state) {
  // Each step is its own statement so the operations, and so the failure raised first, follow
  // the formula from left to right.
  VentedTerms t{};
  const double tuningSq = power(state.boxTuning, 2);
  const double fsSq = power(state.fs, 2);
  t.tuningRatioSq = divide(tuningSq, fsSq);

  const double k1Left = divide(t.tuningRatioSq, state.qts);
  const double k1Loss = divide(state.boxTuning, mul(state.fs, kLossQ));
  t.k1 = add(k1Left, k1Loss);

  const double k2Ratio = add(t.tuningRatioSq, 1);
  const double k2Loss = divide(state.boxTuning, mul(mul(state.fs, kLossQ), state.qts));
  const double k2Partial = add(k2Ratio, k2Loss);
  const double compliance = divide(state.vas, state.boxVolume);
  t.k2 = add(k2Partial, compliance);

  const double k3Left = divide(1, state.qts);
  const double k3Loss = divide(state.boxTuning, mul(state.fs, kLossQ));
  t.k3 = add(k3Left, k3Loss);
  return t;
}

double ventedLevel(const DesignState& state, const VentedTerms& terms, int freqHz) {
  const double x = divide(freqHz, state.fs);
  const double x2 = power(x, 2);
  const double x4 = power(x, 4);
  const double x3 = power(x, 3);

  const double x2k2 = mul(x2, terms.k2);
  const double realSq = power(add(sub(x4, x2k2), terms.tuningRatioSq), 2);

  const double xk1 = mul(x, terms.k1);
  const double x3k3 = mul(x3, terms.k3);
  const double imaginarySq = power(sub(xk1, x3k3), 2);

  const double magnitude = power(add(imaginarySq, realSq), 0.5);
  const double logOfRatio = naturalLog(divide(x4, magnitude));
  return mul(divide(logOfRatio, naturalLog(10)), 20);
}

void fillVentedTable(DesignState& state) {
  const VentedTerms terms = ventedTerms(state);
  fillResponseTable(state, [&](int freqHz) { return ventedLevel(state, terms, freqHz); });
  ModelRecord record = modelRecord(state, ResponseModel::kVented);
  record.boxTuning = state.boxTuning;
  record.tuningRatioSq = terms.tuningRatioSq;
  record.k1 = terms.k1;
  record.k2 = terms.k2;
  record.k3 = terms.k3;
  state.lastModel = std::move(record);
}

void ventedResponse(Console& con, DesignState& state) {
  skipLines(con, 2);
  writeLine(con, "CALCULATING . . . .");
  fillVentedTable(state);
}

}  // namespace korvane
