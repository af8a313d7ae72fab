// Cost of the codec on the paths a search and a write take, each figure printed beside a
// baseline measured in the same run: the same checks and values in plain code written here.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "protocol/discovery.h"
#include "protocol/frames.h"
#include "protocol/parameter_reply.h"
#include "protocol/scan_modes.h"
#include "protocol/write_request.h"

namespace {

using namespace ledcard;
using namespace ledcard::protocol;

// Twelve frames in a fixed order, shared by the decode benchmarks and, through TypedBlock, by the
// write benchmarks. The display values must therefore decode to choices inside the entry counts
// used by BM_Baseline_BuildPlainVector. Width bytes 0x01, 0x40 give 320, for example, and the baud
// byte 0x44 gives index 4 of 5. The domain is padded with zeros to 64 bytes, so decoding includes
// the trimming.
Bytes CompleteReply() {
  Bytes reply;
  auto add = [&reply](std::uint8_t code, Bytes payload) { AppendFrame(reply, code, payload); };
  add(TagMac, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
  add(TagIp, {192, 168, 1, 100});
  add(TagMask, {255, 255, 255, 0});
  add(TagGateway, {192, 168, 1, 1});
  Bytes domain(64, 0);
  const std::string name = "led.example.com";
  std::copy(name.begin(), name.end(), domain.begin());
  add(TagServerDomain, domain);
  add(TagServerIp, {10, 0, 0, 5});
  add(TagServerPort, {0x1F, 0x90});
  add(TagConfigMode, {0x3F});
  add(TagDns, {8, 8, 4, 4, 0, 0, 0, 0});
  add(TagVersion, {54});
  add(TagDisplay, {0x10, 0x02, 0x01, 0x40, 0x00, 0xA0, 0x02, 0x03, 0x05, 0x01, 0x05, 0x33, 0x44,
                   0x22, 0x33, 0x21, 0x1F});
  add(TagInternalCode, {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71});
  return reply;
}

// The card number fills the last four MAC bytes and the last three IP bytes, so different numbers
// give different MACs. Card 5000 is 0x1388, which gives MAC 00:0A:00:00:13:88 and IP 10.0.19.136.
Bytes DiscoveryReply(std::uint32_t card) {
  Bytes reply;
  const std::string model = "LC-200";
  AppendFrame(reply, TagModel, Bytes(model.begin(), model.end()));
  AppendFrame(reply, TagMac,
              Bytes{0x00, 0x0A, static_cast<std::uint8_t>(card >> 24),
                    static_cast<std::uint8_t>(card >> 16), static_cast<std::uint8_t>(card >> 8),
                    static_cast<std::uint8_t>(card)});
  AppendFrame(reply, TagIp,
              Bytes{10, static_cast<std::uint8_t>(card >> 16), static_cast<std::uint8_t>(card >> 8),
                    static_cast<std::uint8_t>(card)});
  AppendFrame(reply, TagMask, Bytes{255, 0, 0, 0});
  AppendFrame(reply, TagVersion, Bytes{54});
  return reply;
}

// ---- baselines: the same checks and values, plain code, plain structs

struct PlainDisplay {
  int scan, oe, width, height, color, day, night, dataBit, rs485, comm, baud, speed, conversion,
      clock, content, empty, rows;
};

// Fixed arrays keep the baseline free of allocation. DecodePlain resets only present and
// orderCount, so when an object is reused, a field whose frame is missing from the new reply keeps
// its earlier value.
struct PlainReply {
  std::uint8_t mac[6], ip[4], mask[4], gateway[4], server[4], dns[4], code[8], domain[64];
  std::uint16_t port;
  std::uint8_t version, config, domainLength;
  PlainDisplay display;
  std::uint16_t present;  // a bit per frame kind
  std::uint8_t order[32];
  std::uint8_t orderCount;
};

// The position in the table is the choice index, so 0x33 in kComm gives 1. A byte outside the
// table gives -1, which DecodePlain stores as it is.
int IndexIn(const std::uint8_t* codes, int count, std::uint8_t byte) {
  for (int i = 0; i < count; ++i) {
    if (codes[i] == byte) return i;
  }
  return -1;
}

void DecodePlain(const std::uint8_t* d, std::size_t size, PlainReply& r) {
  static constexpr std::uint8_t kComm[] = {0x00, 0x33, 0x22};
  static constexpr std::uint8_t kBaud[] = {0x00, 0x11, 0x22, 0x33, 0x44};
  static constexpr std::uint8_t kSpeed[] = {0x00, 0x22, 0x33};
  static constexpr std::uint8_t kConversion[] = {0x00, 0x22, 0x33, 0x44};
  r.present = 0;
  r.orderCount = 0;
  std::size_t p = 0;
  while (p + 3 < size) {
    const std::size_t end = p + 3 + d[p + 2];
    if (d[p] != 0xA1 || end >= size || d[end] != 0xFF) {
      ++p;
      continue;
    }
    const std::uint8_t* f = d + p + 3;
    const std::size_t room = size - (p + 3);
    bool taken = true;
    switch (d[p + 1]) {
      // One frame a line:
      // clang-format off
      case 0x04: if ((taken = room >= 6)) std::memcpy(r.mac, f, 6); break;
      case 0x05: if ((taken = room >= 4)) std::memcpy(r.ip, f, 4); break;
      case 0x06: if ((taken = room >= 4)) std::memcpy(r.mask, f, 4); break;
      case 0x07: if ((taken = room >= 4)) std::memcpy(r.gateway, f, 4); break;
      case 0x17: if ((taken = room >= 4)) std::memcpy(r.server, f, 4); break;
      case 0x1A: if ((taken = room >= 4)) std::memcpy(r.dns, f, 4); break;
      case 0x18: if ((taken = room >= 2)) r.port = static_cast<std::uint16_t>(f[0] << 8 | f[1]); break;
      case 0x20: if ((taken = room >= 1)) r.version = f[0]; break;
      case 0x19: if ((taken = room >= 1)) r.config = f[0]; break;
      case 0x22: if ((taken = room >= 8)) std::memcpy(r.code, f, 8); break;
      // clang-format on
      case 0x16: {
        if (!(taken = room >= 64)) break;
        std::size_t b = 0, e = 64;
        while (b < e && f[b] <= 0x20) ++b;
        while (e > b && f[e - 1] <= 0x20) --e;
        const void* zero = std::memchr(f + b, 0, e - b);
        if (zero != nullptr)
          e = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - f);
        r.domainLength = static_cast<std::uint8_t>(e - b);
        std::memcpy(r.domain, f + b, e - b);
        break;
      }
      case 0x21: {
        if (!(taken = room >= 17)) break;
        PlainDisplay& x = r.display;
        x.scan = ScanModeLookup(1, f[0]);
        x.oe = f[1] - 1;
        x.width = f[2] << 8 | f[3];
        x.height = f[4] << 8 | f[5];
        x.color = f[6] - 1;
        x.day = f[7];
        x.night = f[8];
        x.dataBit = (f[9] & 0xF) == 1;
        x.rs485 = f[10] >= 1 && f[10] <= 99 ? f[10] - 1 : 0;
        x.comm = IndexIn(kComm, 3, f[11]);
        x.baud = IndexIn(kBaud, 5, f[12]);
        x.speed = IndexIn(kSpeed, 3, f[13]);
        x.conversion = IndexIn(kConversion, 4, f[14]);
        x.clock = f[15] >> 4;
        x.content = f[15] & 0xF;
        x.empty = f[16] >> 4;
        const int rows = f[16] & 0xF;
        x.rows = rows == 0xE ? 3 : rows == 0xF ? 2 : rows;
        break;
      }
      default:
        taken = false;
    }
    if (!taken) {
      ++p;
      continue;
    }
    r.present |= static_cast<std::uint16_t>(1U << (d[p + 1] & 0xF));
    if (r.orderCount < sizeof r.order) r.order[r.orderCount++] = d[p + 1];
    p = end + 1;
  }
}

// The input of BuildPlain, filled once before timing. The choices array repeats the choice fields
// so that one loop can check them, and choices[i] is checked against entries[i], so both arrays
// need the same order. The domain pointer is borrowed: its string must outlive the block.
struct PlainBlock {
  int scan, oe, width, height, color, day, night, dataBit, rs485, comm, baud, speed, conversion,
      clock, content, empty, rows, ipMode;
  bool dnsManual;
  std::uint8_t ip[4], mask[4], gateway[4], server[4], dns[4], mac[6];
  std::uint16_t port;
  int choices[15];
  int entries[15];
  const char* domain;
  bool byDomain;
};

// Writes size + 4 bytes and moves the caller's pointer past them, so successive calls lay frames
// end to end. It does no bounds check: the caller must have reserved the space, and size must fit
// the single length byte.
void PutPlainFrame(std::uint8_t*& out, std::uint8_t code, const std::uint8_t* payload,
                   std::size_t size) {
  *out++ = 0xA1;
  *out++ = code;
  *out++ = static_cast<std::uint8_t>(size);
  std::memcpy(out, payload, size);
  out += size;
  *out++ = 0xFF;
}

// The same checks (every choice in its list, the domain ASCII and short enough) and the same
// bytes into a new vector.
Bytes BuildPlain(const PlainBlock& b, bool byMac) {
  for (int i = 0; i < 15; ++i) {
    if (b.choices[i] < 0 || b.choices[i] >= b.entries[i]) return {};
  }
  std::size_t domainLength = 0;
  if (b.byDomain) {
    domainLength = std::strlen(b.domain);
    for (std::size_t i = 0; i < domainLength; ++i) {
      if (static_cast<unsigned char>(b.domain[i]) >= 0x80) return {};
    }
    if (domainLength > 63) return {};
  }
  static constexpr std::uint8_t kComm[] = {0x00, 0x33, 0x22};
  static constexpr std::uint8_t kBaud[] = {0x00, 0x11, 0x22, 0x33, 0x44};
  static constexpr std::uint8_t kSpeed[] = {0x00, 0x22, 0x33};
  static constexpr std::uint8_t kConversion[] = {0x00, 0x22, 0x33, 0x44};
  const int rowCode = b.rows == 3 ? 0xE : b.rows == 2 ? 0xF : b.rows;
  const std::uint8_t display[17] = {
      static_cast<std::uint8_t>(ScanModeLookup(0, b.scan)),
      static_cast<std::uint8_t>(b.oe + 1),
      static_cast<std::uint8_t>(b.width >> 8),
      static_cast<std::uint8_t>(b.width),
      static_cast<std::uint8_t>(b.height >> 8),
      static_cast<std::uint8_t>(b.height),
      static_cast<std::uint8_t>(b.color + 1),
      static_cast<std::uint8_t>(b.day),
      static_cast<std::uint8_t>(b.night),
      static_cast<std::uint8_t>(b.dataBit & 0xF),
      static_cast<std::uint8_t>(b.rs485 + 1),
      kComm[b.comm],
      kBaud[b.baud],
      kSpeed[b.speed],
      kConversion[b.conversion],
      static_cast<std::uint8_t>((b.clock & 0xF) << 4 | (b.content & 0xF)),
      static_cast<std::uint8_t>((b.empty & 0xF) << 4 | rowCode)};
  const std::uint8_t config =
      static_cast<std::uint8_t>((b.byDomain ? 0x30 : 0) | (b.dnsManual ? 0 : 0x0C) |
                                (b.ipMode == 0   ? 0
                                 : b.ipMode == 1 ? 3
                                                 : 1));
  const std::uint8_t shift = byMac ? 0x30 : 0;
  Bytes request(86 + (byMac ? 10 : 0) + (b.byDomain ? 68 : 0));
  std::uint8_t* out = request.data();
  if (byMac) PutPlainFrame(out, 0x30, b.mac, 6);
  PutPlainFrame(out, 0x21 + shift, display, 17);
  PutPlainFrame(out, 0x05 + shift, b.ip, 4);
  PutPlainFrame(out, 0x06 + shift, b.mask, 4);
  PutPlainFrame(out, 0x07 + shift, b.gateway, 4);
  PutPlainFrame(out, 0x17 + shift, b.server, 4);
  const std::uint8_t port[2] = {static_cast<std::uint8_t>(b.port >> 8),
                                static_cast<std::uint8_t>(b.port)};
  PutPlainFrame(out, 0x18 + shift, port, 2);
  PutPlainFrame(out, 0x02 + shift, b.mac, 6);
  PutPlainFrame(out, 0x49, &config, 1);
  std::uint8_t dns[8] = {};
  std::memcpy(dns, b.dns, 4);
  PutPlainFrame(out, 0x4A, dns, 8);
  if (b.byDomain) {
    std::uint8_t field[64] = {};
    std::memcpy(field, b.domain, domainLength);
    PutPlainFrame(out, 0x46, field, 64);
  }
  return request;
}

// Bits 0 to 47 of mac hold the address. Bits 62 and 63 record that an IP or a MAC frame was seen,
// so a missing frame does not compare equal to one full of zeros.
struct PlainKey {
  std::uint64_t mac;
  std::uint32_t ip;
  bool operator==(const PlainKey&) const = default;
};
// The multiplication happens before the XOR and spreads neighbouring MACs over the 64 bits.
// std::hash may return an integer unchanged, as libstdc++ does, so the mixing has to be done here.
struct PlainKeyHash {
  std::size_t operator()(const PlainKey& k) const {
    return std::hash<std::uint64_t>()(k.mac * 0x9E3779B97F4A7C15ULL ^ k.ip);
  }
};

// The MAC and IP frames of a discovery reply, with the frame test of the scan.
PlainKey PlainDiscoveryKey(const Bytes& d, const std::uint8_t** model, std::size_t* modelLength) {
  PlainKey key{0, 0};
  std::size_t p = 0;
  while (p + 3 < d.size()) {
    const std::size_t end = p + 3 + d[p + 2];
    if (d[p] != 0xA1 || end >= d.size() || d[end] != 0xFF) {
      ++p;
      continue;
    }
    const std::uint8_t* f = d.data() + p + 3;
    switch (d[p + 1]) {
      case 0x02:
        *model = f;
        *modelLength = d[p + 2];
        break;
      case 0x04:
        for (int i = 0; i < 6; ++i) key.mac = key.mac << 8 | f[i];
        key.mac |= 1ULL << 63;
        break;
      case 0x05:
        for (int i = 0; i < 4; ++i) key.ip = key.ip << 8 | f[i];
        key.mac |= 1ULL << 62;
        break;
      default:
        break;
    }
    p = end + 1;
  }
  return key;
}

struct PlainRow {
  std::string number, model, mac, ip;
};

// ---- the codec

void BM_DecodeParameterReply(benchmark::State& state) {
  const Bytes reply = CompleteReply();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeParameterReply(reply));
}
BENCHMARK(BM_DecodeParameterReply);

