// The sealed box formulas and volume search, through the checked arithmetic in the written order.
#include "design/sealed_search.h"

#include "arith/checked.h"

namespace korvane {

void sealedFormulas(const DesignState& state, SealedFigures& figures) {
  figures.alpha = divide(state.vas, state.boxVolume);
  figures.fc = mul(state.fs, squareRoot(add(1, figures.alpha)));
  figures.qtc = divide(mul(state.qts, figures.fc), state.fs);
  const double a = sub(divide(1, power(figures.qtc, 2)), 2);
  const double spread = squareRoot(add(power(a, 2), 4));
  figures.sealedCutoffHz = mul(figures.fc, squareRoot(divide(add(a, spread), 2)));
}

void searchSealedVolume(DesignState& state, double targetQtc, SealedFigures& figures) {
  state.boxVolume = 0;
  // Above every accepted target, so the first candidate is always evaluated.
  figures.qtc = 1.51;
  while (targetQtc < figures.qtc) {
    state.boxVolume = add(state.boxVolume, 0.05);
    sealedFormulas(state, figures);
    if (state.boxVolume > 99) return;
  }
}

}  // namespace korvane
