// The fake spooler link: scripted replies, and a record of every request.
#include "fake_spooler.h"

#include <gtest/gtest.h>

namespace korvane::testing {

// Every request to the fake goes through this method, which writes the call down first and then
// takes the next reply scripted for its step, or success when none is left. Refused calls are
// therefore recorded too. The callers change the jobs, titles and finished documents in the shared
// FakeSpooler only when the reply is kDone. Any step but connect expects an open connection.
SpoolerReply FakeLink::answer(const std::string& step, const std::string& call) {
  spooler_.calls.push_back(call);
  if (step != "connect") {
    EXPECT_TRUE(spooler_.connected) << call << " without a connection";
  }
  std::deque<SpoolerReply>& faults = spooler_.faults[step];
  if (faults.empty()) return SpoolerReply::kDone;
  const SpoolerReply reply = faults.front();
  faults.pop_front();
  return reply;
}

SpoolerReply FakeLink::connect() {
  EXPECT_FALSE(spooler_.connected) << "a second connection while one is open";
  const SpoolerReply reply = answer("connect", "connect");
  // A refused connect leaves the link closed, so it may be tried again.
  spooler_.connected = reply == SpoolerReply::kDone;
  return reply;
}

void FakeLink::disconnect() {
  // Recorded only when a connection was open, so a repeated disconnect adds no entry.
  if (spooler_.connected) spooler_.calls.push_back("disconnect");
  spooler_.connected = false;
}

SpoolerReply FakeLink::defaultDestination(Destination& destination) {
  const SpoolerReply reply = answer("destination", "destination");
  if (reply == SpoolerReply::kDone) destination = spooler_.destination;
  return reply;
}

SpoolerReply FakeLink::jobState(int jobId, JobState& state) {
  SpoolerReply reply = answer("job-state", "job-state " + std::to_string(jobId));
  const auto job = spooler_.jobs.find(jobId);
  // A scripted failure takes precedence over an unknown job, and this check keeps the next line
  // from reading past the map's end.
  if (reply == SpoolerReply::kDone && job == spooler_.jobs.end()) reply = SpoolerReply::kNotFound;
  if (reply == SpoolerReply::kDone) state = job->second;
  return reply;
}

SpoolerReply FakeLink::createJob(const std::string& destination, const std::string& title,
                                 int& jobId) {
  const SpoolerReply reply = answer("create", "create " + destination);
  if (reply != SpoolerReply::kDone) return reply;
  // Numbers start at 1, and a refused creation uses none up.
  jobId = ++spooler_.lastJobId;
  spooler_.jobs[jobId] = JobState::kActive;
  spooler_.titles[jobId] = title;
  return reply;
}

SpoolerReply FakeLink::startDocument(const std::string& destination, int jobId) {
  // Cleared even when the start is refused, so bytes of an earlier document never carry over.
  spooler_.document.clear();
  return answer("start", "start " + destination + " " + std::to_string(jobId));
}

SpoolerReply FakeLink::writeDocument(const std::uint8_t* bytes, std::size_t size) {
  const SpoolerReply reply = answer("write", "write " + std::to_string(size));
  // A refused write adds nothing, so sending the same bytes again does not double them.
  if (reply == SpoolerReply::kDone) spooler_.document.append(bytes, bytes + size);
  return reply;
}

SpoolerReply FakeLink::finishDocument(const std::string& destination) {
  const SpoolerReply reply = answer("finish", "finish " + destination);
  if (reply == SpoolerReply::kDone) spooler_.documents.push_back(spooler_.document);
  return reply;
}

SpoolerReply FakeLink::cancelJob(int jobId) {
  const SpoolerReply reply = answer("cancel", "cancel " + std::to_string(jobId));
  if (reply == SpoolerReply::kDone) spooler_.jobs[jobId] = JobState::kCanceled;
  return reply;
}

}  // namespace korvane::testing
