#include "protocol/write_request.h"

#include <array>

#include "protocol/conversions.h"
#include "protocol/frames.h"
#include "protocol/wire_codes.h"
#include "protocol/scan_modes.h"

namespace ledcard::protocol {

namespace {



std::uint8_t HighByte(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }
std::uint8_t LowByte(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }

// Only called on a validated block, so every index lies inside its list.
std::array<std::uint8_t, 17> DisplayPayload(const ParameterSet& v) {
  return {
      Byte(ScanModeLookup(static_cast<int>(LookupDirection::PositionToCode), v.ScanModeIndex)),
      Byte(v.OESignal + 1),
      HighByte(v.PixelWidth),
      LowByte(v.PixelWidth),
      HighByte(v.PixelHeight),
      LowByte(v.PixelHeight),
      Byte(v.PixelColor + 1),
      Byte(v.DayBrightness),
      Byte(v.NightBrightness),
      Byte(v.DataBit & 0x0F),
      Byte(v.Rs485Address + 1),
      kCommInterfaceCodes[static_cast<std::size_t>(v.CommInterface)],
      kBaudRateCodes[static_cast<std::size_t>(v.BaudRate)],
      kNetSpeedCodes[static_cast<std::size_t>(v.NetSpeed)],
      kDisplayConversionCodes[static_cast<std::size_t>(v.DisplayConversion)],
      PackNibbles(static_cast<unsigned>(v.ClockFrequency), static_cast<unsigned>(v.DisplayContent)),
      PackNibbles(static_cast<unsigned>(v.EmptyDisplay), RowOrderCode(v.RowOrder)),
  };
}

std::array<std::uint8_t, kDomainFieldSize> DomainPayload(std::string_view domain) {
  std::array<std::uint8_t, kDomainFieldSize> payload{};
  const std::string trimmed = TrimControlAndBlanks(domain);
  for (std::size_t i = 0; i < trimmed.size() && i < payload.size(); ++i) {
    payload[i] = static_cast<std::uint8_t>(trimmed[i]);
  }
  return payload;
}

}  // namespace

std::uint8_t ConfigurationByte(int ipConfigMode, bool dnsManual, bool serverByDomain) {
  const unsigned serverBits = serverByDomain ? 0x3U : 0x0U;
  const unsigned dnsBits = dnsManual ? 0x0U : 0x3U;
  const unsigned ipBits = ipConfigMode == 0 ? 0x0U : ipConfigMode == 1 ? 0x3U : 0x1U;
  return static_cast<std::uint8_t>((serverBits << 4) | (dnsBits << 2) | ipBits);
}

std::uint8_t RowOrderCode(int rowOrderIndex) {
  if (rowOrderIndex == kRowOrderEntries - 1) return 0xE;
  if (rowOrderIndex == kRowOrderEntries - 2) return 0xF;
  return static_cast<std::uint8_t>(rowOrderIndex & 0xF);
}

int RowOrderIndex(std::uint8_t code) {
  if (code == 0xE) return kRowOrderEntries - 1;
  if (code == 0xF) return kRowOrderEntries - 2;
  return code;
}

Result<Bytes> BuildWriteRequest(const ParameterSet& values, bool useMacAddressing,
                                const MacBytes& selectedDeviceMac) {
  if (auto error = ValidateForWrite(values)) return *error;

  const std::uint8_t shift = useMacAddressing ? kMacAddressingShift : 0;
  Bytes request;
  request.reserve(164);
  if (useMacAddressing) AppendFrame(request, CmdMacSelect, selectedDeviceMac);
  AppendFrame(request, WriteDisplay + shift, DisplayPayload(values));
  AppendFrame(request, WriteCardIp + shift, values.CardIP);
  AppendFrame(request, WriteMask + shift, values.SubnetMask);
  AppendFrame(request, WriteGateway + shift, values.Gateway);
  AppendFrame(request, WriteServerIp + shift, values.ServerAddress);
  const std::array<std::uint8_t, 2> port = {HighByte(values.ServerPort),
                                            LowByte(values.ServerPort)};
  AppendFrame(request, WriteServerPort + shift, port);
  AppendFrame(request, WriteTargetMac + shift, selectedDeviceMac);
  const std::array<std::uint8_t, 1> config = {
      ConfigurationByte(values.IpConfigMode, values.DnsManual, values.ServerByDomain)};
  AppendFrame(request, WriteConfigMode, config);
  std::array<std::uint8_t, kDnsPayloadSize> dns{};
  std::copy(values.DnsServer.begin(), values.DnsServer.end(), dns.begin());
  AppendFrame(request, WriteDns, dns);
  if (values.ServerByDomain) {
    AppendFrame(request, WriteServerDomain, DomainPayload(values.ServerDomain));
  }
  return request;
}

}  // namespace ledcard::protocol
