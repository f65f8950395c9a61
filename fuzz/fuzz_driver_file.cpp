// Fuzzes the driver file load on random file bytes, through the real dialogue and disk layer in a
// temporary folder. The only outcomes are a load, or code 62 (the file ends early) or 6 (a number
// beyond the double range); a loaded driver is finite, and saved and loaded again it comes back
// with the same name (a name holding a quote, which is never quoted, less its leading blanks) and
// its numbers within one unit of their 16th digit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "console/console.h"
#include "driver/driver.h"
#include "fuzz_support.h"
#include "numtext/number_text.h"
#include "platform/headless/headless_frontend.h"
#include "state/failure.h"
#include "support/session.h"

namespace {

using namespace korvane;
using fuzz::require;

// Runs a driver file dialogue with the file name typed; the failure code, if any.
std::optional<std::int16_t> runDialogue(void (*dialogue)(Console&, Disk&, DesignState&),
                                        const std::string& name, DesignState& state) {
  HeadlessFrontend frontend(name + ordinaryKey(13));
  testing::MemoryPrinter printer;
  Console con(frontend, printer);
  PosixDisk disk;
  con.selectGraphicsScreen();
  try {
    dialogue(con, disk, state);
  } catch (const Failure& failure) {
    return failure.code;
  }
  return std::nullopt;
}

// Within one unit of the 16th digit, where the plain form is in the reader's range (a combined
// exponent from -306 to 306: from about 1e-291 to below 1e307); outside it the reader gives 0.
bool sameNumber(double saved, double loaded) {
  if (saved == 0 || std::fabs(saved) < 1e-290 || std::fabs(saved) >= 1e307) return true;
  char digits[40];  // the power of ten of the first of the 16 digits
  std::snprintf(digits, sizeof digits, "%.15e", saved);
  const int exponent = std::atoi(std::strchr(digits, 'e') + 1);
  return std::fabs(static_cast<long double>(loaded) - saved) <=
         std::pow(10.0L, exponent - 15) * (1 + 1e-9L);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::workInTemporaryFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream("X.DRI", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  DesignState state;
  const auto code = runDialogue(loadDriverFile, "X", state);
  require(!code || *code == kInputPastEnd || *code == kOverflow,
          "a driver file loads or fails with 62 or 6", code ? std::to_string(*code) : "");
  for (const double value : {state.fs, state.qts, state.vas}) {
    require(std::isfinite(value), "loaded numbers are finite");
  }
  if (!code) {
    require(!runDialogue(saveDriverFile, "Y", state), "a loaded driver saves");
    DesignState again;
    require(!runDialogue(loadDriverFile, "Y", again), "a saved driver loads");
    const std::string unblanked = state.driverName.substr(
        std::min(state.driverName.find_first_not_of(' '), state.driverName.size()));
    const bool unquotable = state.driverName.find('"') != std::string::npos;
    require(again.driverName == state.driverName || (unquotable && again.driverName == unblanked),
            "the name comes back", state.driverName + " -> " + again.driverName);
    require(sameNumber(state.fs, again.fs) && sameNumber(state.qts, again.qts) &&
                sameNumber(state.vas, again.vas),
            "the numbers come back",
            formatPlain(state.fs) + formatPlain(state.qts) + formatPlain(state.vas) + "-> " +
                formatPlain(again.fs) + formatPlain(again.qts) + formatPlain(again.vas));
  }
  fuzz::emptyWorkFolder();
  return 0;
}
