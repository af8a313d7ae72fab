#pragma once
// How a test program ends once its tests have run and their results are written.
#include <cstdio>
#ifdef _WIN32
#include <windows.h>
#endif

namespace ledcard::testsupport {

// Under Wine a test process now and then prints PASSED and then hangs in its exit, while Qt's
// threads and libraries are taken down: about one suite in three, in any test program, never on
// Linux. On Windows the process therefore ends at once with the tests' status, skipping that
// teardown; the programs' own exits are tested by running them.
[[nodiscard]] inline int EndTestProcess(int status) {
  std::fflush(nullptr);
#ifdef _WIN32
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
#endif
  return status;
}

}  // namespace ledcard::testsupport
