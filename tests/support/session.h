// A test session: the real console over the headless front end, keys from a script, printer bytes
// kept in memory, and the screen read back as text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "disk/posix_disk.h"
#include "platform/headless/headless_frontend.h"
#include "shell/run_program.h"
#include "state/design_state.h"

namespace korvane::testing {

// Keeps every byte sent; reports fault at the faultAt-th byte (counted from 1) and after it.
class MemoryPrinter : public PrinterPort {
 public:
  PrinterStatus send(std::uint8_t byte) override;
  std::string bytes;
  PrinterStatus fault = PrinterStatus::kReady;
  std::uint64_t faultAt = 0;
  std::uint64_t sent = 0;
};

class Session {
 public:
  // keyScript in the headless runner's notation ("0.4\n<Esc>y").
  explicit Session(std::string_view keyScript, MemoryPrinter printer = {});

  // Runs one dialogue until it returns, fails or the keys run out. Returns the failure code, or
  // nothing when it returned or ran out of keys (see scriptEnded()).
  std::optional<std::int16_t> run(const std::function<void(Console&, DesignState&)>& dialogue);
  // The same for a dialogue that keeps driver files, on the disk of the current folder.
  std::optional<std::int16_t> run(
      const std::function<void(Console&, Disk&, DesignState&)>& dialogue);
  // Runs the whole program from the title until item 9 or the end of the keys, as the
  // executables do; says which it was.
  RunEnd runProgram();

  // One screen row, 1..25, as the 80 cells of UTF-8 the headless runner writes.
  std::string row(int r) const;
  // The same without trailing blanks, which reads better in assertions.
  std::string trimmedRow(int r) const;
  // count cells of row r from column c.
  std::string cells(int r, int c, int count) const;
  // Every screen shown at a wait so far, as `--screens` writes them.
  std::string screens() const { return screens_.str(); }
  const std::string& printed() const { return printer_.bytes; }
  bool scriptEnded() const { return scriptEnded_; }
  // The program ended (item 9, or its front end ended it) rather than running out of keys.
  bool programEnded() const { return programEnded_; }

  DesignState state;
  PosixDisk disk;
  Console& con() { return con_; }

 private:
  std::ostringstream screens_;
  MemoryPrinter printer_;
  HeadlessFrontend frontend_;
  Console con_;
  bool scriptEnded_ = false;
  bool programEnded_ = false;
};

}  // namespace korvane::testing
