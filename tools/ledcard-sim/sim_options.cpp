#include "sim_options.h"

#include <QCommandLineParser>
#include <limits>

#include "protocol/card_text.h"

namespace ledcard::sim {

namespace {

// The help text of --cards states this limit in words of its own, so a change here has to be made
// there too; the error message is built from the constant.
constexpr int kMaxCards = 100000;

// Added after the option list that Qt generates; being a raw string, it prints with its line
// breaks and indents as they stand. It repeats values kept elsewhere, such as port 8800, version
// 54 and exit status 2, which have to be kept in step by hand.
const char kBehaviour[] = R"(
How the cards answer:
  A search (A1 15 02 00 00 FF) is answered by every card with a discovery reply.
  A read by IP (0x14) and an IP-addressed write reach the card whose IP the
  datagram was sent to (with --cards 1: the one card, whatever the address).
  A read by MAC (0x44) and a MAC-addressed write reach the card with that MAC;
  cards of version 54 and above know these, older ones ignore them.
  Writes are stored as a card stores them; the next read answers them.
  Malformed or unknown datagrams are ignored and counted; -v logs each one, and the
  counts are printed on exit as "summary: ... malformed=N".

Cards: MACs 02:4C:43:00:00:01 (or --first-mac) upwards; IPs from the bound address upwards
(127.0.0.1 upwards when bound to all addresses), or from --first-ip. With a
bound address each card's IP gets its own socket; on loopback all of 127.0.0.0/8
is local, elsewhere the addresses must belong to an interface.

Examples:
  ledcard-sim --bind 127.0.0.1
      one card at 127.0.0.1:8800; search it from the tool at the address 127.0.0.1
  ledcard-sim --cards 10000 --firmware 53,54 --pace-us 50 --state fleet.json
      a fleet on all addresses, old and new firmware mixed, kept in fleet.json
  ledcard-sim --bind 127.0.31.1 --port 18801 --cards 3 --drop 0.2 --garbage -v
      three cards at 127.0.31.1 to .3 that lose a fifth of their replies
  ledcard-sim --bind 10.231.2.12 --first-mac 02:4C:43:00:02:01 --reply broadcast
      a card on another subnet that answers by broadcast (inside a network namespace)
  ledcard-sim --bind 127.0.0.1 --ignore-writes --forge-from 127.0.0.66
      a card that keeps its values, and a host that answers in its name after a write:
      only a tool that checks who answers sees that the write was not taken

Exit status: 0 after SIGINT, SIGTERM or SIGHUP (the state is saved first), 2 for
a bad command line, a port in use or a state file that cannot be read (or is no
regular file, or is larger than 64 MiB).
)";

// Takes a decimal number from low to high, both included. Empty text, letters after the digits and
// numbers too large for long long leave ok false. Because the range is checked here, callers can
// narrow the result without loss: 65536 as a port gives nothing instead of wrapping to 0.
std::optional<long long> Integer(const QString& text, long long low, long long high) {
  bool ok = false;
  const long long value = text.toLongLong(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}

// "--version N" named the firmware version before --firmware did, and is taken for one more
// release with a warning; "--version" with no number after it asks for the program's version.
QStringList TakeOldFirmwareOption(const QStringList& arguments, QStringList& warnings) {
  const QString oldName = QStringLiteral("--version");
  QStringList out;
  // Set by either spelling, so that several old options still give a single warning.
  bool renamed = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    // Despite the name, any following text without a leading dash counts. "--version abc" thus
    // becomes "--firmware abc" and is refused later as a bad version byte, while "--version
    // --cards 3" still asks for the program's version.
    const bool numberFollows =
        i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1Char('-'));
    // Index 0 is the program's own name and is never rewritten. Only the option is replaced here;
    // its value is copied unchanged by the next turn of the loop.
    if (i > 0 && argument == oldName && numberFollows) {
      out.append(QStringLiteral("--firmware"));
      renamed = true;
    } else if (i > 0 && argument.startsWith(oldName + QLatin1Char('='))) {
      // The part from the equals sign on is kept: "--version=53" becomes "--firmware=53".
      out.append(QStringLiteral("--firmware") + argument.mid(oldName.size()));
      renamed = true;
    } else {
      out.append(argument);
    }
  }
  if (renamed) {
    warnings.append(QStringLiteral(
        "--version V is the old name of --firmware V and is taken in this release only; "
        "--version alone shows the program's version"));
  }
  return out;
}

