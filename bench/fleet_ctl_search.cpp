// How ledcardctl's search copes with a fleet: an emulated fleet of 10,000 cards on loopback,
// one `ledcardctl search` against it. Prints the cards found out of the fleet and the wall
// time from the first reply to the last row (the client's own clock, from --timing), and the
// same span as seen on the client's standard output.
//
// Usage: fleet_ctl_search [--cards N] [--seconds S]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstdio>

#include "common/open_file_limit.h"
#include "support/emulator_process.h"

namespace {

constexpr int kDefaultCards = 10000;
const QString kBlock = QStringLiteral("127.203.0.");
constexpr int kStartTimeoutMs = 180000;
constexpr long long kSearchRoundMs = 1200;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int cards = kDefaultCards;
  QString seconds = QStringLiteral("3");
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == QLatin1String("--cards")) cards = arguments[i + 1].toInt();
    if (arguments[i] == QLatin1String("--seconds")) seconds = arguments[i + 1];
  }
  if (cards < 1) {
    std::fprintf(stderr, "fleet_ctl_search: --cards needs a number of cards above 0\n");
    return 2;
  }
  // Every emulated card listens on its own loopback address, one socket each; the emulator
  // starts under this limit.
  ledcard::tools::RaiseOpenFileLimit();

  ledcard::testsupport::EmulatorProcess sim;
  if (!sim.Start({QStringLiteral("--bind"), kBlock + QLatin1Char('2'), QStringLiteral("--cards"),
                  QString::number(cards)},
                 kStartTimeoutMs)) {
    std::fprintf(stderr, "fleet_ctl_search: the emulator did not start: %s\n",
                 sim.ErrorOutput().toLocal8Bit().constData());
    return 2;
  }

  QProcess ctl;
  QElapsedTimer clock;
  clock.start();
  ctl.start(QStringLiteral(LEDCARD_CTL_PATH),
            {QStringLiteral("--local"), kBlock + QLatin1Char('1'), QStringLiteral("--target"),
             kBlock + QLatin1Char('2'), QStringLiteral("--timing"), QStringLiteral("search"),
             QStringLiteral("--seconds"), seconds, QStringLiteral("--csv")});
  if (!ctl.waitForStarted(kStartTimeoutMs)) {
    std::fprintf(stderr, "fleet_ctl_search: ledcardctl did not start\n");
    sim.Stop();
    return 2;
  }
  QSet<QString> macs;
  qint64 firstRowMs = -1;
  qint64 lastRowMs = -1;
  QByteArray pending;
  bool header = true;
  while (ctl.state() != QProcess::NotRunning || ctl.bytesAvailable() > 0) {
    if (ctl.bytesAvailable() == 0) ctl.waitForReadyRead(100);
    pending += ctl.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = pending.indexOf('\n')) >= 0) {
      const QString line = QString::fromUtf8(pending.left(end));
      pending.remove(0, end + 1);
      if (header) {
        header = false;
        continue;
      }
      const QStringList fields = line.split(QLatin1Char(','));
      if (fields.size() < 3) continue;
      macs.insert(fields[2]);
      lastRowMs = clock.elapsed();
      if (firstRowMs < 0) firstRowMs = lastRowMs;
    }
  }
  const qint64 clientMs = clock.elapsed();
  const QString timing = QString::fromUtf8(ctl.readAllStandardError());
  sim.Stop();

  const QRegularExpression span(QStringLiteral("first-reply-to-last-row-ms=([\\d.]+)"));
  const QRegularExpressionMatch match = span.match(timing);
  std::printf("fleet_ctl_search: %d emulated cards, one search of %s s\n", cards,
              seconds.toUtf8().constData());
  std::printf("cards found: %lld of %d\n", static_cast<long long>(macs.size()), cards);
  std::printf("first reply to last row (client clock): %s ms\n",
              match.hasMatch() ? match.captured(1).toUtf8().constData() : "n/a");
  // The search request goes out at once and every 1.2 s: the last row's time tells which
  // request its card answered.
  const QRegularExpressionMatch lastRow =
      QRegularExpression(QStringLiteral(" last-row-ms=([\\d.]+)")).match(timing);
  if (lastRow.hasMatch()) {
    std::printf("search requests until the last row: %lld\n",
                static_cast<long long>(lastRow.captured(1).toDouble()) / kSearchRoundMs + 1);
  }
  std::printf("first row to last row (on the pipe): %lld ms\n",
              static_cast<long long>(firstRowMs < 0 ? -1 : lastRowMs - firstRowMs));
  std::printf("ledcardctl run: %lld ms, exit status %d\n", static_cast<long long>(clientMs),
              ctl.exitCode());
  std::printf("target (all found in one search): %s\n", macs.size() == cards ? "met" : "missed");
  return 0;
}
