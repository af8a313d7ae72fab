/*
 * Sends requests to the emulator from one bound UDP socket and collects what comes back. Arrived
 * datagrams gather in a single queue, which Drain fills and both Take and TakeArrived empty, so a
 * datagram is handed over once. A reply that one step of a test leaves untaken therefore turns up
 * in the next step's result. Shown then decodes a parameter reply into a block that can be
 * compared.
 */
#include "sim/sim_harness.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QTest>
#include <utility>

namespace ledcard::simtest {

QString CardAddress(int cardNumber) { return QStringLiteral("127.0.31.%1").arg(cardNumber); }

MacBytes CardMac(int cardNumber) {
  // The number has to fit the last byte, so distinct MACs end at card 255.
  return {0x02, 0x4C, 0x43, 0x00, 0x00, static_cast<std::uint8_t>(cardNumber)};
}

CardClient::CardClient(quint16 emulatorPort)
    : emulatorPort_(emulatorPort), socket_(std::make_unique<QUdpSocket>()) {
  // Emulator port 18801 gives client port 19801. Two clients for the same emulator port cannot be
  // bound at once.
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
        // Drained on each poll, so replies add up across polls until the count is reached.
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
