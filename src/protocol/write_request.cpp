#include "protocol/write_request.h"

#include <algorithm>
#include <array>
#include <string>

#include "protocol/frames.h"
#include "protocol/held_as_written.h"
#include "protocol/wire_codes.h"

namespace ledcard::protocol {

namespace {

constexpr std::size_t kAddressingFrameSize = 6 + 4;
// Nine frames, each with 4 bytes around its payload: display 21, four addresses 32, port 6, target
// MAC 10, configuration 5, DNS 12, together 86. With domain and addressing frames the request
// reaches 86 + 68 + 10 = 164. A new or resized frame must change these constants too.
constexpr std::size_t kPlainRequestSize = 86;
constexpr std::size_t kDomainFrameSize = kDomainFieldSize + 4;

// Only called on a validated block: every index lies inside its list and the domain bytes
// fit their field.
std::size_t PutRequest(const ParameterSet& values, std::string_view domain, bool useMacAddressing,
                       const MacBytes& selectedDeviceMac, std::uint8_t* const start) {
  // The shift applies to the command codes from display to target MAC. The configuration, DNS and
  // domain frames keep their codes in both modes.
  const std::uint8_t shift = useMacAddressing ? kMacAddressingShift : 0;
  std::uint8_t* out = start;
  if (useMacAddressing) out = PutFrame(out, CmdMacSelect, selectedDeviceMac);
  out = PutFrame(out, WriteDisplay + shift, EncodeDisplayPayload(values));
  out = PutFrame(out, WriteCardIp + shift, values.CardIP);
  out = PutFrame(out, WriteMask + shift, values.SubnetMask);
  out = PutFrame(out, WriteGateway + shift, values.Gateway);
  out = PutFrame(out, WriteServerIp + shift, values.ServerAddress);
  const std::array<std::uint8_t, 2> port = {HighByte(values.ServerPort),
                                            LowByte(values.ServerPort)};
  out = PutFrame(out, WriteServerPort + shift, port);
  out = PutFrame(out, WriteTargetMac + shift, selectedDeviceMac);
  const std::array<std::uint8_t, 1> config = {
      ConfigurationByte(values.IpConfigMode, values.DnsManual, values.ServerByDomain)};
  out = PutFrame(out, WriteConfigMode, config);
  // The address fills the first four bytes and the other four stay zero.
  std::array<std::uint8_t, kDnsPayloadSize> dns{};
  std::copy(values.DnsServer.begin(), values.DnsServer.end(), dns.begin());
  out = PutFrame(out, WriteDns, dns);
  if (values.ServerByDomain) {
    // The domain has at most 63 bytes, so at least one zero byte follows it in the field.
    std::array<std::uint8_t, kDomainFieldSize> field{};
    std::copy(domain.begin(), domain.end(), field.begin());
    out = PutFrame(out, WriteServerDomain, field);
  }
  return static_cast<std::size_t>(out - start);
}

// The checks of ValidateForWrite, and the domain bytes the request carries.
Result<std::string_view> CheckedDomain(const ParameterSet& values) {
  if (const Status choices = ValidateChoices(values); !choices) return choices.error();
  if (const Status dns = CheckDnsHeldAsWritten(values); !dns) return dns.error();
  if (!values.ServerByDomain) return std::string_view();
  return DomainBytesToWrite(values);
}

}  // namespace

std::uint8_t ConfigurationByte(int ipConfigMode, bool dnsManual, bool serverByDomain) {
  const unsigned serverBits = serverByDomain ? 0x3U : 0x0U;
  const unsigned dnsBits = dnsManual ? 0x0U : 0x3U;
  // Any mode other than 0 and 1 gives 0x1, including -1 for nothing chosen. Example: DHCP (1),
  // automatic DNS and server by domain give 0x30 | 0x0C | 0x03 = 0x3F.
  const unsigned ipBits = ipConfigMode == 0 ? 0x0U : ipConfigMode == 1 ? 0x3U : 0x1U;
  return static_cast<std::uint8_t>((serverBits << 4) | (dnsBits << 2) | ipBits);
}

std::size_t WriteRequestSize(bool serverByDomain, bool useMacAddressing) {
  return kPlainRequestSize + (serverByDomain ? kDomainFrameSize : 0) +
         (useMacAddressing ? kAddressingFrameSize : 0);
}

Result<std::size_t> BuildWriteRequest(const ParameterSet& values, bool useMacAddressing,
                                      const MacBytes& selectedDeviceMac,
                                      std::span<std::uint8_t> out) {
  const Result<std::string_view> domain = CheckedDomain(values);
  if (!domain) return domain.error();
  const std::size_t size = WriteRequestSize(values.ServerByDomain, useMacAddressing);
  if (out.size() < size) {
    return Error{ErrorKind::Other,
                 {},
                 "the write request takes " + std::to_string(size) + " bytes; the buffer holds " +
                     std::to_string(out.size())};
  }
  return PutRequest(values, *domain, useMacAddressing, selectedDeviceMac, out.data());
}

Result<Bytes> BuildWriteRequest(const ParameterSet& values, bool useMacAddressing,
                                const MacBytes& selectedDeviceMac) {
  const Result<std::string_view> domain = CheckedDomain(values);
  if (!domain) return domain.error();
  Bytes request(WriteRequestSize(values.ServerByDomain, useMacAddressing));
  PutRequest(values, *domain, useMacAddressing, selectedDeviceMac, request.data());
  return request;
}

}  // namespace ledcard::protocol
