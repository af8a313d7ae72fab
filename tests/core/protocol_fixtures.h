#pragma once
// Byte fixtures for the protocol tests: datagrams written as hex, one frame per line.
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/bytes.h"
#include "support/hex.h"

namespace ledcard::protocol::testing {

using testsupport::Hex;

inline Bytes Ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline Bytes Zeros(std::size_t count) { return Bytes(count, 0x00); }

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The twelve frames of a complete parameter reply, in the card's order. Values:
// MAC 00:1A:2B:3C:4D:5E, IP 192.168.1.100, mask 255.255.255.0, gateway 192.168.1.1,
// domain "led.example.com", server 10.0.0.5:8080, configuration 0x3F (domain, automatic DNS,
// DHCP), DNS 8.8.4.4 (+ 4 bytes not read), version 54, display parameters (scan code 16,
// OE inverted, 320 x 160, dual colour, day 3, night 5, data bit 0x11, RS-485 5, network
// server, 115200, 100M, force left, 6M clock, content inverted, welcome text, rows reversed),
// internal code 0A 1B 2C 3D 4E 5F 60 71.
inline Bytes MacFrame() { return Hex("A1 04 06 00 1A 2B 3C 4D 5E FF"); }
inline Bytes IpFrame() { return Hex("A1 05 04 C0 A8 01 64 FF"); }
inline Bytes MaskFrame() { return Hex("A1 06 04 FF FF FF 00 FF"); }
inline Bytes GatewayFrame() { return Hex("A1 07 04 C0 A8 01 01 FF"); }
inline Bytes DomainFrame() {
  return Join({Hex("A1 16 40"), Ascii("led.example.com"), Zeros(49), Hex("FF")});
}
inline Bytes ServerIpFrame() { return Hex("A1 17 04 0A 00 00 05 FF"); }
inline Bytes PortFrame() { return Hex("A1 18 02 1F 90 FF"); }
inline Bytes ConfigFrame() { return Hex("A1 19 01 3F FF"); }
inline Bytes DnsFrame() { return Hex("A1 1A 08 08 08 04 04 01 02 03 04 FF"); }
inline Bytes VersionFrame() { return Hex("A1 20 01 36 FF"); }
inline Bytes DisplayFrame() {
  return Hex("A1 21 11 | 10 02 01 40 00 A0 02 03 05 11 05 33 44 22 33 21 1F | FF");
}
inline Bytes InternalCodeFrame() { return Hex("A1 22 08 0A 1B 2C 3D 4E 5F 60 71 FF"); }

inline Bytes CompleteReply() {
  return Join({MacFrame(), IpFrame(), MaskFrame(), GatewayFrame(), DomainFrame(), ServerIpFrame(),
               PortFrame(), ConfigFrame(), DnsFrame(), VersionFrame(), DisplayFrame(),
               InternalCodeFrame()});
}

}  // namespace ledcard::protocol::testing
