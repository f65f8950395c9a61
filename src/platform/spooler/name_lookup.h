// Looking up the spooler's host name within a deadline: the system's resolver may wait far longer
// for a name server that never answers, so the lookup runs on a thread of its own while the
// program waits only as long as it means to, and can be ended by the user meanwhile.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace korvane {

enum class LookupResult { kFound, kNotFound, kNoAnswer, kEnded };

// The stream socket addresses of host at port, in the resolver's order. Blocks until the lookup
// ends or the deadline passes (kNoAnswer), asking endRequested (when set) a few times a second:
// true gives up at once (kEnded). A lookup given up goes on alone and is forgotten when it ends.
// Never throws.
LookupResult lookUpHost(const std::string& host, int port,
                        std::chrono::steady_clock::time_point deadline,
                        const std::function<bool()>& endRequested,
                        std::vector<sockaddr_storage>& addresses);

}  // namespace korvane
