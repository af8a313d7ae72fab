// The second word a write needs when its values may leave the card unreachable.
#include "i18n/language_state.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace ledcard::ui {

namespace {

std::string_view ConcernKey(protocol::AddressConcernKind kind) {
  using K = protocol::AddressConcernKind;
  switch (kind) {
    case K::ThisNetwork:
      return "item_concern_this_network";
    case K::LimitedBroadcast:
      return "item_concern_limited_broadcast";
    case K::Multicast:
      return "item_concern_multicast";
    case K::Reserved:
      return "item_concern_reserved";
    case K::Loopback:
      return "item_concern_loopback";
    case K::SubnetNetwork:
      return "item_concern_subnet_network";
    case K::SubnetBroadcast:
      return "item_concern_subnet_broadcast";
    case K::MaskZero:
      return "item_concern_mask_zero";
    case K::MaskNotContiguous:
      return "item_concern_mask_not_contiguous";
    case K::MaskSingleHost:
      return "item_concern_mask_single_host";
    case K::GatewayOutsideSubnet:
      return "item_concern_gateway_outside";
  }
  return {};
}

}  // namespace

QString TForm1::AddressConcernText(const protocol::AddressConcern& concern) const {
  QString why = languages_.OwnText(ConcernKey(concern.kind)).arg(FromUtf8(concern.value));
  if (!concern.subnet.empty()) why = why.arg(FromUtf8(concern.subnet));
  return languages_.OwnText("item_field_detail").arg(languages_.FieldCaption(concern.field), why);
}

bool TForm1::ConfirmAddressConcerns(const std::vector<protocol::AddressConcern>& concerns) {
  if (concerns.empty()) return true;
  QStringList lines;
  for (const protocol::AddressConcern& concern : concerns) {
    lines.append(AddressConcernText(concern));
  }
  return AskQuestion(
      this, languages_.OwnText("item_unreachable_question").arg(lines.join(QLatin1Char('\n'))),
      languages_.OwnText("btn_yes"), languages_.OwnText("btn_no"), DefaultAnswer::No);
}

}  // namespace ledcard::ui
