// The emulator's command line and its life: refused arguments, a port in use, state files it
// cannot read, the state it loads and saves, and the help.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <csignal>
#include <functional>
#include <ostream>

#include "link/parameter_json.h"
#include "protocol/discovery.h"
#include "protocol/frames.h"
#include "sim/sim_harness.h"

namespace ledcard::simtest {
namespace {

// Runs the emulator as a separate process and judges it by its exit code, its output and the state
// file it leaves behind. Two tables feed parameterized tests, one with bad arguments and one with
// bad state files; in both, the emulator must exit by itself with code 2 and name the fault. The
// remaining tests hold a port, take away read permission, or take one card from a state file
// through discovery, reading and saving. Ports are offsets from kFirstPort that differ between the
// tests.
struct RefusedCase {
  const char* name;
  QStringList arguments;
  const char* message;  // what the error must name
};

// Test names show the case, not its bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class SimRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SimRefuses, BadArgumentsExitTwoWithAMessage) {
  SimProcess sim;
  const std::optional<int> code = sim.RunToExit(GetParam().arguments);
  // An empty result means there is no exit code, so this must stop the test before *code is read.
  ASSERT_TRUE(code.has_value()) << "it must exit on its own";
  EXPECT_EQ(*code, 2);
  EXPECT_TRUE(sim.ErrorOutput().contains(QString::fromUtf8(GetParam().message)))
      << sim.ErrorOutput().toStdString();
  // The refusal has to come before the emulator announces itself, or a script waiting for that
  // line would go on.
  EXPECT_FALSE(sim.Output().contains(QStringLiteral("listening on")));
}

QStringList Args(std::initializer_list<const char*> items) {
  QStringList list;
  for (const char* item : items) list.append(QString::fromUtf8(item));
  return list;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, SimRefuses,
    ::testing::Values(
        RefusedCase{"UnknownOption", Args({"--colour", "red"}), "colour"},
        RefusedCase{"PortZero", Args({"--port", "0"}), "--port 0"},
        RefusedCase{"PortTooLarge", Args({"--port", "70000"}), "--port 70000"},
        RefusedCase{"BindNotAnAddress", Args({"--bind", "card.local"}), "--bind card.local"},
        RefusedCase{"BindIpv6", Args({"--bind", "::1"}), "--bind ::1"},
        RefusedCase{"NoCards", Args({"--cards", "0"}), "--cards 0"},
        RefusedCase{"FirmwareNotAByte", Args({"--firmware", "53,256"}), "--firmware 53,256"},
        RefusedCase{"DropAboveOne", Args({"--drop", "1.5"}), "--drop 1.5"},
        RefusedCase{"DropNotANumber", Args({"--drop", "half"}), "--drop half"},
        RefusedCase{"ReplyMode", Args({"--reply", "multicast"}), "sender or broadcast"},
        RefusedCase{"BroadcastRepliesOnLoopback",
                    Args({"--bind", "127.0.31.1", "--reply", "broadcast"}), "loopback"},
        RefusedCase{"NegativeDelay", Args({"--delay", "-5"}), "--delay -5"},
        RefusedCase{"FirstIpNotAnAddress", Args({"--first-ip", "127.0.31"}), "--first-ip"},
        RefusedCase{"FirstMacNotAMac", Args({"--first-mac", "02:4C:43"}), "--first-mac 02:4C:43"},
        RefusedCase{
            "FleetPastItsSubnet",
            Args({"--bind", "127.0.31.1", "--first-ip", "127.255.255.250", "--cards", "10"}),
            "do not fit"},
        RefusedCase{"ForgerNotAnAddress", Args({"--forge-from", "forger"}), "--forge-from forger"},
        RefusedCase{"ForgerOnAllAddresses", Args({"--forge-from", "0.0.0.0"}),
                    "--forge-from 0.0.0.0"},
        RefusedCase{"ForgerWhereTheCardsListen",
                    Args({"--bind", "127.0.31.1", "--forge-from", "127.0.31.1"}),
                    "the address the cards listen on"},
        RefusedCase{"StrayArgument", Args({"cards"}), "unexpected argument cards"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(SimCommandLine, PortInUseIsReported) {
  const quint16 port = kFirstPort + 20;
  QUdpSocket holder;
  // The holder stays in scope until the test ends, so the port is taken for the emulator's whole
  // run.
  ASSERT_TRUE(holder.bind(QHostAddress(QString::fromLatin1(kCardBlock)), port));
  SimProcess sim;
  const auto code = sim.RunToExit({QStringLiteral("--bind"), QString::fromLatin1(kCardBlock),
                                   QStringLiteral("--port"), QString::number(port)});
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 2);
  // The error has to name address and port together, since either one may be what the user must
  // change.
  EXPECT_TRUE(sim.ErrorOutput().contains(QStringLiteral("127.0.31.1:%1").arg(port)));
  EXPECT_TRUE(sim.ErrorOutput().contains(QStringLiteral("in use")))
      << sim.ErrorOutput().toStdString();
}

struct BadStateCase {
  const char* name;
  const char* content;
  const char* message;
};

// Test names show the case, not its bytes.
void PrintTo(const BadStateCase& c, std::ostream* out) { *out << c.name; }

class SimBadState : public ::testing::TestWithParam<BadStateCase> {};

TEST_P(SimBadState, UnreadableStateFileExitsTwoNamingTheFault) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("state.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(GetParam().content);
  // Closing writes out the buffered bytes, so the emulator started below finds the whole file.
  file.close();

  SimProcess sim;
  const auto code = sim.RunToExit({QStringLiteral("--bind"), QString::fromLatin1(kCardBlock),
                                   QStringLiteral("--port"), QString::number(kFirstPort + 21),
                                   QStringLiteral("--state"), path});
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 2);
  // The path is wanted along with the fault, so that the user knows which file to mend.
  EXPECT_TRUE(sim.ErrorOutput().contains(path));
  EXPECT_TRUE(sim.ErrorOutput().contains(QString::fromUtf8(GetParam().message)))
      << sim.ErrorOutput().toStdString();
}

// Cards are counted from 1 in the messages: in WrongField the first card's empty Parameters pass
// and the second is blamed as "card 2: PixelColor". UnknownField shows that a name the emulator
// does not know is refused rather than skipped.
INSTANTIATE_TEST_SUITE_P(
    StateFiles, SimBadState,
    ::testing::Values(
        BadStateCase{"NotJson", "{\"cards\": [", "not JSON"},
        BadStateCase{"NoCards", "{\"cards\": []}", "holds no cards"},
        BadStateCase{"NoParameters", "{\"cards\": [{\"Model\": \"X\"}]}", "card 1"},
        BadStateCase{"WrongField",
                     "{\"cards\": [{\"Parameters\": {}}, {\"Parameters\": {\"PixelColor\": 9}}]}",
                     "card 2: PixelColor"},
        BadStateCase{"UnknownField", "{\"cards\": [{\"Parameters\": {\"Brightness\": 1}}]}",
                     "Brightness"}),
    [](const ::testing::TestParamInfo<BadStateCase>& info) {
      return std::string(info.param.name);
    });

TEST(SimCommandLine, UnreadableStateFileIsNotTakenForAMissingOne) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file mode that keeps the file's owner from reading it";
#else
  // Root is not held back by the mode bits, so the read would succeed and the test would prove
  // nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its mode";
#endif
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("state.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{}");
  file.close();
  // The file still exists but can no longer be opened for reading, which tells a failed read apart
  // from an absent file.
  ASSERT_TRUE(file.setPermissions(QFileDevice::WriteOwner));
  SimProcess sim;
  const auto code = sim.RunToExit({QStringLiteral("--bind"), QString::fromLatin1(kCardBlock),
                                   QStringLiteral("--port"), QString::number(kFirstPort + 22),
                                   QStringLiteral("--state"), path});
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 2);
  // The emulator writes its state back to this path when it stops, so starting without having read
  // the file could overwrite the cards in it.
  EXPECT_TRUE(sim.ErrorOutput().contains(QStringLiteral("cannot read")));
}

