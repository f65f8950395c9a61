// The print spooler as the spooler printer port sees it: one connection, one text job at a time.
// The port maps these replies to printer statuses; tests put a fake link in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvane {

// The longest job title handed to the spooler: one printer line.
inline constexpr std::size_t kJobTitleLength = 80;

// What one request to the spooler came to.
enum class SpoolerReply {
  kDone,         // the spooler did what was asked
  kUnreachable,  // nothing answers at the spooler's address (no socket, refused, connect timed out)
  kNoAnswer,     // connected, but the spooler did not answer in time
  kNotFound,     // no such destination or job (also: no default destination)
  kNotAccepting,  // the destination takes no jobs now
  kRefused,       // the spooler answered with any other error
  kBroken,        // the connection failed part-way
  kEnded,         // the user ended the program while the request waited
};

struct Destination {
  std::string name;
  bool stopped = false;
  bool accepting = true;
};

// Where a job stands: still on its way, or ended one of three ways.
enum class JobState { kActive, kCompleted, kCanceled, kAborted };

class SpoolerLink {
 public:
  virtual ~SpoolerLink() = default;

  // Opens a connection to the spooler; every later request waits on it only for a bounded time.
  virtual SpoolerReply connect() = 0;
  // Closes the connection, if one is open. Never blocks for long.
  virtual void disconnect() = 0;

  // The default destination and whether it is stopped or refusing jobs; kNotFound when none is set.
  virtual SpoolerReply defaultDestination(Destination& destination) = 0;
  // The state of a job created earlier; kNotFound once the spooler has forgotten it.
  virtual SpoolerReply jobState(int jobId, JobState& state) = 0;

  // Creates a job for one plain-text document on the destination, named by the title (printable
  // ASCII, at most kJobTitleLength characters: what the spooler lists), and gives its number.
  // The text is laid out with page margins and a pitch that fit 80 columns on A4 and Letter.
  virtual SpoolerReply createJob(const std::string& destination, const std::string& title,
                                 int& jobId) = 0;
  // Starts sending the job's one document; its bytes follow through writeDocument.
  virtual SpoolerReply startDocument(const std::string& destination, int jobId) = 0;
  virtual SpoolerReply writeDocument(const std::uint8_t* bytes, std::size_t size) = 0;
  // Ends the document and reads the spooler's answer to it: the job is then queued.
  virtual SpoolerReply finishDocument(const std::string& destination) = 0;
  // Cancels a job (one that could not be sent whole).
  virtual SpoolerReply cancelJob(int jobId) = 0;
};

}  // namespace korvane
