#pragma once
// The emulator's command line.
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "protocol/bytes.h"

namespace ledcard::sim {

enum class ReplyMode { Sender, Broadcast };

struct SimOptions {
  quint16 Port = 8800;
  QHostAddress Bind{QHostAddress::AnyIPv4};
  int Cards = 1;
  std::optional<Ipv4> FirstIp;
  std::optional<MacBytes> FirstMac;
  std::vector<int> Versions{54};
  QString Model = QStringLiteral("LED-SIM");
  ReplyMode Reply = ReplyMode::Sender;
  int PaceUs = 0;
  double Drop = 0.0;
  int DelayMs = 0;
  bool Garbage = false;
  int Stale = 0;
  bool IgnoreWrites = false;
  QString StatePath;
  quint32 Seed = 1;
  bool Verbose = false;
};

struct ParsedOptions {
  std::optional<SimOptions> Options;  // set when the emulator is to run
  QString Error;                      // set for a bad command line: what and what would do
  QString Help;                       // set for --help
  QString Version;                    // set for --version: "ledcard-sim 3.70"
  QStringList Warnings;               // options that still work but are going away
};

// arguments[0] is the program name.
ParsedOptions ParseSimOptions(const QStringList& arguments);

}  // namespace ledcard::sim
