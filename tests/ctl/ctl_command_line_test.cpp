// What ledcardctl says and returns before and around the wire: usage errors, refused values,
// network errors, help.
#include <gtest/gtest.h>

#include <QProcess>
#include <QUdpSocket>
#include <functional>
#include <memory>

#include "ctl/ctl_harness.h"
#include "net/udp_endpoint.h"
#include "support/wine.h"

namespace ledcard::ctl::testing {
namespace {

// One command line that must be rejected before anything is sent. CtlUsage appends `arguments` to
// the options of block 40 and looks for `message` as a substring of standard error, so a row may
// quote only the part that matters. `name` becomes the suffix of the test's name, so it must be
// unique within the suite and hold only letters, digits or underscores.
struct UsageCase {
  const char* name;
  QStringList arguments;  // after --local and --target of block 40
  const char* message;    // a part of the error that names what was wrong
};

class CtlUsage : public ::testing::TestWithParam<UsageCase> {};

// Each of these stops before any datagram: no emulator runs in block 40.
TEST_P(CtlUsage, ExitsTwoAndNamesWhatWasWrong) {
  const UsageCase& c = GetParam();
  const CtlRun run = RunCtl(Block(40).clientOptions() + c.arguments);
  EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("ledcardctl: "))) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CtlUsage,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "no command given"},
        UsageCase{"UnknownCommand", {Utf8("write")}, "unknown command \"write\""},
        UsageCase{
            "UnknownGlobalOption", {Utf8("--bogus"), Utf8("search")}, "Unknown option 'bogus'"},
        UsageCase{"UnknownCommandOption", {Utf8("get"), Utf8("--csv")}, "Unknown option 'csv'"},
        UsageCase{
            "SearchFormats", {Utf8("search"), Utf8("--json"), Utf8("--csv")}, "one of --json"},
        UsageCase{"SearchTwoJsonForms",
                  {Utf8("search"), Utf8("--json-lines"), Utf8("--json")},
                  "one of --json"},
        UsageCase{
            "AdaptersArgument", {Utf8("adapters"), Utf8("all")}, "adapters does not take \"all\""},
        UsageCase{
            "SearchSeconds", {Utf8("search"), Utf8("--seconds"), Utf8("-1")}, "--seconds \"-1\""},
        UsageCase{"GetWithoutCard", {Utf8("get")}, "--ip ADDR or --mac MAC"},
        UsageCase{"GetTwoCards",
                  {Utf8("get"), Utf8("--ip"), Utf8("127.201.40.2"), Utf8("--mac"),
                   Utf8("00:00:00:00:00:01")},
                  "one card"},
        UsageCase{
            "GetBadIp", {Utf8("get"), Utf8("--ip"), Utf8("127.201.40")}, "--ip \"127.201.40\""},
        UsageCase{"GetBadMac",
                  {Utf8("get"), Utf8("--mac"), Utf8("00:11:22:33:44")},
                  "--mac \"00:11:22:33:44\""},
        UsageCase{"LocalNotAnAddress",
                  {Utf8("--local"), Utf8("card-host"), Utf8("search")},
                  "--local \"card-host\""},
        UsageCase{"LocalPort",
                  {Utf8("--local-port"), Utf8("70000"), Utf8("search")},
                  "--local-port \"70000\""},
        UsageCase{"TimeoutNeedsValue",
                  {Utf8("search"), Utf8("--timeout-ms")},
                  "Missing value after '--timeout-ms'"},
        UsageCase{"SetWithoutCard", {Utf8("set"), Utf8("PixelWidth=10")}, "at least one card"},
        UsageCase{"SetWithoutChange",
                  {Utf8("set"), Utf8("--ip"), Utf8("127.201.40.2")},
                  "something to write"},
        UsageCase{"SetUnknownField",
                  {Utf8("set"), Utf8("--ip"), Utf8("127.201.40.2"), Utf8("Width=10")},
                  "no field is named \"Width\""},
        UsageCase{"SetWidthTooLarge",
                  {Utf8("set"), Utf8("--ip"), Utf8("127.201.40.2"), Utf8("PixelWidth=70000")},
                  "PixelWidth: expected an integer 0 to 65535"},
        UsageCase{"SetIndexOutsideList",
                  {Utf8("set"), Utf8("--ip"), Utf8("127.201.40.2"), Utf8("ScanModeIndex=95")},
                  "ScanModeIndex: expected an item index 0 to 94"},
        UsageCase{"SetBadAddress",
                  {Utf8("set"), Utf8("--ip"), Utf8("127.201.40.2"), Utf8("CardIP=10.0.0.300")},
                  "CardIP: expected a dotted address"},
        UsageCase{
            "SetReadOnlyField",
            {Utf8("set"), Utf8("--ip"), Utf8("127.201.40.2"), Utf8("CardMac=02:4C:43:00:00:09")},
            "CardMac cannot be written"},
        UsageCase{"SetMissingFile",
                  {Utf8("set"), Utf8("--ip"), Utf8("127.201.40.2"), Utf8("--file"),
                   Utf8("/nonexistent/card.json")},
                  "--file /nonexistent/card.json cannot be read"},
        // No card holds a domain longer than its frame, whatever it reports.
        UsageCase{"SetDomainOf64Characters",
                  {Utf8("set"), Utf8("--ip"), Utf8("127.201.40.2"), Utf8("ServerByDomain=true"),
                   QStringLiteral("ServerDomain=") + QString(64, QLatin1Char('d'))},
                  "ServerDomain has 64 characters; at most 63 can be written"},
        UsageCase{"SetWithAddressWithoutFile",
                  {Utf8("set"), Utf8("--ip"), Utf8("127.201.40.2"), Utf8("PixelWidth=1"),
                   Utf8("--with-address")},
                  "--with-address is about the addresses of --file"},
        UsageCase{"SetNegativeDelay",
                  {Utf8("set"), Utf8("--ip"), Utf8("127.201.40.2"), Utf8("PixelWidth=1"),
                   Utf8("--delay-ms"), Utf8("-5")},
                  "--delay-ms \"-5\""}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// One write that parses but is turned down once the card's current values are known. `pairs` are
