// `ledcardctl adapters` on hosts made for the test: a namespace whose one adapter is a veth
// with an address, and a namespace with loopback alone. Both are network namespaces this
// test makes and removes; it needs root and skips otherwise.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <vector>

#include "support/documented_json_keys.h"
#include "support/netns.h"

namespace ledcard {
namespace {

using testsupport::NetworkNamespace;
using testsupport::TestNetwork;

// Limit in milliseconds for one command, so a test that runs two of them can wait twice this long.
constexpr int kAdaptersWaitMs = 20000;

// exitCode keeps its -1 unless the process ended normally, so a crashed or killed command can't be
// mistaken for one that returned 0 or 3.
struct CommandRun {
  int exitCode = -1;
  QString out;
  QString err;
};

// The first element is the program and the rest are its arguments, passed on without a shell, so
// nothing needs quoting. The list must not be empty, because first() needs an element.
CommandRun RunCommand(const QStringList& command) {
  QProcess process;
  process.start(command.first(), command.mid(1));
  CommandRun run;
  // On a timeout the process is killed and then waited for again, so that it has ended before its
  // output and exit status are read. Whatever it printed until then is still returned.
  if (!process.waitForFinished(kAdaptersWaitMs)) {
    process.kill();
    process.waitForFinished();
  }
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
  return run;
}

// The veth's MAC as `ip` reports it ("link/ether 02:ab:...").
QString LinkMac(const NetworkNamespace& space) {
  const CommandRun link =
      RunCommand({QStringLiteral("ip"), QStringLiteral("-n"), space.name(), QStringLiteral("link"),
                  QStringLiteral("show"), QStringLiteral("eth0")});
  static const QRegularExpression ether(QStringLiteral("link/ether ([0-9a-f:]{17})"));
  return ether.match(link.out).captured(1);
}

TEST(CtlAdaptersInNamespaces, ListsTheAdapterWithItsMaskAndMacAsJsonAndText) {
  if (auto reason = testsupport::NamespacesUnavailable()) GTEST_SKIP() << reason->toStdString();
  TestNetwork network(QStringLiteral("adapters"));
  NetworkNamespace* host =
      network.AddMember(QStringLiteral("host"), QStringLiteral("10.232.9.1/24"));
  ASSERT_TRUE(host) << network.error().toStdString();
  const QString mac = LinkMac(*host).toUpper();
  ASSERT_EQ(mac.size(), 17);

  const CommandRun json = RunCommand(host->ExecCommand(
      QStringLiteral(LEDCARD_CTL_PATH), {QStringLiteral("adapters"), QStringLiteral("--json")}));
  ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(json.out.toUtf8()).array();
  ASSERT_EQ(rows.size(), 1) << json.out.toStdString();  // loopback is left out
  const std::vector<QSet<QString>> documented =
      testsupport::DocumentedJsonObjects(QStringLiteral("adapters --json"));
  ASSERT_EQ(documented.size(), 1u);
  const QStringList keys = rows[0].toObject().keys();
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), documented.front());
  for (const QString& key : keys) EXPECT_TRUE(testsupport::IsClientKey(key)) << key.toStdString();
  EXPECT_EQ(rows[0].toObject(),
            (QJsonObject{{QStringLiteral("name"), QStringLiteral("eth0")},
                         {QStringLiteral("description"), QStringLiteral("eth0")},
                         {QStringLiteral("address"), QStringLiteral("10.232.9.1")},
                         {QStringLiteral("mask"), QStringLiteral("255.255.255.0")},
                         {QStringLiteral("mac"), mac}}));

  const CommandRun text =
      RunCommand(host->ExecCommand(QStringLiteral(LEDCARD_CTL_PATH), {QStringLiteral("adapters")}));
  ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
  EXPECT_EQ(text.out, QStringLiteral("name\tdescription\taddress\tmask\tmac\n"
                                     "eth0\teth0\t10.232.9.1\t255.255.255.0\t") +
                          mac + QLatin1Char('\n'));
}

// A namespace of its own, with nothing but its loopback.
CommandRun RunInLoopbackAlone(const QStringList& arguments) {
  return RunCommand(QStringList{QStringLiteral("unshare"), QStringLiteral("--net"),
                                QStringLiteral(LEDCARD_CTL_PATH)} +
                    arguments);
}

TEST(CtlAdaptersInNamespaces, HostWithLoopbackAloneSaysSoAndExitsThree) {
  if (auto reason = testsupport::NamespacesUnavailable()) GTEST_SKIP() << reason->toStdString();
  const CommandRun run = RunInLoopbackAlone({QStringLiteral("adapters")});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  EXPECT_TRUE(run.err.startsWith(QStringLiteral(
      "ledcardctl: network error: this host has no network adapter with an IPv4 address "
      "other than loopback")))
      << run.err.toStdString();
}

TEST(CtlAdaptersInNamespaces, JsonOfAHostWithLoopbackAloneIsAnEmptyArray) {
  if (auto reason = testsupport::NamespacesUnavailable()) GTEST_SKIP() << reason->toStdString();
  const CommandRun run = RunInLoopbackAlone({QStringLiteral("adapters"), QStringLiteral("--json")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, QStringLiteral("[]\n"));
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

}  // namespace
}  // namespace ledcard
