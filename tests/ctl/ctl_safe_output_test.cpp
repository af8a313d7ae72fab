// What ledcardctl does with output that could mislead: standard output that cannot be written
// (the command must not succeed), card texts with control characters (escaped in text, CSV
// and JSON), CSV cells a spreadsheet would run as formulas, and a --file too large to be a block.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "ctl/ctl_harness.h"

namespace ledcard::ctl::testing {
namespace {

// Checks what the client lets out, or refuses, when its output device, a card's texts or an input
// file are awkward. Tests that need a card start an emulator with the awkward value, make sure it
// listens, run the client, then look at its exit code and streams. The two parameterized suites
// take their rows from tables, and each row has its own block number, which sets its loopback
// addresses and keeps the rows apart.
struct FullCase {
  const char* name;
  int block;
  QStringList arguments;  // after the block's --local and --target
};

class CtlFullOutput : public ::testing::TestWithParam<FullCase> {};

TEST_P(CtlFullOutput, ExitsOneAndSaysSo) {
  const Block block(GetParam().block);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  QStringList arguments = GetParam().arguments;
  // The tables cannot know the card's address, which comes from the block, so they hold the word
  // CARD in its place. Rows without it, such as --version, pass through unchanged.
  arguments.replaceInStrings(QStringLiteral("CARD"), block.card);
  // Linux fails every write to /dev/full with "no space left on device". The command's own work
  // can succeed, so exit code 1 has to come from noticing the failed write or flush.
  const CtlRun run = RunCtl(block.clientOptions() + arguments, QStringLiteral("/dev/full"));
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("ledcardctl: cannot write standard output: ")))
      << run.err.toStdString();
}

// The rows cover different ways of producing output: one JSON document, plain text, rows written
// as they arrive, and the version and help texts, which need no card at all.
INSTANTIATE_TEST_SUITE_P(
    Commands, CtlFullOutput,
    ::testing::Values(
        FullCase{"GetJson", 80, {Utf8("get"), Utf8("--ip"), Utf8("CARD"), Utf8("--json")}},
        FullCase{"GetText", 81, {Utf8("get"), Utf8("--ip"), Utf8("CARD")}},
        FullCase{"SearchJsonLines",
                 82,
                 {Utf8("search"), Utf8("--seconds"), Utf8("0.2"), Utf8("--round-ms"), Utf8("100"),
                  Utf8("--json-lines")}},
        FullCase{"Version", 83, {Utf8("--version")}},
        FullCase{"Help", 84, {Utf8("set"), Utf8("--help")}}),
    [](const ::testing::TestParamInfo<FullCase>& info) { return std::string(info.param.name); });

// A model with an escape sequence that would turn a terminal red and ring its bell, and a DEL.
// (The decoder trims control characters at either end of a model, as blanks.)
const QString kHostileModel = QStringLiteral("A\x1b[31mRED\x07\x7f,B");

// No control character of the model reaches the terminal as it is.
void ExpectNoRawControl(const QString& out) {
  for (const char16_t control : {u'\x1b', u'\x07', u'\x7f'}) {
    EXPECT_FALSE(out.contains(QChar(control)))
        << static_cast<int>(control) << " in " << out.toStdString();
  }
}

