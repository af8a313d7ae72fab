#include "get_command.h"

#include "block_text.h"
#include "client_setup.h"
#include "exit_status.h"
#include "link/parameter_json.h"
#include "text_output.h"

namespace ledcard::ctl {

CardAddress AddressOf(const CardSelector& card) {
  CardAddress address;
  // Both addresses are copied whichever was given; byMac records the choice.
  address.byMac = card.by == CardSelector::By::Mac;
  address.ip = DottedText(card.ip);
  address.mac = card.mac;
  return address;
}

GetCommand::GetCommand(GlobalOptions global, QString localAddress, GetOptions options)
    : global_(std::move(global)), localAddress_(std::move(localAddress)), options_(options) {}

void GetCommand::Start() {
  client_ = OpenClient(global_, localAddress_);
  // Without a client no signal would arrive to end the loop.
  if (!client_) return Finish(kExitNetworkError);
  // Connected before StartRead, so an outcome signalled during that call is not missed.
  connect(client_.get(), &CardClient::readFinished, this, &GetCommand::ReadFinished);
  connect(client_.get(), &CardClient::sendFailed, this, [this](const QString& error) {
    ReportNetworkError(QStringLiteral("the read request to %1 could not be sent: %2")
                           .arg(options_.card.text, error));
    Finish(kExitNetworkError);
  });
  client_->StartRead(AddressOf(options_.card), global_.readTimeoutMs);
}

void GetCommand::ReadFinished(const std::optional<protocol::ParameterReply>& reply) {
  if (!reply) {
    PrintErrorLine(QStringLiteral("ledcardctl: %1: no parameter reply within %2 ms")
                       .arg(options_.card.text)
                       .arg(global_.readTimeoutMs));
    return Finish(kExitNotConfirmed);
  }
  if (options_.json) {
    PrintLine(link::ParameterJsonText(link::ReplyToJson(*reply)));
  } else {
    for (const QString& line : ParameterLines(*reply)) PrintLine(line);
  }
  Finish(kExitDone);
}

}  // namespace ledcard::ctl
