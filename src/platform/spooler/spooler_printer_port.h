// The printer as the system's default print queue: each stretch of output between two waits of
// the program is one plain-text job, streamed to the spooler as it is printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/printer_stream.h"
#include "platform/spooler/spooler_link.h"

namespace korvane {

// Bytes gathered before they are written to the spooler in one piece.
inline constexpr std::size_t kSpoolerChunkBytes = 4096;

class SpoolerPrinterPort : public PrinterPort {
 public:
  explicit SpoolerPrinterPort(std::unique_ptr<SpoolerLink> link);
  // Finishes a job still open, so it is never left half-written. Never throws.
  ~SpoolerPrinterPort() override;
  SpoolerPrinterPort(const SpoolerPrinterPort&) = delete;
  SpoolerPrinterPort& operator=(const SpoolerPrinterPort&) = delete;

  // The first byte after a finished job opens a new one on the default destination; the job is
  // created, titled by its first line holding more than blanks, once that line has ended (or a
  // chunk is full). A spooler that cannot be reached, no default destination, or one stopped or
  // refusing jobs give kPaperOut (at the first byte; a job refused at its creation, at the
  // line's end); no answer in time kTimeout; a refused or broken job kIoError, and that job is
  // cancelled. Blocks only for the link's bounded waits. Throws ProgramEnded, the job cancelled,
  // when the user ends the program while it waits (SpoolerWaits::endRequested).
  PrinterStatus send(std::uint8_t byte) override;
  // Sends what is gathered and ends the job, which the spooler then prints; does nothing when no
  // job is open. A job that fails here is cancelled and reported (kIoError) at the next job's
  // first byte, as is one the spooler aborts afterwards. Throws as send.
  void finishJob() override;

 private:
  PrinterStatus sendByte(std::uint8_t byte);
  void endJob();
  SpoolerReply heard(SpoolerReply reply);
  [[noreturn]] void endProgram();
  PrinterStatus openJob();
  PrinterStatus startJob();
  PrinterStatus checkDestination();
  PrinterStatus checkEarlierJobs();
  PrinterStatus writeGathered();
  void cancelJob();

  std::unique_ptr<SpoolerLink> link_;
  bool open_ = false;  // the spooler is reached for this job; jobId_ is 0 until it is created
  std::string destination_;
  int jobId_ = 0;
  std::vector<std::uint8_t> gathered_;
  std::vector<int> followed_;  // finished jobs not yet printed or given up by the spooler
  bool lastJobFailed_ = false;
  bool ended_ = false;  // a reply said the user is ending the program
};

}  // namespace korvane
