#include "protocol/parameter_reply.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "protocol/card_text.h"
#include "protocol/frames.h"
#include "protocol/wire_codes.h"

namespace ledcard::protocol {

namespace {

constexpr std::uint8_t kConfigTwoByteLength = 2;

// Fills the reply's own record, so that nothing is built aside and copied over.
void ReadConfiguration(std::uint8_t byte, ConfigurationMode& config) {
  // The record may still hold an earlier frame of the same datagram, so it is set back to defaults
  // first; otherwise TwoByteForm could stay true.
  config = ConfigurationMode{};
  config.Byte = byte;
  const unsigned ipBits = byte & 0x3U;
  // Bits 1-0 of 3 give mode 1, 1 gives mode 2, and 0 or 2 give mode 0. For 0x3D the low bits are
  // 1, so the mode is 2; bits 3-2 are 3, so DNS is not manual; bits 5-4 are 3, so the server is
  // reached by domain.
  config.IpConfigMode = ipBits == 0x3U ? 1 : ipBits == 0x1U ? 2 : 0;
  config.DnsManualAsRead = ((byte >> 2) & 0x3U) != 0x3U;
  // A hand-set IP needs a hand-set DNS.
  config.DnsManual = config.IpConfigMode == 0 || config.DnsManualAsRead;
  config.ServerByDomain = ((byte >> 4) & 0x3U) == 0x3U;
}

// The 64 domain bytes, in place: bytes of 0x20 or less trimmed at both ends, then a zero byte
// left inside ends the text.
ByteView DomainIn(const std::uint8_t* field) {
  const std::uint8_t* begin = field;
  const std::uint8_t* end = field + kDomainFieldSize;
  while (begin != end && *begin <= 0x20) ++begin;
  // A short domain leaves most of the field zero: those go eight at a time.
  while (end - begin >= 8) {
    std::uint64_t word = 0;
    // Copied out because end - 8 need not be aligned for a 64-bit read. Only a test against zero
    // follows, so byte order does not matter.
    std::memcpy(&word, end - 8, sizeof word);
    if (word != 0) break;
    end -= 8;
  }
  while (end != begin && end[-1] <= 0x20) --end;
  // What follows an inner zero is dropped: "ab", 0, "cd" gives "ab". The view returned points into
  // the datagram, so the caller has to copy it while the datagram lives.
  end = std::find(begin, end, std::uint8_t{0});
  return ByteView(begin, static_cast<std::size_t>(end - begin));
}

Ipv4 Ipv4At(const std::uint8_t* bytes) { return {bytes[0], bytes[1], bytes[2], bytes[3]}; }

// Takes one frame into the reply, its fields read in place; false when they cannot be read
// inside the datagram.
bool TakeFrame(const FoundFrame& frame, ParameterReply& reply) {
  switch (frame.code) {
    case TagMac: {
      const std::uint8_t* mac = frame.field(6);
      if (mac == nullptr) return false;
      reply.CardMac = MacBytes{mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]};
      return true;
    }
    case TagIp:
    case TagMask:
    case TagGateway:
    case TagServerIp:
    case TagDns: {
      const std::uint8_t* address = frame.field(4);
      if (address == nullptr) return false;
      std::optional<Ipv4>& target = frame.code == TagIp         ? reply.CardIP
                                    : frame.code == TagMask     ? reply.SubnetMask
                                    : frame.code == TagGateway  ? reply.Gateway
                                    : frame.code == TagServerIp ? reply.ServerAddress
                                                                : reply.DnsServer;
      target = Ipv4At(address);
      return true;
    }
    case TagServerPort: {
      const std::uint8_t* port = frame.field(2);
      if (port == nullptr) return false;
      reply.ServerPort = static_cast<std::uint16_t>(port[0] * 256 + port[1]);
      return true;
    }
    case TagVersion: {
      const std::uint8_t* version = frame.field(1);
      if (version == nullptr) return false;
      reply.FirmwareVersion = *version;
      return true;
    }
    case TagDisplay: {
      const std::uint8_t* display = frame.field(kDisplayPayloadSize);
      if (display == nullptr) return false;
      DecodeDisplayPayload(display, reply.Display ? *reply.Display : reply.Display.emplace());
      return true;
    }
    case TagInternalCode: {
      const std::uint8_t* code = frame.field(8);
      if (code == nullptr) return false;
      reply.InternalCode.emplace();
      std::copy_n(code, 8, reply.InternalCode->begin());
      return true;
    }
    case TagServerDomain: {
      const std::uint8_t* domain = frame.field(kDomainFieldSize);
      if (domain == nullptr) return false;
      if (!reply.ServerDomain) reply.ServerDomain.emplace();
      reply.ServerDomain->assign(DomainIn(domain));
      return true;
    }
    case TagConfigMode: {
      if (frame.length == kConfigTwoByteLength) {
        ConfigurationMode config;
        config.TwoByteForm = true;
        reply.Config = config;
        return true;
      }
      const std::uint8_t* byte = frame.field(1);
      if (byte == nullptr) return false;
      ReadConfiguration(*byte, reply.Config ? *reply.Config : reply.Config.emplace());
      return true;
    }
    default:
      return false;
  }
}

// The dash goes before every byte but the first, so none trails at the end.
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

void TakenFrames::KeepLastOfEachCode() {
  std::array<bool, 256> later{};
  std::size_t kept = size_;
  for (std::size_t i = size_; i-- > 0;) {
    if (later[codes_[i]]) continue;
    later[codes_[i]] = true;
    codes_[--kept] = codes_[i];
  }
  std::copy(codes_.begin() + static_cast<std::ptrdiff_t>(kept),
            codes_.begin() + static_cast<std::ptrdiff_t>(size_), codes_.begin());
  size_ -= kept;
}

void DecodeParameterReply(ByteView datagram, ParameterReply& reply) {
  // Each field is cleared by name, so a field added to ParameterReply needs its reset here too, or
  // a reused reply would show the previous card's value.
  reply.CardMac.reset();
  reply.CardIP.reset();
  reply.SubnetMask.reset();
  reply.Gateway.reset();
  reply.ServerAddress.reset();
  reply.ServerPort.reset();
  reply.FirmwareVersion.reset();
  reply.Display.reset();
  reply.InternalCode.reset();
  reply.ServerDomain.reset();
  reply.Config.reset();
  reply.DnsServer.reset();
  reply.FrameOrder.clear();
  ScanFrames(datagram, kParameterReplyFrames, [&reply](const FoundFrame& frame) {
    if (TakeFrame(frame, reply)) reply.FrameOrder.push_back(frame.code);
  });
}

ParameterReply DecodeParameterReply(ByteView datagram) {
  ParameterReply reply;
  ScanFrames(datagram, kParameterReplyFrames, [&reply](const FoundFrame& frame) {
    if (TakeFrame(frame, reply)) reply.FrameOrder.push_back(frame.code);
  });
  return reply;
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
  if (reply.ServerDomain) {
    // Text and bytes are replaced together because DomainBytesToWrite compares them to tell
    // whether the text was edited. For an ASCII domain the bytes become empty, so none are left
    // from an earlier reply.
    values.ServerDomain = reply.ServerDomain->text();
    values.ServerDomainBytes = DomainBytesToKeep(reply.ServerDomain->view());
  }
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
    // The two-byte form says nothing about IP mode or DNS, so those keep their values while
    // ServerByDomain becomes false.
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
