// SpoolerLink over libcups: Create-Job and Send-Document on one bounded connection of our own,
// since libcups' default connection and its job helpers wait up to a minute on a silent spooler,
// and each of its waits starts again at every byte a slow one trickles in.
#include "platform/spooler/cups_link.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/spooler/cups_library.h"
#include "platform/spooler/name_lookup.h"
#include "platform/spooler/socket_deadline.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kDocumentName = "report";

// How a queue with a driver lays the text out (a raw queue passes the bytes on untouched): half an
// inch of margin all round, in points, so a printer that cannot print to the sheet's edge clips
// nothing; 12 characters an inch, so 80 columns take 6.67 inches of the 7.27 that A4 leaves
// between the margins (7.5 on Letter) and no report line is broken; 6 lines an inch.
struct TextOption {
  const char* name;
  int value;
};
constexpr TextOption kTextLayout[] = {
    {"page-left", 36},   {"page-right", 36}, {"page-top", 36},
    {"page-bottom", 36}, {"cpi", 12},        {"lpi", 6},
};
// How long libcups waits on a silent spooler before it asks onTimeout whether to go on: how soon
// a passed deadline or the user's end is noticed there.
constexpr double kSilenceSeconds = 0.1;

class CupsLink : public SpoolerLink {
 public:
  explicit CupsLink(SpoolerWaits waits) : waits_(waits) {}
  ~CupsLink() override { disconnect(); }
  CupsLink(const CupsLink&) = delete;
  CupsLink& operator=(const CupsLink&) = delete;

  SpoolerReply connect() override;
  void disconnect() override;
  SpoolerReply defaultDestination(Destination& destination) override;
  SpoolerReply jobState(int jobId, JobState& state) override;
  SpoolerReply createJob(const std::string& destination, const std::string& title,
                         int& jobId) override;
  SpoolerReply startDocument(const std::string& destination, int jobId) override;
  SpoolerReply writeDocument(const std::uint8_t* bytes, std::size_t size) override;
  SpoolerReply finishDocument(const std::string& destination) override;
  SpoolerReply cancelJob(int jobId) override;

 private:
  static int onTimeout(http_t* http, void* self);
  template <typename Request>
  auto bounded(Request request);
  SpoolerReply failure() const;
  SpoolerReply exchange(ipp_t* request, const std::string& resource, ipp_t** response);
  SpoolerReply lookUpServer(const std::string& server);

  SpoolerWaits waits_;
  const CupsLibrary* cups_ = nullptr;  // loaded by the first connect
  http_t* http_ = nullptr;             // open only with cups_ loaded
  Clock::time_point deadline_;         // of the request under way
  SocketDeadline cut_;                 // shuts the connection down at that deadline
  bool timedOut_ = false;              // the request's deadline passed in a silence
  bool cutOff_ = false;  // it passed while the spooler trickled: the connection is shut down
  bool ended_ = false;   // the user ended the program while the request waited
  // The spooler's addresses, when it is named by its host: libcups connects to these.
  std::vector<http_addrlist_t> addresses_;
};

// libcups' own password callback would prompt on the terminal.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

std::string printerUri(const CupsLibrary& cups, const std::string& destination) {
  char uri[HTTP_MAX_URI];
  cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                        cups.ippPort(), "/printers/%s", destination.c_str());
  return uri;
}

std::string jobUri(const CupsLibrary& cups, int jobId) {
  char uri[HTTP_MAX_URI];
  cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                        cups.ippPort(), "/jobs/%d", jobId);
  return uri;
}

ipp_t* jobRequest(const CupsLibrary& cups, ipp_op_t operation, int jobId) {
  ipp_t* request = cups.ippNewRequest(operation);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                    jobUri(cups, jobId).c_str());
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                    cups.cupsUser());
  return request;
}

JobState jobStateOf(int ippState) {
  switch (ippState) {
    case IPP_JSTATE_COMPLETED:
      return JobState::kCompleted;
    case IPP_JSTATE_CANCELED:
      return JobState::kCanceled;
    case IPP_JSTATE_ABORTED:
      return JobState::kAborted;
    default:
      return JobState::kActive;  // pending, held, processing, stopped
  }
}

