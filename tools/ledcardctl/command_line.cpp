#include "command_line.h"

#include <algorithm>
#include <cmath>

namespace ledcard::ctl {

namespace {

constexpr int kMaxMilliseconds = 24 * 60 * 60 * 1000;

struct OptionToken {
  QString name;
  std::optional<QString> inlineValue;  // the part after "=" in --name=value
};

OptionToken SplitOption(const QString& argument) {
  if (argument.startsWith(QLatin1String("--"))) {
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    if (equals > 2) return {argument.left(equals), argument.mid(equals + 1)};
  }
  return {argument, std::nullopt};
}

// The option's value: the text after "=", or the next argument.
Parsed<QString> TakeValue(const QStringList& arguments, qsizetype& index,
                          const OptionToken& token) {
  if (token.inlineValue) return {*token.inlineValue, {}};
  if (index + 1 >= arguments.size()) {
    return Parsed<QString>::Fail(QStringLiteral("%1 needs a value").arg(token.name));
  }
  return {arguments[++index], {}};
}

Parsed<int> ParseMilliseconds(const QString& option, const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < 0 || value > kMaxMilliseconds) {
    return Parsed<int>::Fail(
        QStringLiteral("%1 \"%2\" is not a number of milliseconds from 0 to %3")
            .arg(option, text)
            .arg(kMaxMilliseconds));
  }
  return {value, {}};
}

Parsed<quint16> ParsePort(const QString& option, const QString& text) {
  bool ok = false;
  const uint value = text.toUInt(&ok);
  if (!ok || value == 0 || value > 65535) {
    return Parsed<quint16>::Fail(
        QStringLiteral("%1 \"%2\" is not a UDP port from 1 to 65535").arg(option, text));
  }
  return {static_cast<quint16>(value), {}};
}

Parsed<QString> ParseLocalAddress(const QString& text) {
  Ipv4 parsed{};
  if (!ParseDotted(text.toStdString(), parsed)) {
    return Parsed<QString>::Fail(
        QStringLiteral("--local \"%1\" is not an IPv4 address such as 192.168.1.10").arg(text));
  }
  return {text, {}};
}

Parsed<CardSelector> ParseCardSelector(const QString& option, const QString& text) {
  CardSelector card;
  card.text = text;
  if (option == QLatin1String("--ip")) {
    card.by = CardSelector::By::Ip;
    if (!ParseDotted(text.toStdString(), card.ip)) {
      return Parsed<CardSelector>::Fail(
          QStringLiteral("--ip \"%1\" is not an IPv4 address such as 192.168.1.100").arg(text));
    }
  } else {
    card.by = CardSelector::By::Mac;
    if (!ParseMacText(text.toStdString(), card.mac)) {
      return Parsed<CardSelector>::Fail(
          QStringLiteral("--mac \"%1\" is not a MAC address such as 00:1A:2B:3C:4D:5E").arg(text));
    }
  }
  return {card, {}};
}

bool IsCardOption(const QString& name) {
  return name == QLatin1String("--ip") || name == QLatin1String("--mac");
}

QString UnexpectedArgument(const QString& command, const QString& argument) {
  return QStringLiteral("%1 does not take \"%2\"; see ledcardctl %1 --help").arg(command, argument);
}

std::optional<Command> CommandNamed(const QString& name) {
  if (name == QLatin1String("adapters")) return Command::Adapters;
  if (name == QLatin1String("search")) return Command::Search;
  if (name == QLatin1String("get")) return Command::Get;
  if (name == QLatin1String("set")) return Command::Set;
  return std::nullopt;
}

}  // namespace

Parsed<CommandLine> ParseCommandLine(const QStringList& arguments) {
  using Out = Parsed<CommandLine>;
  CommandLine line;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const OptionToken token = SplitOption(argument);
    const QString& name = token.name;
    if (name == QLatin1String("-h") || name == QLatin1String("--help")) {
      line.help = true;
    } else if (name == QLatin1String("-v") || name == QLatin1String("--verbose")) {
      line.global.verbose = true;
    } else if (name == QLatin1String("--timing")) {
      line.global.timing = true;
    } else if (name == QLatin1String("--local")) {
      const auto value = TakeValue(arguments, i, token);
      if (!value) return Out::Fail(value.error);
      const auto address = ParseLocalAddress(*value.value);
      if (!address) return Out::Fail(address.error);
      line.global.localAddress = *address.value;
    } else if (name == QLatin1String("--local-port") || name == QLatin1String("--port")) {
      const auto value = TakeValue(arguments, i, token);
      if (!value) return Out::Fail(value.error);
      const auto port = ParsePort(name, *value.value);
      if (!port) return Out::Fail(port.error);
      (name == QLatin1String("--port") ? line.global.cardPort : line.global.localPort) =
          *port.value;
    } else if (name == QLatin1String("--target")) {
      const auto value = TakeValue(arguments, i, token);
      if (!value) return Out::Fail(value.error);
      if (value.value->trimmed().isEmpty()) {
        return Out::Fail(QStringLiteral("--target needs an address such as 192.168.1.100"));
      }
      line.global.target = value.value->trimmed();
    } else if (name == QLatin1String("--timeout-ms")) {
      const auto value = TakeValue(arguments, i, token);
      if (!value) return Out::Fail(value.error);
      const auto ms = ParseMilliseconds(name, *value.value);
      if (!ms) return Out::Fail(ms.error);
      line.global.readTimeoutMs = *ms.value;
    } else if (line.command == Command::None) {
      if (argument.startsWith(QLatin1Char('-'))) {
        return Out::Fail(QStringLiteral("unknown option \"%1\"").arg(argument));
      }
      const auto command = CommandNamed(argument);
      if (!command) {
        return Out::Fail(
            QStringLiteral("unknown command \"%1\"; the commands are adapters, search, get and set")
                .arg(argument));
      }
      line.command = *command;
    } else {
      line.commandArguments.push_back(argument);
    }
  }
  return {line, {}};
}

