#include "protocol/parameter_set.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "protocol/card_text.h"
#include "protocol/held_as_written.h"
#include "protocol/parameter_reply.h"
#include "protocol/scan_modes.h"

namespace ledcard::protocol {

namespace {

constexpr unsigned kOctetMax = kMaxOctet;
constexpr unsigned kSixteenBitMax = kMaxSixteenBit;
static_assert(kSixteenBitMax == std::numeric_limits<std::uint16_t>::max());

Error MakeError(ErrorKind kind, std::string field, std::string message) {
  return Error{kind, std::move(field), std::move(message)};
}

Error RangeError(std::string field, std::string message, long long low, long long high) {
  Error error{ErrorKind::OutOfRange, std::move(field), std::move(message)};
  error.low = low;
  error.high = high;
  return error;
}

// A choice of the panel and of the typed block, in the order the panel shows them.
struct ChoiceField {
  const char* name;
  // Pointers to members let one loop read a choice from the panel and store it in the block,
  // whichever field it is.
  int PanelTexts::*panel;
  int ParameterSet::*values;
  // The number of entries in the list; valid indexes run from 0 to entries - 1.
  int entries;
};

constexpr ChoiceField kChoices[] = {
    {"PixelColor", &PanelTexts::PixelColor, &ParameterSet::PixelColor, kPixelColorEntries},
    {"ScanModeIndex", &PanelTexts::ScanModeIndex, &ParameterSet::ScanModeIndex, kScanModeCount},
    {"DayBrightness", &PanelTexts::DayBrightness, &ParameterSet::DayBrightness, kBrightnessEntries},
    {"NightBrightness", &PanelTexts::NightBrightness, &ParameterSet::NightBrightness,
     kBrightnessEntries},
    {"OESignal", &PanelTexts::OESignal, &ParameterSet::OESignal, kPolarityEntries},
    {"DataBit", &PanelTexts::DataBit, &ParameterSet::DataBit, kPolarityEntries},
    {"DisplayContent", &PanelTexts::DisplayContent, &ParameterSet::DisplayContent,
     kPolarityEntries},
    {"ClockFrequency", &PanelTexts::ClockFrequency, &ParameterSet::ClockFrequency, kClockEntries},
    {"RowOrder", &PanelTexts::RowOrder, &ParameterSet::RowOrder, kRowOrderEntries},
    {"EmptyDisplay", &PanelTexts::EmptyDisplay, &ParameterSet::EmptyDisplay, kEmptyDisplayEntries},
    {"CommInterface", &PanelTexts::CommInterface, &ParameterSet::CommInterface,
     kCommInterfaceEntries},
    {"BaudRate", &PanelTexts::BaudRate, &ParameterSet::BaudRate, kBaudRateEntries},
    {"NetSpeed", &PanelTexts::NetSpeed, &ParameterSet::NetSpeed, kNetSpeedEntries},
    {"DisplayConversion", &PanelTexts::DisplayConversion, &ParameterSet::DisplayConversion,
     kDisplayConversionEntries},
    {"Rs485Address", &PanelTexts::Rs485Address, &ParameterSet::Rs485Address, kRs485Entries},
};

struct OctetField {
  const char* name;
  std::array<std::string, 4> PanelTexts::*panel;
  Ipv4 ParameterSet::*values;
};

// The four addresses the write needs, in panel order; the DNS is read on its own rules.
constexpr OctetField kRequiredAddresses[] = {
    {"CardIP", &PanelTexts::CardIP, &ParameterSet::CardIP},
    {"SubnetMask", &PanelTexts::SubnetMask, &ParameterSet::SubnetMask},
    {"Gateway", &PanelTexts::Gateway, &ParameterSet::Gateway},
    {"ServerAddress", &PanelTexts::ServerAddress, &ParameterSet::ServerAddress},
};

std::string OctetName(const char* field, std::size_t index) {
  // Octets are counted from 1 in messages: index 0 of CardIP reads "CardIP octet 1".
  return std::string(field) + " octet " + std::to_string(index + 1);
}

Error EmptyError(std::string field, const std::string& what) {
  return MakeError(ErrorKind::Incomplete, std::move(field), what + " is empty");
}

// The first field left empty, or nothing chosen, is the error.
Status CheckNothingEmpty(const PanelTexts& panel) {
  if (panel.PixelWidth.empty()) return EmptyError("PixelWidth", "PixelWidth");
  if (panel.PixelHeight.empty()) return EmptyError("PixelHeight", "PixelHeight");
  for (const ChoiceField& choice : kChoices) {
    if (panel.*choice.panel == -1) {
      return MakeError(ErrorKind::Incomplete, choice.name,
                       std::string(choice.name) + " has nothing chosen");
    }
  }
  for (const OctetField& address : kRequiredAddresses) {
    const auto& texts = panel.*address.panel;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].empty()) return EmptyError(address.name, OctetName(address.name, i));
    }
  }
  if (panel.ServerPort.empty()) return EmptyError("ServerPort", "ServerPort");
  if (panel.InternalCodeHex.empty() || panel.InternalCodeDec.empty()) {
    return EmptyError("InternalCode", "InternalCode");
  }
  if (panel.FirmwareVersion.empty()) return EmptyError("FirmwareVersion", "FirmwareVersion");
  if (panel.CardMac.empty()) return EmptyError("CardMac", "CardMac");
  return Status::Done();
}