// What is no state file is refused unread: a device that never ends (/dev/zero), a pipe, a
// folder, a file too large to be one.
struct StatePathCase {
  const char* name;
  quint16 portOffset;
  // Makes the path in `dir` (or names one); empty when this system has no such thing.
  std::function<QString(const QTemporaryDir& dir)> make;
  const char* reason;
};

void PrintTo(const StatePathCase& c, std::ostream* out) { *out << c.name; }

class SimStatePath : public ::testing::TestWithParam<StatePathCase> {};

TEST_P(SimStatePath, IsRefusedNamingThePath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = GetParam().make(dir);
  if (path.isEmpty()) GTEST_SKIP() << "no such file on this system";
  SimProcess sim;
  const auto code = sim.RunToExit(
      {QStringLiteral("--bind"), QString::fromLatin1(kCardBlock), QStringLiteral("--port"),
       QString::number(kFirstPort + GetParam().portOffset), QStringLiteral("--state"), path});
  ASSERT_TRUE(code.has_value()) << "it must end, not read without end";
  EXPECT_EQ(*code, 2);
  EXPECT_TRUE(sim.ErrorOutput().contains(
      QStringLiteral("the state file %1 %2").arg(path, QLatin1String(GetParam().reason))))
      << sim.ErrorOutput().toStdString();
}