TEST(CtlSafeOutput, ControlCharactersOfTheModelAreEscapedInEveryForm) {
  const Block block(71);
  const auto sim = StartSim(block, {QStringLiteral("--model"), kHostileModel});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const QStringList search{QStringLiteral("search"), QStringLiteral("--seconds"),
                           QStringLiteral("0.2"), QStringLiteral("--round-ms"),
                           QStringLiteral("100")};

  const CtlRun table = RunCtl(block.clientOptions() + search);
  ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
  ExpectNoRawControl(table.out);
  EXPECT_TRUE(table.out.contains(QStringLiteral("A\\x1b[31mRED\\x07\\x7f,B")))
      << table.out.toStdString();

  const CtlRun csv = RunCtl(block.clientOptions() + search + QStringList{QStringLiteral("--csv")});
  ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
  ASSERT_EQ(csv.outLines().size(), 2) << csv.out.toStdString();
  ExpectNoRawControl(csv.out);
  EXPECT_TRUE(csv.outLines()[1].startsWith(QStringLiteral("1,\"A\\x1b[31mRED\\x07\\x7f,B\",")))
      << csv.out.toStdString();

  // JSON carries the text as it is, every control character escaped, DEL too.
  for (const QString& form : {QStringLiteral("--json"), QStringLiteral("--json-lines")}) {
    SCOPED_TRACE(form.toStdString());
    const CtlRun json = RunCtl(block.clientOptions() + search + QStringList{form});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    ExpectNoRawControl(json.out);
    EXPECT_TRUE(json.out.contains(QStringLiteral("\"A\\u001b[31mRED\\u0007\\u007f,B\"")))
        << json.out.toStdString();
    const QJsonDocument document = form == QLatin1String("--json")
                                       ? QJsonDocument(json.outJson().array().first().toObject())
                                       : QJsonDocument::fromJson(json.out.toUtf8());
    EXPECT_EQ(document.object().value(QStringLiteral("model")).toString(), kHostileModel);
  }
}

// One model as the emulator is told to report it, next to the cell expected in the CSV row,
// including any quotes CSV itself adds.
struct CsvCase {
  int block;
  const char* model;
  const char* cell;  // the model's cell as CSV writes it
};

class CtlCsvFormula : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CtlCsvFormula, CellThatAStartsFormulaGetsAQuoteInFront) {
  const Block block(GetParam().block);
  const auto sim =
      StartSim(block, {QStringLiteral("--model"), QString::fromUtf8(GetParam().model)});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const CtlRun csv = RunCtl(block.clientOptions() +
                            QStringList{QStringLiteral("search"), QStringLiteral("--seconds"),
                                        QStringLiteral("0.2"), QStringLiteral("--csv")});
  ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
  ASSERT_EQ(csv.outLines().size(), 2) << csv.out.toStdString();
  EXPECT_EQ(csv.outLines()[1].section(QLatin1Char(','), 0, -6),
            QStringLiteral("1,") + QString::fromUtf8(GetParam().cell));
}

// In the "=A1,B" row the added apostrophe goes inside the CSV quotes, where a spreadsheet sees it
// as the cell's first character. The last row is the counterexample: an equals sign or minus
// further in leaves the cell alone.
INSTANTIATE_TEST_SUITE_P(Models, CtlCsvFormula,
                         ::testing::Values(CsvCase{90, "=1+2", "'=1+2"}, CsvCase{91, "+1", "'+1"},
                                           CsvCase{92, "-1", "'-1"},
                                           CsvCase{93, "@SUM(A1)", "'@SUM(A1)"},
                                           CsvCase{94, "=A1,B", "\"'=A1,B\""},
                                           CsvCase{95, "LED-A=1", "LED-A=1"}));

TEST(CtlSafeOutput, ControlCharactersOfTheDomainAreEscapedInTextAndJson) {
  const Block block(73);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const CtlRun set = RunCtl(block.clientOptions() +
                            QStringList{QStringLiteral("set"), QStringLiteral("--ip"), block.card,
                                        QStringLiteral("ServerByDomain=true"),
                                        QStringLiteral("ServerDomain=led\x1b]0;x\x07\x7f.example"),
                                        QStringLiteral("DnsServer=127.0.0.1")} +
                            FastConfirmation());
  ASSERT_EQ(set.exitCode, 0) << set.out.toStdString() << set.err.toStdString();

  const CtlRun text =
      RunCtl(block.clientOptions() +
             QStringList{QStringLiteral("get"), QStringLiteral("--ip"), block.card});
  ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
  ExpectNoRawControl(text.out);
  EXPECT_TRUE(text.out.contains(QStringLiteral("led\\x1b]0;x\\x07\\x7f.example")))
      << text.out.toStdString();

  const CtlRun json =
      RunCtl(block.clientOptions() + QStringList{QStringLiteral("get"), QStringLiteral("--ip"),
                                                 block.card, QStringLiteral("--json")});
  ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
  ExpectNoRawControl(json.out);
  EXPECT_TRUE(json.out.contains(QStringLiteral("\"led\\u001b]0;x\\u0007\\u007f.example\"")))
      << json.out.toStdString();
}

