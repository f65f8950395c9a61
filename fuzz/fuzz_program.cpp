// Fuzzes the whole program through the headless front end: random keys from the title on, with a
// printer fault chosen by the input, in a temporary folder emptied after every run. Nothing may
// crash or hang; the run ends only by running out of keys or by item 9; every failure that reaches
// the error trap is a known code; no value in the state record is ever an infinity or NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "console/console.h"
#include "disk/posix_disk.h"
#include "fuzz_support.h"
#include "platform/headless/headless_frontend.h"
#include "shell/run_program.h"
#include "state/failure.h"
#include "support/session.h"

namespace {

using namespace korvane;
using fuzz::require;

bool knownCode(long code) {
  for (const int known : {5, 6, 11, 24, 27, 53, 57, 61, 62, 70, 71, 72, 75, 76}) {
    if (code == known) return true;
  }
  return false;
}

void checkFinite(const DesignState& s) {
  for (const double value :
       {s.fs, s.qts, s.vas, s.re, s.qms, s.qes, s.boxVolume, s.boxTuning, s.defaultFs, s.defaultQts,
        s.defaultVas, s.defaultVolume, s.defaultTuning, s.graphFreqScale, s.lastTubeDiameter}) {
    require(std::isfinite(value), "state values stay finite", std::to_string(value));
  }
  for (const double level : s.responseDb) {
    require(std::isfinite(level), "response levels stay finite", std::to_string(level));
  }
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The headless front end, with a look at the state at every key and at the trap's message at
// every pause (only the error trap pauses).
class CheckingFrontend : public HeadlessFrontend {
 public:
  CheckingFrontend(std::string keys, const DesignState& state)
      : HeadlessFrontend(std::move(keys)), state_(state) {}

  void show(const Display& display) override {
    display_ = &display;
    HeadlessFrontend::show(display);
  }
  void waitKeys(KeyQueue& queue) override {
    checkFinite(state_);
    HeadlessFrontend::waitKeys(queue);
  }
  void pause(int seconds, KeyQueue& queue) override {
    require(seconds == 4, "only the error trap waits, for four seconds");
    checkMessage();
    HeadlessFrontend::pause(seconds, queue);
  }
  Console* con = nullptr;

 private:
  // The message ends on the row above the cursor; the generic one may have its code there and its
  // text on the row before.
  void checkMessage() const {
    const int row = con->cursorRow();
    require(row >= 2, "the trap's message ends above the cursor");
    const std::string last = trimmed(screenRow(*display_, row - 1));
    for (const char* named :
         {"PRINTER OUT OF PAPER OR NOT TURNED ON", "DATA FILE(S) NOT FOUND", "DISK IS FULL!!",
          "DISK IS WRITE PROTECTED!!", "DRIVE NOT READY- CHECK DRIVE"}) {
      if (last.ends_with(named)) return;
    }
    const std::string both = (row >= 3 ? screenRow(*display_, row - 2) : "") + last;
    const std::string generic = "ERROR HAS OCCURED, THE CURRENT ERROR CODE=";
    const auto at = both.rfind(generic);
    require(at != std::string::npos, "the trap shows a message", last);
    const long code = std::strtol(both.c_str() + at + generic.size(), nullptr, 10);
    require(knownCode(code) && code != 27 && code != 53 && code != 61 && code != 70 && code != 71,
            "the generic message shows a known code", both.substr(at));
  }

  const DesignState& state_;
  const Display* display_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::workInTemporaryFolder();
  return 0;
}

// Input: the printer fault (0 none, 1 paper out, 2 I/O error, 3 time-out) and the byte it comes at
// (two bytes, low first, counted from 1), then the keys.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  testing::MemoryPrinter printer;
  constexpr PrinterStatus kFaults[] = {PrinterStatus::kReady, PrinterStatus::kPaperOut,
                                       PrinterStatus::kIoError, PrinterStatus::kTimeout};
  printer.fault = kFaults[data[0] % 4];
  printer.faultAt = 1 + (data[1] | data[2] << 8);
  DesignState state;
  CheckingFrontend frontend(fuzz::keysFromBytes(data + 3, size - 3), state);
  Console con(frontend, printer);
  frontend.con = &con;
  PosixDisk disk;
  runProgram(con, disk, state);
  checkFinite(state);
  fuzz::emptyWorkFolder();
  return 0;
}
