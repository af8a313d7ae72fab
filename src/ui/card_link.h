#pragma once
// What the main window hands to the network side. The window does the panel's part of each
// command (reading or clearing the panel, the selection state) and leaves the datagrams, the
// timers' work and the search window to this link.
#include <QByteArray>

#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"

namespace ledcard::ui {

class CardLink {
 public:
  virtual ~CardLink() = default;

  // The start-up steps after the language: choose the local address (with the adapter
  // dialog when the host has several), retry a loopback answer, bind the endpoint.
  virtual void ChooseLocalAddressAndBind() = 0;
  // A search; the window has already set or cleared TargetIP.
  virtual void RunSearch() = 0;
  // Reads the selected card's block; the window has set the selection and cleared the panel.
  virtual void QueryParameters() = 0;
  // Sends a block that passed the panel's checks, then waits and confirms.
  virtual void SubmitWrite(const protocol::ParameterSet& values) = 0;
  // The adapter menu: choose again and re-bind.
  virtual void ChooseAdapter() = 0;
  // A datagram of 170 bytes or less: a discovery reply.
  virtual void DiscoveryDatagramReceived(const QByteArray& datagram) = 0;
  // A parameter reply, already shown in the panel.
  virtual void ParameterReplyShown(const protocol::ParameterReply& reply) = 0;
  // Timer ticks: tSendSpan, tDelay, tMody.
  virtual void SearchRoundTimer() = 0;
  virtual void WriteWaitTimer() = 0;
  virtual void ConfirmTimer() = 0;
};

}  // namespace ledcard::ui
