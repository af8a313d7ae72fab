#pragma once
// Listening, during a search, on the host's other IPv4 adapters: the endpoint is bound to one
// address, and cards that answer on another adapter are never heard there. Sockets bound to
// each other address at the tool's port take what arrives, and count the cards whose discovery
// replies they hear; they never send. Where the platform hands a limited broadcast only to
// sockets bound to the broadcast address (Linux), one more socket there counts the broadcasts
// by the adapter they arrived on. The window tells the operator what was heard.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "net/adapters.h"
#include "protocol/bytes.h"

class QUdpSocket;

namespace ledcard::net {

class AdapterReplyListener : public QObject {
  Q_OBJECT
 public:
  struct CardsHeard {
    TAdapterInfo adapter;
    int cards = 0;  // cards (MAC and IP) whose discovery replies came on this adapter
  };

  AdapterReplyListener(std::function<AdapterEnumeration()> enumerate, quint16 port,
                       QObject* parent = nullptr);
  ~AdapterReplyListener() override;

  // Listens on every adapter address of the host but `boundAddress` (nothing for an endpoint
  // bound to all addresses); what was heard before is forgotten.
  void Start(const QString& boundAddress);
  // The sockets close; what they heard stays until the next start.
  void Stop();
  // The addresses sockets are bound to now.
  QStringList listeningAddresses() const;

  // A datagram that reached the adapter of `adapterAddress`; the sockets call it, and tests.
  void Arrived(const QString& adapterAddress, ByteView datagram);
  // The adapters where cards answered, the most cards first.
  std::vector<CardsHeard> heard() const;
  // After a search that listed `cardsFound` cards through the endpoint: the adapter to name
  // when none answered there but some did here.
  std::optional<CardsHeard> HintAfterSearch(int cardsFound) const;

 private:
  void Listen(const QString& address, const TAdapterInfo& adapter);
  void ListenForBroadcasts(const QString& boundAddress);
  void Drain(QUdpSocket& socket, const QString& address);
  void DrainBroadcasts(QUdpSocket& socket);

  std::function<AdapterEnumeration()> enumerate_;
  quint16 port_;
  std::vector<std::unique_ptr<QUdpSocket>> sockets_;
  QStringList listening_;
  std::vector<TAdapterInfo> others_;
  std::map<int, QString> addressOfInterface_;       // interface index -> an other adapter's address
  std::map<QString, std::set<std::string>> cards_;  // adapter address -> "MAC IP" heard
};

}  // namespace ledcard::net
