#pragma once
// Where the Windows programs run under Wine, which the suite does to test them on Linux. Wine
// differs from Windows in ways some tests meet; those tests say why when they skip.
#ifdef _WIN32
#include <windows.h>
#endif

namespace ledcard::testsupport {

inline bool UnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

// Wine turns a UDP bind to one address into a bind to every address.
inline constexpr const char* kWineBindsEveryAddress =
    "under Wine a UDP socket bound to one address takes its port on every address: several "
    "loopback addresses on one port are not separate hosts, and an address of no interface "
    "binds";

// Wine sends every loopback datagram from 127.0.0.1, whatever address its socket was bound to
// or a send named; a tool takes a card's reply only from the card's own address.
inline constexpr const char* kWineSendsFromOneAddress =
    "under Wine every loopback datagram leaves from 127.0.0.1, whatever its socket is bound to: "
    "a card at another address (a forger's, a card moved by a write) cannot answer from there";

}  // namespace ledcard::testsupport
