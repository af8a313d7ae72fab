#include "ctl_harness.h"

#include <QProcess>

#include "support/wine.h"

namespace ledcard::ctl::testing {

namespace {

constexpr int kProcessTimeoutMs = 60000;

// What the client printed, its lines ended by \n: on Windows the C runtime ends every line
// of a text stream with \r\n.
QString TextOf(const QByteArray& printed) {
  QString text = QString::fromUtf8(printed);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace

// Under Wine every loopback datagram leaves from 127.0.0.1, whatever address its socket was
// bound to; the client takes a reply only from its card's address, so the card is emulated
// there (Wine's tests take turns on the ports anyway).
Block::Block(int number)
    : prefix(QStringLiteral("127.201.%1.").arg(number)),
      local(prefix + QLatin1Char('1')),
      card(testsupport::UnderWine() ? QStringLiteral("127.0.0.1") : prefix + QLatin1Char('2')) {}

QStringList Block::clientOptions() const {
  return {QStringLiteral("--local"), local, QStringLiteral("--target"), card};
}

QStringList CtlRun::outLines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

QJsonDocument CtlRun::outJson() const { return QJsonDocument::fromJson(out.toUtf8()); }

CtlRun RunCtl(const QStringList& arguments, const QString& outputFile, const QByteArray& input) {
  QProcess process;
  if (!outputFile.isEmpty()) process.setStandardOutputFile(outputFile);
  process.start(QStringLiteral(LEDCARD_CTL_PATH), arguments);
  CtlRun run;
  if (!process.waitForStarted(kProcessTimeoutMs)) {
    run.err = QStringLiteral("ledcardctl did not start: ") + process.errorString();
    return run;
  }
  process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(kProcessTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    run.err = QStringLiteral("ledcardctl did not finish");
  }
  run.out += TextOf(process.readAllStandardOutput());
  run.err += TextOf(process.readAllStandardError());
  if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
  return run;
}

QList<SentDatagram> SentDatagrams(const QString& verboseLog) {
  QList<SentDatagram> sent;
  // Set only while the lines below a "-> " line are read, so frames listed under any other line,
  // such as a received datagram, are not counted as sent.
  bool inSent = false;
  for (const QString& line : verboseLog.split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("-> "))) {
      sent.append({line.mid(3).section(QLatin1Char(' '), 0, 0), {}});
      inSent = true;
    } else if (inSent && line.startsWith(QStringLiteral("  A1 "))) {
      sent.back().frames.append(line.trimmed());
    } else {
      inSent = false;
    }
  }
  return sent;
}

std::unique_ptr<testsupport::EmulatorProcess> StartSim(const Block& block,
                                                       const QStringList& extra) {
  auto sim = std::make_unique<testsupport::EmulatorProcess>();
  sim->Start(QStringList{QStringLiteral("--bind"), block.card} + extra);
  return sim;
}

QStringList FastConfirmation() {
  return {QStringLiteral("--delay-ms"), QStringLiteral("20"), QStringLiteral("--interval-ms"),
          QStringLiteral("60")};
}

QStringList ShortSearch() {
  return {QStringLiteral("search"), QStringLiteral("--seconds"), QStringLiteral("0.5"),
          QStringLiteral("--round-ms"), QStringLiteral("100")};
}

}  // namespace ledcard::ctl::testing
