// The spooler link over libcups, talking to the spooler the system's printing is set up with.
#pragma once

#include <memory>

#include "platform/spooler/spooler_link.h"

namespace korvane {

// How long the link waits: for the connection, and for each answer on it.
struct SpoolerWaits {
  int connectMs = 750;  // a spooler not reached by then counts as absent
  // Silence this long, past the second libcups always waits first, is no answer: about 3 s.
  double answerSeconds = 2;
};

// A link on a connection of its own, so that no request waits longer than the given bounds.
// Never asks for a password: a spooler that wants one refuses the job. libcups is opened by the
// first connect (not linked); where it cannot be, connect reports kUnreachable.
std::unique_ptr<SpoolerLink> makeCupsLink(SpoolerWaits waits = {});

}  // namespace korvane
