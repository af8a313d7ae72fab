#pragma once
// Every socket is an open file: a fleet of emulated cards, one socket per card address, needs
// more than the usual soft limit of 1024, in the emulator and in the benches that start one.
#include <cstdint>
#include <optional>

namespace ledcard::tools {

struct OpenFileLimit {
  std::uint64_t soft = 0;
  std::uint64_t hard = 0;
  bool unlimited = false;  // the soft limit is infinite
};

// Raises the soft limit to the hard one where the system allows it; the limits then in force,
// or nothing where the system has no such limit.
std::optional<OpenFileLimit> RaiseOpenFileLimit();
std::optional<OpenFileLimit> CurrentOpenFileLimit();

}  // namespace ledcard::tools
