#pragma once
// Private network namespaces for tests that need real links and broadcasts: made with
// iproute2 (root only) and removed again however the test ends. The calling thread enters
// one for a scope; sockets made there stay in it for their whole life.
#ifdef __linux__
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ledcard::net::test {

// Runs one iproute2 command quietly; true on success.
inline bool RunIp(const std::string& arguments) {
  const std::string command = "ip " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Why namespace tests cannot run here; empty when they can.
inline std::string NamespaceSkipReason() {
  if (geteuid() != 0) return "network namespaces need root";
  if (!RunIp("-V")) return "iproute2 (ip) is not installed";
  return {};
}

class NetworkNamespaces {
 public:
  NetworkNamespaces() = default;
  NetworkNamespaces(const NetworkNamespaces&) = delete;
  NetworkNamespaces& operator=(const NetworkNamespaces&) = delete;
  ~NetworkNamespaces() {
    for (const std::string& name : names_) RunIp("netns del " + name);
  }

  // A new namespace with its loopback up; its name is unique to this process.
  std::string add(const std::string& role) {
    const std::string name = "ledcard-" + role + "-" + std::to_string(getpid());
    RunIp("netns del " + name);  // left over from a killed run of the same pid
    if (!RunIp("netns add " + name)) return {};
    names_.push_back(name);
    if (!RunIp("-n " + name + " link set lo up")) return {};
    return name;
  }

 private:
  std::vector<std::string> names_;
};

// The calling thread inside a namespace until the end of the scope.
class InsideNamespace {
 public:
  explicit InsideNamespace(const std::string& name) {
    original_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int target = open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    entered_ = original_ >= 0 && target >= 0 && setns(target, CLONE_NEWNET) == 0;
    if (target >= 0) close(target);
  }
  ~InsideNamespace() {
    if (entered_ && setns(original_, CLONE_NEWNET) != 0) std::abort();  // never stay inside
    if (original_ >= 0) close(original_);
  }
  InsideNamespace(const InsideNamespace&) = delete;
  InsideNamespace& operator=(const InsideNamespace&) = delete;
  bool entered() const { return entered_; }

 private:
  int original_ = -1;
  bool entered_ = false;
};

}  // namespace ledcard::net::test

#endif  // __linux__
