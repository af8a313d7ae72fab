// Whether an output form costs cards: an emulated fleet answers one search request in one
// burst (100,000 cards by default, a few microseconds apart), and `ledcardctl search` lists it
// in each output form in turn: CSV, JSON lines, one JSON array, the text table. Prints per run
// how many different cards each form listed on its standard output (read from a pipe, as a
// script reads it), how many rows the client took in, and the client's own time from the
// first reply to the last row (--timing). The target: every form lists every card. Not a timed
// test: the figures depend on the machine.
//
// Usage: fleet_output_forms [--cards N] [--runs R] [--ctl PATH]   (root: it makes a network
// namespace of its own). --ctl runs another build's ledcardctl against the same burst.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <cstdio>
#include <vector>

#include "burst_options.h"
#include "own_network_namespace.h"

namespace {

constexpr int kDefaultCards = 100000;
constexpr int kDefaultRuns = 2;
constexpr int kWaitMs = 60000;  // for a client that hangs, far beyond a search
const QString kLoopback = QStringLiteral("127.0.0.1");

struct Form {
  const char* name;
  QStringList options;
};

const Form kForms[] = {
    {"--csv", {QStringLiteral("--csv")}},
    {"--json-lines", {QStringLiteral("--json-lines")}},
    {"--json", {QStringLiteral("--json")}},
    {"table", {}},
};

// The MACs of the rows a form wrote, one a card.
QSet<QString> ListedMacs(const Form& form, const QByteArray& output) {
  QSet<QString> macs;
  const QString name = QLatin1String(form.name);
  if (name == QLatin1String("--json")) {
    for (const QJsonValue& row : QJsonDocument::fromJson(output).array()) {
      macs.insert(row.toObject().value(QStringLiteral("mac")).toString());
    }
    return macs;
  }
  const QList<QByteArray> lines = output.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    if (line.isEmpty()) continue;
    if (name == QLatin1String("--json-lines")) {
      const QJsonObject row = QJsonDocument::fromJson(line).object();
      if (row.contains(QStringLiteral("mac")))
        macs.insert(row.value(QStringLiteral("mac")).toString());
      continue;
    }
    if (i == 0) continue;  // the header of the table and of CSV
    // The emulator's model has no comma or blank: the MAC is the third cell.
    const QList<QByteArray> cells =
        name == QLatin1String("--csv") ? line.split(',') : line.simplified().split(' ');
    if (cells.size() > 2) macs.insert(QString::fromLatin1(cells[2]));
  }
  return macs;
}

struct Run {
  long long listed = -1;
  long long rows = -1;  // the client's own count, from --timing
  double spanMs = -1;   // first reply to last row, the client's clock
  long long outputBytes = 0;
  int exitCode = -1;
};

Run RunForm(const QString& program, const Form& form) {
  QProcess ctl;
  // One request: the next round would come after the search has ended.
  ctl.start(program, QStringList{QStringLiteral("--local"), kLoopback, QStringLiteral("--target"),
                                 kLoopback, QStringLiteral("--timing"), QStringLiteral("search"),
                                 QStringLiteral("--seconds"), QStringLiteral("3"),
                                 QStringLiteral("--round-ms"), QStringLiteral("60000")} +
                         form.options);
  Run run;
  if (!ctl.waitForStarted(kWaitMs)) return run;
  QByteArray output;
  QElapsedTimer limit;
  limit.start();
  // Read as fast as it comes, parse afterwards: the reader must not be what holds the client up.
  while ((ctl.state() != QProcess::NotRunning || ctl.bytesAvailable() > 0) &&
         limit.elapsed() < kWaitMs) {
    if (ctl.bytesAvailable() == 0) ctl.waitForReadyRead(50);
    output += ctl.readAllStandardOutput();
  }
  ctl.waitForFinished(kWaitMs);
  output += ctl.readAllStandardOutput();
  run.exitCode = ctl.exitStatus() == QProcess::NormalExit ? ctl.exitCode() : -1;
  run.outputBytes = output.size();
  run.listed = ListedMacs(form, output).size();
  const QRegularExpressionMatch timing =
      QRegularExpression(QStringLiteral("rows=(\\d+) .*first-reply-to-last-row-ms=([\\d.]+)"))
          .match(QString::fromUtf8(ctl.readAllStandardError()));
  if (timing.hasMatch()) {
    run.rows = timing.captured(1).toLongLong();
    run.spanMs = timing.captured(2).toDouble();
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::string why = ledcard::bench::EnterOwnNetworkNamespace(); !why.empty()) {
    std::fprintf(stderr, "fleet_output_forms: %s\n", why.c_str());
    return 2;
  }
  QCoreApplication app(argc, argv);
  const auto options =
      ledcard::bench::ReadBurstOptions("fleet_output_forms", kDefaultCards, kDefaultRuns);
  if (!options) return 2;
  const int cards = options->cards;
  const QString& ctlProgram = options->ctl;
  QProcess sim;
  if (!ledcard::bench::StartFleet(sim, "fleet_output_forms", cards)) return 2;

  std::printf(
      "fleet_output_forms: %d emulated cards on loopback answer one search request in "
      "one burst; ledcardctl: %s\n",
      cards, qPrintable(ctlProgram));
  std::printf("%-13s %4s %16s %14s %24s %14s\n", "form", "run", "listed", "rows taken in",
              "first reply to last row", "output bytes");
  bool allListed = true;
  // The forms take turns, so that a slow minute of the machine falls on all of them.
  for (int run = 1; run <= options->runs; ++run) {
    for (const Form& form : kForms) {
      const Run result = RunForm(ctlProgram, form);
      allListed = allListed && result.listed == cards;
      std::printf("%-13s %4d %7lld of %-6d %14lld %21.1f ms %14lld%s\n", form.name, run,
                  result.listed, cards, result.rows, result.spanMs, result.outputBytes,
                  result.exitCode == 0 ? "" : " (exit status not 0)");
      std::fflush(stdout);
    }
  }
  sim.terminate();
  sim.waitForFinished(10000);
  std::printf("target (every form lists every card): %s\n", allListed ? "met" : "missed");
  return 0;
}
