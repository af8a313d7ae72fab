#pragma once
// What one parameter reply carried, frame by frame, and the test that confirms a write.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/bytes.h"
#include "protocol/parameter_set.h"

namespace ledcard::protocol {

// The display-parameters frame (17 payload bytes). Indexes are as read and may lie outside
// their list (the window then selects nothing); a coded choice is nullopt when its byte is
// none of the listed codes (the window then keeps what it shows).
struct DisplayParameters {
  int ScanModeIndex = 0;
  int OESignal = 0;
  std::uint16_t PixelWidth = 0;
  std::uint16_t PixelHeight = 0;
  int PixelColor = 0;
  int DayBrightness = 0;
  int NightBrightness = 0;
  int DataBit = 0;
  int Rs485Address = 0;
  std::optional<int> CommInterface;
  std::optional<int> BaudRate;
  std::optional<int> NetSpeed;
  std::optional<int> DisplayConversion;
  int ClockFrequency = 0;
  int DisplayContent = 0;
  int EmptyDisplay = 0;
  int RowOrder = 0;
  bool operator==(const DisplayParameters&) const = default;
};

// The configuration-mode frame. In its two-byte form (length byte 2) it only selects the
// server-IP choice: ServerByDomain false, nothing else read.
struct ConfigurationMode {
  bool TwoByteForm = false;
  std::uint8_t Byte = 0;  // the byte read; 0 in the two-byte form
  int IpConfigMode = 0;
  bool DnsManual = false;
  bool ServerByDomain = false;
  bool operator==(const ConfigurationMode&) const = default;
};

struct ParameterReply {
  std::optional<MacBytes> CardMac;             // 0x04
  std::optional<Ipv4> CardIP;                  // 0x05
  std::optional<Ipv4> SubnetMask;              // 0x06
  std::optional<Ipv4> Gateway;                 // 0x07
  std::optional<Ipv4> ServerAddress;           // 0x17
  std::optional<std::uint16_t> ServerPort;     // 0x18
  std::optional<std::uint8_t> FirmwareVersion; // 0x20
  std::optional<DisplayParameters> Display;    // 0x21
  std::optional<InternalCodeBytes> InternalCode; // 0x22
  std::optional<std::string> ServerDomain;     // 0x16, bytes as 8-bit characters (Latin-1 to UTF-8)
  std::optional<ConfigurationMode> Config;     // 0x19
  std::optional<Ipv4> DnsServer;               // 0x1A, the first four bytes
  // Codes of the frames taken, in datagram order (a repeated code appears again): the window
  // shows the frames in this order so that the handlers run as the card's bytes dictate.
  std::vector<std::uint8_t> FrameOrder;
  bool operator==(const ParameterReply&) const = default;
};

// Reply codes in the order the decoder tests them.
inline constexpr std::uint8_t kParameterReplyCodes[] = {0x04, 0x05, 0x06, 0x07, 0x17, 0x18,
                                                        0x20, 0x21, 0x22, 0x16, 0x19, 0x1A};

// Pure decode. A frame whose fixed-width fields would reach past the end of the datagram is
// left absent; nothing past the end is ever read.
ParameterReply DecodeParameterReply(ByteView datagram);

// The values a write sent, against which every confirming reply is compared.
struct ExpectedAddresses {
  Ipv4 CardIP{};
  Ipv4 SubnetMask{};
  Ipv4 Gateway{};
  Ipv4 ServerAddress{};
  std::uint16_t ServerPort = 0;
  bool operator==(const ExpectedAddresses&) const = default;
};
ExpectedAddresses ExpectedFrom(const ParameterSet& written);

// True when the reply carries at least one of the five compared frames (card IP, mask,
// gateway, server IP, server port) and every one it carries equals what was written.
bool AcknowledgementTest(const ParameterReply& reply, const ExpectedAddresses& expected);

// Names of the compared fields ("CardIP", "SubnetMask", "Gateway", "ServerAddress",
// "ServerPort") whose frame is present and differs, or absent, in that order.
std::vector<std::string> DifferingFields(const ParameterReply& reply,
                                         const ExpectedAddresses& expected);

// Applies a reply to a typed block by the reading rules: absent frames and coded choices
// marked keep leave the value as it was; indexes are taken as read.
void ApplyReply(ParameterSet& values, const ParameterReply& reply);

// Display forms used by the panel and the client.
std::string InternalCodeHexText(const InternalCodeBytes& code);  // "0a-1b-2c-3d-4e-5f-60-71"
std::string InternalCodeDecText(const InternalCodeBytes& code);  // "10-27-44-61-78-95-96-113"
inline constexpr std::string_view kInternalCodeHexPrefix = "16进制：";
inline constexpr std::string_view kInternalCodeDecPrefix = "10进制：";

}  // namespace ledcard::protocol
