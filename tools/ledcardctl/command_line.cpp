#include "command_line.h"

#include <QCommandLineParser>
#include <algorithm>
#include <cmath>

#include "help_text.h"
#include "link/fleet_write.h"
#include "protocol/confirmation.h"
#include "protocol/status.h"

namespace ledcard::ctl {

namespace {

// One day, 86,400,000 ms, which fits an int with room to spare.
constexpr int kMaxMilliseconds = 24 * 60 * 60 * 1000;

Error UsageError(const QString& message) {
  return Error{ErrorKind::Usage, {}, message.toStdString()};
}

// Without a value name the parser treats the option as a plain switch.
QCommandLineOption Flag(const QStringList& names, const QString& description) {
  return QCommandLineOption(names, description);
}

// Naming the value is what makes the parser demand one after the option.
QCommandLineOption Valued(const QString& name, const QString& description,
                          const QString& valueName) {
  return QCommandLineOption(name, description, valueName);
}

// Accepted before and after the command.
QList<QCommandLineOption> GlobalOptionList() {
  // The defaults mentioned in these texts are for the reader only. The parser is given no default
  // values, so isSet tells a typed option from an absent one; a changed default must be changed in
  // the text too.
  return {
      Valued(QStringLiteral("local"),
             QStringLiteral("The local IPv4 address to bind; without it the host's only "
                            "non-loopback IPv4 address (with several, the command stops and "
                            "lists them)."),
             QStringLiteral("ADDR")),
      Valued(QStringLiteral("local-port"),
             QStringLiteral("The local UDP port (default 4400, the port cards answer to)."),
             QStringLiteral("N")),
      Valued(QStringLiteral("target"),
             QStringLiteral("Send every request to this address instead of the broadcast "
                            "address or the card's own address (a search by address)."),
             QStringLiteral("ADDR")),
      Valued(QStringLiteral("port"),
             QStringLiteral("The cards' UDP port (default 8800; for emulators listening "
                            "elsewhere)."),
             QStringLiteral("N")),
      Valued(QStringLiteral("timeout-ms"),
             QStringLiteral("How long a read waits for the card's reply (default 2000)."),
             QStringLiteral("N")),
      Flag({QStringLiteral("timing")},
           QStringLiteral("(search, diagnostic) At the end, on standard error: when the first "
                          "reply and the last new row came, in milliseconds after the first "
                          "request, and the time between them.")),
      Flag({QStringLiteral("v"), QStringLiteral("verbose")},
           QStringLiteral("Every datagram sent and received, in hex with its decoding, on "
                          "standard error.")),
      Flag({QStringLiteral("h"), QStringLiteral("help")},
           QStringLiteral("This text; after a command, that command's help.")),
      Flag({QStringLiteral("version")}, QStringLiteral("The program's version.")),
  };
}

QCommandLineOption JsonOption(const QString& what) { return Flag({QStringLiteral("json")}, what); }

QList<QCommandLineOption> CommandOptionList(Command command) {
  const QCommandLineOption ip(
      QStringLiteral("ip"),
      QStringLiteral("The card at this IPv4 address (read with command 0x14 and written with IP "
                     "addressing, sent to ADDR or to --target when given)."),
      QStringLiteral("ADDR"));
  const QCommandLineOption mac(
      QStringLiteral("mac"),
      QStringLiteral("The card with this MAC, such as 00:1A:2B:3C:4D:5E (read with command 0x44 "
                     "and written with MAC addressing, sent to the broadcast address or to "
                     "--target when given); for cards of version 54 and later, and for cards on "
                     "another subnet."),
      QStringLiteral("MAC"));
  switch (command) {
    case Command::Adapters:
      return {JsonOption(QStringLiteral("One JSON array of the addresses."))};
    case Command::Search:
      return {
          Valued(QStringLiteral("seconds"),
                 QStringLiteral("How long to search (a decimal number, such as 3 or 0.5; "
                                "default 3)."),
                 QStringLiteral("S")),
          JsonOption(QStringLiteral("One JSON array of the cards, written when the search "
                                    "ends.")),
          Flag({QStringLiteral("json-lines")},
               QStringLiteral("One JSON object a line, written as each card answers (for "
                              "pipes).")),
          Flag({QStringLiteral("csv")},
               QStringLiteral("Comma-separated values with a header line.")),
          Valued(QStringLiteral("round-ms"),
                 QStringLiteral("(for emulators and tests) The time between search requests "
                                "instead of 1200 ms."),
                 QStringLiteral("N")),
      };
    case Command::Get:
      return {ip, mac, JsonOption(QStringLiteral("One JSON object instead of text."))};
    case Command::Set:
    case Command::Apply: {
      QList<QCommandLineOption> options{
          ip,
          mac,
          Valued(QStringLiteral("file"),
                 QStringLiteral("A JSON object of fields, as \"ledcardctl get --json\" prints "
                                "it (at most 1 MiB; - for standard input); read-only fields "
                                "(CardMac, FirmwareVersion, InternalCode) are ignored, null "
                                "leaves the card's value."),
                 QStringLiteral("FILE")),
          Flag({QStringLiteral("with-address")},
               QStringLiteral("Write the file's CardIP, SubnetMask and Gateway even when the "
                              "file is of another card (its CardMac is not the card's); "
                              "without it they are kept, and a line on standard error says "
                              "so.")),
          Flag({QStringLiteral("force")},
               QStringLiteral("Write values that may leave the card unreachable all the same: "
                              "a card IP that is no host address of its subnet, a mask that is "
                              "no subnet mask, a gateway outside the card's subnet.")),
          Valued(QStringLiteral("delay-ms"),
                 QStringLiteral("The wait after the write instead of %1 ms (%2 ms with a "
                                "domain).")
                     .arg(protocol::ConfirmationTiming{}.waitMs)
                     .arg(protocol::ConfirmationTiming{}.waitWithDomainMs),
                 QStringLiteral("N")),
          Valued(QStringLiteral("interval-ms"),
                 QStringLiteral("The time between confirming reads (default %1).")
                     .arg(protocol::ConfirmationTiming{}.intervalMs),
                 QStringLiteral("N")),
          Valued(QStringLiteral("parallel"),
                 QStringLiteral("At most K cards between their read and their verdict at once "
                                "(default %1; 0: no bound).")
                     .arg(link::FleetWrite::kDefaultMaxInFlight),
                 QStringLiteral("K")),
          JsonOption(QStringLiteral("One JSON array of the cards' outcomes, in the order the "
                                    "cards were given, instead of status lines.")),
      };
      if (command == Command::Apply) {
        options.append(Flag({QStringLiteral("check")},
                            QStringLiteral("Read the cards and tell what would change; write "
                                           "nothing.")));
      }
      return options;
    }
    case Command::None:
      break;
  }
  return {};
}

std::optional<Command> CommandNamed(const QString& name) {
  if (name == QLatin1String("adapters")) return Command::Adapters;
  if (name == QLatin1String("search")) return Command::Search;
  if (name == QLatin1String("get")) return Command::Get;
  if (name == QLatin1String("set")) return Command::Set;
  if (name == QLatin1String("apply")) return Command::Apply;
  return std::nullopt;
}

QString CommandName(Command command) {
  switch (command) {
    case Command::Adapters:
      return QStringLiteral("adapters");
    case Command::Search:
      return QStringLiteral("search");
    case Command::Get:
      return QStringLiteral("get");
    case Command::Set:
      return QStringLiteral("set");
    case Command::Apply:
      return QStringLiteral("apply");
    case Command::None:
      break;
  }
  return {};
}

// The parser of the program (no command) or of one command with its options and the global
// ones, described for --help.
void SetUpParser(QCommandLineParser& parser, Command command) {
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
  parser.setApplicationDescription(CommandDescription(command));
  if (command == Command::None) {
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("adapters, search, get, set or apply."),
                                 QStringLiteral("COMMAND [command options]"));
  } else {
    parser.addPositionalArgument(CommandName(command), QString(), CommandSyntax(command));
  }
  parser.addOptions(CommandOptionList(command) + GlobalOptionList());
}

Result<int> ParseMilliseconds(const QString& option, const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < 0 || value > kMaxMilliseconds) {
    return UsageError(QStringLiteral("--%1 \"%2\" is not a number of milliseconds from 0 to %3")
                          .arg(option, text)
                          .arg(kMaxMilliseconds));
  }
  return value;
}