// libcups calls this after each stretch of silence; 0 gives up the wait.
int CupsLink::onTimeout(http_t*, void* self) {
  CupsLink& link = *static_cast<CupsLink*>(self);
  if (link.waits_.endRequested && link.waits_.endRequested()) {
    link.ended_ = true;
    return 0;
  }
  if (Clock::now() < link.deadline_) return 1;
  link.timedOut_ = true;
  return 0;
}

// Runs one request on the connection within the request's deadline: libcups gives up where the
// spooler falls silent past it, and the connection is cut where it trickles on.
template <typename Request>
auto CupsLink::bounded(Request request) {
  timedOut_ = false;
  ended_ = false;
  deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(waits_.requestSeconds));
  cut_.arm(cups_->httpGetFd(http_), deadline_);
  const auto result = request();
  if (cut_.disarm()) cutOff_ = true;
  // A spooler that trickles fast is never silent long enough for onTimeout to ask: the user's end
  // is asked once the deadline has cut the request, so it still ends the program, not a report.
  if ((timedOut_ || cutOff_) && waits_.endRequested && waits_.endRequested()) ended_ = true;
  return result;
}

SpoolerReply CupsLink::connect() {
  disconnect();
  std::string problem;
  if (cups_ == nullptr) cups_ = loadCups(problem);
  // Without libcups there is no spooler to reach.
  if (cups_ == nullptr) return SpoolerReply::kUnreachable;
  const CupsLibrary& cups = *cups_;
  cups.cupsSetPasswordCB2(noPassword, nullptr);
  cutOff_ = false;
  const std::string server = cups.cupsServer();
  if (const SpoolerReply looked = lookUpServer(server); looked != SpoolerReply::kDone)
    return looked;
  http_ = cups.httpConnect2(server.c_str(), cups.ippPort(),
                            addresses_.empty() ? nullptr : addresses_.data(), AF_UNSPEC,
                            cups.cupsEncryption(), 1, waits_.connectMs, nullptr);
  if (http_ == nullptr) return SpoolerReply::kUnreachable;
  cups.httpSetTimeout(http_, kSilenceSeconds, onTimeout, this);
  return SpoolerReply::kDone;
}

void CupsLink::disconnect() {
  if (http_ != nullptr) cups_->httpClose(http_);
  http_ = nullptr;
  addresses_.clear();
}

// The addresses of a spooler named by its host, looked up within a request's deadline (libcups
// would ask the resolver with no bound of its own); none for the local socket, a path.
SpoolerReply CupsLink::lookUpServer(const std::string& server) {
  addresses_.clear();
  if (server.empty() || server.front() == '/') return SpoolerReply::kDone;
  std::vector<sockaddr_storage> found;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(waits_.requestSeconds));
  switch (lookUpHost(server, cups_->ippPort(), deadline, waits_.endRequested, found)) {
    case LookupResult::kFound:
      break;
    case LookupResult::kNotFound:
      return SpoolerReply::kUnreachable;
    case LookupResult::kNoAnswer:
      return SpoolerReply::kNoAnswer;
    case LookupResult::kEnded:
      return SpoolerReply::kEnded;
  }
  addresses_.resize(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    std::memcpy(&addresses_[i].addr, &found[i],
                std::min(sizeof addresses_[i].addr, sizeof found[i]));
    addresses_[i].next = i + 1 < found.size() ? &addresses_[i + 1] : nullptr;
  }
  return SpoolerReply::kDone;
}

// The default as lp sees it: the user's own (lpoptions) or else the server's.
SpoolerReply CupsLink::defaultDestination(Destination& destination) {
  if (http_ == nullptr) return SpoolerReply::kBroken;
  const CupsLibrary& cups = *cups_;
  cups_dest_t* dest = bounded([&] { return cups.cupsGetNamedDest(http_, nullptr, nullptr); });
  if (dest == nullptr) return failure();
  destination.name = dest->name;
  const char* state = cups.cupsGetOption("printer-state", dest->num_options, dest->options);
  const char* accepting =
      cups.cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  destination.stopped = state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED;
  destination.accepting = accepting == nullptr || std::strcmp(accepting, "false") != 0;
  cups.cupsFreeDests(1, dest);
  return SpoolerReply::kDone;
}