QString SparseFile(const QTemporaryDir& dir, qint64 size) {
  const QString path = dir.filePath(QStringLiteral("state.json"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) return {};
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SimStatePath,
    ::testing::Values(
        StatePathCase{"Folder", 43, [](const QTemporaryDir& dir) { return dir.path(); },
                      "is not a regular file"},
        StatePathCase{"EndlessDevice", 44,
                      [](const QTemporaryDir&) {
                        return QFile::exists(QStringLiteral("/dev/zero"))
                                   ? QStringLiteral("/dev/zero")
                                   : QString();
                      },
                      "is not a regular file"},
#ifndef _WIN32
        StatePathCase{"Pipe", 45,
                      [](const QTemporaryDir& dir) {
                        const QString path = dir.filePath(QStringLiteral("state.fifo"));
                        return ::mkfifo(path.toLocal8Bit().constData(), 0600) == 0 ? path
                                                                                   : QString();
                      },
                      "is not a regular file"},
#endif
        StatePathCase{
            "OneByteOver64MiB", 46,
            [](const QTemporaryDir& dir) { return SparseFile(dir, 64LL * 1024 * 1024 + 1); },
            "is larger than 64 MiB"},
        // Exactly 64 MiB is read, and is then no JSON.
        StatePathCase{"Exactly64MiB", 47,
                      [](const QTemporaryDir& dir) { return SparseFile(dir, 64LL * 1024 * 1024); },
                      "is not JSON"}),
    [](const ::testing::TestParamInfo<StatePathCase>& info) {
      return std::string(info.param.name);
    });

TEST(SimCommandLine, SighupEndsItAsSigtermDoesAndSavesTheState) {
#ifdef _WIN32
  GTEST_SKIP() << kNoSignalsOnWindows;
#else
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("state.json"));
  SimProcess sim;
  ASSERT_TRUE(sim.Start({QStringLiteral("--bind"), QString::fromLatin1(kCardBlock),
                         QStringLiteral("--port"), QString::number(kFirstPort + 48),
                         QStringLiteral("--state"), path}))
      << sim.Output().toStdString();
  ASSERT_EQ(sim.Stop(SIGHUP), 0) << sim.Output().toStdString();
  EXPECT_TRUE(sim.Output().contains(QStringLiteral("summary: "))) << sim.Output().toStdString();
  EXPECT_TRUE(QFile::exists(path)) << "SIGHUP saves the state";
#endif
}

TEST(SimCommandLine, StateFileDecidesTheCardsAndIsSavedOnSigint) {
#ifdef _WIN32
  GTEST_SKIP() << kNoSignalsOnWindows;
#endif
  const quint16 port = kFirstPort + 23;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("state.json"));
  protocol::ParameterSet card;
  ASSERT_TRUE(link::ApplyAssignment(QStringLiteral("CardIP=127.0.31.9"), card).ok());
  ASSERT_TRUE(link::ApplyAssignment(QStringLiteral("CardMac=02:4C:43:00:00:09"), card).ok());
  ASSERT_TRUE(link::ApplyAssignment(QStringLiteral("SubnetMask=255.0.0.0"), card).ok());
  ASSERT_TRUE(link::ApplyAssignment(QStringLiteral("PixelWidth=96"), card).ok());
  ASSERT_TRUE(link::ApplyAssignment(QStringLiteral("FirmwareVersion=53"), card).ok());
  QJsonObject entry;
  entry.insert(QStringLiteral("Model"), QStringLiteral("FROM-FILE"));
  entry.insert(QStringLiteral("Parameters"), link::ParameterSetToJson(card));
  QJsonObject root;
  root.insert(QStringLiteral("cards"), QJsonArray{entry});
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(root).toJson());
  }

  SimProcess sim;
  // --cards 3 gives way to the one card of the file.
  ASSERT_TRUE(sim.Start({QStringLiteral("--bind"), QString::fromLatin1(kCardBlock),
                         QStringLiteral("--port"), QString::number(port), QStringLiteral("--cards"),
                         QStringLiteral("3"), QStringLiteral("--state"), path}))
      << sim.Output().toStdString();
  CardClient client(port);
  client.Send(protocol::SearchRequest(), CardAddress(1));
  const std::vector<Bytes> replies = client.Take(1);
  ASSERT_EQ(replies.size(), 1u);
  const protocol::DiscoveryFields fields = protocol::DecodeDiscoveryFields(replies[0]);
  EXPECT_EQ(fields.Model, "FROM-FILE");
  EXPECT_EQ(fields.IpText, "127.0.31.9");
  EXPECT_EQ(fields.Version, 53);
  client.Send(protocol::ReadRequestByIp(), CardAddress(1));  // one card answers anywhere
  const std::vector<Bytes> read = client.Take(1);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(Shown(read[0]).PixelWidth, 96);

  ASSERT_TRUE(QFile::remove(path));
  ASSERT_EQ(sim.Stop(SIGINT), 0) << sim.Output().toStdString();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "SIGINT saves the state";
  EXPECT_EQ(QJsonDocument::fromJson(saved.readAll()).object(), root);
}

TEST(SimCommandLine, HelpDocumentsEveryOption) {
  SimProcess sim;
  ASSERT_EQ(sim.RunToExit({QStringLiteral("--help")}), 0);
  const QString help = sim.Output();
  for (const char* option :
       {"--port", "--bind", "--cards", "--first-ip", "--first-mac", "--firmware", "--version",
        "--model", "--reply", "--pace-us", "--drop", "--delay", "--garbage", "--stale",
        "--ignore-writes", "--state", "--seed", "--verbose", "Examples:"}) {
    EXPECT_TRUE(help.contains(QString::fromUtf8(option))) << option;
  }
}

}  // namespace
}  // namespace ledcard::simtest