Result<quint16> ParsePort(const QString& option, const QString& text) {
  bool ok = false;
  const uint value = text.toUInt(&ok);
  if (!ok || value == 0 || value > 65535) {
    return UsageError(
        QStringLiteral("--%1 \"%2\" is not a UDP port from 1 to 65535").arg(option, text));
  }
  return static_cast<quint16>(value);
}

Result<CardSelector> ParseCardSelector(const QString& option, const QString& text) {
  CardSelector card;
  card.text = text;
  if (option == QLatin1String("ip")) {
    card.by = CardSelector::By::Ip;
    if (!ParseDotted(text.toStdString(), card.ip)) {
      return UsageError(
          QStringLiteral("--ip \"%1\" is not an IPv4 address such as 192.168.1.100").arg(text));
    }
  } else {
    card.by = CardSelector::By::Mac;
    if (!ParseMacText(text.toStdString(), card.mac)) {
      return UsageError(
          QStringLiteral("--mac \"%1\" is not a MAC address such as 00:1A:2B:3C:4D:5E").arg(text));
    }
    // Every output spells a MAC one way, whatever spelling was typed.
    card.text = QString::fromStdString(MacText(card.mac));
  }
  return card;
}

// The cards of --ip and --mac in the order given: QCommandLineParser keeps each option's
// values in order, and the order of the option names across both.
Result<QList<CardSelector>> CardsInOrder(const QCommandLineParser& parser) {
  const QStringList ips = parser.values(QStringLiteral("ip"));
  const QStringList macs = parser.values(QStringLiteral("mac"));
  qsizetype nextIp = 0;
  qsizetype nextMac = 0;
  QList<CardSelector> cards;
  for (const QString& name : parser.optionNames()) {
    QString text;
    if (name == QLatin1String("ip") && nextIp < ips.size()) {
      text = ips[nextIp++];
    } else if (name == QLatin1String("mac") && nextMac < macs.size()) {
      text = macs[nextMac++];
    } else {
      continue;
    }
    const auto card = ParseCardSelector(name, text);
    if (!card) return card.error();
    cards.push_back(*card);
  }
  return cards;
}

