#pragma once
// The emulator's command line.
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "protocol/bytes.h"
#include "protocol/result.h"

namespace ledcard::sim {

enum class ReplyMode { Sender, Broadcast };

struct SimOptions {
  quint16 port = 8800;
  QHostAddress bind{QHostAddress::AnyIPv4};
  int cards = 1;
  std::optional<Ipv4> firstIp;
  std::optional<MacBytes> firstMac;
  std::vector<int> versions{54};
  QString model = QStringLiteral("LED-SIM");
  ReplyMode reply = ReplyMode::Sender;
  int paceUs = 0;
  double drop = 0.0;
  int delayMs = 0;
  bool garbage = false;
  int stale = 0;
  bool ignoreWrites = false;
  // A forger on the link: after a write, replies in the written card's name from this address
  // (CardResponder's ResponderRules::forge).
  std::optional<QHostAddress> forgeFrom;
  QString statePath;
  quint32 seed = 1;
  bool verbose = false;
};

// What the command line asks for: to run the cards, or only to print a text.
enum class SimAsk { Run, Help, Version };

struct SimCommandLine {
  SimAsk ask = SimAsk::Run;
  SimOptions options;  // for Run
  QString text;        // for Help, and for Version: "ledcard-sim 3.70"
};

// arguments[0] is the program name. A bad command line is ErrorKind::Usage: what was wrong and
// what would do.
Result<SimCommandLine> ParseSimOptions(const QStringList& arguments);

// The options that still work but are going away, one line each: told whether or not the rest
// of the command line is taken.
QStringList OldOptionWarnings(const QStringList& arguments);

}  // namespace ledcard::sim
