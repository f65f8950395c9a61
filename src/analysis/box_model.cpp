// The vented box as the classic model writes it, H = p^4 / D(p) in p = j f / fs with
// D = p^4 + k3 p^3 + k2 p^2 + k1 p + h^2; the sealed box as H = q^2 / (q^2 + q / qtc + 1) in
// q = j f / fc. The same lumped circuit gives the cone's excursion, the port's flow and the
// impedance: the box's own polynomial B = p^2 + (h / 7) p + h^2 (its air, port and leak) divides
// what the cone sees.
#include "analysis/box_model.h"

#include <cmath>
#include <numbers>

#include "arith/checked.h"

namespace korvane {
namespace {

using Complex = std::complex<double>;

// The argument of a value in [0, 360) degrees. The denominators have their roots in the left
// half plane, so their argument along the frequency axis rises from 0 and stays below 90 degrees
// times their order: this is its continuous value.
double argumentFromZeroDeg(Complex value) {
  double deg = std::arg(value) * 180 / std::numbers::pi;
  if (deg < 0) deg += 360;
  return deg;
}

double levelDbOf(Complex value) {
  return divide(mul(20, naturalLog(finite(std::abs(value)))), naturalLog(10));
}

// The response, its phase and group delay from the denominator d, its derivative dd, the order
// and the reference frequency of the normalization.
BoxPoint responsePoint(Complex numerator, Complex d, Complex dd, int order, double refHz) {
  BoxPoint point{};
  point.levelDb = levelDbOf(numerator / d);
  point.phaseDeg = 90.0 * order - argumentFromZeroDeg(d);
  // arg H = arg(p^n) - arg D; p^n adds a constant, so the delay is Re(D' / D) / omega_ref.
  point.groupDelayMs = finite((dd / d).real() / (2 * std::numbers::pi * refHz) * 1000);
  return point;
}

BoxPoint ventedPoint(const ModelRecord& r, double freqHz) {
  const Complex p(0, divide(freqHz, r.fs));
  const double h2 = r.tuningRatioSq;
  const double lossTerm = r.boxTuning / (r.fs * kBoxLossQ);  // h / 7, as the model's terms have it
  const Complex p2 = p * p, p3 = p2 * p, p4 = p2 * p2;
  const Complex d = p4 + r.k3 * p3 + r.k2 * p2 + r.k1 * p + h2;
  const Complex dd = 4.0 * p3 + 3 * r.k3 * p2 + 2 * r.k2 * p + r.k1;
  BoxPoint point = responsePoint(p4, d, dd, 4, r.fs);
  const Complex box = p2 + lossTerm * p + h2;
  point.excursion = box / d;
  point.portFlow = -p * h2 / d;
  return point;
}

BoxPoint sealedPoint(const ModelRecord& r, double freqHz) {
  const Complex q(0, divide(freqHz, r.fc));
  const double inverseQ = divide(1, r.qtc);
  const Complex d = q * q + inverseQ * q + 1.0;
  const Complex dd = 2.0 * q + inverseQ;
  BoxPoint point = responsePoint(q * q, d, dd, 2, r.fc);
  // The box stiffens the cone by (fc / fs)^2.
  const double ratio = divide(r.fc, r.fs);
  point.excursion = 1.0 / (ratio * ratio) / d;
  point.portFlow = 0;
  return point;
}

void checkFinite(Complex value) {
  finite(value.real());
  finite(value.imag());
}

}  // namespace

BoxPoint boxPointAt(const ModelRecord& design, double freqHz) {
  const BoxPoint point = design.model == ResponseModel::kVented ? ventedPoint(design, freqHz)
                                                                : sealedPoint(design, freqHz);
  checkFinite(point.excursion);
  checkFinite(point.portFlow);
  return point;
}

std::complex<double> impedanceAt(const ModelRecord& design, double re, double qes, double qms,
                                 double freqHz) {
  Complex motional;
  if (design.model == ResponseModel::kVented) {
    // Z = Re + (Re / Qes) p B / ((p^2 + p / Qms + 1) B + alpha p^2).
    const Complex p(0, freqHz / design.fs);
    const double h2 = design.tuningRatioSq;
    const Complex box = p * p + design.boxTuning / (design.fs * kBoxLossQ) * p + h2;
    const double alpha = design.vas / design.boxVolume;
    motional = p * box / ((p * p + p / qms + 1.0) * box + alpha * p * p) / qes;
  } else {
    // The box raises resonance to fc and both Qs by fc / fs.
    const double ratio = design.fc / design.fs;
    const Complex q(0, freqHz / design.fc);
    motional = q / (q * q + q / (qms * ratio) + 1.0) / (qes * ratio);
  }
  const Complex z = re * (1.0 + motional);
  checkFinite(z);
  return z;
}

}  // namespace korvane