Status ReadGlobalOptions(const QCommandLineParser& parser, GlobalOptions& global) {
  global.verbose = parser.isSet(QStringLiteral("verbose"));
  global.timing = parser.isSet(QStringLiteral("timing"));
  if (parser.isSet(QStringLiteral("local"))) {
    const QString text = parser.value(QStringLiteral("local"));
    Ipv4 parsed{};
    if (!ParseDotted(text.toStdString(), parsed)) {
      return UsageError(
          QStringLiteral("--local \"%1\" is not an IPv4 address such as 192.168.1.10").arg(text));
    }
    global.localAddress = text;
  }
  for (const QString& option : {QStringLiteral("local-port"), QStringLiteral("port")}) {
    if (!parser.isSet(option)) continue;
    const auto port = ParsePort(option, parser.value(option));
    if (!port) return port.error();
    (option == QLatin1String("port") ? global.cardPort : global.localPort) = *port;
  }
  if (parser.isSet(QStringLiteral("target"))) {
    const QString target = parser.value(QStringLiteral("target")).trimmed();
    if (target.isEmpty()) {
      return UsageError(QStringLiteral("--target needs an address such as 192.168.1.100"));
    }
    global.target = target;
  }
  if (parser.isSet(QStringLiteral("timeout-ms"))) {
    const auto ms =
        ParseMilliseconds(QStringLiteral("timeout-ms"), parser.value(QStringLiteral("timeout-ms")));
    if (!ms) return ms.error();
    global.readTimeoutMs = *ms;
  }
  return Status::Done();
}

