#pragma once
// The client's command line: global options (before or after the command), the command, and
// each command's own options, read with QCommandLineParser as the emulator's are. Parsing
// only; nothing here touches the network.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "protocol/bytes.h"
#include "protocol/result.h"

namespace ledcard::ctl {

inline constexpr quint16 kDefaultLocalPort = 4400;
inline constexpr quint16 kDefaultCardPort = 8800;
inline constexpr int kDefaultReadTimeoutMs = 2000;
inline constexpr int kDefaultSearchMs = 3000;
inline constexpr int kDefaultSearchRoundMs = 1200;
inline constexpr int kMaxCardsInFlight = 100000;

struct GlobalOptions {
  QString localAddress;  // empty: the host's only non-loopback IPv4 address
  quint16 localPort = kDefaultLocalPort;
  QString target;  // every request goes here when set
  quint16 cardPort = kDefaultCardPort;
  int readTimeoutMs = kDefaultReadTimeoutMs;
  bool verbose = false;  // the wire, datagram by datagram, on standard error
  bool timing = false;   // search only: when the first reply and the last row came
};

enum class Command { None, Adapters, Search, Get, Set, Apply };

struct CardSelector {
  enum class By { Ip, Mac };
  By by = By::Ip;
  QString text;  // for messages and status lines: the IP as given, the MAC as 00:1A:2B:3C:4D:5E
  Ipv4 ip{};
  MacBytes mac{};
};

// Search: an aligned table, CSV, one JSON array at the end, or one JSON object a line as
// each card answers.
enum class SearchFormat { Table, Json, Csv, JsonLines };

struct AdaptersOptions {
  bool json = false;
};

struct SearchOptions {
  int durationMs = kDefaultSearchMs;
  int roundMs = kDefaultSearchRoundMs;  // between search requests; shorter only for emulators
  SearchFormat format = SearchFormat::Table;
};

struct GetOptions {
  CardSelector card;
  bool json = false;
};

struct SetOptions {
  QList<CardSelector> cards;  // in the order given
  QString file;               // a JSON object of fields, applied before the pairs
  QStringList pairs;          // Field=value, in the order given
  // The wait after the write and the time between confirming reads; by default the
  // confirmation's own.
  std::optional<int> delayMs;
  std::optional<int> intervalMs;
  std::optional<int>
      parallel;  // cards in flight at once, 0: no bound; by default the conversation's
  // apply: the fields are the cards' desired state; only a card that does not hold them is
  // written. check: nothing is written, what would change is told.
  bool apply = false;
  bool check = false;
  bool json = false;  // one JSON array of the cards' outcomes instead of status lines
  // The file's CardIP, SubnetMask and Gateway are written even when it is of another card.
  bool withAddress = false;
  // Values that may leave a card unreachable are written all the same.
  bool force = false;
};

struct CommandLine {
  GlobalOptions global;
  Command command = Command::None;
  AdaptersOptions adapters;
  SearchOptions search;
  GetOptions get;
  SetOptions set;    // set and apply
  QString helpText;  // set for --help: the program's, or the command's when one was named
  bool version = false;
};

// `arguments` without the program name. A usage error (ErrorKind::Usage) names what was wrong
// and what would be right.
Result<CommandLine> ParseCommandLine(const QStringList& arguments);

// "ledcardctl 3.70"
QString VersionText();

}  // namespace ledcard::ctl
