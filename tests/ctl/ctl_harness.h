#pragma once
// Runs ledcardctl and ledcard-sim as the operator would, on loopback addresses of the test's
// own block 127.201.N.0/24, so that tests can run side by side.
#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "support/emulator_process.h"

namespace ledcard::ctl::testing {

// The addresses of one test's block: the client binds .1, the emulator listens on .2.
struct Block {
  explicit Block(int number);
  QString prefix;  // "127.201.N."
  QString local;   // 127.201.N.1
  QString card;    // 127.201.N.2 (127.0.0.1 under Wine)
  QString at(int host) const { return prefix + QString::number(host); }
  // --local and --target of this block, for every client call.
  QStringList clientOptions() const;
};

struct CtlRun {
  int exitCode = -1;
  QString out;
  QString err;
  QStringList outLines() const;
  QJsonDocument outJson() const;
};

// With `outputFile`, standard output goes to that file instead of `out`; `input` is what the
// program reads on standard input (nothing: it reads end of file).
CtlRun RunCtl(const QStringList& arguments, const QString& outputFile = {},
              const QByteArray& input = {});

// One datagram the client sent, from its -v log: where it went and its frames in hex, one
// frame a line as "A1 14 02 | 00 00 | FF".
struct SentDatagram {
  QString destination;  // "127.201.N.2:8800"
  QStringList frames;
};
QList<SentDatagram> SentDatagrams(const QString& verboseLog);

// An emulator on the block's card address, port 8800, with the given extra options.
std::unique_ptr<testsupport::EmulatorProcess> StartSim(const Block& block,
                                                       const QStringList& extra = {});

// Short confirmation timings: no test waits the window's 5 s and 2 s.
QStringList FastConfirmation();

// A search of a few rounds: every card answers more than once.
QStringList ShortSearch();

inline QString Utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace ledcard::ctl::testing
