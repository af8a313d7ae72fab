#pragma once
// What the benches of one search burst share: their options --cards, --runs and --ctl, and the
// emulated fleet bound to all addresses, where one socket answers for every card in one burst.
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace ledcard::bench {

struct BurstOptions {
  int cards = 0;
  int runs = 0;
  QString ctl;  // the ledcardctl that runs: this build's, or another build's given with --ctl
};

// The options of the program's arguments; nothing, after saying why on standard error, when
// they are wrong.
inline std::optional<BurstOptions> ReadBurstOptions(const char* bench, int defaultCards,
                                                    int defaultRuns) {
  BurstOptions options{defaultCards, defaultRuns, QStringLiteral(LEDCARD_CTL_PATH)};
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == QLatin1String("--cards")) options.cards = arguments[i + 1].toInt();
    if (arguments[i] == QLatin1String("--runs")) options.runs = arguments[i + 1].toInt();
    if (arguments[i] == QLatin1String("--ctl")) options.ctl = arguments[i + 1];
  }
  if (options.cards < 1 || options.runs < 1) {
    std::fprintf(stderr, "%s: --cards and --runs above 0\n", bench);
    return std::nullopt;
  }
  return options;
}

// ledcard-sim with `cards` cards on 0.0.0.0 and the `extra` options, once it listens; false,
// after saying so on standard error, when it did not start.
inline bool StartFleet(QProcess& sim, const char* bench, int cards, const QStringList& extra = {}) {
  sim.start(QStringLiteral(LEDCARD_SIM_PATH),
            QStringList{QStringLiteral("--bind"), QStringLiteral("0.0.0.0"),
                        QStringLiteral("--cards"), QString::number(cards)} +
                extra);
  if (!sim.waitForStarted(10000) || !sim.waitForReadyRead(60000)) {
    std::fprintf(stderr, "%s: the emulator did not start\n", bench);
    return false;
  }
  return true;
}

}  // namespace ledcard::bench
