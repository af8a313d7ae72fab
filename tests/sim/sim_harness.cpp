#include "sim/sim_harness.h"

#include <sys/prctl.h>

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QTest>
#include <csignal>
#include <utility>

namespace ledcard::simtest {

QString CardAddress(int cardNumber) { return QStringLiteral("127.0.31.%1").arg(cardNumber); }

MacBytes CardMac(int cardNumber) {
  return {0x02, 0x4C, 0x43, 0x00, 0x00, static_cast<std::uint8_t>(cardNumber)};
}

SimProcess::~SimProcess() {
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->kill();
    process_->waitForFinished(kWaitMs);
  }
}

void SimProcess::Collect() {
  if (!process_) return;
  out_ += process_->readAllStandardOutput();
  err_ += process_->readAllStandardError();
}

QString SimProcess::Output() const { return QString::fromUtf8(out_ + err_); }
QString SimProcess::ErrorOutput() const { return QString::fromUtf8(err_); }

// An emulator never outlives the test process, even one that dies on a failed assertion.
std::unique_ptr<QProcess> NewEmulatorProcess() {
  auto process = std::make_unique<QProcess>();
  process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  return process;
}

bool SimProcess::Start(const QStringList& arguments) {
  process_ = NewEmulatorProcess();
  QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, [this] { Collect(); });
  QObject::connect(process_.get(), &QProcess::readyReadStandardError, [this] { Collect(); });
  process_->start(QStringLiteral(LEDCARD_SIM_PATH), arguments);
  if (!process_->waitForStarted(kWaitMs)) return false;
  return QTest::qWaitFor(
             [this] {
               Collect();
               return out_.contains("listening on") || process_->state() == QProcess::NotRunning;
             },
             kWaitMs) &&
         out_.contains("listening on");
}

bool SimProcess::WaitForOutput(const QString& text, int count) {
  const QByteArray wanted = text.toUtf8();
  return QTest::qWaitFor(
      [&] {
        Collect();
        return out_.count(wanted) >= count;
      },
      kWaitMs);
}

std::optional<int> SimProcess::Stop(int signalNumber) {
  if (!process_ || process_->state() == QProcess::NotRunning) return std::nullopt;
  ::kill(static_cast<pid_t>(process_->processId()), signalNumber);
  const bool finished = process_->waitForFinished(kWaitMs);
  Collect();
  if (!finished || process_->exitStatus() != QProcess::NormalExit) return std::nullopt;
  return process_->exitCode();
}

std::optional<int> SimProcess::RunToExit(const QStringList& arguments) {
  process_ = NewEmulatorProcess();
  process_->start(QStringLiteral(LEDCARD_SIM_PATH), arguments);
  const bool finished = process_->waitForFinished(kWaitMs);
  Collect();
  if (!finished || process_->exitStatus() != QProcess::NormalExit) return std::nullopt;
  return process_->exitCode();
}

CardClient::CardClient(quint16 emulatorPort)
    : emulatorPort_(emulatorPort), socket_(std::make_unique<QUdpSocket>()) {
  socket_->bind(QHostAddress(QString::fromLatin1(kClientAddress)),
                static_cast<quint16>(emulatorPort + 1000));
}

bool CardClient::IsBound() const { return socket_->state() == QAbstractSocket::BoundState; }

void CardClient::Send(const Bytes& datagram, const QString& toAddress) {
  socket_->writeDatagram(reinterpret_cast<const char*>(datagram.data()),
                         static_cast<qint64>(datagram.size()), QHostAddress(toAddress),
                         emulatorPort_);
}

void CardClient::Drain() {
  while (socket_->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket_->receiveDatagram();
    const QByteArray data = datagram.data();
    arrived_.emplace_back(data.begin(), data.end());
  }
}

std::vector<Bytes> CardClient::Take(std::size_t count) {
  // Whether all came is the caller's check, on the number handed over.
  [[maybe_unused]] const bool all = QTest::qWaitFor(
      [&] {
        Drain();
        return arrived_.size() >= count;
      },
      kWaitMs);
  return TakeArrived();
}

std::vector<Bytes> CardClient::TakeArrived() {
  Drain();
  return std::exchange(arrived_, {});
}

protocol::ParameterSet Shown(const Bytes& reply) {
  protocol::ParameterSet shown;
  protocol::ApplyReply(shown, protocol::DecodeParameterReply(reply));
  return shown;
}

}  // namespace ledcard::simtest
