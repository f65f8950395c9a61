// A spooler link that answers as a test tells it and writes down what it was asked, for the
// cases a real spooler cannot be brought to.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/spooler/spooler_link.h"

namespace korvane::testing {

// What the fake spooler holds and has been asked; outlives the link (and the port) using it.
struct FakeSpooler {
  // The next request of that step ("connect", "destination", "job-state", "create", "start",
  // "write", "finish", "cancel") gets this reply; later ones succeed again.
  void failNext(const std::string& step, SpoolerReply reply) { faults[step].push_back(reply); }

  Destination destination{"desk", false, true};
  std::map<int, JobState> jobs;       // every job created, kActive until a test says otherwise
  std::map<int, std::string> titles;  // the title each job was created with
  std::map<std::string, std::deque<SpoolerReply>> faults;
  std::vector<std::string> calls;      // "connect", "create desk", "write 4096", "cancel 1", ...
  std::vector<std::string> documents;  // every document finished, whole
  std::string document;                // the one being written
  bool connected = false;
  int lastJobId = 0;
};

class FakeLink : public SpoolerLink {
 public:
  explicit FakeLink(FakeSpooler& spooler) : spooler_(spooler) {}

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
  // Writes the call down and gives the reply scripted for its step.
  SpoolerReply answer(const std::string& step, const std::string& call);
  FakeSpooler& spooler_;
};

}  // namespace korvane::testing
