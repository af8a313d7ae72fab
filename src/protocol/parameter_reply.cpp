#include "protocol/parameter_reply.h"

#include <algorithm>
#include <array>

#include "protocol/conversions.h"
#include "protocol/frames.h"
#include "protocol/wire_codes.h"
#include "protocol/latin1.h"
#include "protocol/scan_modes.h"
#include "protocol/write_request.h"

namespace ledcard::protocol {

namespace {

constexpr std::uint8_t kConfigTwoByteLength = 2;

// The position of `byte` in a list of codes, or nothing (keep) when it is not listed.
template <std::size_t N>
std::optional<int> IndexOfCode(const std::array<std::uint8_t, N>& codes, std::uint8_t byte) {
  const auto it = std::find(codes.begin(), codes.end(), byte);
  if (it == codes.end()) return std::nullopt;
  return static_cast<int>(it - codes.begin());
}


DisplayParameters ReadDisplay(const std::array<std::uint8_t, kDisplayPayloadSize>& b) {
  DisplayParameters d;
  d.ScanModeIndex = ScanModeLookup(static_cast<int>(LookupDirection::CodeToPosition), b[0]);
  d.OESignal = b[1] - 1;
  d.PixelWidth = static_cast<std::uint16_t>(b[2] * 256 + b[3]);
  d.PixelHeight = static_cast<std::uint16_t>(b[4] * 256 + b[5]);
  d.PixelColor = b[6] - 1;
  d.DayBrightness = b[7];
  d.NightBrightness = b[8];
  d.DataBit = (b[9] & 0x0F) == 1 ? 1 : 0;
  d.Rs485Address = (b[10] >= 1 && b[10] <= kRs485Entries) ? b[10] - 1 : 0;
  d.CommInterface = IndexOfCode(kCommInterfaceCodes, b[11]);
  d.BaudRate = IndexOfCode(kBaudRateCodes, b[12]);
  d.NetSpeed = IndexOfCode(kNetSpeedCodes, b[13]);
  d.DisplayConversion = IndexOfCode(kDisplayConversionCodes, b[14]);
  const auto [clock, content] = UnpackNibbles(b[15]);
  d.ClockFrequency = static_cast<int>(clock);
  d.DisplayContent = static_cast<int>(content);
  const auto [empty, rowOrderCode] = UnpackNibbles(b[16]);
  d.EmptyDisplay = static_cast<int>(empty);
  d.RowOrder = RowOrderIndex(static_cast<std::uint8_t>(rowOrderCode));
  return d;
}

ConfigurationMode ReadConfiguration(std::uint8_t byte) {
  ConfigurationMode config;
  config.Byte = byte;
  const unsigned ipBits = byte & 0x3U;
  config.IpConfigMode = ipBits == 0x3U ? 1 : ipBits == 0x1U ? 2 : 0;
  config.DnsManual = ((byte >> 2) & 0x3U) != 0x3U;
  if (config.IpConfigMode == 0) config.DnsManual = true;  // a hand-set IP needs a hand-set DNS
  config.ServerByDomain = ((byte >> 4) & 0x3U) == 0x3U;
  return config;
}

// The 64 domain bytes: bytes of 0x20 or less trimmed at both ends, then a zero byte left
// inside ends the text.
std::string ReadDomain(const std::array<std::uint8_t, kDomainFieldSize>& field) {
  ByteView text(field);
  while (!text.empty() && text.front() <= 0x20) text = text.subspan(1);
  while (!text.empty() && text.back() <= 0x20) text = text.first(text.size() - 1);
  const auto zero = std::find(text.begin(), text.end(), std::uint8_t{0});
  return Latin1ToUtf8(text.first(static_cast<std::size_t>(zero - text.begin())));
}

// Reads the frame's fixed-width field into `out`; false when it would pass the datagram's end.
template <std::size_t N>
bool ReadField(const FoundFrame& frame, std::array<std::uint8_t, N>& out) {
  return frame.bytesAt(0, out);
}

// Takes one frame into the reply; false when its fields cannot be read inside the datagram.
bool TakeFrame(const FoundFrame& frame, ParameterReply& reply) {
  switch (frame.code) {
    case TagMac: {
      MacBytes mac{};
      if (!ReadField(frame, mac)) return false;
      reply.CardMac = mac;
      return true;
    }
    case TagIp:
    case TagMask:
    case TagGateway:
    case TagServerIp:
    case TagDns: {
      Ipv4 address{};
      if (!ReadField(frame, address)) return false;
      std::optional<Ipv4>& target = frame.code == TagIp       ? reply.CardIP
                                    : frame.code == TagMask   ? reply.SubnetMask
                                    : frame.code == TagGateway ? reply.Gateway
                                    : frame.code == TagServerIp ? reply.ServerAddress
                                                                : reply.DnsServer;
      target = address;
      return true;
    }
    case TagServerPort: {
      std::array<std::uint8_t, 2> port{};
      if (!ReadField(frame, port)) return false;
      reply.ServerPort = static_cast<std::uint16_t>(port[0] * 256 + port[1]);
      return true;
    }
    case TagVersion: {
      std::uint8_t version = 0;
      if (!frame.byteAt(0, version)) return false;
      reply.FirmwareVersion = version;
      return true;
    }
    case TagDisplay: {
      std::array<std::uint8_t, kDisplayPayloadSize> display{};
      if (!ReadField(frame, display)) return false;
      reply.Display = ReadDisplay(display);
      return true;
    }
    case TagInternalCode: {
      InternalCodeBytes code{};
      if (!ReadField(frame, code)) return false;
      reply.InternalCode = code;
      return true;
    }
    case TagServerDomain: {
      std::array<std::uint8_t, kDomainFieldSize> domain{};
      if (!ReadField(frame, domain)) return false;
      reply.ServerDomain = ReadDomain(domain);
      return true;
    }
    case TagConfigMode: {
      if (frame.length == kConfigTwoByteLength) {
        ConfigurationMode config;
        config.TwoByteForm = true;
        reply.Config = config;
        return true;
      }
      std::uint8_t byte = 0;
      if (!frame.byteAt(0, byte)) return false;
      reply.Config = ReadConfiguration(byte);
      return true;
    }
    default:
      return false;
  }
}

struct ComparedField {
  const char* name;
  bool present;
  bool equal;
};

std::array<ComparedField, 5> CompareAddresses(const ParameterReply& reply,
                                              const ExpectedAddresses& expected) {
  auto field = [](const char* name, const auto& got, const auto& want) {
    return ComparedField{name, got.has_value(), got.has_value() && *got == want};
  };
  return {field("CardIP", reply.CardIP, expected.CardIP),
          field("SubnetMask", reply.SubnetMask, expected.SubnetMask),
          field("Gateway", reply.Gateway, expected.Gateway),
          field("ServerAddress", reply.ServerAddress, expected.ServerAddress),
          field("ServerPort", reply.ServerPort, expected.ServerPort)};
}

template <class ByteText>
std::string JoinBytes(const InternalCodeBytes& code, ByteText byteText) {
  std::string text;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (i != 0) text += '-';
    text += byteText(code[i]);
  }
  return text;
}

}  // namespace

