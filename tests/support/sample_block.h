#pragma once
// One parameter block with a value of its own in every field (every choice chosen, the server
// given by domain, the fields only a card's reply fills filled), and the same with a test's own
// changes: SampleBlock([](ParameterSet& v) { v.ScanModeIndex = 1; }). A test writes down only
// what its case needs; everything else is this block.
#include <utility>

#include "protocol/parameter_set.h"

namespace ledcard::testsupport {

inline protocol::ParameterSet SampleBlock() {
  protocol::ParameterSet v;
  v.PixelWidth = 320;
  v.PixelHeight = 160;
  v.PixelColor = 1;
  v.ScanModeIndex = 94;
  v.DayBrightness = 3;
  v.NightBrightness = 7;
  v.OESignal = 1;
  v.DataBit = 0;
  v.DisplayContent = 1;
  v.ClockFrequency = 2;
  v.RowOrder = 3;
  v.EmptyDisplay = 1;
  v.CommInterface = 2;
  v.BaudRate = 4;
  v.NetSpeed = 1;
  v.DisplayConversion = 3;
  v.Rs485Address = 98;
  v.CardIP = {192, 168, 1, 100};
  v.SubnetMask = {255, 255, 255, 0};
  v.Gateway = {192, 168, 1, 1};
  v.ServerAddress = {10, 0, 0, 5};
  v.ServerPort = 8080;
  v.ServerDomain = "led.example.com";
  v.DnsServer = {8, 8, 4, 4};
  v.IpConfigMode = 1;
  v.DnsManual = false;
  v.ServerByDomain = true;
  v.CardMac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  v.FirmwareVersion = 54;
  v.InternalCode = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71};
  return v;
}

template <typename Change>
protocol::ParameterSet SampleBlock(Change&& change) {
  protocol::ParameterSet v = SampleBlock();
  std::forward<Change>(change)(v);
  return v;
}

}  // namespace ledcard::testsupport
