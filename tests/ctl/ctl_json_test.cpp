// The JSON of ledcardctl against the emulator: every command's keys are those its manual page
// documents, in the one style the page names; search --json-lines writes one object a line,
// set --json one object per card with its status, its differences (typed as get --json types
// the fields) and the addresses used.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <vector>

#include "ctl/ctl_harness.h"
#include "link/parameter_json.h"
#include "support/documented_json_keys.h"
#include "support/wine.h"

namespace ledcard::ctl::testing {
namespace {

using testsupport::DocumentedJsonObjects;
using testsupport::IsClientKey;

// Returns a set so that keys are compared without regard to their order.
QSet<QString> KeysOf(const QJsonObject& object) {
  const QStringList keys = object.keys();
  return QSet<QString>(keys.begin(), keys.end());
}

TEST(CtlJson, SearchJsonLinesWritesOneDocumentedObjectALine) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const Block block(60);
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("3"),
                                    QStringLiteral("--firmware"), QStringLiteral("53,54")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run =
      RunCtl(block.clientOptions() + ShortSearch() + QStringList{QStringLiteral("--json-lines")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList lines = run.outLines();
  ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
  const std::vector<QSet<QString>> objects = DocumentedJsonObjects(QStringLiteral("search --json"));
  ASSERT_EQ(objects.size(), 1u);
  const QSet<QString> documented = objects.front();
  ASSERT_EQ(documented.size(), 7);
  for (const QString& key : documented) EXPECT_TRUE(IsClientKey(key)) << key.toStdString();
  for (int i = 0; i < lines.size(); ++i) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(lines[i].toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[i].toStdString();
    const QJsonObject row = document.object();
    EXPECT_EQ(KeysOf(row), documented);
    EXPECT_EQ(row.value(QStringLiteral("no")).toInt(), i + 1);
    EXPECT_EQ(row.value(QStringLiteral("ip")).toString(), block.at(i + 2));
    EXPECT_EQ(row.value(QStringLiteral("addressing")).toString(),
              i % 2 == 0 ? QStringLiteral("ip") : QStringLiteral("mac"));
  }
  // --json carries the same objects, in one array.
  const CtlRun array =
      RunCtl(block.clientOptions() + ShortSearch() + QStringList{QStringLiteral("--json")});
  ASSERT_EQ(array.exitCode, 0) << array.err.toStdString();
  ASSERT_EQ(array.outJson().array().size(), 3) << array.out.toStdString();
  EXPECT_EQ(array.outJson().array()[1].toObject(),
            QJsonDocument::fromJson(lines[1].toUtf8()).object());
}

TEST(CtlJson, GetJsonKeysAreTheDocumentedFields) {
  const Block block(61);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const CtlRun run =
      RunCtl(block.clientOptions() + QStringList{QStringLiteral("get"), QStringLiteral("--ip"),
                                                 block.card, QStringLiteral("--json")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const std::vector<QSet<QString>> objects = DocumentedJsonObjects(QStringLiteral("get --json"));
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(KeysOf(run.outJson().object()), objects.front());
  // The block's own field names, the format of a saved block.
  const QStringList fields = link::ParameterFieldNames();
  EXPECT_EQ(objects.front(), QSet<QString>(fields.begin(), fields.end()));
}

// Builds the complete set command line, with the card, the changes and any further options in
// `arguments`. Confirmation is shortened for every caller.
QStringList SetJson(const Block& block, const QStringList& arguments) {
  return block.clientOptions() + QStringList{QStringLiteral("set")} + arguments +
         FastConfirmation() + QStringList{QStringLiteral("--json")};
}

TEST(CtlJson, SetJsonHasOneDocumentedObjectPerCardInTheOrderGiven) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const Block block(62);
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("2")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  // A confirmed write that moves the card to a new IP, then a card that does not answer.
  const CtlRun run = RunCtl(SetJson(
      block, {QStringLiteral("--mac"), QStringLiteral("02:4c:43:00:00:02"), QStringLiteral("--mac"),
              QStringLiteral("02:4C:43:00:00:77"), QStringLiteral("CardIP=") + block.at(40),
              QStringLiteral("--timeout-ms"), QStringLiteral("300")}));
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  const QJsonArray cards = run.outJson().array();
  ASSERT_EQ(cards.size(), 2) << run.out.toStdString();
  // A card's object, and the object of one of its differences.
  const std::vector<QSet<QString>> objects = DocumentedJsonObjects(QStringLiteral("set --json"));
  ASSERT_EQ(objects.size(), 2u);
  ASSERT_EQ(objects[0].size(), 9);
  ASSERT_EQ(objects[1].size(), 3);
  for (const QSet<QString>& keys : objects) {
    for (const QString& key : keys) EXPECT_TRUE(IsClientKey(key)) << key.toStdString();
  }
  for (const QJsonValue& card : cards) EXPECT_EQ(KeysOf(card.toObject()), objects[0]);

  const QJsonObject moved = cards[0].toObject();
  EXPECT_EQ(moved.value(QStringLiteral("card")).toString(), QStringLiteral("02:4C:43:00:00:02"));
  EXPECT_EQ(moved.value(QStringLiteral("addressing")).toString(), QStringLiteral("mac"));
  EXPECT_EQ(moved.value(QStringLiteral("status")).toString(), QStringLiteral("confirmed"));
  EXPECT_TRUE(moved.value(QStringLiteral("reason")).isNull());
  EXPECT_EQ(moved.value(QStringLiteral("mac")).toString(), QStringLiteral("02:4C:43:00:00:02"));
  EXPECT_EQ(moved.value(QStringLiteral("ip_before")).toString(), block.at(3));
  EXPECT_EQ(moved.value(QStringLiteral("ip_written")).toString(), block.at(40));
  EXPECT_EQ(moved.value(QStringLiteral("sent_to")).toString(), block.card);  // the --target
  EXPECT_EQ(moved.value(QStringLiteral("differences")).toArray(), QJsonArray());

  const QJsonObject silent = cards[1].toObject();
  EXPECT_EQ(silent.value(QStringLiteral("status")).toString(), QStringLiteral("no-answer"));
  EXPECT_EQ(silent.value(QStringLiteral("reason")).toString(),
            QStringLiteral("no parameter reply within 300 ms"));
  EXPECT_TRUE(silent.value(QStringLiteral("ip_before")).isNull());
  EXPECT_TRUE(silent.value(QStringLiteral("ip_written")).isNull());
  EXPECT_EQ(silent.value(QStringLiteral("mac")).toString(), QStringLiteral("02:4C:43:00:00:77"));
  EXPECT_EQ(silent.value(QStringLiteral("sent_to")).toString(), block.card);
}

TEST(CtlJson, SetJsonListsTheDifferencesOfAWriteThatWasNotConfirmedTypedAsGetTypesThem) {
  const Block block(63);
  const auto sim = StartSim(block, {QStringLiteral("--ignore-writes")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run =
      RunCtl(SetJson(block, {QStringLiteral("--ip"), block.card, QStringLiteral("ServerPort=7002"),
                             QStringLiteral("Gateway=127.0.0.9"), QStringLiteral("PixelColor=0"),
                             QStringLiteral("IpConfigMode=1"), QStringLiteral("DnsManual=false")}));
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  const QJsonObject card = run.outJson().array().first().toObject();
  EXPECT_EQ(card.value(QStringLiteral("status")).toString(), QStringLiteral("not-confirmed"));
  EXPECT_EQ(card.value(QStringLiteral("reason")).toString(),
            QStringLiteral("PixelColor, Gateway, ServerPort, IpConfigMode, DnsManual differ"));
  EXPECT_EQ(card.value(QStringLiteral("ip_written")).toString(), block.card);
  const auto difference = [](const char* field, const QJsonValue& written,
                             const QJsonValue& reported) {
    return QJsonObject{{QStringLiteral("field"), QLatin1String(field)},
                       {QStringLiteral("written"), written},
                       {QStringLiteral("reported"), reported}};
  };
  const QJsonArray expected{
      difference("PixelColor", 0, 1),
      difference("Gateway", QStringLiteral("127.0.0.9"), QStringLiteral("127.0.0.1")),
      difference("ServerPort", 7002, 5005), difference("IpConfigMode", 1, 0),
      difference("DnsManual", false, true)};
  EXPECT_EQ(card.value(QStringLiteral("differences")).toArray(), expected) << run.out.toStdString();
  // The keys of a difference are those the manual page lists.
  const std::vector<QSet<QString>> objects = DocumentedJsonObjects(QStringLiteral("set --json"));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(KeysOf(expected.first().toObject()), objects[1]);
  EXPECT_EQ(KeysOf(card.value(QStringLiteral("differences")).toArray().first().toObject()),
            objects[1]);

  // The same values as get --json gives the card's fields.
  const CtlRun get =
      RunCtl(block.clientOptions() + QStringList{QStringLiteral("get"), QStringLiteral("--ip"),
                                                 block.card, QStringLiteral("--json")});
  ASSERT_EQ(get.exitCode, 0) << get.err.toStdString();
  for (const QJsonValue& value : expected) {
    const QJsonObject object = value.toObject();
    EXPECT_EQ(get.outJson().object().value(object.value(QStringLiteral("field")).toString()),
              object.value(QStringLiteral("reported")));
  }
}

TEST(CtlJson, SetJsonReportsARefusedWriteWithItsReason) {
  const Block block(64);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const CtlRun run =
      RunCtl(SetJson(block, {QStringLiteral("--ip"), block.card, QStringLiteral("NetSpeed=null")}));
  EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
  const QJsonObject card = run.outJson().array().first().toObject();
  EXPECT_EQ(card.value(QStringLiteral("status")).toString(), QStringLiteral("refused"));
  EXPECT_EQ(card.value(QStringLiteral("reason")).toString(),
            QStringLiteral("NetSpeed has nothing chosen"));
  EXPECT_EQ(card.value(QStringLiteral("ip_before")).toString(), block.card);
  EXPECT_TRUE(card.value(QStringLiteral("ip_written")).isNull());
}

// Six pairs of hex digits joined by ":" or "-", not part of a longer run (the internal code
// has eight pairs).
const QRegularExpression kMacLike(
    QStringLiteral("(?<![0-9A-Fa-f]|[0-9A-Fa-f][:-])(?:[0-9A-Fa-f]{2}[:-]){5}[0-9A-Fa-f]{2}"
                   "(?![0-9A-Fa-f]|[:-][0-9A-Fa-f])"));
const QRegularExpression kOneSpelling(QStringLiteral("^(?:[0-9A-F]{2}:){5}[0-9A-F]{2}$"));

TEST(CtlJson, EveryOutputSpellsAMacOneWay) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const Block block(65);
  const auto sim =
      StartSim(block, {QStringLiteral("--cards"), QStringLiteral("2"),
                       QStringLiteral("--first-mac"), QStringLiteral("0a:1b:2c:3d:4e:5f")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const QString typed = QStringLiteral("0a-1b-2c-3d-4e-5f");  // the other spelling, typed
  const QList<QStringList> commands{
      ShortSearch(),
      ShortSearch() + QStringList{QStringLiteral("--csv")},
      ShortSearch() + QStringList{QStringLiteral("--json")},
      ShortSearch() + QStringList{QStringLiteral("--json-lines")},
      {QStringLiteral("get"), QStringLiteral("--mac"), typed},
      {QStringLiteral("get"), QStringLiteral("--mac"), typed, QStringLiteral("--json")},
      QStringList{QStringLiteral("set"), QStringLiteral("--mac"), typed,
                  QStringLiteral("PixelWidth=90")} +
          FastConfirmation(),
      QStringList{QStringLiteral("set"), QStringLiteral("--mac"), typed,
                  QStringLiteral("PixelWidth=91"), QStringLiteral("--json")} +
          FastConfirmation(),
  };
  for (const QStringList& command : commands) {
    SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
    const CtlRun run = RunCtl(block.clientOptions() + command);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    int macs = 0;
    for (const auto& match : kMacLike.globalMatch(run.out)) {
      EXPECT_TRUE(kOneSpelling.match(match.captured()).hasMatch())
          << match.captured().toStdString();
      ++macs;
    }
    EXPECT_GT(macs, 0) << run.out.toStdString();
  }
}

}  // namespace
}  // namespace ledcard::ctl::testing
