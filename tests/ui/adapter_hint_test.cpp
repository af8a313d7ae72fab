// The end of a broadcast search that found nothing where the endpoint is bound, while cards
// answered on another adapter of the host: the status line names both adapters and the menu
// that changes the choice, in the language in force. The other adapter's replies are handed
// to the listener as its sockets would hand them.
#include <QTimer>

#include "net/adapter_reply_listener.h"
#include "protocol/card_side.h"
#include "ui/assign_ip_dialog.h"
#include "ui/device_list_model.h"
#include "ui/search_window.h"
#include "ui/status_line.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

net::AdapterEnumeration TwoAdapters() {
  net::AdapterEnumeration adapters;
  adapters.Records.push_back({1, "eth0", "192.168.7.20", "02-00-00-00-00-01"});
  adapters.Records.push_back({2, "eth1", "10.77.0.1", "02-00-00-00-00-02"});
  return adapters;
}

Bytes Reply(std::uint8_t last) {
  return protocol::EncodeDiscoveryReply("LED", {0x02, 0x4C, 0x43, 0x00, 0x00, last},
                                        {10, 77, 0, last}, {255, 255, 255, 0}, 54);
}

struct HintCase {
  const char* locale;
  int lgType;
  const char* hint;
};

class AdapterHint : public ::testing::TestWithParam<HintCase> {};

// A broadcast search through the menu, its timers in the test's hands; `during` runs while it
// is open; the search then stops.
void Search(TForm1& form, testsupport::InProcessCards& cards, const std::function<void()>& during) {
  TForm3* window = BeginMenuSearch(form);
  ASSERT_NE(window, nullptr);
  form.conversation().tSendSpanTimer();
  cards.Deliver();
  during();
  StopSearch(window);
}

TEST_P(AdapterHint, NamesTheAdapterWhereTheCardsAnswered) {
  const HintCase& c = GetParam();
  FormHarness harness;
  harness.locale = c.locale;
  harness.WriteSettings("[LgType]\nLgType=" + std::to_string(c.lgType) + "\n");
  net::AdapterReplyListener listener([] { return TwoAdapters(); }, 46441);
  TForm1& form = harness.Start();
  form.setAdapterReplyListener(&listener);
  ASSERT_EQ(form.state().LocalIP, QStringLiteral("192.168.7.20"));
  Search(form, harness.cards, [&] {
    listener.Arrived(QStringLiteral("10.77.0.1"), Reply(2));
    listener.Arrived(QStringLiteral("10.77.0.1"), Reply(3));
    listener.Arrived(QStringLiteral("10.77.0.1"), Reply(2));
  });
  EXPECT_EQ(form.devices().model->rowCount(), 0);
  EXPECT_EQ(form.statusLine().status(), Utf8(c.hint));
  EXPECT_TRUE(listener.listeningAddresses().isEmpty()) << "the listening ends with the search";
}

INSTANTIATE_TEST_SUITE_P(
    Languages, AdapterHint,
    ::testing::Values(
        HintCase{"ENU", 2,
                 "No card answered on 192.168.7.20; 2 cards answered on 10.77.0.1 (eth1): choose "
                 "that adapter in Configuration → Choice network"},
        HintCase{"CHS", 0,
                 "192.168.7.20 上没有设备应答；2 个设备在 10.77.0.1（eth1）上应答：请在“配置 → "
                 "网卡选择”中选择该网卡"},
        HintCase{"CHT", 1,
                 "192.168.7.20 上沒有設備應答；2 個設備在 10.77.0.1（eth1）上應答：請在「設定 → "
                 "網卡選擇」中選擇該網卡"}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.locale); });

TEST(AdapterHintRules, NoHintWhenTheBoundAdapterFoundCardsOrTheSearchWasByAddress) {
  FormHarness harness;
  harness.WriteSettings("[LgType]\nLgType=2\n");
  harness.cards.cards().push_back(
      testsupport::DefaultCard({192, 168, 7, 30}, {0x02, 0x4C, 0x43, 0x00, 0x00, 0x09}, 53));
  net::AdapterReplyListener listener([] { return TwoAdapters(); }, 46442);
  TForm1& form = harness.Start();
  form.setAdapterReplyListener(&listener);
  // What the status line said the moment each search ended.
  std::vector<QString> ends;
  QObject::connect(&form.conversation(), &link::CardConversation::searchEnded,
                   [&] { ends.push_back(form.statusLine().status()); });
  Search(form, harness.cards, [&] { listener.Arrived(QStringLiteral("10.77.0.1"), Reply(2)); });
  EXPECT_EQ(ends, std::vector{QStringLiteral("Search ended: 1 cards found")});
  form.conversation().tAnswerTimer();

  // A search by address does not listen, and forgets what the last search heard.
  harness.cards.SetSilent(true);
  TformAssignIP dialog(&form);
  form.setAssignIpDialog(&dialog);
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.Button1Click(); });
  form.menus().menu_sub_search_device_assign_ip->trigger();
  TForm3* window = form.state().OpenSearchWindow;
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(listener.heard().empty());
  StopSearch(window);
  EXPECT_EQ(ends.back(), QStringLiteral("Search ended: no card answered"));
  form.setAssignIpDialog(nullptr);
}

}  // namespace
}  // namespace ledcard::ui::testing