// the Field=value arguments of the set command.
struct RefusedCase {
  const char* name;
  // Each row has a block of its own, because each starts its own emulator and the cases may run at
  // the same time.
  int block;
  QStringList pairs;
  // Compared in full, not as a substring, so the whole text after the prefix must match.
  const char* status;  // after "<card>: refused: "
};

class CtlRefusedAfterRead : public ::testing::TestWithParam<RefusedCase> {};

// Checks that need the card's block: the write is refused and nothing reaches the card.
TEST_P(CtlRefusedAfterRead, NamesTheFieldAndLeavesTheCardAsItWas) {
  const RefusedCase& c = GetParam();
  const Block block(c.block);
  // The emulator has to stay alive until the last get below, so the pointer is held for the whole
  // test.
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const QStringList card{QStringLiteral("--ip"), block.card};
  // The state to compare with is read through the client itself, before the write is tried.
  const CtlRun before = RunCtl(block.clientOptions() +
                               QStringList{QStringLiteral("get"), QStringLiteral("--json")} + card);

  const CtlRun run = RunCtl(block.clientOptions() + QStringList{QStringLiteral("set")} + card +
                            c.pairs + FastConfirmation());
  // The exit code is the same as for a usage error, but the explanation differs in place: a
  // refusal is a result for one card and is printed on standard output.
  EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
  // Comparing the whole list also demands that the refusal is the only line printed.
  EXPECT_EQ(run.outLines(),
            QStringList{block.card + QStringLiteral(": refused: ") + QString::fromUtf8(c.status)});

  const CtlRun after = RunCtl(block.clientOptions() +
                              QStringList{QStringLiteral("get"), QStringLiteral("--json")} + card);
  // The parsed documents are compared, so every field that get prints takes part, not just the one
  // that was refused.
  EXPECT_EQ(after.outJson(), before.outJson());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CtlRefusedAfterRead,
    ::testing::Values(
        RefusedCase{"DomainNotAscii",
                    42,
                    {Utf8("ServerByDomain=true"), Utf8("ServerDomain=led.例子.com")},
                    "ServerDomain holds a character that is not ASCII; the card takes one byte "
                    "per character"},
        RefusedCase{"ChoiceLeftEmpty", 43, {Utf8("NetSpeed=null")}, "NetSpeed has nothing chosen"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The endpoint owns its port: whatever holds it (a program that does not share it, one that
// asks to share it, another ledcard endpoint on the same or on every address, another
// ledcardctl), a second client exits 3 and says so, with the port it asked for.
struct PortHolderCase {
  const char* name;
  int block;
  quint16 port;
  std::function<std::shared_ptr<void>(const Block& block, quint16 port)> hold;
};

void PrintTo(const PortHolderCase& c, std::ostream* out) { *out << c.name; }

class CtlPortHeld : public ::testing::TestWithParam<PortHolderCase> {};

std::shared_ptr<void> HoldWith(const QString& address, quint16 port,
                               QAbstractSocket::BindMode mode) {
  auto socket = std::make_shared<QUdpSocket>();
  if (!socket->bind(QHostAddress(address), port, mode)) return nullptr;
  return socket;
}

std::shared_ptr<void> HoldWithEndpoint(const QString& address, quint16 port) {
  auto endpoint = std::make_shared<net::UdpEndpoint>();
  if (!endpoint->bind(address, port)) return nullptr;
  return endpoint;
}

TEST_P(CtlPortHeld, ASecondClientExitsThreeNamingThePort) {
  const PortHolderCase& c = GetParam();
  const Block block(c.block);
  const std::shared_ptr<void> holder = c.hold(block, c.port);
  ASSERT_NE(holder, nullptr);

  const CtlRun run = RunCtl(block.clientOptions() +
                            QStringList{QStringLiteral("--local-port"), QString::number(c.port),
                                        QStringLiteral("search"), QStringLiteral("--seconds"),
                                        QStringLiteral("0.1")});
  EXPECT_EQ(run.exitCode, 3);
  const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.front(), QStringLiteral("ledcardctl: network error: port %1 is in use (another "
                                          "ledcard program?)")
                               .arg(c.port));
  EXPECT_TRUE(run.err.contains(QStringLiteral("--local-port"))) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();  // not even the header
}

// A ledcardctl that searches for a while, once it has sent its first request (so it is bound).
class RunningClient {
 public:
  RunningClient(const Block& block, quint16 port) {
    process_.start(
        QStringLiteral(LEDCARD_CTL_PATH),
        block.clientOptions() + QStringList{QStringLiteral("--local-port"), QString::number(port),
                                            QStringLiteral("-v"), QStringLiteral("search"),
                                            QStringLiteral("--seconds"), QStringLiteral("30")});
    process_.waitForStarted();
    while (process_.state() == QProcess::Running && !error_.contains("-> ")) {
      process_.waitForReadyRead(1000);
      error_ += process_.readAllStandardError();
    }
  }
  ~RunningClient() {
    process_.kill();
    process_.waitForFinished();
  }
  bool searching() const { return error_.contains("-> "); }

 private:
  QProcess process_;
  QByteArray error_;
};

INSTANTIATE_TEST_SUITE_P(
    Holders, CtlPortHeld,
    ::testing::Values(
        PortHolderCase{"ASocketThatDoesNotShare", 44, 24444,
                       [](const Block& block, quint16 port) {
                         return HoldWith(block.local, port, QAbstractSocket::DontShareAddress);
                       }},
        PortHolderCase{"ASocketThatAsksToShare", 45, 24445,
                       [](const Block& block, quint16 port) {
                         return HoldWith(
                             block.local, port,
                             QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
                       }},
        // The window's endpoint, or another client's.
        PortHolderCase{
            "AnotherEndpoint", 46, 24446,
            [](const Block& block, quint16 port) { return HoldWithEndpoint(block.local, port); }},
        PortHolderCase{"AnotherEndpointOnEveryAddress", 47, 24447,
                       [](const Block&, quint16 port) { return HoldWithEndpoint({}, port); }},
        PortHolderCase{"AnotherClient", 48, 24448,
                       [](const Block& block, quint16 port) -> std::shared_ptr<void> {
                         auto client = std::make_shared<RunningClient>(block, port);
                         if (!client->searching()) return nullptr;
                         return client;
                       }}),
    [](const ::testing::TestParamInfo<PortHolderCase>& info) {
      return std::string(info.param.name);
    });

// The addresses are written out instead of taken from a Block, because --local must be one that
// the host does not have.
TEST(CtlNetwork, LocalAddressNotOnThisHostExitsThree) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  // A documentation address (TEST-NET-2) that no host carries; binding fails, nothing is sent.
  const CtlRun run =
      RunCtl({QStringLiteral("--local"), QStringLiteral("198.51.100.77"),
              QStringLiteral("--target"), QStringLiteral("127.201.45.2"), QStringLiteral("get"),
              QStringLiteral("--ip"), QStringLiteral("127.201.45.2")});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_TRUE(run.err.contains(QStringLiteral("198.51.100.77 is not an address of this host")))
      << run.err.toStdString();
}

// One help page: the command line that asks for it and the texts that only this page has to
// contain.
struct HelpCase {
  const char* name;
  QStringList arguments;
  QStringList mentions;  // every option the page must document
};

class CtlHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(CtlHelp, DocumentsEveryOption) {
  const HelpCase& c = GetParam();
  const CtlRun run = RunCtl(c.arguments);
  EXPECT_EQ(run.exitCode, 0);
  // The program is started by its whole path; the usage line names it without the folder.
  EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: ledcardctl [options] ")))
      << run.out.left(200).toStdString();
  const QStringList global{Utf8("--local <ADDR>"),   Utf8("--local-port <N>"),
                           Utf8("--target <ADDR>"),  Utf8("--port <N>"),
                           Utf8("--timeout-ms <N>"), Utf8("-v, --verbose"),
                           Utf8("--version"),        Utf8("Exit status")};
  for (const QString& option : global + c.mentions) {
    EXPECT_TRUE(run.out.contains(option)) << option.toStdString() << " missing in\n"
                                          << run.out.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CtlHelp,
    ::testing::Values(HelpCase{"Program",
                               {Utf8("--help")},
                               {Utf8("adapters"), Utf8("search"), Utf8("get"), Utf8("set")}},
                      HelpCase{"Adapters",
                               {Utf8("adapters"), Utf8("--help")},
                               {Utf8("description"), Utf8("mask"), Utf8("--json")}},
                      HelpCase{"Search",
                               {Utf8("search"), Utf8("--help")},
                               {Utf8("--seconds <S>"), Utf8("--json"), Utf8("--json-lines"),
                                Utf8("--csv"), Utf8("--round-ms <N>"), Utf8("--timing"),
                                Utf8("addressing")}},
                      HelpCase{"Get",
                               {Utf8("--help"), Utf8("get")},
                               {Utf8("--ip <ADDR>"), Utf8("--mac <MAC>"), Utf8("--json"),
                                Utf8("InternalCode"), Utf8("null")}},
                      HelpCase{"Set",
                               {Utf8("set"), Utf8("-h")},
                               {Utf8("--ip <ADDR>"), Utf8("--mac <MAC>"), Utf8("--file <FILE>"),
                                Utf8("Field=value"), Utf8("--delay-ms <N>"),
                                Utf8("--interval-ms <N>"), Utf8("--json"), Utf8("confirmed at")}}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ledcard::ctl::testing
