#include "protocol/write_check.h"

#include <array>
#include <optional>
#include <utility>

#include "protocol/card_side.h"
#include "protocol/write_request.h"

namespace ledcard::protocol {

namespace {

std::string Number(int value) { return std::to_string(value); }
std::string Flag(bool value) { return value ? "true" : "false"; }

// The list of differences, one field at a time in the order the fields are compared.
class Comparison {
 public:
  // A field the reply carries: a difference when the two forms differ.
  void Compare(const char* field, std::string written, std::string reported) {
    if (written != reported) Differ(field, std::move(written), std::move(reported));
  }
  void Differ(const char* field, std::string written, std::string reported) {
    differences_.push_back({field, std::move(written), std::move(reported), false});
  }
  // A field whose frame the reply did not carry.
  void Missing(const char* field, std::string written) {
    differences_.push_back({field, std::move(written), {}, true});
  }
  template <class T, class Text>
  void Compare(const char* field, const T& written, const std::optional<T>& reported, Text text) {
    if (!reported) return Missing(field, text(written));
    if (written != *reported)
      differences_.push_back({field, text(written), text(*reported), false});
  }
  std::vector<FieldDifference> Take() { return std::move(differences_); }

 private:
  std::vector<FieldDifference> differences_;
};

// For choices the reply holds as a plain int. The member pointers let one loop in CompareDisplay
// handle the whole table, and the table's order is the order of the reported differences.
struct IndexField {
  const char* name;
  int ParameterSet::*written;
  int DisplayParameters::*reported;
};

// For choices whose reported index is optional, because the byte in the reply may match no listed
// code.
struct CodedField {
  const char* name;
  int ParameterSet::*written;
  std::optional<int> DisplayParameters::*reported;
};

constexpr IndexField kIndexFields[] = {
    {"PixelColor", &ParameterSet::PixelColor, &DisplayParameters::PixelColor},
    {"ScanModeIndex", &ParameterSet::ScanModeIndex, &DisplayParameters::ScanModeIndex},
    {"DayBrightness", &ParameterSet::DayBrightness, &DisplayParameters::DayBrightness},
    {"NightBrightness", &ParameterSet::NightBrightness, &DisplayParameters::NightBrightness},
    {"OESignal", &ParameterSet::OESignal, &DisplayParameters::OESignal},
    {"DataBit", &ParameterSet::DataBit, &DisplayParameters::DataBit},
    {"DisplayContent", &ParameterSet::DisplayContent, &DisplayParameters::DisplayContent},
    {"ClockFrequency", &ParameterSet::ClockFrequency, &DisplayParameters::ClockFrequency},
    {"RowOrder", &ParameterSet::RowOrder, &DisplayParameters::RowOrder},
    {"EmptyDisplay", &ParameterSet::EmptyDisplay, &DisplayParameters::EmptyDisplay},
};

constexpr CodedField kCodedFields[] = {
    {"CommInterface", &ParameterSet::CommInterface, &DisplayParameters::CommInterface},
    {"BaudRate", &ParameterSet::BaudRate, &DisplayParameters::BaudRate},
    {"NetSpeed", &ParameterSet::NetSpeed, &DisplayParameters::NetSpeed},
    {"DisplayConversion", &ParameterSet::DisplayConversion, &DisplayParameters::DisplayConversion},
};

void CompareDisplay(Comparison& c, const ParameterSet& v,
                    const std::optional<DisplayParameters>& d) {
  auto number = [](auto value) { return std::to_string(value); };
  auto compare = [&](const char* name, auto written, auto reported) {
    if (!d) return c.Missing(name, number(written));
    c.Compare(name, number(written), number(reported));
  };
  compare("PixelWidth", v.PixelWidth, d ? d->PixelWidth : 0);
  compare("PixelHeight", v.PixelHeight, d ? d->PixelHeight : 0);
  for (const IndexField& field : kIndexFields) {
    compare(field.name, v.*field.written, d ? (*d).*field.reported : 0);
  }
  for (const CodedField& field : kCodedFields) {
    const int written = v.*field.written;
    if (written < 0) continue;  // read back as "keep the card's value": nothing to compare
    if (!d) {
      c.Missing(field.name, Number(written));
      continue;
    }
    const std::optional<int>& reported = (*d).*field.reported;
    // A byte that is none of the listed codes has no index to show.
    c.Compare(field.name, Number(written), reported ? Number(*reported) : "none");
  }
  compare("Rs485Address", v.Rs485Address, d ? d->Rs485Address : 0);
}

void CompareConfiguration(Comparison& c, const ParameterSet& v,
                          const std::optional<ConfigurationMode>& config) {
  if (!config) {
    c.Missing("IpConfigMode", Number(v.IpConfigMode));
    c.Missing("DnsManual", Flag(v.DnsManual));
    c.Missing("ServerByDomain", Flag(v.ServerByDomain));
    return;
  }
  // The two-byte form carries only the server choice, as "by IP".
  if (config->TwoByteForm) {
    c.Missing("IpConfigMode", Number(v.IpConfigMode));
    c.Missing("DnsManual", Flag(v.DnsManual));
  } else {
    c.Compare("IpConfigMode", Number(v.IpConfigMode), Number(config->IpConfigMode));
    c.Compare("DnsManual", Flag(v.DnsManual), Flag(config->DnsManual));
  }
  // Compared for both forms. If the write chose the server by domain and a two-byte reply says by
  // IP, this adds "true" against "false" beside the two missing entries.
  c.Compare("ServerByDomain", Flag(v.ServerByDomain), Flag(config->ServerByDomain));
}

}  // namespace

std::vector<FieldDifference> WriteDifferences(const ParameterSet& written, bool carriedDomain,
                                              const ParameterReply& reply) {
  // What a card makes of the write: the request it receives, read back by its reading rules,
  // which is what a card that stored it reports. One reading rule rewrites a value rather
  // than reading it: a hand-set IP forces a hand-set DNS. Applied to both sides it would make
  // an automatic DNS that no card reports compare equal to the card's hand-set one, so the
  // DNS mode is compared as it was asked; the request is built with a mode a card holds (the
  // rest of the request does not depend on it).
  ParameterSet encodable = written;
  encodable.DnsManual = true;
  std::array<std::uint8_t, kMaxWriteRequestSize> request{};
  const Result<std::size_t> size = BuildWriteRequest(encodable, false, MacBytes{}, request);
  if (!size) {
    return {FieldDifference{size.error().field, "not writable: " + size.error().message, {}, true}};
  }
  const std::optional<DecodedWrite> stored = DecodeWriteRequest(ByteView(request.data(), *size));
  if (!stored) return {FieldDifference{"ParameterSet", "not readable as a write", {}, true}};
  ParameterSet v = stored->Values;
  v.DnsManual = written.DnsManual;

  Comparison c;
  CompareDisplay(c, v, reply.Display);
  auto dotted = [](const Ipv4& address) { return DottedText(address); };
  c.Compare("CardIP", v.CardIP, reply.CardIP, dotted);
  c.Compare("SubnetMask", v.SubnetMask, reply.SubnetMask, dotted);
  c.Compare("Gateway", v.Gateway, reply.Gateway, dotted);
  c.Compare("ServerAddress", v.ServerAddress, reply.ServerAddress, dotted);
  c.Compare("ServerPort", v.ServerPort, reply.ServerPort,
            [](std::uint16_t port) { return std::to_string(port); });
  CompareConfiguration(c, v, reply.Config);
  c.Compare("DnsServer", v.DnsServer, reply.DnsServer, dotted);
  if (carriedDomain && stored->CarriesDomain) {
    // Bytes against bytes: two texts that show alike may still be other bytes.
    const std::string& bytes = v.ServerDomainBytes.empty() ? v.ServerDomain : v.ServerDomainBytes;
    if (!reply.ServerDomain) {
      c.Missing("ServerDomain", v.ServerDomain);
    } else if (reply.ServerDomain->view() != bytes) {
      c.Differ("ServerDomain", v.ServerDomain, reply.ServerDomain->text());
    }
  }
  return c.Take();
}

std::vector<FieldDifference> FoundAgainDifferences(const ParameterSet& written, bool carriedDomain,
                                                   const ParameterReply& reply) {
  if (written.IpConfigMode != kIpConfigDhcp) return WriteDifferences(written, carriedDomain, reply);
  ParameterSet expected = written;
  if (reply.CardIP) expected.CardIP = *reply.CardIP;
  if (reply.SubnetMask) expected.SubnetMask = *reply.SubnetMask;
  if (reply.Gateway) expected.Gateway = *reply.Gateway;
  if (!written.DnsManual && reply.DnsServer) expected.DnsServer = *reply.DnsServer;
  return WriteDifferences(expected, carriedDomain, reply);
}

}  // namespace ledcard::protocol
