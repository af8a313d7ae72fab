#include "ctl_harness.h"

#include <QElapsedTimer>

namespace ledcard::ctl::testing {

namespace {

constexpr int kProcessTimeoutMs = 60000;
constexpr int kListeningTimeoutMs = 20000;

}  // namespace

Block::Block(int number)
    : prefix(QStringLiteral("127.201.%1.").arg(number)),
      local(prefix + QLatin1Char('1')),
      card(prefix + QLatin1Char('2')) {}

QStringList Block::clientOptions() const {
  return {QStringLiteral("--local"), local, QStringLiteral("--target"), card};
}

QStringList CtlRun::outLines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

QJsonDocument CtlRun::outJson() const { return QJsonDocument::fromJson(out.toUtf8()); }

CtlRun RunCtl(const QStringList& arguments, const QString& outputFile) {
  QProcess process;
  if (!outputFile.isEmpty()) process.setStandardOutputFile(outputFile);
  process.start(QStringLiteral(LEDCARD_CTL_PATH), arguments);
  CtlRun run;
  if (!process.waitForStarted(kProcessTimeoutMs)) {
    run.err = QStringLiteral("ledcardctl did not start: ") + process.errorString();
    return run;
  }
  if (!process.waitForFinished(kProcessTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    run.err = QStringLiteral("ledcardctl did not finish");
  }
  run.out += QString::fromUtf8(process.readAllStandardOutput());
  run.err += QString::fromUtf8(process.readAllStandardError());
  if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
  return run;
}

QList<SentDatagram> SentDatagrams(const QString& verboseLog) {
  QList<SentDatagram> sent;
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

Sim::Sim(const QStringList& arguments) : process_(std::make_unique<QProcess>()) {
  process_->setProcessChannelMode(QProcess::SeparateChannels);
  process_->start(QStringLiteral(LEDCARD_SIM_PATH), arguments);
  if (!process_->waitForStarted(kListeningTimeoutMs)) return;
  QElapsedTimer clock;
  clock.start();
  QByteArray seen;
  while (clock.elapsed() < kListeningTimeoutMs && process_->state() == QProcess::Running) {
    process_->waitForReadyRead(200);
    seen = process_->peek(process_->bytesAvailable());
    if (seen.contains("listening")) {
      listening_ = true;
      return;
    }
  }
}

Sim::~Sim() {
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(5000)) {
      process_->kill();
      process_->waitForFinished();
    }
  }
}

QString Sim::output() const {
  return QString::fromUtf8(process_->peek(process_->bytesAvailable())) +
         QString::fromUtf8(process_->readAllStandardError());
}

std::unique_ptr<Sim> StartSim(const Block& block, const QStringList& extra) {
  QStringList arguments{QStringLiteral("--bind"), block.card};
  arguments += extra;
  return std::make_unique<Sim>(arguments);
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
