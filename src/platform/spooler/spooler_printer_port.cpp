// The spooler printer port: reaches the spooler at the first byte, creates the job once its title
// (the first line) is known, streams the bytes in chunks, ends the job when the program waits, and
// follows finished jobs until the spooler has printed them.
#include "platform/spooler/spooler_printer_port.h"

#include <string>
#include <utility>

#include "console/frontend.h"

namespace korvane {
namespace {

// Finished jobs followed at once; an older one is no longer asked about.
constexpr std::size_t kFollowedJobs = 8;
// The title of a job whose text has no line but blanks.
constexpr const char* kUntitled = "korvane";

bool isLineEnd(std::uint8_t byte) {
  return byte == '\r' || byte == '\n';
}

// The title of a job that starts with the text: its first line holding more than blanks, trimmed,
// with each byte outside 32..126 a blank (the title reaches the spooler's list and the names of
// files a PDF queue writes), cut to kJobTitleLength; empty when no line holds more than blanks.
std::string titleOf(const std::vector<std::uint8_t>& text) {
  std::string line;
  for (const std::uint8_t byte : text) {
    const bool lineEnd = isLineEnd(byte);
    if (lineEnd && line.find_first_not_of(' ') != std::string::npos) break;
    if (lineEnd) {
      line.clear();
    } else {
      line += byte >= 32 && byte <= 126 ? static_cast<char>(byte) : ' ';
    }
  }
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  line = line.substr(first, kJobTitleLength);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

// Whether the gathered text decides the job's title: a line with more than blanks has just ended,
// or the text fills a chunk and must go out under some title.
bool titleIsKnown(const std::vector<std::uint8_t>& text) {
  if (text.size() >= kSpoolerChunkBytes) return true;
  return !text.empty() && isLineEnd(text.back()) && !titleOf(text).empty();
}

// Before a job exists, an absent spooler or a destination that takes nothing is a printer that
// is off or out of paper.
PrinterStatus beforeJob(SpoolerReply reply) {
  switch (reply) {
    case SpoolerReply::kDone:
      return PrinterStatus::kReady;
    case SpoolerReply::kUnreachable:
    case SpoolerReply::kNotFound:
    case SpoolerReply::kNotAccepting:
      return PrinterStatus::kPaperOut;
    case SpoolerReply::kNoAnswer:
      return PrinterStatus::kTimeout;
    case SpoolerReply::kRefused:
    case SpoolerReply::kBroken:
    case SpoolerReply::kEnded:  // never shown: the program ends
      break;
  }
  return PrinterStatus::kIoError;
}

// Once the job exists, any failure but silence is a broken job.
PrinterStatus duringJob(SpoolerReply reply) {
  if (reply == SpoolerReply::kDone) return PrinterStatus::kReady;
  return reply == SpoolerReply::kNoAnswer ? PrinterStatus::kTimeout : PrinterStatus::kIoError;
}

}  // namespace

SpoolerPrinterPort::SpoolerPrinterPort(std::unique_ptr<SpoolerLink> link) : link_(std::move(link)) {
  gathered_.reserve(kSpoolerChunkBytes);
}

SpoolerPrinterPort::~SpoolerPrinterPort() {
  endJob();
}

PrinterStatus SpoolerPrinterPort::send(std::uint8_t byte) {
  const PrinterStatus status = sendByte(byte);
  if (ended_) endProgram();
  return status;
}

void SpoolerPrinterPort::finishJob() {
  endJob();
  if (ended_) endProgram();
}

PrinterStatus SpoolerPrinterPort::sendByte(std::uint8_t byte) {
  if (!open_) {
    const PrinterStatus status = openJob();
    if (status != PrinterStatus::kReady) return status;
  }
  gathered_.push_back(byte);
  if (jobId_ == 0 && titleIsKnown(gathered_)) {
    const PrinterStatus status = startJob();
    if (status != PrinterStatus::kReady) return status;
  }
  if (gathered_.size() < kSpoolerChunkBytes) return PrinterStatus::kReady;
  const PrinterStatus status = writeGathered();
  if (status != PrinterStatus::kReady) cancelJob();
  return status;
}

void SpoolerPrinterPort::endJob() {
  if (!open_) return;
  PrinterStatus status = jobId_ == 0 ? startJob() : PrinterStatus::kReady;
  if (status == PrinterStatus::kReady) status = writeGathered();
  if (status == PrinterStatus::kReady) {
    status = duringJob(heard(link_->finishDocument(destination_)));
  }
  if (status != PrinterStatus::kReady) {
    // Nobody waits on this call to hear of it: the next job's first byte tells.
    cancelJob();
    lastJobFailed_ = true;
    return;
  }
  if (followed_.size() == kFollowedJobs) followed_.erase(followed_.begin());
  followed_.push_back(jobId_);
  open_ = false;
  jobId_ = 0;
  link_->disconnect();
}

// Everything that can tell at the first byte that nothing will print: the spooler, its default
// destination, an earlier job that failed.
PrinterStatus SpoolerPrinterPort::openJob() {
  PrinterStatus status = beforeJob(heard(link_->connect()));
  if (status == PrinterStatus::kReady) status = checkDestination();
  if (status == PrinterStatus::kReady) status = checkEarlierJobs();
  if (status != PrinterStatus::kReady) {
    link_->disconnect();
    return status;
  }
  open_ = true;
  return status;
}

// Creates the job under its title and starts its document; on a fault the gathered bytes go with
// the job.
PrinterStatus SpoolerPrinterPort::startJob() {
  std::string title = titleOf(gathered_);
  if (title.empty()) title = kUntitled;
  PrinterStatus status = beforeJob(heard(link_->createJob(destination_, title, jobId_)));
  if (status != PrinterStatus::kReady) {
    jobId_ = 0;  // no job to cancel
    cancelJob();
    return status;
  }
  status = duringJob(heard(link_->startDocument(destination_, jobId_)));
  if (status != PrinterStatus::kReady) cancelJob();
  return status;
}

PrinterStatus SpoolerPrinterPort::checkDestination() {
  Destination destination;
  PrinterStatus status = beforeJob(heard(link_->defaultDestination(destination)));
  if (status == PrinterStatus::kReady && (destination.stopped || !destination.accepting)) {
    status = PrinterStatus::kPaperOut;
  }
  destination_ = destination.name;
  return status;
}

// An earlier job that failed after its last byte, or that the spooler gave up printing, is told
// once, here, instead of being lost without a word.
PrinterStatus SpoolerPrinterPort::checkEarlierJobs() {
  if (lastJobFailed_) {
    lastJobFailed_ = false;
    return PrinterStatus::kIoError;
  }
  PrinterStatus status = PrinterStatus::kReady;
  std::vector<int> active;
  for (const int jobId : followed_) {
    JobState state = JobState::kActive;
    const SpoolerReply reply = heard(link_->jobState(jobId, state));
    if (reply == SpoolerReply::kNoAnswer) return PrinterStatus::kTimeout;
    if (reply == SpoolerReply::kEnded) return PrinterStatus::kIoError;
    if (reply != SpoolerReply::kDone) continue;  // forgotten or not ours to see: nothing to tell
    if (state == JobState::kActive) active.push_back(jobId);
    if (state == JobState::kAborted) status = PrinterStatus::kIoError;
  }
  followed_ = std::move(active);
  return status;
}

PrinterStatus SpoolerPrinterPort::writeGathered() {
  if (gathered_.empty()) return PrinterStatus::kReady;
  const SpoolerReply reply = heard(link_->writeDocument(gathered_.data(), gathered_.size()));
  gathered_.clear();
  return duringJob(reply);
}

SpoolerReply SpoolerPrinterPort::heard(SpoolerReply reply) {
  if (reply == SpoolerReply::kEnded) ended_ = true;
  return reply;
}

// The user ended the program while the spooler was waited on: the job is cancelled (that waits
// no longer than the spooler is quick to answer), and the program ends.
void SpoolerPrinterPort::endProgram() {
  ended_ = false;
  cancelJob();
  throw ProgramEnded{};
}

// The job's own connection may be what broke, so the cancel goes on a fresh one.
void SpoolerPrinterPort::cancelJob() {
  link_->disconnect();
  if (jobId_ != 0 && link_->connect() == SpoolerReply::kDone) link_->cancelJob(jobId_);
  link_->disconnect();
  open_ = false;
  jobId_ = 0;
  gathered_.clear();
}

}  // namespace korvane
