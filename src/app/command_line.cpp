#include "app/command_line.h"

#include <QCommandLineParser>
#include <cstdio>

namespace ledcard::app {

namespace {

const QString kProgram = QStringLiteral("ledcard-config");

QString HelpText(const QCommandLineParser& parser) {
  // Qt names the program in the usage line only once an application object exists, and then
  // by its whole path.
  QString text = parser.helpText();
  text.replace(QStringLiteral("<executable_name>"), kProgram);
  return text;
}

bool Print(std::FILE* stream, const QString& text) {
  if (text.isEmpty()) return true;
  const QByteArray bytes = text.toLocal8Bit();
  return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream) ==
             static_cast<size_t>(bytes.size()) &&
         std::fflush(stream) == 0;
}

}  // namespace

CommandLineAnswer ReadCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Finds LED display controller cards on the local network, reads a card's parameters\n"
      "into the window, writes them back and confirms the write by reading the card again.\n"
      "The settings are kept in ~/.config/ledcard/SysCfg.ini, or in a SysCfg.ini beside the\n"
      "program that you can write."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Print this help and exit."));
  const QCommandLineOption version(QStringLiteral("version"),
                                   QStringLiteral("Print the version and exit."));
  parser.addOption(help);
  parser.addOption(version);

  CommandLineAnswer answer;
  const QString tryHelp = QStringLiteral("Try '%1 --help'.\n").arg(kProgram);
  if (!parser.parse(arguments)) {
    answer.exitCode = 2;
    answer.err = kProgram + QStringLiteral(": ") + parser.errorText() + QLatin1Char('\n') + tryHelp;
    return answer;
  }
  if (!parser.positionalArguments().isEmpty()) {
    answer.exitCode = 2;
    answer.err = kProgram + QStringLiteral(": the window takes no arguments, got '") +
                 parser.positionalArguments().constFirst() + QStringLiteral("'.\n") + tryHelp;
    return answer;
  }
  if (parser.isSet(help)) {
    answer.exitCode = 0;
    answer.out = HelpText(parser);
  } else if (parser.isSet(version)) {
    answer.exitCode = 0;
    answer.out = kProgram + QStringLiteral(" " LEDCARD_VERSION "\n");
  }
  return answer;
}

bool PrintAnswer(const CommandLineAnswer& answer) {
  const bool out = Print(stdout, answer.out);
  const bool err = Print(stderr, answer.err);
  return out && err;
}

}  // namespace ledcard::app
