// The JSON of ledcardctl against the emulator: every command's keys are those its manual page
// documents, search --json-lines writes one object a line, set --json one object per card with
// its status, its differences and the addresses used.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "ctl/ctl_harness.h"
#include "support/wine.h"

namespace ledcard::ctl::testing {
namespace {

// The keys listed under one "## ..." heading of the JSON section of ledcardctl(1): every
// *key* of its items, the lines "- *key*: ..." with the lines that continue them.
QSet<QString> DocumentedKeys(const QString& heading) {
  // The manual is read from the source tree, so a key added to the program without being
  // documented fails these tests.
  QFile page(QStringLiteral(LEDCARD_SOURCE_DIR "/man/ledcardctl.1.scd"));
  EXPECT_TRUE(page.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(page.readAll());
  const qsizetype start = text.indexOf(QStringLiteral("## ") + heading);
  EXPECT_GE(start, 0) << heading.toStdString();
  // The section ends at the next line that begins with #, whatever its level, or at the end of the
  // page when it is the last one.
  qsizetype end = text.indexOf(QStringLiteral("\n#"), start + 3);
  if (end < 0) end = text.size();
  QSet<QString> keys;
  // An item runs from "- " at the start of a line to the next item, a blank line or the end of the
  // text. The dot has to match newlines so that continuation lines belong to the item, and the end
  // is written \z because $ would match at every line end in multiline mode.
  static const QRegularExpression item(QStringLiteral("^- (.*?)(?=\\n- |\\n\\n|\\z)"),
                                       QRegularExpression::MultilineOption |
                                           QRegularExpression::DotMatchesEverythingOption);
  // Only a single word between asterisks counts, so an item that begins "*ip*, *mac*:" gives two
  // keys, while an option such as *--json* gives none.
  static const QRegularExpression key(QStringLiteral("\\*(\\w+)\\*"));
  for (const auto& match : item.globalMatch(text.mid(start, end - start))) {
    for (const auto& name : key.globalMatch(match.captured(1))) keys.insert(name.captured(1));
  }
  return keys;
}

// Returns a set so that keys are compared without regard to their order.
QSet<QString> KeysOf(const QJsonObject& object) {
  const QStringList keys = object.keys();
  return QSet<QString>(keys.begin(), keys.end());
}

TEST(CtlJson, SearchJsonLinesWritesOneDocumentedObjectALine) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const Block block(60);
  // Three cards share a list of two firmware numbers, and the rows below are expected to alternate
  // between ip, mac and ip.
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("3"),
                                    QStringLiteral("--firmware"), QStringLiteral("53,54")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run =
      RunCtl(block.clientOptions() + ShortSearch() + QStringList{QStringLiteral("--json-lines")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList lines = run.outLines();
  // The search runs several rounds and each card answers more than once, so three lines also mean
  // that repeated answers are merged into one row.
  ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
  const QSet<QString> documented = DocumentedKeys(QStringLiteral("search --json"));
  // Guards the comparison below against a manual section that was read only in part.
  ASSERT_EQ(documented.size(), 7);
  for (int i = 0; i < lines.size(); ++i) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(lines[i].toUtf8(), &error);
    // Each line is parsed alone, so an object spread over several lines would fail.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[i].toStdString();
    const QJsonObject row = document.object();
    EXPECT_EQ(KeysOf(row), documented);
    // Rows count from 1 and hosts from .2: the first row is number 1 at .2, the third is number 3
    // at .4.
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
  // The two objects come from separate searches, so this holds only while a row contains nothing
  // that changes from run to run.
  EXPECT_EQ(array.outJson().array()[1].toObject(),
            QJsonDocument::fromJson(lines[1].toUtf8()).object());
}

TEST(CtlJson, GetJsonKeysAreTheDocumentedFields) {
  const Block block(61);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const CtlRun run = RunCtl(block.clientOptions() + QStringList{QStringLiteral("get"),
                                                                QStringLiteral("--ip"), block.card,
                                                                QStringLiteral("--json")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(KeysOf(run.outJson().object()), DocumentedKeys(QStringLiteral("get --json")));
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
  // One silent card is enough for exit code 1, even though the other write was confirmed.
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  const QJsonArray cards = run.outJson().array();
  ASSERT_EQ(cards.size(), 2) << run.out.toStdString();
  const QSet<QString> documented = DocumentedKeys(QStringLiteral("set --json"));
  ASSERT_EQ(documented.size(), 12);  // the card's nine keys and a difference's three
  const QSet<QString> differenceKeys{QStringLiteral("field"), QStringLiteral("written"),
                                     QStringLiteral("reported")};
  // The manual lists the keys of a difference in the same section as those of the card, and
  // neither card here has a difference to show them. They are added by hand before the sets are
  // compared.
  for (const QJsonValue& card : cards) {
    EXPECT_EQ(KeysOf(card.toObject()) + differenceKeys, documented);
  }

  const QJsonObject moved = cards[0].toObject();
  // Typed as 02:4c, reported as 02:4C.
  EXPECT_EQ(moved.value(QStringLiteral("card")).toString(), QStringLiteral("02:4C:43:00:00:02"));
  EXPECT_EQ(moved.value(QStringLiteral("addressing")).toString(), QStringLiteral("mac"));
  EXPECT_EQ(moved.value(QStringLiteral("status")).toString(), QStringLiteral("confirmed"));
  EXPECT_TRUE(moved.value(QStringLiteral("reason")).isNull());
  EXPECT_EQ(moved.value(QStringLiteral("mac")).toString(), QStringLiteral("02:4C:43:00:00:02"));
  // The second emulated card starts at .3 and is moved to .40, so the old and the new address
  // cannot be confused.
  EXPECT_EQ(moved.value(QStringLiteral("ipBefore")).toString(), block.at(3));
  EXPECT_EQ(moved.value(QStringLiteral("ipWritten")).toString(), block.at(40));
  EXPECT_EQ(moved.value(QStringLiteral("sentTo")).toString(), block.card);  // the --target
  // A confirmed write has an empty array here, not null and not a missing key.
  EXPECT_EQ(moved.value(QStringLiteral("differences")).toArray(), QJsonArray());

  const QJsonObject silent = cards[1].toObject();
  EXPECT_EQ(silent.value(QStringLiteral("status")).toString(), QStringLiteral("no-answer"));
  EXPECT_EQ(silent.value(QStringLiteral("reason")).toString(),
            QStringLiteral("no parameter reply within 300 ms"));
  // A missing key would read as undefined, which isNull() does not accept, so the key must be
  // present with the value null.
  EXPECT_TRUE(silent.value(QStringLiteral("ipBefore")).isNull());
  EXPECT_TRUE(silent.value(QStringLiteral("ipWritten")).isNull());
  // This card never replied, so its MAC can only be the one given on the command line.
  EXPECT_EQ(silent.value(QStringLiteral("mac")).toString(), QStringLiteral("02:4C:43:00:00:77"));
  EXPECT_EQ(silent.value(QStringLiteral("sentTo")).toString(), block.card);
}

TEST(CtlJson, SetJsonListsTheDifferencesOfAWriteThatWasNotConfirmed) {
  const Block block(63);
  const auto sim = StartSim(block, {QStringLiteral("--ignore-writes")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run =
      RunCtl(SetJson(block, {QStringLiteral("--ip"), block.card, QStringLiteral("ServerPort=7002"),
                             QStringLiteral("Gateway=127.0.0.9")}));
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  const QJsonObject card = run.outJson().array().first().toObject();
  EXPECT_EQ(card.value(QStringLiteral("status")).toString(), QStringLiteral("not-confirmed"));
  // ServerPort was typed first, yet Gateway is named first: the differences are expected in the
  // order of the fields in the card's output, not of the arguments.
  EXPECT_EQ(card.value(QStringLiteral("reason")).toString(),
            QStringLiteral("Gateway, ServerPort differ"));
  // CardIP was not among the changes, so the address written is the one the card already had.
  EXPECT_EQ(card.value(QStringLiteral("ipWritten")).toString(), block.card);
  // Both values of a difference are strings, even for ServerPort, which get prints as a number.
  // Arrays compare in order, so Gateway has to be the first entry here as well.
  const QJsonArray expected{
      QJsonObject{{QStringLiteral("field"), QStringLiteral("Gateway")},
                  {QStringLiteral("written"), QStringLiteral("127.0.0.9")},
                  {QStringLiteral("reported"), QStringLiteral("127.0.0.1")}},
      QJsonObject{{QStringLiteral("field"), QStringLiteral("ServerPort")},
                  {QStringLiteral("written"), QStringLiteral("7002")},
                  {QStringLiteral("reported"), QStringLiteral("5005")}}};
  EXPECT_EQ(card.value(QStringLiteral("differences")).toArray(), expected);
}

TEST(CtlJson, SetJsonReportsARefusedWriteWithItsReason) {
  const Block block(64);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const CtlRun run = RunCtl(
      SetJson(block, {QStringLiteral("--ip"), block.card, QStringLiteral("NetSpeed=null")}));
  EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
  const QJsonObject card = run.outJson().array().first().toObject();
  EXPECT_EQ(card.value(QStringLiteral("status")).toString(), QStringLiteral("refused"));
  EXPECT_EQ(card.value(QStringLiteral("reason")).toString(),
            QStringLiteral("NetSpeed has nothing chosen"));
  // The card was read before the write was refused, so its address is known, while nothing was
  // written that could fill ipWritten.
  EXPECT_EQ(card.value(QStringLiteral("ipBefore")).toString(), block.card);
  EXPECT_TRUE(card.value(QStringLiteral("ipWritten")).isNull());
}

// Six pairs of hex digits joined by ":" or "-", not part of a longer run (the internal code
// has eight pairs).
const QRegularExpression kMacLike(QStringLiteral(
    "(?<![0-9A-Fa-f]|[0-9A-Fa-f][:-])(?:[0-9A-Fa-f]{2}[:-]){5}[0-9A-Fa-f]{2}"
    "(?![0-9A-Fa-f]|[:-][0-9A-Fa-f])"));
// The single accepted spelling: upper-case digits joined by colons. kMacLike is deliberately
// wider, so that a wrong spelling is found first and then rejected here.
const QRegularExpression kOneSpelling(QStringLiteral("^(?:[0-9A-F]{2}:){5}[0-9A-F]{2}$"));

TEST(CtlJson, EveryOutputSpellsAMacOneWay) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const Block block(65);
  // Every byte of this MAC contains a letter, so a lower-case digit shows up in any of the six
  // pairs.
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("2"),
                                    QStringLiteral("--first-mac"), QStringLiteral("0a:1b:2c:3d:4e:5f")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const QString typed = QStringLiteral("0a-1b-2c-3d-4e-5f");  // the other spelling, typed
  // Covers every format of search, get and set. The two writes use different widths, 90 and then
  // 91, so that the second one also changes the card.
  const QList<QStringList> commands{
      ShortSearch(),
      ShortSearch() + QStringList{QStringLiteral("--csv")},
      ShortSearch() + QStringList{QStringLiteral("--json")},
      ShortSearch() + QStringList{QStringLiteral("--json-lines")},
      {QStringLiteral("get"), QStringLiteral("--mac"), typed},
      {QStringLiteral("get"), QStringLiteral("--mac"), typed, QStringLiteral("--json")},
      QStringList{QStringLiteral("set"), QStringLiteral("--mac"), typed,
                  QStringLiteral("PixelWidth=90")} + FastConfirmation(),
      QStringList{QStringLiteral("set"), QStringLiteral("--mac"), typed,
                  QStringLiteral("PixelWidth=91"), QStringLiteral("--json")} + FastConfirmation(),
  };
  for (const QStringList& command : commands) {
    SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
    const CtlRun run = RunCtl(block.clientOptions() + command);
    // A failing command ends the whole test, and the trace above tells which one it was.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    int macs = 0;
    // For example, 0a-1b-2c-3d-4e-5f would be found by the wide pattern and fail the strict one,
    // for its hyphens as well as its lower-case digits.
    for (const auto& match : kMacLike.globalMatch(run.out)) {
      EXPECT_TRUE(kOneSpelling.match(match.captured()).hasMatch()) << match.captured().toStdString();
      ++macs;
    }
    // Without this, an output that contains no MAC at all would pass, because the loop would have
    // nothing to check.
    EXPECT_GT(macs, 0) << run.out.toStdString();
  }
}

}  // namespace
}  // namespace ledcard::ctl::testing
