// The test session.
#include "support/session.h"

#include "platform/headless/key_script.h"
#include "shell/run_program.h"
#include "state/failure.h"

namespace korvane::testing {

// Runs dialogues or the whole program over a headless console with scripted keys, and turns how
// they ended into a return value and flags. The printer counts each byte before testing for the
// fault: with faultAt 3, two bytes are kept, and the third and later ones return fault unstored.
PrinterStatus MemoryPrinter::send(std::uint8_t byte) {
  ++sent;
  if (faultAt != 0 && sent >= faultAt) return fault;
  bytes += static_cast<char>(byte);
  return PrinterStatus::kReady;
}

Session::Session(std::string_view keyScript, MemoryPrinter printer)
    : printer_(std::move(printer)),
      frontend_(parseKeyScript(keyScript), &screens_),
      con_(frontend_, printer_) {
  con_.selectGraphicsScreen();
}

std::optional<std::int16_t> Session::run(
    const std::function<void(Console&, DesignState&)>& dialogue) {
  try {
    dialogue(con_, state);
  } catch (const Failure& failure) {
    return failure.code;
  } catch (const ScriptEnded&) {
    scriptEnded_ = true;
  }
  return std::nullopt;
}

std::optional<std::int16_t> Session::run(
    const std::function<void(Console&, Disk&, DesignState&)>& dialogue) {
  // Binds the session's own disk, so both forms share one handling of failures and script ends.
  return run([&](Console& con, DesignState& runState) { dialogue(con, disk, runState); });
}

RunEnd Session::runProgram() {
  const RunEnd end = korvane::runProgram(con_, disk, state);
  scriptEnded_ = end == RunEnd::kKeysUsedUp;
  programEnded_ = !scriptEnded_;
  return end;
}

std::string Session::row(int r) const {
  return screenRow(con_.display(), r);
}

std::string Session::cells(int r, int c, int count) const {
  std::string text;
  for (int column = c; column < c + count; ++column) text += screenCell(con_.display(), r, column);
  return text;
}

std::string Session::trimmedRow(int r) const {
  std::string text = row(r);
  // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace korvane::testing