Parsed<SearchOptions> ParseSearchOptions(const QStringList& arguments) {
  using Out = Parsed<SearchOptions>;
  SearchOptions options;
  bool json = false;
  bool csv = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const OptionToken token = SplitOption(arguments[i]);
    if (token.name == QLatin1String("--json") && !token.inlineValue) {
      json = true;
    } else if (token.name == QLatin1String("--csv") && !token.inlineValue) {
      csv = true;
    } else if (token.name == QLatin1String("--seconds")) {
      const auto value = TakeValue(arguments, i, token);
      if (!value) return Out::Fail(value.error);
      bool ok = false;
      const double seconds = value.value->toDouble(&ok);
      if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds * 1000 > kMaxMilliseconds) {
        return Out::Fail(QStringLiteral("--seconds \"%1\" is not a number of seconds above 0, "
                                        "such as 3 or 0.5")
                             .arg(*value.value));
      }
      options.durationMs = std::max(1, static_cast<int>(std::lround(seconds * 1000)));
    } else if (token.name == QLatin1String("--round-ms")) {
      const auto value = TakeValue(arguments, i, token);
      if (!value) return Out::Fail(value.error);
      const auto ms = ParseMilliseconds(token.name, *value.value);
      if (!ms) return Out::Fail(ms.error);
      if (*ms.value == 0) return Out::Fail(QStringLiteral("--round-ms must be above 0"));
      options.roundMs = *ms.value;
    } else {
      return Out::Fail(UnexpectedArgument(QStringLiteral("search"), arguments[i]));
    }
  }
  if (json && csv) return Out::Fail(QStringLiteral("search takes --json or --csv, not both"));
  options.format = json ? SearchFormat::Json : csv ? SearchFormat::Csv : SearchFormat::Table;
  return {options, {}};
}

Parsed<GetOptions> ParseGetOptions(const QStringList& arguments) {
  using Out = Parsed<GetOptions>;
  GetOptions options;
  bool cardGiven = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const OptionToken token = SplitOption(arguments[i]);
    if (token.name == QLatin1String("--json") && !token.inlineValue) {
      options.json = true;
    } else if (IsCardOption(token.name)) {
      if (cardGiven)
        return Out::Fail(QStringLiteral("get reads one card: give --ip or --mac once"));
      const auto value = TakeValue(arguments, i, token);
      if (!value) return Out::Fail(value.error);
      const auto card = ParseCardSelector(token.name, *value.value);
      if (!card) return Out::Fail(card.error);
      options.card = *card.value;
      cardGiven = true;
    } else {
      return Out::Fail(UnexpectedArgument(QStringLiteral("get"), arguments[i]));
    }
  }
  if (!cardGiven) return Out::Fail(QStringLiteral("get needs the card: --ip ADDR or --mac MAC"));
  return {options, {}};
}

Parsed<SetOptions> ParseSetOptions(const QStringList& arguments) {
  using Out = Parsed<SetOptions>;
  SetOptions options;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const OptionToken token = SplitOption(argument);
    if (IsCardOption(token.name)) {
      const auto value = TakeValue(arguments, i, token);
      if (!value) return Out::Fail(value.error);
      const auto card = ParseCardSelector(token.name, *value.value);
      if (!card) return Out::Fail(card.error);
      options.cards.push_back(*card.value);
    } else if (token.name == QLatin1String("--file")) {
      if (!options.file.isEmpty()) return Out::Fail(QStringLiteral("set takes one --file"));
      const auto value = TakeValue(arguments, i, token);
      if (!value) return Out::Fail(value.error);
      if (value.value->isEmpty()) return Out::Fail(QStringLiteral("--file needs a file name"));
      options.file = *value.value;
    } else if (token.name == QLatin1String("--delay-ms") ||
               token.name == QLatin1String("--interval-ms")) {
      const auto value = TakeValue(arguments, i, token);
      if (!value) return Out::Fail(value.error);
      const auto ms = ParseMilliseconds(token.name, *value.value);
      if (!ms) return Out::Fail(ms.error);
      if (token.name == QLatin1String("--delay-ms")) {
        options.delayMs = *ms.value;
      } else {
        options.intervalMs = *ms.value;
      }
    } else if (!argument.startsWith(QLatin1Char('-')) && argument.indexOf(QLatin1Char('=')) > 0) {
      options.pairs.push_back(argument);
    } else {
      return Out::Fail(UnexpectedArgument(QStringLiteral("set"), argument));
    }
  }
  if (options.cards.isEmpty()) {
    return Out::Fail(QStringLiteral("set needs at least one card: --ip ADDR or --mac MAC"));
  }
  if (options.file.isEmpty() && options.pairs.isEmpty()) {
    return Out::Fail(
        QStringLiteral("set needs something to write: --file FILE.json and/or Field=value pairs"));
  }
  return {options, {}};
}

QString CheckAdaptersOptions(const QStringList& arguments) {
  if (arguments.isEmpty()) return {};
  return UnexpectedArgument(QStringLiteral("adapters"), arguments.front());
}

}  // namespace ledcard::ctl
