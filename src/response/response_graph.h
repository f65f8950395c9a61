// Where the response graph puts a frequency and a level: pure, so a table can test the axes.
#pragma once

namespace korvane {

// The graph's x for a frequency in Hz: 75 + 450 log10(1 + graphFreqScale (f - 20)), rounded to
// the nearest whole pixel, a half to the even one.
double graphX(double graphFreqScale, double freqHz);
// The graph's y for a level in dB: 44 - 2.4 L, left as a real for drawLine to round.
double graphY(double levelDb);

}  // namespace korvane
