// The conversation's writes: the panel's write of the card being edited, told by the
// conversation's own signals as a single write, and the write of many cards, which the window
// and the client follow through fleet(). Both are runs of the one FleetWrite.
#include "common/qt_bytes.h"
#include "link/card_conversation.h"
#include "link/link_log.h"
#include "protocol/write_request.h"

namespace ledcard::link {

namespace {

const protocol::WriteConfirmation& IdleConfirmation() {
  static const protocol::WriteConfirmation idle;
  return idle;
}

}  // namespace

const protocol::WriteConfirmation& CardConversation::confirmation() const {
  if (!singleWrite_ || fleet_.cards().empty()) return IdleConfirmation();
  return fleet_.confirmationOf(0);
}

FleetWrite::RunOptions CardConversation::RunOptions(int maxInFlight) const {
  FleetWrite::RunOptions options;
  options.target = state_.TargetIP;
  options.cardPort = cardPort_;
  options.maxInFlight = maxInFlight;
  options.localAddress = localAddress_;
  options.localMask = localMask_;
  return options;
}

Status CardConversation::SubmitWrite(const protocol::ParameterSet& values) {
  FleetWrite::KnownCard known;
  known.card.ip = state_.SelectedDeviceIP;
  known.card.byMac = state_.UseMacAddressing;
  known.card.mac =
      state_.UseMacAddressing ? std::optional(state_.SelectedDeviceMAC) : selected_.mac;
  known.card.label = state_.SelectedDeviceIP;
  known.selectMac = state_.SelectedDeviceMAC;
  known.identity = selected_;
  if (state_.UseMacAddressing) known.identity.mac = state_.SelectedDeviceMAC;
  known.reportedIp = selectedReportedIp_;
  known.reportedIpConfigMode = selectedReportedIpConfigMode_;
  // Refused values leave a write still being confirmed as it is.
  if (const Result<Bytes> request =
          protocol::BuildWriteRequest(values, known.card.byMac, known.selectMac);
      !request) {
    return request.error();
  }
  state_.WriteAcknowledged = false;
  state_.ConfirmQueryCount = 0;
  singleWrite_ = true;
  return fleet_.StartWithValues(std::move(known), values, RunOptions(1));
}

void CardConversation::WriteCards(std::vector<FleetCard> cards, FleetWrite::CardValues values,
                                  int maxInFlight) {
  singleWrite_ = false;
  writeFailureTold_ = false;
  fleet_.Start(std::move(cards), std::move(values), RunOptions(maxInFlight));
}

FleetCard CardConversation::CardOfRow(const QString& ipText, const QString& macText) const {
  FleetCard card;
  card.ip = ipText;
  card.mac = KnownMac(macText);
  card.label = ipText;
  if (card.mac) {
    if (const std::optional<protocol::rModemInfo> record =
            deviceList_.FindByMac(macText.trimmed().toStdString())) {
      card.byMac = protocol::UsesMacAddressing(record->VersionByte);
    }
  }
  return card;
}

bool CardConversation::WrittenCardIsSelected() const {
  if (fleet_.cards().empty()) return false;
  const CardIdentity& written = fleet_.identityOf(0);
  if (written.mac && selected_.mac) return *written.mac == *selected_.mac;
  return fleet_.cards()[0].card.ip == state_.SelectedDeviceIP;
}

void CardConversation::MirrorConfirmation() {
  if (!singleWrite_ || fleet_.cards().empty()) return;
  const protocol::WriteConfirmation& confirmation = fleet_.confirmationOf(0);
  state_.WriteAcknowledged = confirmation.acknowledged();
  state_.ConfirmQueryCount = confirmation.confirmQueryCount();
}

void CardConversation::ListenToWrites() {
  connect(&fleet_, &FleetWrite::cardChanged, this, [this] { MirrorConfirmation(); });
  connect(&fleet_, &FleetWrite::cardWritten, this, [this](int index, int waitMs) {
    if (!singleWrite_) return;
    Q_EMIT writeSent(fleet_.cards()[static_cast<std::size_t>(index)].card.ip, waitMs);
  });
  connect(&fleet_, &FleetWrite::waitOver, this,
          [this](int, const QString& oldIp, const QString& newIp) {
            if (!singleWrite_) return;
            // The card being edited, moved by its write, is asked at its new address.
            if (oldIp != newIp && state_.SelectedDeviceIP == oldIp) {
              state_.SelectedDeviceIP = newIp;
              if (const std::optional<Ipv4> ip = KnownIp(newIp)) {
                if (selected_.ip) selected_.ip = ip;
                selected_.AddSender(*ip);
              }
            }
            Q_EMIT writeWaitOver(oldIp, newIp);
          });
  connect(&fleet_, &FleetWrite::confirmingReadSent, this, [this](int, int number, int of) {
    if (!singleWrite_) return;
    // Its answer is shown in the panel when the card written is the card being edited.
    if (WrittenCardIsSelected()) readOfSelectionPending_ = true;
    Q_EMIT confirmingReadSent(number, of);
  });
  connect(&fleet_, &FleetWrite::sendFailed, this, [this](int, const QString& reason) {
    tSendSpan_.stop();
    if (!singleWrite_ && std::exchange(writeFailureTold_, true)) return;
    Q_EMIT sendFailed(Request::Write, reason);
  });
  connect(&fleet_, &FleetWrite::cardFinished, this, [this](int index) {
    if (!singleWrite_) return;
    const FleetCardState& card = fleet_.cards()[static_cast<std::size_t>(index)];
    if (!card.verdict) return;
    const WriteVerdict verdict = *card.verdict;
    state_.WriteAcknowledged = verdict.outcome == WriteVerdict::Outcome::Confirmed;
    state_.ConfirmQueryCount = 0;
    if (verdict.outcome == WriteVerdict::Outcome::Confirmed) {
      Q_EMIT writeConfirmed(verdict);
    } else {
      Q_EMIT writeNotConfirmed(verdict);
    }
  });
}

}  // namespace ledcard::link