enum class NumberStatus { Ok, NotANumber, TooLarge };

// Decimal digits only, the whole text; nothing is cut to fit.
NumberStatus ParseDecimal(std::string_view text, unsigned max, unsigned& out) {
  if (text.empty()) return NumberStatus::NotANumber;
  unsigned long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Tested before the check for leftover characters, so a digit run too long for 64 bits counts as
  // too large even when letters follow it.
  if (error == std::errc::result_out_of_range) return NumberStatus::TooLarge;
  // Parsing stops at the first character that is not a digit, so "12a" ends early and is refused.
  // A leading blank, plus or minus sign fails as well, because from_chars accepts none of them for
  // an unsigned type.
  if (error != std::errc{} || end != text.data() + text.size()) return NumberStatus::NotANumber;
  if (value > max) return NumberStatus::TooLarge;
  // Written only on success: after a failure the caller's variable still holds its previous
  // number.
  out = static_cast<unsigned>(value);
  return NumberStatus::Ok;
}

// A number field of the panel; `octet` is the octet's index in an address, -1 for a number.
struct NumberField {
  const char* name;
  int octet = -1;
  std::string what() const {
    return octet < 0 ? std::string(name) : OctetName(name, static_cast<std::size_t>(octet));
  }
};

Error NumberError(NumberStatus status, std::string_view text, unsigned max,
                  const NumberField& field) {
  // Expects a failed status; anything other than NotANumber is reported as out of range.
  if (status == NumberStatus::NotANumber) {
    return MakeError(ErrorKind::NotANumber, field.name,
                     field.what() + " \"" + std::string(text) + "\" is not a decimal number");
  }
  return RangeError(field.name,
                    field.what() + " " + std::string(text) + " is out of range; it must be 0 to " +
                        std::to_string(max),
                    0, max);
}

// The error is built only when the text fails.
Result<unsigned> ReadNumber(std::string_view text, unsigned max, const NumberField& field) {
  unsigned number = 0;
  const NumberStatus status = ParseDecimal(text, max, number);
  if (status == NumberStatus::Ok) return number;
  return NumberError(status, text, max, field);
}

bool InList(int index, int entries) { return index >= 0 && index < entries; }

// Built only once a choice has failed its test.
Error ChoiceError(const char* name, int index, int entries) {
  // ReadPanel cannot get here with -1, as FirstEmpty has refused it already; the branch serves
  // ValidateChoices, which is given a block directly.
  if (index == -1) {
    return MakeError(ErrorKind::Incomplete, name, std::string(name) + " has nothing chosen");
  }
  return RangeError(name,
                    std::string(name) + " index " + std::to_string(index) +
                        " is out of range; it must be 0 to " + std::to_string(entries - 1),
                    0, entries - 1);
}

// -1 is allowed: the configuration group may be hidden and nothing read into it.
bool IpConfigModeAllowed(int mode) { return mode >= -1 && mode < kIpConfigEntries; }

