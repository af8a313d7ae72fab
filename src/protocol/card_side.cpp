#include "protocol/card_side.h"

#include <algorithm>
#include <array>

#include "protocol/card_text.h"
#include "protocol/display_payload.h"
#include "protocol/frames.h"
#include "protocol/parameter_reply.h"
#include "protocol/wire_codes.h"
#include "protocol/write_request.h"

namespace ledcard::protocol {

namespace {

constexpr std::size_t kMacSelectFrameSize = 10;

// Where a text of the code page may be cut to at most `room` bytes without splitting a
// double-byte character: a lead byte (0x81 or more) always takes the byte after it.
std::size_t CutPoint(const Bytes& text, std::size_t room) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t width = text[at] >= 0x81 && at + 1 < text.size() ? 2 : 1;
    if (at + width > room) break;
    at += width;
  }
  return at;
}

// The domain field as the card holds it: its bytes in its code page, then zeros. A card keeps
// the bytes it was written; a card loaded from text (the emulator's state) encodes it, a
// character without a code (refused when the state is loaded) becoming '?'.
std::array<std::uint8_t, kDomainFieldSize> DomainField(const ParameterSet& card) {
  std::array<std::uint8_t, kDomainFieldSize> field{};
  const bool kept = !card.ServerDomainBytes.empty() &&
                    CardTextToUtf8(card.ServerDomainBytes) == card.ServerDomain;
  const std::string bytes = kept ? card.ServerDomainBytes : Utf8ToCardTextLossy(card.ServerDomain);
  std::copy_n(bytes.begin(), std::min(bytes.size(), field.size()), field.begin());
  return field;
}

// One frame the card expects at `position`: its code and exact payload length. A card does
// not hunt for frames in a write; a request that does not stand exactly so is not one.
bool FrameStandsAt(ByteView datagram, std::size_t position, std::uint8_t code,
                   std::size_t payloadLength) {
  return position + payloadLength + 4 <= datagram.size() &&
         datagram[position + 2] == payloadLength && IsFrameAt(datagram, position, code);
}

ByteView PayloadAt(ByteView datagram, std::size_t position, std::size_t payloadLength) {
  return datagram.subspan(position + 3, payloadLength);
}

struct WriteFrame {
  std::uint8_t ipCode;     // under IP addressing
  bool shifted;            // 0x30 higher under MAC addressing
  std::uint8_t replyCode;  // the reply frame that carries the same payload back
  std::size_t payloadLength;
};

// The write request's frames in their order, after the addressing frame. The domain frame
// follows only when the server is given by domain.
constexpr WriteFrame kWriteFrames[] = {
    {WriteDisplay, true, TagDisplay, kDisplayPayloadSize},
    {WriteCardIp, true, TagIp, 4},
    {WriteMask, true, TagMask, 4},
    {WriteGateway, true, TagGateway, 4},
    {WriteServerIp, true, TagServerIp, 4},
    {WriteServerPort, true, TagServerPort, 2},
    {WriteTargetMac, true, 0, 6},
    {WriteConfigMode, false, TagConfigMode, 1},
    {WriteDns, false, TagDns, kDnsPayloadSize},
};
constexpr WriteFrame kDomainWriteFrame = {WriteServerDomain, false, TagServerDomain,
                                          kDomainFieldSize};

constexpr std::size_t FramesSize() {
  std::size_t total = 0;
  for (const WriteFrame& frame : kWriteFrames) total += frame.payloadLength + 4;
  return total;
}
constexpr std::size_t kPlainWriteSize = FramesSize();
static_assert(kPlainWriteSize == 86);

}  // namespace

Bytes EncodeParameterReply(const ParameterSet& card) {
  Bytes reply;
  reply.reserve(171);
  AppendFrame(reply, TagMac, card.CardMac);
  AppendFrame(reply, TagIp, card.CardIP);
  AppendFrame(reply, TagMask, card.SubnetMask);
  AppendFrame(reply, TagGateway, card.Gateway);
  AppendFrame(reply, TagServerDomain, DomainField(card));
  AppendFrame(reply, TagServerIp, card.ServerAddress);
  const std::array<std::uint8_t, 2> port = {HighByte(card.ServerPort), LowByte(card.ServerPort)};
  AppendFrame(reply, TagServerPort, port);
  const std::array<std::uint8_t, 1> config = {
      ConfigurationByte(card.IpConfigMode, card.DnsManual, card.ServerByDomain)};
  AppendFrame(reply, TagConfigMode, config);
  std::array<std::uint8_t, kDnsPayloadSize> dns{};
  std::copy(card.DnsServer.begin(), card.DnsServer.end(), dns.begin());
  AppendFrame(reply, TagDns, dns);
  const std::array<std::uint8_t, 1> version = {card.FirmwareVersion};
  AppendFrame(reply, TagVersion, version);
  AppendFrame(reply, TagDisplay, EncodeDisplayPayload(card));
  AppendFrame(reply, TagInternalCode, card.InternalCode);
  return reply;
}

