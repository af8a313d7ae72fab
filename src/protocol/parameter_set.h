#pragma once
// A card's parameter block in typed form: the content of the parameter panel.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/bytes.h"
#include "protocol/result.h"
#include "protocol/status.h"

namespace ledcard::protocol {

// Entries of each choice list at run time. Item indexes count from 0; -1 is nothing chosen.
inline constexpr int kPixelColorEntries = 3;  // the third only when the setting CardColor is 3
inline constexpr int kBrightnessEntries = 8;
inline constexpr int kPolarityEntries = 2;  // OE signal, data bit, display content
inline constexpr int kClockEntries = 3;
inline constexpr int kRowOrderEntries = 4;
inline constexpr int kEmptyDisplayEntries = 2;
inline constexpr int kCommInterfaceEntries = 3;
inline constexpr int kBaudRateEntries = 5;
inline constexpr int kNetSpeedEntries = 3;
inline constexpr int kDisplayConversionEntries = 4;
inline constexpr int kRs485Entries = 99;
inline constexpr int kIpConfigEntries = 3;
inline constexpr int kIpConfigDhcp = 1;  // IpConfigMode: the card takes its address by DHCP
inline constexpr std::size_t kMaxDomainLength = 63;  // characters, after trimming
// The largest number a number field takes: an address's octet; the pixel sizes and the port.
inline constexpr unsigned kMaxOctet = 255;
inline constexpr unsigned kMaxSixteenBit = 65535;

struct ParameterSet {
  std::uint16_t PixelWidth = 0;
  std::uint16_t PixelHeight = 0;
  int PixelColor = -1;     // 0 single, 1 dual, 2 three colours
  int ScanModeIndex = -1;  // position in the scan-mode catalogue
  int DayBrightness = -1;  // 0 brightest .. 7 darkest
  int NightBrightness = -1;
  int OESignal = -1;  // 0 not inverted, 1 inverted
  int DataBit = -1;
  int DisplayContent = -1;
  int ClockFrequency = -1;     // 0 12M, 1 8M, 2 6M
  int RowOrder = -1;           // 0 normal, 1 row + 1, 2 reversed, 3 no 138 decoding
  int EmptyDisplay = -1;       // 0 black screen, 1 welcome text
  int CommInterface = -1;      // 0 network client, 1 network server, 2 serial
  int BaudRate = -1;           // 0 9600 .. 4 115200
  int NetSpeed = -1;           // 0 forced 10M, 1 100M, 2 adaptive
  int DisplayConversion = -1;  // 0 none .. 3 force move up
  int Rs485Address = -1;       // address - 1, 0..98
  Ipv4 CardIP{};
  Ipv4 SubnetMask{};
  Ipv4 Gateway{};
  Ipv4 ServerAddress{};
  std::uint16_t ServerPort = 0;
  std::string ServerDomain;  // UTF-8
  // The card's bytes for a domain that is not plain ASCII (a plain ASCII domain is its own
  // bytes): written back unchanged while ServerDomain is still their decoding. Empty otherwise.
  std::string ServerDomainBytes;
  Ipv4 DnsServer{};
  int IpConfigMode = -1;  // 0 manual, 1 DHCP, 2 software
  bool DnsManual = false;
  bool ServerByDomain = false;
  MacBytes CardMac{};                // shown only; the write carries the selected MAC
  std::uint8_t FirmwareVersion = 0;  // read only
  InternalCodeBytes InternalCode{};  // read only
  bool operator==(const ParameterSet&) const = default;
};

// The panel as the operator left it: edit texts, chosen indexes, ticks. Field names follow
// ParameterSet; octet edits are left to right.
struct PanelTexts {
  std::string PixelWidth, PixelHeight;
  int PixelColor = -1, ScanModeIndex = -1, DayBrightness = -1, NightBrightness = -1, OESignal = -1,
      DataBit = -1, DisplayContent = -1, ClockFrequency = -1, RowOrder = -1, EmptyDisplay = -1,
      CommInterface = -1, BaudRate = -1, NetSpeed = -1, DisplayConversion = -1, Rs485Address = -1;
  int PixelColorEntries = kPixelColorEntries;  // 2 when the setting CardColor is not 3
  std::array<std::string, 4> CardIP, SubnetMask, Gateway, ServerAddress, DnsServer;
  std::string ServerPort;
  std::string ServerDomain;       // as typed, UTF-8
  std::string ServerDomainBytes;  // what the card reported for the domain, in its code page
  int IpConfigMode = -1;
  bool DnsManual = false;
  bool ServerByDomain = false;
  // Read-only identity fields: filled only by a reply; only their emptiness counts.
  std::string CardMac, FirmwareVersion, InternalCodeHex, InternalCodeDec;
};

// The submit checks, in this order:
//  1. completeness: the first empty edit (other than the domain and the DNS octets) or the
//     first choice with nothing chosen -> ErrorKind::Incomplete;
//  2. conversion: a number text that is not decimal -> NotANumber; a number too large for its
//     field (octet > 255, width/height/port > 65535) -> OutOfRange; a choice outside its list
//     -> OutOfRange; when the server is given by domain, a typed domain with a character that
//     is not ASCII -> DomainNotAscii (a domain left as the card reported it is written back as
//     its bytes). Empty or non-numeric DNS octets count as 0, a DNS number above 255 is
//     OutOfRange;
//  3. the domain, when the server is given by domain, trimmed, longer than 63 bytes ->
//     DomainTooLong;
//  4. the server given by domain and any DNS octet empty -> Incomplete;
//  5. what a card would not hold as written (held_as_written.h): DNS obtained automatically
//     with the IP set by hand, a domain other than the card's (ServerDomainBytes) while the
//     server is given by IP -> NotHeldAsWritten, or DomainTooLong for one too long to write.
// Error::field names the ParameterSet field.
Result<ParameterSet> ReadPanel(const PanelTexts& panel);

// The checks a typed block must pass before it is written: every choice inside its list
// (-1 is Incomplete; IpConfigMode may be -1), the DNS mode a card holds as written
// (CheckDnsHeldAsWritten), and when the server is given by domain, the domain bytes of
// DomainBytesToWrite. Done when it may be written.
Status ValidateForWrite(const ParameterSet& values);
// Its first part: the choices alone.
Status ValidateChoices(const ParameterSet& values);

// The domain bytes a write carries, trimmed: the card's own bytes (ServerDomainBytes) while
// ServerDomain is still their decoding, that is not edited; otherwise ServerDomain itself,
// which must then be ASCII, as the card takes one byte per character (DomainNotAscii). More
// than 63 bytes is DomainTooLong. The view points into `values`.
Result<std::string_view> DomainBytesToWrite(const ParameterSet& values);

// ServerDomainBytes for what a card reported: its bytes when they are not plain ASCII, else
// nothing (the text says them).
std::string DomainBytesToKeep(std::string_view reportedBytes);

// Leading and trailing characters of code 0 to 32 removed (the domain's trim).
std::string TrimControlAndBlanks(std::string_view text);
std::string_view TrimmedControlAndBlanks(std::string_view text);

}  // namespace ledcard::protocol