// -v prints every datagram with its decoding: a model that would retitle and clear the
// terminal, and a domain with a bell, are escaped there as in the other outputs.
TEST(CtlSafeOutput, ControlCharactersAreEscapedInTheWireTrace) {
  const Block block(75);
  const QString model = QStringLiteral(
      "A\x1b]0;owned\x07"
      "B\x1b[2J");
  const auto sim = StartSim(block, {QStringLiteral("--model"), model});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const CtlRun search = RunCtl(block.clientOptions() +
                               QStringList{QStringLiteral("-v"), QStringLiteral("search"),
                                           QStringLiteral("--seconds"), QStringLiteral("0.2"),
                                           QStringLiteral("--round-ms"), QStringLiteral("100")});
  ASSERT_EQ(search.exitCode, 0) << search.err.toStdString();
  EXPECT_TRUE(search.err.contains(QStringLiteral("model \"A\\x1b]0;owned\\x07B\\x1b[2J\"")))
      << search.err.toStdString();

  const CtlRun set =
      RunCtl(block.clientOptions() +
             QStringList{QStringLiteral("-v"), QStringLiteral("set"), QStringLiteral("--ip"),
                         block.card, QStringLiteral("ServerByDomain=true"),
                         QStringLiteral("ServerDomain=led\x07\x7f.example"),
                         QStringLiteral("DnsServer=127.0.0.1")} +
             FastConfirmation());
  ASSERT_EQ(set.exitCode, 0) << set.out.toStdString() << set.err.toStdString();
  // The write request and the confirming replies carry it.
  EXPECT_GE(set.err.count(QStringLiteral("domain \"led\\x07\\x7f.example\"")), 2)
      << set.err.toStdString();

  for (const CtlRun* run : {&search, &set}) {
    for (const QChar control : {QChar(0x1b), QChar(0x07), QChar(0x7f)}) {
      EXPECT_FALSE(run->err.contains(control)) << run->err.toStdString();
    }
  }
}

TEST(CtlSafeOutput, FileLargerThanOneMebibyteIsRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString big = dir.filePath(QStringLiteral("big.json"));
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A valid JSON object, one byte over the limit: the size alone refuses it.
  const QByteArray padding(1024 * 1024 - 15, ' ');
  file.write("{\"PixelWidth\":1" + padding + "}");
  file.close();
  ASSERT_EQ(QFile(big).size(), 1024 * 1024 + 1);

  QFile bigFile(big);
  ASSERT_TRUE(bigFile.open(QIODevice::ReadOnly));
  const QByteArray bigContent = bigFile.readAll();
  // The file by its name, a file that never ends, and the file on standard input.
  for (const QString& path : {big, QStringLiteral("/dev/zero"), QStringLiteral("-")}) {
    SCOPED_TRACE(path.toStdString());
    const CtlRun run = RunCtl(
        Block(74).clientOptions() + QStringList{QStringLiteral("set"), QStringLiteral("--ip"),
                                                Block(74).card, QStringLiteral("--file"), path},
        {}, path == QLatin1String("-") ? bigContent : QByteArray());
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    const QString named = path == QLatin1String("-") ? QStringLiteral("- (standard input)") : path;
    EXPECT_TRUE(run.err.contains(QStringLiteral("--file %1 is larger than 1 MiB").arg(named)))
        << run.err.toStdString();
  }
}

}  // namespace
}  // namespace ledcard::ctl::testing
