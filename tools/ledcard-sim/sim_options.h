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

struct ParsedOptions {
  std::optional<SimOptions> options;  // set when the emulator is to run
  QString error;                      // set for a bad command line: what and what would do
  QString help;                       // set for --help
  QString version;                    // set for --version: "ledcard-sim 3.70"
  QStringList warnings;               // options that still work but are going away
};

// arguments[0] is the program name.
ParsedOptions ParseSimOptions(const QStringList& arguments);

}  // namespace ledcard::sim