Status ReadSearchOptions(const QCommandLineParser& parser, SearchOptions& options) {
  const bool json = parser.isSet(QStringLiteral("json"));
  const bool jsonLines = parser.isSet(QStringLiteral("json-lines"));
  const bool csv = parser.isSet(QStringLiteral("csv"));
  if (int(json) + int(jsonLines) + int(csv) > 1) {
    return UsageError(QStringLiteral("search takes one of --json, --json-lines and --csv"));
  }
  options.format = json        ? SearchFormat::Json
                   : jsonLines ? SearchFormat::JsonLines
                   : csv       ? SearchFormat::Csv
                               : SearchFormat::Table;
  if (parser.isSet(QStringLiteral("seconds"))) {
    const QString text = parser.value(QStringLiteral("seconds"));
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds * 1000 > kMaxMilliseconds) {
      return UsageError(
          QStringLiteral("--seconds \"%1\" is not a number of seconds above 0, such as 3 or 0.5")
              .arg(text));
    }
    options.durationMs = std::max(1, static_cast<int>(std::lround(seconds * 1000)));
  }
  if (parser.isSet(QStringLiteral("round-ms"))) {
    const auto ms =
        ParseMilliseconds(QStringLiteral("round-ms"), parser.value(QStringLiteral("round-ms")));
    if (!ms) return ms.error();
    if (*ms == 0) return UsageError(QStringLiteral("--round-ms must be above 0"));
    options.roundMs = *ms;
  }
  return Status::Done();
}

Status ReadGetOptions(const QCommandLineParser& parser, GetOptions& options) {
  options.json = parser.isSet(QStringLiteral("json"));
  const auto cards = CardsInOrder(parser);
  if (!cards) return cards.error();
  if (cards->isEmpty()) {
    return UsageError(QStringLiteral("get needs the card: --ip ADDR or --mac MAC"));
  }
  if (cards->size() > 1) {
    return UsageError(QStringLiteral("get reads one card: give --ip or --mac once"));
  }
  options.card = cards->front();
  return Status::Done();
}

Status ReadSetOptions(const QCommandLineParser& parser, const QStringList& pairs,
                      SetOptions& options) {
  options.json = parser.isSet(QStringLiteral("json"));
  options.withAddress = parser.isSet(QStringLiteral("with-address"));
  options.force = parser.isSet(QStringLiteral("force"));
  const auto cards = CardsInOrder(parser);
  if (!cards) return cards.error();
  options.cards = *cards;
  if (parser.values(QStringLiteral("file")).size() > 1) {
    return UsageError(QStringLiteral("set takes one --file"));
  }
  if (parser.isSet(QStringLiteral("file"))) {
    options.file = parser.value(QStringLiteral("file"));
    if (options.file.isEmpty()) return UsageError(QStringLiteral("--file needs a file name"));
  }
  for (const QString& option : {QStringLiteral("delay-ms"), QStringLiteral("interval-ms")}) {
    if (!parser.isSet(option)) continue;
    const auto ms = ParseMilliseconds(option, parser.value(option));
    if (!ms) return ms.error();
    if (option == QLatin1String("delay-ms")) {
      options.delayMs = *ms;
    } else {
      options.intervalMs = *ms;
    }
  }
  if (parser.isSet(QStringLiteral("parallel"))) {
    const QString text = parser.value(QStringLiteral("parallel"));
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > kMaxCardsInFlight) {
      return UsageError(
          QStringLiteral("--parallel \"%1\" is not a number of cards from 0 (no bound) to %2")
              .arg(text)
              .arg(kMaxCardsInFlight));
    }
    options.parallel = value;
  }
  for (const QString& pair : pairs) {
    if (pair.indexOf(QLatin1Char('=')) <= 0) {
      return UsageError(
          QStringLiteral("set does not take \"%1\"; a change is written Field=value (see "
                         "ledcardctl set --help)")
              .arg(pair));
    }
    options.pairs.push_back(pair);
  }
  if (options.cards.isEmpty()) {
    return UsageError(QStringLiteral("%1 needs at least one card: --ip ADDR or --mac MAC")
                          .arg(options.apply ? QStringLiteral("apply") : QStringLiteral("set")));
  }
  if (options.withAddress && options.file.isEmpty()) {
    return UsageError(
        QStringLiteral("--with-address is about the addresses of --file; give --file FILE.json"));
  }
  if (options.file.isEmpty() && options.pairs.isEmpty()) {
    return UsageError(
        QStringLiteral("%1 needs something to write: --file FILE.json and/or Field=value pairs")
            .arg(options.apply ? QStringLiteral("apply") : QStringLiteral("set")));
  }
  return Status::Done();
}

