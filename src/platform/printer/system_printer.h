// The program's own printer, the one used when no other is chosen.
#pragma once

#include <functional>
#include <memory>

#include "console/printer_stream.h"

namespace korvane {

// The system's default print queue where a spooler is built in; otherwise a printer that reports
// "out of paper or not turned on" at the first byte, as a computer with none attached would.
// endRequested, where given, is asked while the spooler is slow to answer; when it says true, the
// print is cancelled and the port throws ProgramEnded.
std::unique_ptr<PrinterPort> makeSystemPrinter(std::function<bool()> endRequested = {});

}  // namespace korvane