Error IpConfigModeError(int mode) {
  return RangeError("IpConfigMode",
                    "IpConfigMode " + std::to_string(mode) + " is out of range; it must be -1 to " +
                        std::to_string(kIpConfigEntries - 1),
                    -1, kIpConfigEntries - 1);
}

Error DomainNotAsciiError() {
  return MakeError(ErrorKind::DomainNotAscii, "ServerDomain",
                   "ServerDomain holds a character that is not ASCII; the card takes one "
                   "byte per character");
}

// The wording follows the source of the bytes: kept bytes are counted as bytes, since a character
// may take two, while typed text has passed the ASCII test, so its bytes are its characters.
Error DomainTooLongError(std::size_t bytes, bool kept) {
  const std::string count = std::to_string(bytes);
  return MakeError(ErrorKind::DomainTooLong, "ServerDomain",
                   (kept ? "ServerDomain takes " + count + " bytes in the cards' code page"
                         : "ServerDomain has " + count + " characters") +
                       "; at most " + std::to_string(kMaxDomainLength) + " can be written");
}

// The read-only identity fields show what a reply carried; they are never written, so a text
// that does not parse only leaves its value zero.
InternalCodeBytes ParseInternalCodeHex(std::string_view text, std::string_view prefix) {
  // The prefix is optional, so a bare "0a-1b-..." text is read too.
  if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  InternalCodeBytes code{};
  // A failed parse returns a fresh zero code rather than whatever was filled in before the
  // failure.
  if (!ParseHexPairs(text, "-", code)) return {};
  return code;
}

}  // namespace

std::string_view TrimmedControlAndBlanks(std::string_view text) {
  // The cast matters where char is signed: without it a byte of 0x80 or more would compare as
  // negative and be trimmed like a blank.
  auto padding = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && padding(text.front())) text.remove_prefix(1);
  while (!text.empty() && padding(text.back())) text.remove_suffix(1);
  // Still a view into the caller's text, so it is valid only as long as that text is.
  return text;
}

std::string TrimControlAndBlanks(std::string_view text) {
  return std::string(TrimmedControlAndBlanks(text));
}

// Picks between the bytes the card reported and the text now in the block. If the kept bytes
// decode to exactly the trimmed text, the user has not changed it and the card's own bytes go
// back; otherwise the text itself is used and has to be ASCII. The view returned points into
// values, which must outlive it and stay unchanged meanwhile.
Result<std::string_view> DomainBytesToWrite(const ParameterSet& values) {
  const std::string_view typed = TrimmedControlAndBlanks(values.ServerDomain);
  const std::string_view kept = TrimmedControlAndBlanks(values.ServerDomainBytes);
  // Trailing or leading bytes of 0x20 or less are never part of a double-byte character (its
  // second byte is 0x40 or more), so the trim cannot cut one.
  const bool notEdited = !kept.empty() && CardTextToUtf8(kept) == typed;
  const std::string_view bytes = notEdited ? kept : typed;
  // Comes before the length test so that the count of typed bytes given there is also a count of
  // characters.
  if (!notEdited && !IsAscii(typed)) return DomainNotAsciiError();
  // The limit applies after trimming, so padding does not count towards it.
  if (bytes.size() > kMaxDomainLength) return DomainTooLongError(bytes.size(), notEdited);
  return bytes;
}

std::string DomainBytesToKeep(std::string_view reportedBytes) {
  // An empty result means the text alone is enough: "led.example" keeps nothing, while a domain
  // with any byte outside ASCII is kept whole.
  return IsAscii(reportedBytes) ? std::string() : std::string(reportedBytes);
}