Error UsageError(const QString& message) {
  return Error{ErrorKind::Usage, {}, message.toStdString()};
}

Error RangeError(const QString& option, const QString& value, const QString& expected) {
  return UsageError(QStringLiteral("--%1 %2: expected %3").arg(option, value, expected));
}

}  // namespace

QStringList OldOptionWarnings(const QStringList& arguments) {
  QStringList warnings;
  TakeOldFirmwareOption(arguments, warnings);
  return warnings;
}

Result<SimCommandLine> ParseSimOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Emulates LED display controller cards on UDP: one card or a fleet, with faults to "
      "order, for the configuration tool, the command-line client and their tests."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption port(QStringLiteral("port"),
                                QStringLiteral("UDP port the cards listen on (default 8800)."),
                                QStringLiteral("PORT"), QStringLiteral("8800"));
  const QCommandLineOption bind(
      QStringLiteral("bind"),
      QStringLiteral("IPv4 address to listen on (default 0.0.0.0, all addresses)."),
      QStringLiteral("ADDR"), QStringLiteral("0.0.0.0"));
  const QCommandLineOption cards(QStringLiteral("cards"),
                                 QStringLiteral("Number of cards, 1 to 100000 (default 1)."),
                                 QStringLiteral("N"), QStringLiteral("1"));
  const QCommandLineOption firstIp(
      QStringLiteral("first-ip"),
      QStringLiteral("IP of the first card; the others follow (default: the bound address, "
                     "or 127.0.0.1 when bound to all addresses)."),
      QStringLiteral("ADDR"));
  const QCommandLineOption firstMac(
      QStringLiteral("first-mac"),
      QStringLiteral("MAC of the first card; the others count up from it (default "
                     "02:4C:43:00:00:01). Give each emulator of one link its own."),
      QStringLiteral("MAC"));
  const QCommandLineOption firmware(
      QStringLiteral("firmware"),
      QStringLiteral("Firmware version byte, or a list such as 53,54 that the cards take in "
                     "turn (default 54; 54 and above are addressed by MAC)."),
      QStringLiteral("V[,V...]"), QStringLiteral("54"));
  const QCommandLineOption version(QStringLiteral("version"),
                                   QStringLiteral("Show the program's version and exit."));
  const QCommandLineOption model(QStringLiteral("model"),
                                 QStringLiteral("Model text of the discovery reply (default "
                                                "LED-SIM)."),
                                 QStringLiteral("TEXT"), QStringLiteral("LED-SIM"));
  const QCommandLineOption reply(
      QStringLiteral("reply"),
      QStringLiteral("'sender': answer to the sender's address and port (default); "
                     "'broadcast': to 255.255.255.255 on the sender's port, as cards on "
                     "another subnet do (not on loopback)."),
      QStringLiteral("MODE"), QStringLiteral("sender"));
  const QCommandLineOption pace(
      QStringLiteral("pace-us"),
      QStringLiteral("Microseconds between the replies of one burst (default 0: all at once)."),
      QStringLiteral("US"), QStringLiteral("0"));
  const QCommandLineOption drop(QStringLiteral("drop"),
                                QStringLiteral("Share of replies lost, 0 to 1 (default 0)."),
                                QStringLiteral("P"), QStringLiteral("0"));
  const QCommandLineOption delay(QStringLiteral("delay"),
                                 QStringLiteral("Milliseconds before each reply (default 0)."),
                                 QStringLiteral("MS"), QStringLiteral("0"));
  const QCommandLineOption garbage(
      QStringLiteral("garbage"),
      QStringLiteral("Foreign bytes before, between and after the frames of every reply, and "
                     "a foreign frame."));
  const QCommandLineOption stale(
      QStringLiteral("stale"),
      QStringLiteral("Answer the first N reads after a write with the values before it."),
      QStringLiteral("N"), QStringLiteral("0"));
  const QCommandLineOption ignoreWrites(QStringLiteral("ignore-writes"),
                                        QStringLiteral("Take writes without storing them."));
  const QCommandLineOption forgeFrom(
      QStringLiteral("forge-from"),
      QStringLiteral("Play a forger at this local address as well: after each write a card "
                     "receives, send the writer that card's parameter reply, with the card's "
                     "own MAC and the values written, from ADDR (port --port when it is free), "
                     "and again beside each later read of the card by the writer. With "
                     "--ignore-writes a tool that does not check who answers takes the write for "
                     "confirmed."),
      QStringLiteral("ADDR"));
  const QCommandLineOption state(
      QStringLiteral("state"),
      QStringLiteral("JSON file of the cards: loaded at start when it exists (it then decides "
                     "the cards, over --cards, --first-ip, --firmware and --model), saved shortly "
                     "after each stored write and on SIGINT, SIGTERM and SIGHUP; a regular file "
                     "of at most 64 MiB."),
      QStringLiteral("FILE"));
  const QCommandLineOption seed(QStringLiteral("seed"),
                                QStringLiteral("Seed of the faults' random choices (default 1)."),
                                QStringLiteral("N"), QStringLiteral("1"));
  const QCommandLineOption verbose(
      {QStringLiteral("v"), QStringLiteral("verbose")},
      QStringLiteral("Log every datagram in and out, in hex by frame, with its decoding."));
  parser.addOptions({help,     version,      port,      bind,  cards, firstIp, firstMac,
                     firmware, model,        reply,     pace,  drop,  delay,   garbage,
                     stale,    ignoreWrites, forgeFrom, state, seed,  verbose});

  QStringList warnings;  // OldOptionWarnings tells them
  if (!parser.parse(TakeOldFirmwareOption(arguments, warnings))) {
    return UsageError(parser.errorText() + QStringLiteral(" (see --help)"));
  }
  SimCommandLine asked;
  if (parser.isSet(help)) {
    asked.ask = SimAsk::Help;
    asked.text = parser.helpText() + QString::fromUtf8(kBehaviour);
    return asked;
  }
  if (parser.isSet(version)) {
    asked.ask = SimAsk::Version;
    asked.text = QStringLiteral("ledcard-sim " LEDCARD_VERSION);
    return asked;
  }
  if (!parser.positionalArguments().isEmpty()) {
    return UsageError(QStringLiteral("unexpected argument %1 (see --help)")
                          .arg(parser.positionalArguments().first()));
  }

  SimOptions& o = asked.options;
  if (auto value = Integer(parser.value(port), 1, 65535)) {
    o.port = static_cast<quint16>(*value);
  } else {
    return RangeError(QStringLiteral("port"), parser.value(port),
                      QStringLiteral("a port 1 to 65535"));
  }
  const QString bindText = parser.value(bind);
  if (!o.bind.setAddress(bindText) || o.bind.protocol() != QAbstractSocket::IPv4Protocol) {
    return RangeError(QStringLiteral("bind"), bindText,
                      QStringLiteral("an IPv4 address such as 127.0.0.1 or 0.0.0.0"));
  }
  if (auto value = Integer(parser.value(cards), 1, kMaxCards)) {
    o.cards = static_cast<int>(*value);
  } else {
    return RangeError(QStringLiteral("cards"), parser.value(cards),
                      QStringLiteral("a number of cards 1 to %1").arg(kMaxCards));
  }
  if (parser.isSet(firstIp)) {
    Ipv4 address{};
    if (!ParseDotted(parser.value(firstIp).toStdString(), address)) {
      return RangeError(QStringLiteral("first-ip"), parser.value(firstIp),
                        QStringLiteral("a dotted IPv4 address such as 127.0.0.1"));
    }
    o.firstIp = address;
  }
  if (parser.isSet(firstMac)) {
    MacBytes mac{};
    if (!ParseMacText(parser.value(firstMac).toStdString(), mac)) {
      return RangeError(QStringLiteral("first-mac"), parser.value(firstMac),
                        QStringLiteral("a MAC address such as 02:4C:43:00:01:00"));
    }
    o.firstMac = mac;
  }
  o.versions.clear();
  for (const QString& item : parser.value(firmware).split(QLatin1Char(','))) {
    const auto value = Integer(item.trimmed(), 0, 255);
    if (!value) {
      return RangeError(QStringLiteral("firmware"), parser.value(firmware),
                        QStringLiteral("version bytes 0 to 255 joined by commas"));
    }
    o.versions.push_back(static_cast<int>(*value));
  }
  o.model = parser.value(model);
  // Cards hold their texts in code page 936; a model it cannot hold is refused here rather
  // than sent as question marks.
  if (!protocol::Utf8ToCardText(o.model.toStdString())) {
    return RangeError(QStringLiteral("model"), o.model,
                      QStringLiteral("a text whose every character has a code in the "
                                     "cards' code page (936, GBK)"));
  }
  const QString replyText = parser.value(reply);
  if (replyText == QLatin1String("sender")) {
    o.reply = ReplyMode::Sender;
  } else if (replyText == QLatin1String("broadcast")) {
    o.reply = ReplyMode::Broadcast;
  } else {
    return RangeError(QStringLiteral("reply"), replyText, QStringLiteral("sender or broadcast"));
  }
  if (o.reply == ReplyMode::Broadcast && o.bind.isLoopback()) {
    return UsageError(
        QStringLiteral(
            "--reply broadcast needs an address on a real or namespaced link, not loopback %1; "
            "on loopback the cards answer the sender")
            .arg(bindText));
  }
  if (auto value = Integer(parser.value(pace), 0, 10'000'000)) {
    o.paceUs = static_cast<int>(*value);
  } else {
    return RangeError(QStringLiteral("pace-us"), parser.value(pace),
                      QStringLiteral("microseconds 0 to 10000000"));
  }
  bool dropOk = false;
  o.drop = parser.value(drop).toDouble(&dropOk);
  if (!dropOk || !(o.drop >= 0.0 && o.drop <= 1.0)) {
    return RangeError(QStringLiteral("drop"), parser.value(drop),
                      QStringLiteral("a share 0 to 1, such as 0.25"));
  }
  if (auto value = Integer(parser.value(delay), 0, 600'000)) {
    o.delayMs = static_cast<int>(*value);
  } else {
    return RangeError(QStringLiteral("delay"), parser.value(delay),
                      QStringLiteral("milliseconds 0 to 600000"));
  }
  if (auto value = Integer(parser.value(stale), 0, 1'000'000)) {
    o.stale = static_cast<int>(*value);
  } else {
    return RangeError(QStringLiteral("stale"), parser.value(stale),
                      QStringLiteral("a number of reads 0 to 1000000"));
  }
  if (auto value = Integer(parser.value(seed), 0, std::numeric_limits<quint32>::max())) {
    o.seed = static_cast<quint32>(*value);
  } else {
    return RangeError(QStringLiteral("seed"), parser.value(seed),
                      QStringLiteral("a number 0 to 4294967295"));
  }
  if (parser.isSet(forgeFrom)) {
    const QString text = parser.value(forgeFrom);
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol ||
        address == QHostAddress(QHostAddress::AnyIPv4) ||
        address == QHostAddress(QHostAddress::Broadcast)) {
      return RangeError(QStringLiteral("forge-from"), text,
                        QStringLiteral("one IPv4 address of this host such as 127.0.0.66"));
    }
    if (address == o.bind) {
      return UsageError(QStringLiteral("--forge-from %1 is the address the cards listen on; the "
                                       "forger needs another (such as 127.0.0.66)")
                            .arg(text));
    }
    o.forgeFrom = address;
  }
  o.garbage = parser.isSet(garbage);
  o.ignoreWrites = parser.isSet(ignoreWrites);
  o.statePath = parser.value(state);
  o.verbose = parser.isSet(verbose);
  return asked;
}

}  // namespace ledcard::sim