ParameterReply DecodeParameterReply(ByteView datagram) {
  ParameterReply reply;
  reply.FrameOrder.reserve(std::size(kParameterReplyCodes));
  ScanFrames(datagram, kParameterReplyCodes, [&reply](const FoundFrame& frame) {
    if (TakeFrame(frame, reply)) reply.FrameOrder.push_back(frame.code);
  });
  return reply;
}

ExpectedAddresses ExpectedFrom(const ParameterSet& written) {
  return ExpectedAddresses{written.CardIP, written.SubnetMask, written.Gateway,
                           written.ServerAddress, written.ServerPort};
}

bool AcknowledgementTest(const ParameterReply& reply, const ExpectedAddresses& expected) {
  // A reply that carries none of the compared frames says nothing about the write.
  bool anyPresent = false;
  for (const ComparedField& field : CompareAddresses(reply, expected)) {
    if (!field.present) continue;
    if (!field.equal) return false;
    anyPresent = true;
  }
  return anyPresent;
}

std::vector<std::string> DifferingFields(const ParameterReply& reply,
                                         const ExpectedAddresses& expected) {
  std::vector<std::string> names;
  for (const ComparedField& field : CompareAddresses(reply, expected)) {
    if (!field.equal) names.emplace_back(field.name);
  }
  return names;
}

void ApplyReply(ParameterSet& values, const ParameterReply& reply) {
  if (reply.CardMac) values.CardMac = *reply.CardMac;
  if (reply.CardIP) values.CardIP = *reply.CardIP;
  if (reply.SubnetMask) values.SubnetMask = *reply.SubnetMask;
  if (reply.Gateway) values.Gateway = *reply.Gateway;
  if (reply.ServerAddress) values.ServerAddress = *reply.ServerAddress;
  if (reply.ServerPort) values.ServerPort = *reply.ServerPort;
  if (reply.FirmwareVersion) values.FirmwareVersion = *reply.FirmwareVersion;
  if (reply.InternalCode) values.InternalCode = *reply.InternalCode;
  if (reply.ServerDomain) values.ServerDomain = *reply.ServerDomain;
  if (reply.DnsServer) values.DnsServer = *reply.DnsServer;
  if (reply.Display) {
    const DisplayParameters& d = *reply.Display;
    values.ScanModeIndex = d.ScanModeIndex;
    values.OESignal = d.OESignal;
    values.PixelWidth = d.PixelWidth;
    values.PixelHeight = d.PixelHeight;
    values.PixelColor = d.PixelColor;
    values.DayBrightness = d.DayBrightness;
    values.NightBrightness = d.NightBrightness;
    values.DataBit = d.DataBit;
    values.Rs485Address = d.Rs485Address;
    if (d.CommInterface) values.CommInterface = *d.CommInterface;
    if (d.BaudRate) values.BaudRate = *d.BaudRate;
    if (d.NetSpeed) values.NetSpeed = *d.NetSpeed;
    if (d.DisplayConversion) values.DisplayConversion = *d.DisplayConversion;
    values.ClockFrequency = d.ClockFrequency;
    values.DisplayContent = d.DisplayContent;
    values.EmptyDisplay = d.EmptyDisplay;
    values.RowOrder = d.RowOrder;
  }
  if (reply.Config) {
    const ConfigurationMode& c = *reply.Config;
    values.ServerByDomain = c.ServerByDomain;
    if (!c.TwoByteForm) {
      values.IpConfigMode = c.IpConfigMode;
      values.DnsManual = c.DnsManual;
    }
  }
}

std::string InternalCodeHexText(const InternalCodeBytes& code) {
  return JoinBytes(code, [](std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return std::string{kDigits[byte >> 4], kDigits[byte & 0xF]};
  });
}

std::string InternalCodeDecText(const InternalCodeBytes& code) {
  return JoinBytes(code, [](std::uint8_t byte) { return std::to_string(byte); });
}

}  // namespace ledcard::protocol
