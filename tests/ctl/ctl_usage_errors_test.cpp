// What the client refuses before it asks any card, read as its own code reads it: a command
// line that cannot run is a usage error, a --file that cannot be used names the file, and a
// wrong value of the file keeps the kind and field of the value with the file in front.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ledcardctl/block_edits.h"
#include "ledcardctl/command_line.h"

namespace ledcard::ctl {
namespace {

QStringList Words(const char* line) {
  return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct LineCase {
  const char* line;
  const char* message;
};
void PrintTo(const LineCase& c, std::ostream* out) { *out << '"' << c.line << '"'; }

class CtlUsageError : public ::testing::TestWithParam<LineCase> {};

TEST_P(CtlUsageError, IsOfKindUsageWithTheMessageTheProgramPrints) {
  const Result<CommandLine> parsed = ParseCommandLine(Words(GetParam().line));
  ASSERT_FALSE(parsed.ok()) << GetParam().line;
  EXPECT_EQ(parsed.error().kind, ErrorKind::Usage);
  EXPECT_EQ(parsed.error().message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CtlUsageError,
    ::testing::Values(
        LineCase{"",
                 "no command given; the commands are adapters, search, get and set (see "
                 "ledcardctl --help)"},
        LineCase{"get", "get needs the card: --ip ADDR or --mac MAC"},
        LineCase{"get --ip 10.0.0.300",
                 "--ip \"10.0.0.300\" is not an IPv4 address such as 192.168.1.100"},
        LineCase{"search --port 0", "--port \"0\" is not a UDP port from 1 to 65535"},
        LineCase{"set --ip 10.0.0.2 PixelWidth",
                 "set does not take \"PixelWidth\"; a change is written Field=value (see "
                 "ledcardctl set --help)"}));

TEST(CtlCommandLine, ALineThatRunsIsAValue) {
  const Result<CommandLine> parsed = ParseCommandLine(Words("get --ip 10.0.0.2 --json"));
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  EXPECT_EQ(parsed->command, Command::Get);
  EXPECT_EQ(parsed->get.card.text, QStringLiteral("10.0.0.2"));
}

class CtlFileError : public ::testing::Test {
 protected:
  QString Write(const char* content) {
    const QString path = dir_.filePath(QStringLiteral("block.json"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }
  static Result<BlockEdits> Load(const QString& file, QStringList pairs = {}) {
    SetOptions options;
    options.file = file;
    options.pairs = std::move(pairs);
    return LoadEdits(options);
  }
  QTemporaryDir dir_;
};

TEST_F(CtlFileError, ThatCannotBeReadOrHoldsNoObjectNamesTheFile) {
  const QString missing = dir_.filePath(QStringLiteral("missing.json"));
  const Result<BlockEdits> unread = Load(missing);
  ASSERT_FALSE(unread.ok());
  EXPECT_EQ(unread.error().kind, ErrorKind::FileUnreadable);
  EXPECT_EQ(unread.error().path, missing.toStdString());
  EXPECT_EQ(
      unread.error().message.rfind("--file " + missing.toStdString() + " cannot be read: ", 0), 0u)
      << unread.error().message;

  const QString array = Write("[1, 2]");
  const Result<BlockEdits> notObject = Load(array);
  ASSERT_FALSE(notObject.ok());
  EXPECT_EQ(notObject.error().kind, ErrorKind::FileNotValid);
  EXPECT_EQ(notObject.error().path, array.toStdString());
}

TEST_F(CtlFileError, AWrongValueKeepsItsKindAndFieldWithTheFileBeforeItsMessage) {
  const QString path = Write(R"({"PixelWidth": "wide"})");
  const Result<BlockEdits> fromFile = Load(path);
  ASSERT_FALSE(fromFile.ok());
  EXPECT_EQ(fromFile.error().kind, ErrorKind::NotANumber);
  EXPECT_EQ(fromFile.error().field, "PixelWidth");
  EXPECT_EQ(fromFile.error().path, path.toStdString());
  EXPECT_EQ(fromFile.error().message, "--file " + path.toStdString() +
                                          ": PixelWidth: expected an integer 0 to 65535, got "
                                          "\"wide\"");

  // The same value given as a pair is the pair's: no file is named.
  const Result<BlockEdits> fromPair = Load({}, {QStringLiteral("PixelWidth=wide")});
  ASSERT_FALSE(fromPair.ok());
  EXPECT_EQ(fromPair.error().kind, ErrorKind::NotANumber);
  EXPECT_EQ(fromPair.error().path, "");
  EXPECT_EQ(fromPair.error().message, "PixelWidth: expected a decimal number, got \"wide\"");

  const Result<BlockEdits> readOnly = Load({}, {QStringLiteral("CardMac=00:1A:2B:3C:4D:5E")});
  ASSERT_FALSE(readOnly.ok());
  EXPECT_EQ(readOnly.error().kind, ErrorKind::Usage);
  EXPECT_EQ(readOnly.error().field, "CardMac");
}

}  // namespace
}  // namespace ledcard::ctl