SpoolerReply CupsLink::jobState(int jobId, JobState& state) {
  if (http_ == nullptr) return SpoolerReply::kBroken;
  const CupsLibrary& cups = *cups_;
  ipp_t* request = jobRequest(cups, IPP_OP_GET_JOB_ATTRIBUTES, jobId);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                    "job-state");
  ipp_t* response = nullptr;
  const SpoolerReply reply = exchange(request, "/jobs", &response);
  if (reply == SpoolerReply::kDone) {
    state = jobStateOf(
        cups.ippGetInteger(cups.ippFindAttribute(response, "job-state", IPP_TAG_ENUM), 0));
  }
  cups.ippDelete(response);
  return reply;
}

SpoolerReply CupsLink::createJob(const std::string& destination, const std::string& title,
                                 int& jobId) {
  if (http_ == nullptr) return SpoolerReply::kBroken;
  const CupsLibrary& cups = *cups_;
  ipp_t* request = cups.ippNewRequest(IPP_OP_CREATE_JOB);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                    printerUri(cups, destination).c_str());
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                    cups.cupsUser());
  // The title is the user's text: it stays one attribute's value, never parsed as options.
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  for (const TextOption& option : kTextLayout) {
    cups.ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_INTEGER, option.name, option.value);
  }
  ipp_t* response = nullptr;
  SpoolerReply reply = exchange(request, "/printers/" + destination, &response);
  if (reply == SpoolerReply::kDone) {
    jobId = cups.ippGetInteger(cups.ippFindAttribute(response, "job-id", IPP_TAG_INTEGER), 0);
    if (jobId <= 0) reply = SpoolerReply::kRefused;
  }
  cups.ippDelete(response);
  return reply;
}

SpoolerReply CupsLink::startDocument(const std::string& destination, int jobId) {
  if (http_ == nullptr) return SpoolerReply::kBroken;
  // Plain text: a raw queue passes it through as it is, a queue with a driver (IPP Everywhere,
  // PDF, PostScript) renders it with the spooler's own filters.
  const http_status_t status = bounded([&] {
    return cups_->cupsStartDocument(http_, destination.c_str(), jobId, kDocumentName,
                                    CUPS_FORMAT_TEXT, 1);
  });
  return status == HTTP_STATUS_CONTINUE ? SpoolerReply::kDone : failure();
}

SpoolerReply CupsLink::writeDocument(const std::uint8_t* bytes, std::size_t size) {
  if (http_ == nullptr) return SpoolerReply::kBroken;
  const http_status_t status = bounded([&] {
    return cups_->cupsWriteRequestData(http_, reinterpret_cast<const char*>(bytes), size);
  });
  return status == HTTP_STATUS_CONTINUE ? SpoolerReply::kDone : failure();
}

SpoolerReply CupsLink::finishDocument(const std::string& destination) {
  if (http_ == nullptr) return SpoolerReply::kBroken;
  const ipp_status_t status =
      bounded([&] { return cups_->cupsFinishDocument(http_, destination.c_str()); });
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE ? SpoolerReply::kDone : failure();
}

SpoolerReply CupsLink::cancelJob(int jobId) {
  if (http_ == nullptr) return SpoolerReply::kBroken;
  ipp_t* response = nullptr;
  const SpoolerReply reply =
      exchange(jobRequest(*cups_, IPP_OP_CANCEL_JOB, jobId), "/jobs", &response);
  cups_->ippDelete(response);
  return reply;
}

// The reply for the request that just failed, from libcups' last status.
SpoolerReply CupsLink::failure() const {
  if (ended_) return SpoolerReply::kEnded;
  if (timedOut_ || cutOff_) return SpoolerReply::kNoAnswer;
  switch (cups_->cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_FOUND:
      return SpoolerReply::kNotFound;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return SpoolerReply::kNotAccepting;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      return SpoolerReply::kUnreachable;
    case IPP_STATUS_ERROR_INTERNAL:  // libcups' word for a failed connection
      return SpoolerReply::kBroken;
    default:
      return SpoolerReply::kRefused;
  }
}

// Sends the request (which it frees) on the link's open connection; the response, if any, is the
// caller's to free. Never on libcups' default connection, whose waits are not ours.
SpoolerReply CupsLink::exchange(ipp_t* request, const std::string& resource, ipp_t** response) {
  *response = bounded([&] { return cups_->cupsDoRequest(http_, request, resource.c_str()); });
  if (*response == nullptr || cups_->cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    return failure();
  }
  return SpoolerReply::kDone;
}

}  // namespace

std::unique_ptr<SpoolerLink> makeCupsLink(SpoolerWaits waits) {
  return std::make_unique<CupsLink>(waits);
}

}  // namespace korvane