// Decodes into one object kept across iterations, where BM_DecodeParameterReply returns a new
// result each time. Both figures are compared with the same plain baseline, which also reuses its
// object.
void BM_DecodeParameterReplyInto(benchmark::State& state) {
  const Bytes reply = CompleteReply();
  ParameterReply decoded;
  for (auto _ : state) {
    DecodeParameterReply(reply, decoded);
    benchmark::DoNotOptimize(decoded);
  }
}
BENCHMARK(BM_DecodeParameterReplyInto);

void BM_Baseline_DecodePlainStruct(benchmark::State& state) {
  const Bytes reply = CompleteReply();
  PlainReply decoded{};
  for (auto _ : state) {
    DecodePlain(reply.data(), reply.size(), decoded);
    benchmark::DoNotOptimize(decoded);
  }
}
BENCHMARK(BM_Baseline_DecodePlainStruct);

// Starts from decoded values so that the write benchmarks work on a complete block, then sets
// ServerByDomain, so the benchmark argument decides whether a domain frame is built.
ParameterSet TypedBlock(bool byDomain) {
  ParameterSet values;
  ApplyReply(values, DecodeParameterReply(CompleteReply()));
  values.ServerByDomain = byDomain;
  return values;
}

const MacBytes kMac{0x00, 0x0A, 0x35, 0x01, 0x02, 0x03};

