#pragma once
// What the client's exit status tells a script.

namespace ledcard::ctl {

enum ExitStatus : int {
  kExitDone = 0,          // everything done and, for a write, confirmed
  kExitNotConfirmed = 1,  // a card did not answer, or a write was not confirmed
  kExitRefused = 2,       // a usage error, or a value refused (the message names the field)
  kExitNetworkError = 3,  // the endpoint could not be bound, or a send failed
};

// When several cards end differently, the status that needs the operator most wins.
inline int WorseExitStatus(int a, int b) {
  auto rank = [](int status) {
    switch (status) {
      case kExitNetworkError:
        return 3;
      case kExitRefused:
        return 2;
      case kExitNotConfirmed:
        return 1;
      default:
        return 0;
    }
  };
  return rank(a) >= rank(b) ? a : b;
}

}  // namespace ledcard::ctl