Result<ParameterSet> ReadPanel(const PanelTexts& panel) {
  if (const Status filled = CheckNothingEmpty(panel); !filled) return filled.error();

  ParameterSet values;
  const Result<unsigned> width = ReadNumber(panel.PixelWidth, kSixteenBitMax, {"PixelWidth"});
  if (!width) return width.error();
  values.PixelWidth = static_cast<std::uint16_t>(*width);
  const Result<unsigned> height = ReadNumber(panel.PixelHeight, kSixteenBitMax, {"PixelHeight"});
  if (!height) return height.error();
  values.PixelHeight = static_cast<std::uint16_t>(*height);

  for (const ChoiceField& choice : kChoices) {
    const int entries = choice.panel == &PanelTexts::PixelColor
                            ? std::min(panel.PixelColorEntries, kPixelColorEntries)
                            : choice.entries;
    const int index = panel.*choice.panel;
    if (!InList(index, entries)) return ChoiceError(choice.name, index, entries);
    values.*choice.values = index;
  }
  if (!IpConfigModeAllowed(panel.IpConfigMode)) return IpConfigModeError(panel.IpConfigMode);
  values.IpConfigMode = panel.IpConfigMode;

  for (const OctetField& address : kRequiredAddresses) {
    const auto& texts = panel.*address.panel;
    Ipv4& octets = values.*address.values;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const Result<unsigned> octet =
          ReadNumber(texts[i], kOctetMax, {address.name, static_cast<int>(i)});
      if (!octet) return octet.error();
      octets[i] = static_cast<std::uint8_t>(*octet);
    }
  }
  const Result<unsigned> port = ReadNumber(panel.ServerPort, kSixteenBitMax, {"ServerPort"});
  if (!port) return port.error();
  values.ServerPort = static_cast<std::uint16_t>(*port);

  // The DNS edits may be left empty (or disabled): what is not a number counts as 0, but a
  // number too large for an octet is refused like any other.
  unsigned number = 0;
  for (std::size_t i = 0; i < panel.DnsServer.size(); ++i) {
    const std::string& text = panel.DnsServer[i];
    switch (ParseDecimal(text, kOctetMax, number)) {
      case NumberStatus::Ok:
        break;
      case NumberStatus::NotANumber:
        number = 0;
        break;
      case NumberStatus::TooLarge:
        return NumberError(NumberStatus::TooLarge, text, kOctetMax,
                           {"DnsServer", static_cast<int>(i)});
    }
    values.DnsServer[i] = static_cast<std::uint8_t>(number);
  }

  values.ServerDomain = panel.ServerDomain;
  values.ServerDomainBytes = DomainBytesToKeep(panel.ServerDomainBytes);
  values.DnsManual = panel.DnsManual;
  values.ServerByDomain = panel.ServerByDomain;
  // Only a domain that is written is checked: the bytes written, and their count. Nothing
  // after this can fail before the DNS test, so the length is tested here too.
  if (panel.ServerByDomain) {
    Result<std::string_view> domain = DomainBytesToWrite(values);
    if (!domain) return domain.error();
  }

  ParseMacText(panel.CardMac, values.CardMac);
  if (ParseDecimal(panel.FirmwareVersion, kOctetMax, number) == NumberStatus::Ok) {
    values.FirmwareVersion = static_cast<std::uint8_t>(number);
  }
  values.InternalCode = ParseInternalCodeHex(panel.InternalCodeHex, kInternalCodeHexPrefix);

  if (panel.ServerByDomain) {
    for (std::size_t i = 0; i < panel.DnsServer.size(); ++i) {
      if (panel.DnsServer[i].empty()) {
        return EmptyError("DnsServer", OctetName("DnsServer", i));
      }
    }
  }
  if (const Status dns = CheckDnsHeldAsWritten(values); !dns) return dns.error();
  if (const Status domain = CheckDomainHeldAsWritten(values, panel.ServerDomainBytes); !domain) {
    return domain.error();
  }
  return values;
}

Status ValidateChoices(const ParameterSet& values) {
  for (const ChoiceField& choice : kChoices) {
    const int index = values.*choice.values;
    if (!InList(index, choice.entries)) return ChoiceError(choice.name, index, choice.entries);
  }
  if (!IpConfigModeAllowed(values.IpConfigMode)) return IpConfigModeError(values.IpConfigMode);
  return Status::Done();
}

Status ValidateForWrite(const ParameterSet& values) {
  if (Status choices = ValidateChoices(values); !choices) return choices;
  if (Status dns = CheckDnsHeldAsWritten(values); !dns) return dns;
  if (values.ServerByDomain) {
    Result<std::string_view> domain = DomainBytesToWrite(values);
    if (!domain) return domain.error();
  }
  return Status::Done();
}

}  // namespace ledcard::protocol