void BM_BuildWriteRequest(benchmark::State& state) {
  const ParameterSet values = TypedBlock(state.range(1) != 0);
  const bool byMac = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(BuildWriteRequest(values, byMac, kMac));
}
// The argument names become part of the benchmark's name, as in "/mac:0/domain:1", and kFigures
// looks results up by that text. The order matters too: range(0) is mac and range(1) is domain.
BENCHMARK(BM_BuildWriteRequest)->ArgNames({"mac", "domain"})->ArgsProduct({{0, 1}, {0, 1}});

void BM_BuildWriteRequestInto(benchmark::State& state) {
  const ParameterSet values = TypedBlock(state.range(1) != 0);
  const bool byMac = state.range(0) != 0;
  std::array<std::uint8_t, kMaxWriteRequestSize> buffer{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildWriteRequest(values, byMac, kMac, buffer));
    // The request ends up in a buffer that nothing reads afterwards. This makes the compiler treat
    // its memory as observed, so the writes cannot be dropped from the measurement.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildWriteRequestInto)->ArgNames({"mac", "domain"})->ArgsProduct({{0, 1}, {0, 1}});

void BM_Baseline_BuildPlainVector(benchmark::State& state) {
  const ParameterSet values = TypedBlock(state.range(1) != 0);
  PlainBlock block{};
  block.scan = values.ScanModeIndex;
  block.oe = values.OESignal;
  block.width = values.PixelWidth;
  block.height = values.PixelHeight;
  block.color = values.PixelColor;
  block.day = values.DayBrightness;
  block.night = values.NightBrightness;
  block.dataBit = values.DataBit;
  block.rs485 = values.Rs485Address;
  block.comm = values.CommInterface;
  block.baud = values.BaudRate;
  block.speed = values.NetSpeed;
  block.conversion = values.DisplayConversion;
  block.clock = values.ClockFrequency;
  block.content = values.DisplayContent;
  block.empty = values.EmptyDisplay;
  block.rows = values.RowOrder;
  block.ipMode = values.IpConfigMode;
  block.dnsManual = values.DnsManual;
  std::copy(values.CardIP.begin(), values.CardIP.end(), block.ip);
  std::copy(values.SubnetMask.begin(), values.SubnetMask.end(), block.mask);
  std::copy(values.Gateway.begin(), values.Gateway.end(), block.gateway);
  std::copy(values.ServerAddress.begin(), values.ServerAddress.end(), block.server);
  std::copy(values.DnsServer.begin(), values.DnsServer.end(), block.dns);
  std::copy(kMac.begin(), kMac.end(), block.mac);
  block.port = values.ServerPort;
  const int choices[15] = {values.PixelColor,      values.ScanModeIndex,     values.DayBrightness,
                           values.NightBrightness, values.OESignal,          values.DataBit,
                           values.DisplayContent,  values.ClockFrequency,    values.RowOrder,
                           values.EmptyDisplay,    values.CommInterface,     values.BaudRate,
                           values.NetSpeed,        values.DisplayConversion, values.Rs485Address};
  const int entries[15] = {3, 95, 8, 8, 2, 2, 2, 3, 4, 2, 3, 5, 3, 4, 99};
  std::copy(std::begin(choices), std::end(choices), block.choices);
  std::copy(std::begin(entries), std::end(entries), block.entries);
  block.domain = values.ServerDomain.c_str();
  block.byDomain = values.ServerByDomain;
  const bool byMac = state.range(0) != 0;
  if (BuildPlain(block, byMac) != BuildWriteRequest(values, byMac, kMac).value()) {
    state.SkipWithError("the baseline builds other bytes");
  }
  for (auto _ : state) benchmark::DoNotOptimize(BuildPlain(block, byMac));
}
BENCHMARK(BM_Baseline_BuildPlainVector)->ArgNames({"mac", "domain"})->ArgsProduct({{0, 1}, {0, 1}});

// ---- the device list

constexpr std::uint32_t kListedCards = 10000;

// Built on first use and kept for later benchmarks and repetitions, so a second call with the same
// count adds nothing. Index i holds the reply of card i. Map nodes do not move, so a returned
// reference stays valid when another count is added.
const std::vector<Bytes>& Replies(std::uint32_t cards) {
  static std::map<std::uint32_t, std::vector<Bytes>> made;
  std::vector<Bytes>& replies = made[cards];
  for (std::uint32_t card = static_cast<std::uint32_t>(replies.size()); card < cards; ++card) {
    replies.push_back(DiscoveryReply(card));
  }
  return replies;
}

// A new card: decode, repeat test, append. The list is refilled so that it stays bounded.
void BM_DeviceListAcceptNew(benchmark::State& state) {
  const std::vector<Bytes>& replies = Replies(kListedCards);
  DeviceList list;
  std::uint32_t next = 0;
  for (auto _ : state) {
    // After 10,000 accepts the replies are used up, and starting again without clearing would
    // measure repeats instead of new cards. Clearing is kept out of the timing, and the reset
    // keeps the index in range.
    if (next == kListedCards) {
      state.PauseTiming();
      list.Clear();
      next = 0;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(list.Accept(replies[next++]));
  }
}
BENCHMARK(BM_DeviceListAcceptNew);

void BM_Baseline_AcceptNew(benchmark::State& state) {
  const std::vector<Bytes>& replies = Replies(kListedCards);
  std::unordered_set<PlainKey, PlainKeyHash> seen;
  std::vector<PlainRow> rows;
  std::uint32_t next = 0;
  for (auto _ : state) {
    if (next == kListedCards) {
      state.PauseTiming();
      seen.clear();
      rows.clear();
      next = 0;
      state.ResumeTiming();
    }
    const std::uint8_t* model = nullptr;
    std::size_t modelLength = 0;
    const PlainKey key = PlainDiscoveryKey(replies[next++], &model, &modelLength);
    if (!seen.insert(key).second) continue;
    char mac[18];
    char ip[16];
    std::snprintf(
        mac, sizeof mac, "%02X:%02X:%02X:%02X:%02X:%02X",
        static_cast<unsigned>(key.mac >> 40 & 0xFF), static_cast<unsigned>(key.mac >> 32 & 0xFF),
        static_cast<unsigned>(key.mac >> 24 & 0xFF), static_cast<unsigned>(key.mac >> 16 & 0xFF),
        static_cast<unsigned>(key.mac >> 8 & 0xFF), static_cast<unsigned>(key.mac & 0xFF));
    std::snprintf(ip, sizeof ip, "%u.%u.%u.%u", key.ip >> 24, key.ip >> 16 & 0xFF,
                  key.ip >> 8 & 0xFF, key.ip & 0xFF);
    rows.push_back({std::to_string(rows.size() + 1),
                    std::string(reinterpret_cast<const char*>(model), modelLength), mac, ip});
    benchmark::DoNotOptimize(rows.back());
  }
}
BENCHMARK(BM_Baseline_AcceptNew);

// A card answering again while 10,000 cards are listed: one lookup, nothing appended.
void BM_DeviceListAcceptRepeat(benchmark::State& state) {
  DeviceList list;
  for (const Bytes& reply : Replies(kListedCards)) (void)list.Accept(reply);
  // Card 5000 was accepted in the filling loop above, so accepting it again takes the repeat path.
  const Bytes& repeat = Replies(kListedCards)[5000];
  for (auto _ : state) benchmark::DoNotOptimize(list.Accept(repeat));
}
BENCHMARK(BM_DeviceListAcceptRepeat);

void BM_Baseline_AcceptRepeat(benchmark::State& state) {
  std::unordered_set<PlainKey, PlainKeyHash> seen;
  const std::uint8_t* model = nullptr;
  std::size_t modelLength = 0;
  for (const Bytes& reply : Replies(kListedCards)) {
    seen.insert(PlainDiscoveryKey(reply, &model, &modelLength));
  }
  const Bytes& repeat = Replies(kListedCards)[5000];
  for (auto _ : state) {
    benchmark::DoNotOptimize(seen.contains(PlainDiscoveryKey(repeat, &model, &modelLength)));
  }
}
BENCHMARK(BM_Baseline_AcceptRepeat);

// Counts the whole process, so a caller must take the difference of two readings with no unrelated
// allocation between them. Without glibc it returns 0, and the figure per card becomes 0 as well.
std::size_t HeapInUse() {
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // large blocks are mapped on their own
#else
  return 0;
#endif
}

// Heap bytes the list holds per card listed, with everything the list itself allocates.
void BM_DeviceListMemory(benchmark::State& state) {
  const auto cards = static_cast<std::uint32_t>(state.range(0));
  // The replies must exist before the first heap reading, or their own memory would be counted as
  // the list's.
  const std::vector<Bytes>& replies = Replies(cards);
  double perCard = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    {
      DeviceList list;
      for (const Bytes& reply : replies) benchmark::DoNotOptimize(list.Accept(reply));
      // Read while the list is still alive; after the inner block its memory would have been
      // released.
      perCard = static_cast<double>(HeapInUse() - before) / cards;
    }
  }
  state.counters["bytes_per_card"] = perCard;
}
// One iteration is enough, since memory rather than time is measured. The fixed count also adds
// "/iterations:1" to the name, which kFigures has to repeat.
BENCHMARK(BM_DeviceListMemory)->ArgName("cards")->Arg(10000)->Arg(100000)->Iterations(1);

// ---- the figures beside their baselines

struct Figure {
  std::string name;
  std::string baseline;  // a benchmark, or empty for a fixed target
  double target;         // the ratio (or, without a baseline, the value) to stay under
  const char* unit;
};

const Figure kFigures[] = {
    {"BM_DecodeParameterReply", "BM_Baseline_DecodePlainStruct", 1.3, "x"},
    {"BM_DecodeParameterReplyInto", "BM_Baseline_DecodePlainStruct", 1.3, "x"},
    {"BM_BuildWriteRequest/mac:0/domain:0", "BM_Baseline_BuildPlainVector/mac:0/domain:0", 1.3,
     "x"},
    {"BM_BuildWriteRequest/mac:1/domain:0", "BM_Baseline_BuildPlainVector/mac:1/domain:0", 1.3,
     "x"},
    {"BM_BuildWriteRequest/mac:0/domain:1", "BM_Baseline_BuildPlainVector/mac:0/domain:1", 1.3,
     "x"},
    {"BM_BuildWriteRequest/mac:1/domain:1", "BM_Baseline_BuildPlainVector/mac:1/domain:1", 1.3,
     "x"},
    {"BM_BuildWriteRequestInto/mac:1/domain:1", "BM_Baseline_BuildPlainVector/mac:1/domain:1", 1.3,
     "x"},
    {"BM_DeviceListAcceptNew", "BM_Baseline_AcceptNew", 0, "x"},
    {"BM_DeviceListAcceptRepeat", "BM_Baseline_AcceptRepeat", 0, "x"},
    {"BM_DeviceListMemory/cards:10000/iterations:1", "", 300, "B/card"},
    {"BM_DeviceListMemory/cards:100000/iterations:1", "", 300, "B/card"},
};

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // The median of the repetitions where there are some; a single run otherwise.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.run_name.str();
      // Once a median is stored, single runs of that name no longer replace it. Without
      // aggregates, the last run reported stands.
      if (!median && medians_.count(name) != 0) continue;
      if (median) medians_.insert(name);
      // The table prints this as nanoseconds, which holds while the benchmarks keep the library's
      // default time unit.
      nanoseconds_[name] = run.GetAdjustedRealTime();
      const auto counter = run.counters.find("bytes_per_card");
      if (counter != run.counters.end()) bytesPerCard_[name] = counter->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    std::printf("\n%-46s %12s %12s %8s %8s\n", "figure", "value", "baseline", "ratio", "target");
    for (const Figure& f : kFigures) {
      if (f.baseline.empty()) {
        const auto it = bytesPerCard_.find(f.name);
        if (it == bytesPerCard_.end()) continue;
        std::printf("%-46s %9.1f %s %12s %8s %5.0f %s\n", f.name.c_str(), it->second, "B", "-", "-",
                    f.target, f.unit);
        continue;
      }
      const auto value = nanoseconds_.find(f.name);
      const auto base = nanoseconds_.find(f.baseline);
      if (value == nanoseconds_.end() || base == nanoseconds_.end()) continue;
      const double ratio = value->second / base->second;
      char target[16] = "-";
      if (f.target > 0) std::snprintf(target, sizeof target, "%.2f%s", f.target, f.unit);
      std::printf("%-46s %9.1f ns %9.1f ns %7.2fx %8s\n", f.name.c_str(), value->second,
                  base->second, ratio, target);
    }
    ConsoleReporter::Finalize();
  }

 private:
  std::map<std::string, double> nanoseconds_;
  std::map<std::string, double> bytesPerCard_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // This machine's speed may change between one benchmark and the next: each figure and its
  // baseline are repeated, the repetitions of all of them shuffled together, and the medians
  // compared. Options given on the command line come after these and win.
  std::vector<char*> arguments{argv[0]};
  static char repetitions[] = "--benchmark_repetitions=9";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  static char minTime[] = "--benchmark_min_time=0.1";
  for (char* option : {repetitions, interleaving, aggregatesOnly, minTime})
    arguments.push_back(option);
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  argv = arguments.data();
  argc = count;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
