#pragma once
// Benches that bind all addresses or start windows run in a network namespace of their own, so
// that their ports and loopback traffic never meet another program's.
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ledcard::bench {

// Moves this process (and what it starts from now on) into a new network namespace with its
// loopback up. Empty on success, else why not.
inline std::string EnterOwnNetworkNamespace() {
  if (::geteuid() != 0) return "a network namespace of its own needs root";
  if (::unshare(CLONE_NEWNET) != 0)
    return std::string("unshare(CLONE_NEWNET): ") + std::strerror(errno);
  if (std::system("ip link set lo up") != 0) return "ip link set lo up failed";
  return {};
}

}  // namespace ledcard::bench
