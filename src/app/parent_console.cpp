#include "app/parent_console.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#endif

namespace ledcard::app {

void WriteToTheCallersConsole() {
#ifdef _WIN32
  // A redirected standard output is already the C runtime's: it was handed over at start.
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output != nullptr && output != INVALID_HANDLE_VALUE &&
      GetFileType(output) != FILE_TYPE_UNKNOWN) {
    return;
  }
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started from Explorer: nobody reads it
  (void)std::freopen("CONOUT$", "w", stdout);
  (void)std::freopen("CONOUT$", "w", stderr);
#endif
}

}  // namespace ledcard::app
