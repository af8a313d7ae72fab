#pragma once
// The local address the endpoint is bound to: chosen once the main window stands on the
// screen (with the adapter dialog on a host with several addresses), chosen again from the
// adapter menu, and the re-binding of the endpoint. Nothing here blocks the GUI thread: the
// pauses are timers.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "net/adapters.h"

namespace ledcard::net {
class UdpEndpoint;
}

namespace ledcard::link {
class CardConversation;
}

namespace ledcard::ui {

class TForm1;
class TfrmMulNetCardChoice;

// What the choice takes from the machine: the program passes the real services, tests their
// own, so that a test binds a loopback or namespace address and never the host's.
struct NetworkEnvironment {
  // The host's IPv4 addresses per adapter.
  std::function<net::AdapterEnumeration()> enumerateAdapters;
  // The host's own address, asked when the host has one address or none, and again while the
  // answer is 127.0.0.1.
  std::function<QString()> lookupLocalAddress;
  quint16 localPort = 4400;
  int rebindPauseMs = 50;         // between closing the endpoint and opening it again
  int loopbackRetryWaitMs = 500;  // between the lookups of the loopback retry
};

class LocalAddressChoice : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxLoopbackLookups = 7;

  LocalAddressChoice(TForm1& form, TfrmMulNetCardChoice& dialog, net::UdpEndpoint& endpoint,
                     NetworkEnvironment environment, QObject* parent = nullptr);

  // The start-up steps after the language: the adapter dialog on a host with several
  // addresses, the loopback retry, the binding.
  void ChooseAtStartup();
  // The adapter menu: the dialog whenever the host has several addresses, then the binding.
  void ChooseAgain();
  // Re-opens the endpoint on one local address (empty: all addresses) and port 4400 after a
  // pause. A failure is not shown: the endpoint stays closed and the next send tries again.
  void BindEndpoint(const QString& localAddress);
  // True once the start-up choice has bound (or tried to bind) the endpoint.
  bool startupDone() const { return startupDone_; }

  // The pauses' handlers, named so that tests run them at once.
  void loopbackRetryTimer();
  void rebindTimer();

 Q_SIGNALS:
  // The endpoint was (re)opened on `address`, or stays closed when `bound` is false.
  void endpointBound(const QString& address, bool bound);

 private:
  net::AdapterEnumeration Enumerate();
  void AskForAdapter(const net::AdapterEnumeration& adapters, std::function<void()> then);
  void RetryWhileLoopback();

  TForm1& form_;
  TfrmMulNetCardChoice& dialog_;
  net::UdpEndpoint& endpoint_;
  NetworkEnvironment environment_;
  QMetaObject::Connection dialogClosed_;
  QTimer loopbackRetry_;
  QTimer rebind_;
  int loopbackLookups_ = 0;
  QString pendingAddress_;
  bool startupDone_ = false;
  bool startupRunning_ = false;
};

}  // namespace ledcard::ui
