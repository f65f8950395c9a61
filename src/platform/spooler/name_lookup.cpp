// The host name lookup on a thread of its own, and the wait for it in short stretches.
#include "platform/spooler/name_lookup.h"

#include <netdb.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace korvane {
namespace {

// How often the wait asks whether the user is ending the program.
constexpr auto kAskEvery = std::chrono::milliseconds(100);

// Shared by the waiting program and the lookup's thread, which may outlive the wait.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  int error = 0;
  std::vector<sockaddr_storage> addresses;
};

void run(const std::shared_ptr<Lookup>& lookup, const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int error = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  std::vector<sockaddr_storage> addresses;
  for (const addrinfo* at = found; error == 0 && at != nullptr; at = at->ai_next) {
    if (at->ai_addrlen > sizeof(sockaddr_storage)) continue;
    sockaddr_storage address{};
    std::memcpy(&address, at->ai_addr, at->ai_addrlen);
    addresses.push_back(address);
  }
  if (found != nullptr) ::freeaddrinfo(found);
  const std::lock_guard lock(lookup->mutex);
  lookup->finished = true;
  lookup->error = error;
  lookup->addresses = std::move(addresses);
  lookup->done.notify_one();
}

}  // namespace

LookupResult lookUpHost(const std::string& host, int port,
                        std::chrono::steady_clock::time_point deadline,
                        const std::function<bool()>& endRequested,
                        std::vector<sockaddr_storage>& addresses) {
  const auto lookup = std::make_shared<Lookup>();
  try {
    std::thread(run, lookup, host, std::to_string(port)).detach();
  } catch (const std::system_error&) {
    return LookupResult::kNotFound;  // no thread to be had: nothing to reach the spooler with
  }
  for (;;) {
    {
      std::unique_lock lock(lookup->mutex);
      const auto until = std::min(deadline, std::chrono::steady_clock::now() + kAskEvery);
      if (lookup->done.wait_until(lock, until, [&] { return lookup->finished; })) break;
    }
    if (endRequested && endRequested()) return LookupResult::kEnded;
    if (std::chrono::steady_clock::now() >= deadline) return LookupResult::kNoAnswer;
  }
  const std::lock_guard lock(lookup->mutex);
  if (lookup->error != 0 || lookup->addresses.empty()) return LookupResult::kNotFound;
  addresses = lookup->addresses;
  return LookupResult::kFound;
}

}  // namespace korvane