Bytes EncodeDiscoveryReply(std::string_view model, const MacBytes& mac, const Ipv4& ip,
                           const Ipv4& mask, std::uint8_t version) {
  // Four frames of fixed size and the model frame's own four bytes leave the rest for the text.
  constexpr std::size_t kFixedSize = (6 + 4) + (4 + 4) + (4 + 4) + (1 + 4) + 4;
  constexpr std::size_t kModelRoom = kDiscoveryReplyMaxLength - kFixedSize;
  const std::string encoded = Utf8ToCardTextLossy(model);
  Bytes modelBytes(encoded.begin(), encoded.end());
  if (modelBytes.size() > kModelRoom) modelBytes.resize(CutPoint(modelBytes, kModelRoom));

  Bytes reply;
  reply.reserve(kFixedSize + modelBytes.size());
  AppendFrame(reply, TagModel, modelBytes);
  AppendFrame(reply, TagMac, mac);
  AppendFrame(reply, TagIp, ip);
  AppendFrame(reply, TagMask, mask);
  const std::array<std::uint8_t, 1> versionPayload = {version};
  AppendFrame(reply, TagVersion, versionPayload);
  return reply;
}

std::optional<DecodedWrite> DecodeWriteRequest(ByteView datagram) {
  const std::size_t size = datagram.size();
  const std::size_t domainSize = kDomainWriteFrame.payloadLength + 4;
  DecodedWrite write;
  if (size == kPlainWriteSize || size == kPlainWriteSize + domainSize) {
    write.MacAddressing = false;
  } else if (size == kMacSelectFrameSize + kPlainWriteSize ||
             size == kMacSelectFrameSize + kPlainWriteSize + domainSize) {
    write.MacAddressing = true;
  } else {
    return std::nullopt;
  }

  std::size_t position = 0;
  if (write.MacAddressing) {
    if (!FrameStandsAt(datagram, 0, CmdMacSelect, write.SelectMac.size())) return std::nullopt;
    std::ranges::copy(PayloadAt(datagram, 0, write.SelectMac.size()), write.SelectMac.begin());
    position = kMacSelectFrameSize;
  }
  write.CarriesDomain = size - position > kPlainWriteSize;

  // The card stores each payload as it would answer it back: the frames are re-tagged with
  // their reply codes and read by the reply's own rules, so nothing is decoded twice.
  Bytes asReply;
  asReply.reserve(size);
  auto take = [&](const WriteFrame& frame) {
    const std::uint8_t code =
        frame.shifted && write.MacAddressing ? frame.ipCode + kMacAddressingShift : frame.ipCode;
    if (!FrameStandsAt(datagram, position, code, frame.payloadLength)) return false;
    const ByteView payload = PayloadAt(datagram, position, frame.payloadLength);
    if (frame.replyCode == 0) {
      std::ranges::copy(payload, write.TargetMac.begin());
    } else {
      AppendFrame(asReply, frame.replyCode, payload);
    }
    position += frame.payloadLength + 4;
    return true;
  };
  for (const WriteFrame& frame : kWriteFrames) {
    if (!take(frame)) return std::nullopt;
  }
  if (write.CarriesDomain && !take(kDomainWriteFrame)) return std::nullopt;

  ApplyReply(write.Values, DecodeParameterReply(asReply));
  return write;
}

void ApplyWrite(ParameterSet& card, const DecodedWrite& write) {
  const ParameterSet& v = write.Values;
  card.PixelWidth = v.PixelWidth;
  card.PixelHeight = v.PixelHeight;
  card.PixelColor = v.PixelColor;
  card.ScanModeIndex = v.ScanModeIndex;
  card.DayBrightness = v.DayBrightness;
  card.NightBrightness = v.NightBrightness;
  card.OESignal = v.OESignal;
  card.DataBit = v.DataBit;
  card.DisplayContent = v.DisplayContent;
  card.ClockFrequency = v.ClockFrequency;
  card.RowOrder = v.RowOrder;
  card.EmptyDisplay = v.EmptyDisplay;
  // A coded choice whose byte no list holds (read as nothing chosen) leaves the card's value.
  if (v.CommInterface >= 0) card.CommInterface = v.CommInterface;
  if (v.BaudRate >= 0) card.BaudRate = v.BaudRate;
  if (v.NetSpeed >= 0) card.NetSpeed = v.NetSpeed;
  if (v.DisplayConversion >= 0) card.DisplayConversion = v.DisplayConversion;
  card.Rs485Address = v.Rs485Address;
  card.CardIP = v.CardIP;
  card.SubnetMask = v.SubnetMask;
  card.Gateway = v.Gateway;
  card.ServerAddress = v.ServerAddress;
  card.ServerPort = v.ServerPort;
  card.DnsServer = v.DnsServer;
  card.IpConfigMode = v.IpConfigMode;
  card.DnsManual = v.DnsManual;
  card.ServerByDomain = v.ServerByDomain;
  if (write.CarriesDomain) {
    card.ServerDomain = v.ServerDomain;
    card.ServerDomainBytes = v.ServerDomainBytes;
  }
}

}  // namespace ledcard::protocol
