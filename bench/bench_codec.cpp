// Cost of the codec on the paths a search and a write take, per datagram.
#include <benchmark/benchmark.h>

#include <string>

#include "protocol/discovery.h"
#include "protocol/frames.h"
#include "protocol/parameter_reply.h"
#include "protocol/write_request.h"

namespace {

using namespace ledcard;
using namespace ledcard::protocol;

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

void BM_DecodeParameterReply(benchmark::State& state) {
  const Bytes reply = CompleteReply();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeParameterReply(reply));
}
BENCHMARK(BM_DecodeParameterReply);

// A new card: decode, repeat test, append. The list is refilled so that it stays bounded.
void BM_DeviceListAcceptFresh(benchmark::State& state) {
  constexpr std::uint32_t kCards = 10000;
  std::vector<Bytes> replies;
  for (std::uint32_t card = 0; card < kCards; ++card) replies.push_back(DiscoveryReply(card));
  DeviceList list;
  std::uint32_t next = 0;
  for (auto _ : state) {
    if (next == kCards) {
      state.PauseTiming();
      list.Clear();
      next = 0;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(list.Accept(replies[next++]));
  }
}
BENCHMARK(BM_DeviceListAcceptFresh);

// A card answering again while 10,000 cards are listed: one hash lookup, nothing appended.
void BM_DeviceListAcceptRepeat(benchmark::State& state) {
  DeviceList list;
  for (std::uint32_t card = 0; card < 10000; ++card) (void)list.Accept(DiscoveryReply(card));
  const Bytes repeat = DiscoveryReply(5000);
  for (auto _ : state) benchmark::DoNotOptimize(list.Accept(repeat));
}
BENCHMARK(BM_DeviceListAcceptRepeat);

void BM_BuildWriteRequest(benchmark::State& state) {
  ParameterSet values;
  ApplyReply(values, DecodeParameterReply(CompleteReply()));
  values.ServerByDomain = state.range(1) != 0;
  const bool byMac = state.range(0) != 0;
  const MacBytes mac{0x00, 0x0A, 0x35, 0x01, 0x02, 0x03};
  for (auto _ : state) benchmark::DoNotOptimize(BuildWriteRequest(values, byMac, mac));
}
BENCHMARK(BM_BuildWriteRequest)
    ->ArgNames({"mac", "domain"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1});

}  // namespace

BENCHMARK_MAIN();
