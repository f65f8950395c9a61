// The spooler link over libcups, talking to the spooler the system's printing is set up with.
#pragma once

#include <functional>
#include <memory>

#include "platform/spooler/spooler_link.h"

namespace korvane {

// How long the link waits: for the connection, and for each request's whole answer on it.
struct SpoolerWaits {
  int connectMs = 750;  // a spooler not reached by then counts as absent
  // A request not answered whole by then is no answer, however the spooler trickles it in (each
  // of libcups' own waits starts again at every byte).
  double requestSeconds = 3;
  // Asked while a request waits on a silent spooler, a few times a second, and when a deadline
  // has cut a request; true ends the wait (kEnded): the user is ending the program. So the end
  // comes within 0.1 s of silence, or at the request's deadline at the latest. Empty: never.
  std::function<bool()> endRequested = {};
};

// A link on a connection of its own, so that no request waits longer than the given bounds.
// Never asks for a password: a spooler that wants one refuses the job. libcups is opened by the
// first connect (not linked); where it cannot be, connect reports kUnreachable.
std::unique_ptr<SpoolerLink> makeCupsLink(SpoolerWaits waits = {});

}  // namespace korvane
