#pragma once
// The main window's conversation with the cards: the search with its window and its timer,
// the reads of the selected card, the write with its wait and its confirming reads, and the
// choice of the local address the endpoint is bound to. The window does the panel's part of
// each command and hands the rest here; the rules of the confirmation live in
// protocol::WriteConfirmation, which the command-line client drives too.
#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>

#include "net/adapters.h"
#include "protocol/bytes.h"
#include "protocol/confirmation.h"
#include "protocol/destination.h"
#include "ui/card_link.h"

namespace ledcard::ui {

class TForm1;
class TForm3;

// What the session takes from the machine: the program passes the real services, tests their
// own, so that a test binds a loopback or namespace address and never the host's.
struct CardSessionEnvironment {
  // The host's IPv4 addresses per adapter.
  std::function<net::AdapterEnumeration()> enumerateAdapters;
  // The host's own address, asked when the host has one address or none, and again while the
  // answer is loopback.
  std::function<QString()> lookupLocalAddress;
  // Blocks the GUI thread for the given milliseconds: the loopback retry's pauses and the
  // pause between closing and re-opening the endpoint.
  std::function<void(int ms)> wait;
  quint16 localPort = 4400;
};

class CardSession : public QObject, public CardLink {
  Q_OBJECT
 public:
  // Pause between closing the endpoint and binding it again.
  static constexpr int kRebindPauseMs = 50;

  CardSession(TForm1& form, CardSessionEnvironment environment, QObject* parent = nullptr);
  ~CardSession() override;

  void ChooseLocalAddressAndBind() override;
  void RunSearch() override;
  void QueryParameters() override;
  void SubmitWrite(const protocol::ParameterSet& values) override;
  void ChooseAdapter() override;
  void DiscoveryDatagramReceived(const QByteArray& datagram) override;
  void ParameterReplyShown(const protocol::ParameterReply& reply) override;
  void SearchRoundTimer() override;
  void WriteWaitTimer() override;
  void ConfirmTimer() override;

  // Re-opens the endpoint on one local address (empty: all addresses) and port 4400. A
  // failure is not shown: the endpoint stays closed and the next send tries again.
  void BindEndpoint(const QString& localAddress);

  const protocol::WriteConfirmation& confirmation() const { return confirmation_; }

 private:
  // Sends one request; a failure stops the search timer, tells the operator and gives false.
  bool Send(const protocol::Destination& destination, const Bytes& datagram);
  protocol::Destination ReadOrWriteDestination() const;
  void FinishLocalAddress();
  // The adapter dialog over the main window; `then` runs once it has closed with a choice,
  // after LocalIP and IsShowMulNetCard have taken the dialog's answer.
  void AskForAdapter(const net::AdapterEnumeration& adapters, std::function<void()> then);
  void SearchWindowClosing(TForm3* window);
  void SearchWindowFinished(TForm3* window);
  void SetWriteButtonsEnabled(bool enabled);
  void MirrorConfirmationState();

  TForm1& form_;
  CardSessionEnvironment environment_;
  protocol::WriteConfirmation confirmation_;
  QMetaObject::Connection adapterDialogClosed_;
};

}  // namespace ledcard::ui