// The text begins with a space because it is appended directly to an error message.
QString SeeHelp(Command command) {
  return command == Command::None
             ? QStringLiteral(" (see ledcardctl --help)")
             : QStringLiteral(" (see ledcardctl %1 --help)").arg(CommandName(command));
}

}  // namespace

// LEDCARD_VERSION has to be a string literal, since it is joined to the name at compile time.
QString VersionText() { return QStringLiteral("ledcardctl " LEDCARD_VERSION); }

Result<CommandLine> ParseCommandLine(const QStringList& arguments) {
  const QStringList withProgram = QStringList{QStringLiteral("ledcardctl")} + arguments;
  CommandLine line;

  // First the command: the first argument that is neither a global option nor its value.
  QCommandLineParser program;
  SetUpParser(program, Command::None);
  program.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
  if (!program.parse(withProgram)) return UsageError(program.errorText() + SeeHelp(Command::None));
  const QStringList words = program.positionalArguments();
  if (words.isEmpty()) {
    if (program.isSet(QStringLiteral("help"))) {
      line.helpText = ProgramHelp(program.helpText());
      return line;
    }
    if (program.isSet(QStringLiteral("version"))) {
      line.version = true;
      return line;
    }
    return UsageError(
        QStringLiteral("no command given; the commands are adapters, search, get and set") +
        SeeHelp(Command::None));
  }
  const auto command = CommandNamed(words.front());
  if (!command) {
    return UsageError(
        QStringLiteral(
            "unknown command \"%1\"; the commands are adapters, search, get, set and apply")
            .arg(words.front()) +
        SeeHelp(Command::None));
  }
  line.command = *command;

  // Then everything again, with the command's options beside the global ones.
  QCommandLineParser parser;
  SetUpParser(parser, line.command);
  if (!parser.parse(withProgram)) return UsageError(parser.errorText() + SeeHelp(line.command));
  if (parser.isSet(QStringLiteral("help"))) {
    line.helpText = CommandHelp(line.command, parser.helpText());
    return line;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    line.version = true;
    return line;
  }
  const QStringList rest = parser.positionalArguments().mid(1);
  if (!rest.isEmpty() && line.command != Command::Set && line.command != Command::Apply) {
    return UsageError(
        QStringLiteral("%1 does not take \"%2\"").arg(CommandName(line.command), rest.front()) +
        SeeHelp(line.command));
  }
  Status read = ReadGlobalOptions(parser, line.global);
  if (read) {
    switch (line.command) {
      case Command::Adapters:
        line.adapters.json = parser.isSet(QStringLiteral("json"));
        break;
      case Command::Search:
        read = ReadSearchOptions(parser, line.search);
        break;
      case Command::Get:
        read = ReadGetOptions(parser, line.get);
        break;
      case Command::Set:
        read = ReadSetOptions(parser, rest, line.set);
        break;
      case Command::Apply:
        line.set.apply = true;
        line.set.check = parser.isSet(QStringLiteral("check"));
        read = ReadSetOptions(parser, rest, line.set);
        break;
      case Command::None:
        break;
    }
  }
  if (!read) return read.error();
  return line;
}

}  // namespace ledcard::ctl
