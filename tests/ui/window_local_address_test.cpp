// The address the endpoint is bound to: chosen at start-up from the adapters, the settings and
// the host-name lookup, retried while the lookup answers 127.0.0.1, asked of the operator on a
// host with several addresses, and chosen again from the adapter menu. The addresses that are
// not loopback come from the reserved block 240.0.0.0/4, which no host is given: binding them
// fails, the endpoint keeps the binding it was asked for, and nothing is ever sent from them.
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include "i18n/core/language_tables.h"
#include "i18n/language_state.h"
#include "support/wine.h"
#include "window_flow_support.h"

namespace ledcard::ui::testing {
namespace {

struct Machine {
  std::vector<std::string> adapterAddresses;  // one record each
  bool enumerationFails = false;
  std::vector<const char*> lookups;  // answers of the host-name lookup, in turn; the last repeats
};

// The pauses are a millisecond: the test counts them as the timers' ticks.
NetworkEnvironment MadeUp(const Machine& machine, int* lookups) {
  NetworkEnvironment environment;
  environment.enumerateAdapters = [machine] {
    net::AdapterEnumeration adapters;
    adapters.Failed = machine.enumerationFails;
    int id = 0;
    for (const std::string& address : machine.adapterAddresses) {
      adapters.Records.push_back(
          {++id, "eth" + std::to_string(id), address, "02-00-00-00-00-0" + std::to_string(id)});
    }
    return adapters;
  };
  environment.lookupLocalAddress = [machine, lookups] {
    const std::size_t turn = static_cast<std::size_t>((*lookups)++);
    return QString::fromLatin1(machine.lookups[std::min(turn, machine.lookups.size() - 1)]);
  };
  environment.rebindPauseMs = 1;
  environment.loopbackRetryWaitMs = 1;
  return environment;
}

struct StartCase {
  const char* name;
  Machine machine;
  const char* settings;
  const char* chooseInDialog;  // the row picked when the dialog shows; nullptr: no dialog
  bool tickNotShow;
  const char* bound;  // the binding the endpoint holds
  bool open;          // the binding worked
  int lookupsAfterCreation;
  int retryWaits;  // pauses of the loopback retry
  bool showDialogNextTime;
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartUpAddress : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUpAddress, BindsTheAddressTheRulesChoose) {
  const StartCase& c = GetParam();
  if (!c.open && testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  int lookups = 0;
  ToolWindows tool(c.settings, MadeUp(c.machine, &lookups));
  QSignalSpy retryWaits(tool.addressChoice->findChild<QTimer*>(QStringLiteral("tLoopbackRetry")),
                        &QTimer::timeout);
  QSignalSpy rebindPauses(tool.addressChoice->findChild<QTimer*>(QStringLiteral("tRebind")),
                          &QTimer::timeout);
  const int lookupsAtCreation = lookups;
  tool.form->show();
  if (c.chooseInDialog != nullptr) {
    // The dialog is over the main window; nothing is bound until it closes with a choice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool.adapterDialog->isVisible(); }, kDatagramWaitMs));
    EXPECT_FALSE(tool.endpoint->isOpen());
    auto* list = tool.adapterDialog->findChild<QTableWidget*>(QStringLiteral("lvNetCard"));
    ASSERT_EQ(list->rowCount(), static_cast<int>(c.machine.adapterAddresses.size()));
    for (int row = 0; row < list->rowCount(); ++row) {
      if (list->item(row, 2)->text() == QString::fromLatin1(c.chooseInDialog)) list->selectRow(row);
    }
    tool.adapterDialog->findChild<QCheckBox*>(QStringLiteral("cbNotShow"))
        ->setChecked(c.tickNotShow);
    tool.adapterDialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    ASSERT_FALSE(tool.adapterDialog->isVisible());
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return tool.addressChoice->startupDone(); }, kDatagramWaitMs));
  EXPECT_FALSE(tool.adapterDialog->isVisible());
  EXPECT_EQ(tool.form->state().LocalIP, QString::fromLatin1(c.bound));
  EXPECT_EQ(tool.endpoint->localAddress(), QString::fromLatin1(c.bound));
  EXPECT_EQ(tool.endpoint->localPort(), 4400);
  EXPECT_EQ(tool.endpoint->isOpen(), c.open);
  EXPECT_EQ(lookups - lookupsAtCreation, c.lookupsAfterCreation);
  EXPECT_EQ(retryWaits.count(), c.retryWaits);
  EXPECT_EQ(rebindPauses.count(), 1);
  EXPECT_EQ(tool.form->settings().IsShowMulNetCard, c.showDialogNextTime);
  const bool failureShown =
      !tool.messages.messages.empty() &&
      tool.messages.messages.front() == i18n::FromUtf8(i18n::kAdapterEnumerationFailedMessage);
  EXPECT_EQ(failureShown, c.machine.enumerationFails);
}

constexpr char kSeveralAllowed[] =
    "[IsShowMulNetCard]\nIsShowMulNetCard=1\n[ServerIP]\nServerIP=240.0.2.7\n";
constexpr char kSeveralNotAsked[] =
    "[IsShowMulNetCard]\nIsShowMulNetCard=0\n[ServerIP]\nServerIP=240.0.2.7\n";

INSTANTIATE_TEST_SUITE_P(
    Rules, StartUpAddress,
    ::testing::Values(StartCase{"one adapter: the lookup decides over the stored address",
                                {{"240.0.2.10"}, false, {"127.204.20.1"}},
                                kSeveralAllowed,
                                nullptr,
                                false,
                                "127.204.20.1",
                                true,
                                1,
                                0,
                                true},
                      StartCase{"127.0.0.1 is asked again: seven lookups, six pauses",
                                {{"240.0.2.10"}, false, {"127.0.0.1"}},
                                kSeveralAllowed,
                                nullptr,
                                false,
                                "127.0.0.1",
                                true,
                                1 + 7,
                                6,
                                true},
                      StartCase{
                          "127.0.0.1 until the network is up",
                          {{"240.0.2.10"},
                           false,
                           {"127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.1", "240.0.2.44"}},
                          kSeveralAllowed,
                          nullptr,
                          false,
                          "240.0.2.44",
                          false,
                          1 + 3,
                          2,
                          true},
                      StartCase{"no adapter record at all",
                                {{}, false, {"127.204.20.2"}},
                                "",
                                nullptr,
                                false,
                                "127.204.20.2",
                                true,
                                1,
                                0,
                                true},
                      StartCase{"enumeration failed: told, then the lookup",
                                {{}, true, {"127.204.20.3"}},
                                "",
                                nullptr,
                                false,
                                "127.204.20.3",
                                true,
                                1,
                                0,
                                true},
                      StartCase{"several, not asked again: the stored address",
                                {{"240.0.2.7", "240.0.2.8"}, false, {"127.204.20.4"}},
                                kSeveralNotAsked,
                                nullptr,
                                false,
                                "240.0.2.7",
                                false,
                                0,
                                0,
                                false},
                      StartCase{"several: the operator's choice, asked again next time",
                                {{"240.0.2.7", "240.0.2.8"}, false, {"127.204.20.4"}},
                                kSeveralAllowed,
                                "240.0.2.8",
                                false,
                                "240.0.2.8",
                                false,
                                0,
                                0,
                                true},
                      StartCase{"several: the choice with do-not-ask",
                                {{"240.0.2.7", "240.0.2.8", "240.0.2.9"}, false, {"127.204.20.4"}},
                                kSeveralAllowed,
                                "240.0.2.9",
                                true,
                                "240.0.2.9",
                                false,
                                0,
                                0,
                                false}));

TEST(AdapterMenu, AsksOnlyWhenThereIsAChoiceAndRebindsEitherWay) {
  int lookups = 0;
  Machine machine{{"240.0.2.7"}, false, {"127.204.21.1"}};
  auto adapters = std::make_shared<std::vector<std::string>>(machine.adapterAddresses);
  NetworkEnvironment environment = MadeUp(machine, &lookups);
  environment.enumerateAdapters = [adapters] {
    net::AdapterEnumeration found;
    int id = 0;
    for (const std::string& address : *adapters)
      found.Records.push_back({++id, "eth", address, ""});
    return found;
  };
  ToolWindows tool("[IsShowMulNetCard]\nIsShowMulNetCard=0\n", std::move(environment));
  ASSERT_TRUE(tool.ShowAndBind());
  ASSERT_TRUE(tool.endpoint->isOpen());
  ASSERT_EQ(tool.endpoint->localAddress(), QStringLiteral("127.204.21.1"));

  // One address: no dialog; the endpoint is closed and bound again where it was.
  QSignalSpy rebindPauses(tool.addressChoice->findChild<QTimer*>(QStringLiteral("tRebind")),
                          &QTimer::timeout);
  ASSERT_TRUE(tool.ChooseAdapterAgain());
  EXPECT_FALSE(tool.adapterDialog->isVisible());
  EXPECT_EQ(rebindPauses.count(), 1);
  EXPECT_TRUE(tool.endpoint->isOpen());
  EXPECT_EQ(tool.endpoint->localAddress(), QStringLiteral("127.204.21.1"));

  // Two addresses: asked even though the setting says not to ask at start-up.
  *adapters = {"127.204.21.1", "127.204.21.5"};
  ASSERT_TRUE(tool.ChooseAdapterAgain());
  ASSERT_TRUE(tool.adapterDialog->isVisible());
  auto* list = tool.adapterDialog->findChild<QTableWidget*>(QStringLiteral("lvNetCard"));
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(list->currentRow(), 0) << "the bound address is preselected";
  list->selectRow(1);
  tool.adapterDialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
  EXPECT_EQ(tool.form->state().LocalIP, QStringLiteral("127.204.21.5"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rebindPauses.count() == 2; }, kDatagramWaitMs));
  EXPECT_TRUE(tool.endpoint->isOpen());
  EXPECT_EQ(tool.endpoint->localAddress(), QStringLiteral("127.204.21.5"));
  EXPECT_TRUE(tool.form->settings().IsShowMulNetCard);
  EXPECT_TRUE(tool.messages.messages.empty());
}

}  // namespace
}  // namespace ledcard::ui::testing
