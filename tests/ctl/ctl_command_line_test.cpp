// What ledcardctl says and returns before and around the wire: usage errors, refused values,
// network errors, help.
#include <gtest/gtest.h>

#include <QUdpSocket>

#include "ctl/ctl_harness.h"
#include "support/wine.h"

namespace ledcard::ctl::testing {
namespace {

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
  EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

const auto S = [](const char* text) { return QString::fromUtf8(text); };

INSTANTIATE_TEST_SUITE_P(
    Cases, CtlUsage,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "no command given"},
        UsageCase{"UnknownCommand", {S("write")}, "unknown command \"write\""},
        UsageCase{"UnknownGlobalOption", {S("--bogus"), S("search")}, "unknown option \"--bogus\""},
        UsageCase{"SearchFormats", {S("search"), S("--json"), S("--csv")}, "--json or --csv"},
        UsageCase{"SearchSeconds", {S("search"), S("--seconds"), S("-1")}, "--seconds \"-1\""},
        UsageCase{"GetWithoutCard", {S("get")}, "--ip ADDR or --mac MAC"},
        UsageCase{"GetTwoCards",
                  {S("get"), S("--ip"), S("127.201.40.2"), S("--mac"), S("00:00:00:00:00:01")},
                  "one card"},
        UsageCase{"GetBadIp", {S("get"), S("--ip"), S("127.201.40")}, "--ip \"127.201.40\""},
        UsageCase{
            "GetBadMac", {S("get"), S("--mac"), S("00:11:22:33:44")}, "--mac \"00:11:22:33:44\""},
        UsageCase{"LocalNotAnAddress",
                  {S("--local"), S("card-host"), S("search")},
                  "--local \"card-host\""},
        UsageCase{
            "LocalPort", {S("--local-port"), S("70000"), S("search")}, "--local-port \"70000\""},
        UsageCase{
            "TimeoutNeedsValue", {S("search"), S("--timeout-ms")}, "--timeout-ms needs a value"},
        UsageCase{"SetWithoutCard", {S("set"), S("PixelWidth=10")}, "at least one card"},
        UsageCase{
            "SetWithoutChange", {S("set"), S("--ip"), S("127.201.40.2")}, "something to write"},
        UsageCase{"SetUnknownField",
                  {S("set"), S("--ip"), S("127.201.40.2"), S("Width=10")},
                  "no field is named \"Width\""},
        UsageCase{"SetWidthTooLarge",
                  {S("set"), S("--ip"), S("127.201.40.2"), S("PixelWidth=70000")},
                  "PixelWidth: expected an integer 0 to 65535"},
        UsageCase{"SetIndexOutsideList",
                  {S("set"), S("--ip"), S("127.201.40.2"), S("ScanModeIndex=95")},
                  "ScanModeIndex: expected an item index 0 to 94"},
        UsageCase{"SetBadAddress",
                  {S("set"), S("--ip"), S("127.201.40.2"), S("CardIP=10.0.0.300")},
                  "CardIP: expected a dotted address"},
        UsageCase{"SetReadOnlyField",
                  {S("set"), S("--ip"), S("127.201.40.2"), S("CardMac=02:4C:43:00:00:09")},
                  "CardMac cannot be written"},
        UsageCase{
            "SetMissingFile",
            {S("set"), S("--ip"), S("127.201.40.2"), S("--file"), S("/nonexistent/card.json")},
            "--file /nonexistent/card.json cannot be read"},
        UsageCase{
            "SetNegativeDelay",
            {S("set"), S("--ip"), S("127.201.40.2"), S("PixelWidth=1"), S("--delay-ms"), S("-5")},
            "--delay-ms \"-5\""}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  int block;
  QStringList pairs;
  const char* status;  // after "<card>: refused: "
};

class CtlRefusedAfterRead : public ::testing::TestWithParam<RefusedCase> {};

// Checks that need the card's block: the write is refused and nothing reaches the card.
TEST_P(CtlRefusedAfterRead, NamesTheFieldAndLeavesTheCardAsItWas) {
  const RefusedCase& c = GetParam();
  const Block block(c.block);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const QStringList card{QStringLiteral("--ip"), block.card};
  const CtlRun before = RunCtl(block.clientOptions() +
                               QStringList{QStringLiteral("get"), QStringLiteral("--json")} + card);

  const CtlRun run = RunCtl(block.clientOptions() + QStringList{QStringLiteral("set")} + card +
                            c.pairs + FastConfirmation());
  EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
  EXPECT_EQ(run.outLines(),
            QStringList{block.card + QStringLiteral(": refused: ") + QString::fromUtf8(c.status)});

  const CtlRun after = RunCtl(block.clientOptions() +
                              QStringList{QStringLiteral("get"), QStringLiteral("--json")} + card);
  EXPECT_EQ(after.outJson(), before.outJson());
}

const QString kDomain64(64, QLatin1Char('d'));

INSTANTIATE_TEST_SUITE_P(
    Cases, CtlRefusedAfterRead,
    ::testing::Values(
        RefusedCase{"DomainOf64Characters",
                    41,
                    {S("ServerByDomain=true"), QStringLiteral("ServerDomain=") + kDomain64},
                    "ServerDomain has 64 characters; at most 63 can be written"},
        RefusedCase{"DomainNotAscii",
                    42,
                    {S("ServerByDomain=true"), S("ServerDomain=led.例子.com")},
                    "ServerDomain holds a character that is not ASCII; the card takes one byte "
                    "per character"},
        RefusedCase{"ChoiceLeftEmpty", 43, {S("NetSpeed=null")}, "NetSpeed has nothing chosen"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(CtlNetwork, PortHeldByAnotherProgramExitsThreeAndNamesTheWindow) {
  const Block block(44);
  // A port of its own, so that no other test's endpoint on port 4400 stands in the way.
  const quint16 port = 24444;
  QUdpSocket holder;  // binds without sharing, as a program that owns the port would
  ASSERT_TRUE(holder.bind(QHostAddress(block.local), port, QAbstractSocket::DontShareAddress));

  const CtlRun run = RunCtl(block.clientOptions() +
                            QStringList{QStringLiteral("--local-port"), QString::number(port),
                                        QStringLiteral("search"), QStringLiteral("--seconds"),
                                        QStringLiteral("0.1")});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_TRUE(run.err.contains(QStringLiteral("127.201.44.1:24444"))) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("ledcard-config"))) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("--local-port"))) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();  // not even the header
}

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
  const QStringList global{S("--local ADDR"), S("--local-port N"), S("--target ADDR"),
                           S("--port N"),     S("--timeout-ms N"), S("-v"),
                           S("Exit status")};
  for (const QString& option : global + c.mentions) {
    EXPECT_TRUE(run.out.contains(option)) << option.toStdString() << " missing in\n"
                                          << run.out.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CtlHelp,
    ::testing::Values(
        HelpCase{"Program", {S("--help")}, {S("adapters"), S("search"), S("get"), S("set")}},
        HelpCase{"Adapters", {S("adapters"), S("--help")}, {S("id"), S("description")}},
        HelpCase{"Search",
                 {S("search"), S("--help")},
                 {S("--seconds S"), S("--json"), S("--csv"), S("--round-ms"), S("--timing"),
                  S("addressing")}},
        HelpCase{"Get",
                 {S("--help"), S("get")},
                 {S("--ip ADDR"), S("--mac MAC"), S("--json"), S("InternalCode"), S("null")}},
        HelpCase{"Set",
                 {S("set"), S("-h")},
                 {S("--ip ADDR"), S("--mac MAC"), S("--file FILE"), S("Field=value"),
                  S("--delay-ms N"), S("--interval-ms N"), S("confirmed at")}}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ledcard::ctl::testing
