// What the package installs beside the programs: the manual pages document every option of
// --help and render cleanly, the completion scripts load and offer the commands, options and
// writable fields, the desktop file and the AppStream metadata validate.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "link/parameter_json.h"
#include "package/program_run.h"

namespace ledcard::packagetest {
namespace {

// Holds the shipped manual pages, completion scripts and desktop metadata against what the built
// programs report. The option sets are not listed by hand: the client and the emulator are run
// with --help, and the long options picked out of that text are looked for in the man sources and
// the scripts. Writable field names come from the link library instead. SourceFile reads the
// source tree, while the rendering test takes the built, compressed pages. Tests that depend on
// outside tools skip or shorten themselves when a tool is missing, so a green run may have covered
// less.
QString SourceFile(const QString& path) {
  QFile file(QStringLiteral(LEDCARD_SOURCE_DIR "/") + path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

// The long options a --help text lists ("--local <ADDR>", "-v, --verbose").
QSet<QString> LongOptions(const QString& help) {
  // Only an option that opens an indented line counts, so one mentioned inside a description is
  // ignored. "  -v, --verbose" yields "--verbose", and "  --local <ADDR>" yields "--local" because
  // the name stops at the first character that is neither a lower-case letter nor a hyphen.
  static const QRegularExpression option(QStringLiteral("^\\s+(?:-\\w, )?(--[a-z-]+)"),
                                         QRegularExpression::MultilineOption);
  QSet<QString> options;
  for (const auto& match : option.globalMatch(help)) options.insert(match.captured(1));
  return options;
}

QString Help(const QString& program, const QStringList& arguments) {
  const ProgramRun run = RunProgram(program, arguments);
  // A non-zero exit is recorded but the text is still returned. ASSERT cannot be used here, since
  // it needs a function that returns void.
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  return run.out;
}

// Every option of the program's and each command's --help.
QSet<QString> ClientOptions() {
  QSet<QString> options;
  // The empty string stands for the program's own --help, without a command.
  for (const QString& command : {QString(), QStringLiteral("adapters"), QStringLiteral("search"),
                                 QStringLiteral("get"), QStringLiteral("set")}) {
    QStringList arguments{QStringLiteral("--help")};
    // The command has to come before the option: "search --help", not "--help search".
    if (!command.isEmpty()) arguments.prepend(command);
    // A set union, so options shared by several commands are kept once.
    options += LongOptions(Help(QStringLiteral(LEDCARD_CTL_PATH), arguments));
  }
  return options;
}

QSet<QString> EmulatorOptions() {
  return LongOptions(Help(QStringLiteral(LEDCARD_SIM_PATH), {QStringLiteral("--help")}));
}

TEST(ManualPages, DocumentEveryOptionOfTheHelp) {
  const QSet<QString> client = ClientOptions();
  ASSERT_GE(client.size(), 19);
  const QString clientPage = SourceFile(QStringLiteral("man/ledcardctl.1.scd"));
  for (const QString& option : client) {
    EXPECT_TRUE(clientPage.contains(QLatin1Char('*') + option + QLatin1Char('*')))
        << option.toStdString() << " is missing in ledcardctl(1)";
  }
  const QSet<QString> emulator = EmulatorOptions();
  ASSERT_GE(emulator.size(), 18);
  const QString emulatorPage = SourceFile(QStringLiteral("man/ledcard-sim.1.scd"));
  for (const QString& option : emulator) {
    EXPECT_TRUE(emulatorPage.contains(QLatin1Char('*') + option + QLatin1Char('*')))
        << option.toStdString() << " is missing in ledcard-sim(1)";
  }
  const QString window = Help(QStringLiteral(LEDCARD_CONFIG_PATH), {QStringLiteral("--help")});
  const QSet<QString> windowOptions = LongOptions(window);
  EXPECT_EQ(windowOptions, (QSet<QString>{QStringLiteral("--help"), QStringLiteral("--version")}));
  const QString windowPage = SourceFile(QStringLiteral("man/ledcard-config.1.scd"));
  for (const QString& option : windowOptions) {
    EXPECT_TRUE(windowPage.contains(QLatin1Char('*') + option + QLatin1Char('*')))
        << option.toStdString() << " is missing in ledcard-config(1)";
  }
}

TEST(ManualPages, AreBuiltCompressedAndRenderWithoutWarnings) {
  const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
  for (const char* page : {"ledcardctl.1", "ledcard-sim.1", "ledcard-config.1"}) {
    SCOPED_TRACE(page);
    const QString path =
        QStringLiteral(LEDCARD_MAN_DIR "/") + QLatin1String(page) + QStringLiteral(".gz");
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    if (man.isEmpty()) continue;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    const ProgramRun run =
        RunProgram(man, {QStringLiteral("--warnings"), QStringLiteral("-l"), path}, environment);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("SYNOPSIS"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral(LEDCARD_VERSION)));
  }
}

// Runs `shell -n` on a file; an empty reason when it parses, why it does not otherwise.
void ExpectParses(const QString& shell, const QString& file) {
  // With -n the shell only parses: syntax errors are found, but no command runs and no completion
  // is tried.
  const ProgramRun run = RunProgram(shell, {QStringLiteral("-n"), file});
  EXPECT_EQ(run.exitCode, 0) << file.toStdString() << ": " << run.err.toStdString();
}

TEST(Completion, ScriptsParseInBashAndZsh) {
  const QString root = QStringLiteral(LEDCARD_SOURCE_DIR "/completion/");
  ExpectParses(QStringLiteral("bash"), root + QStringLiteral("ledcardctl.bash"));
  ExpectParses(QStringLiteral("bash"), root + QStringLiteral("ledcard-sim.bash"));
  // The bash checks come first, so their failures still count when the rest is skipped.
  if (QStandardPaths::findExecutable(QStringLiteral("zsh")).isEmpty()) {
    GTEST_SKIP() << "zsh is not installed (scripts/deps.sh test installs it)";
  }
  ExpectParses(QStringLiteral("zsh"), root + QStringLiteral("_ledcardctl"));
  ExpectParses(QStringLiteral("zsh"), root + QStringLiteral("_ledcard-sim"));
}

// The names in a completion script's field list: the words after "fields=" up to the
// closing quote or parenthesis.
QSet<QString> CompletionFields(const QString& script) {
  // Takes both notations: fields="A B" and fields=(A B) each capture "A B". The negated class also
  // matches line breaks, so the list may span several lines.
  static const QRegularExpression list(QStringLiteral("fields=[\"(]([^\")]*)[\")]"));
  const auto match = list.match(script);
  EXPECT_TRUE(match.hasMatch());
  // Skipping empty parts drops the blanks that line breaks and indentation leave at either end of
  // the list.
  const QStringList words =
      match.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  return QSet<QString>(words.begin(), words.end());
}

TEST(Completion, OffersEveryWritableFieldAndEveryOption) {
  QSet<QString> writable;
  for (const QString& field : link::ParameterFieldNames()) writable.insert(field);
  // These three are left out of the writable set, so a script that offers one of them fails the
  // comparison below.
  writable -= QSet<QString>{QStringLiteral("CardMac"), QStringLiteral("FirmwareVersion"),
                            QStringLiteral("InternalCode")};
  const QString bash = SourceFile(QStringLiteral("completion/ledcardctl.bash"));
  const QString zsh = SourceFile(QStringLiteral("completion/_ledcardctl"));
  // Equality works both ways: a field added to the library but not to the script fails, and so
  // does a script that still offers a removed one.
  EXPECT_EQ(CompletionFields(bash), writable);
  EXPECT_EQ(CompletionFields(zsh), writable);
  for (const QString& option : ClientOptions()) {
    EXPECT_TRUE(bash.contains(option)) << option.toStdString() << " (bash)";
    EXPECT_TRUE(zsh.contains(option)) << option.toStdString() << " (zsh)";
  }
  const QString bashSim = SourceFile(QStringLiteral("completion/ledcard-sim.bash"));
  const QString zshSim = SourceFile(QStringLiteral("completion/_ledcard-sim"));
  for (const QString& option : EmulatorOptions()) {
    EXPECT_TRUE(bashSim.contains(option)) << option.toStdString() << " (bash)";
    EXPECT_TRUE(zshSim.contains(option)) << option.toStdString() << " (zsh)";
  }
}

// What bash completion offers for the words typed so far, the last one being completed.
QStringList BashCompletes(const QString& line) {
  const QString script = QStringLiteral(
      "source /usr/share/bash-completion/bash_completion\n"
      "source '" LEDCARD_SOURCE_DIR
      "/completion/ledcardctl.bash'\n"
      "COMP_LINE=\"$1\"; COMP_POINT=${#COMP_LINE}\n"
      "read -ra COMP_WORDS <<< \"$COMP_LINE\"\n"
      "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
      "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
      "_ledcardctl ledcardctl \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
      "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
  const ProgramRun run = RunProgram(QStringLiteral("bash"),
                                    {QStringLiteral("-c"), script, QStringLiteral("bash"), line});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  QStringList offered = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  offered.sort();
  return offered;
}

TEST(Completion, BashCompletesCommandsOptionsAndFields) {
  if (!QFile::exists(QStringLiteral("/usr/share/bash-completion/bash_completion"))) {
    GTEST_SKIP() << "bash-completion is not installed (scripts/deps.sh test installs it)";
  }
  EXPECT_EQ(BashCompletes(QStringLiteral("ledcardctl se")),
            (QStringList{QStringLiteral("search"), QStringLiteral("set")}));
  EXPECT_EQ(BashCompletes(QStringLiteral("ledcardctl search --js")),
            (QStringList{QStringLiteral("--json"), QStringLiteral("--json-lines")}));
  // The command is not the second word here, so the script has to find "set" behind a global
  // option and its value. Fields are offered with "=" attached, ready for the value.
  EXPECT_EQ(BashCompletes(QStringLiteral("ledcardctl --local 127.0.0.1 set --ip 127.0.0.2 Pix")),
            (QStringList{QStringLiteral("PixelColor="), QStringLiteral("PixelHeight="),
                         QStringLiteral("PixelWidth=")}));
  EXPECT_EQ(BashCompletes(QStringLiteral("ledcardctl get --f")), QStringList());
}

QString AppIdFile(const char* suffix) {
  return QStringLiteral("resources/" LEDCARD_APP_ID) + QLatin1String(suffix);
}

TEST(DesktopIntegration, DesktopFileAndMetainfoValidate) {
  const QString desktop = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
  if (desktop.isEmpty() || appstream.isEmpty()) {
    GTEST_SKIP() << "desktop-file-validate or appstreamcli is missing (scripts/deps.sh test "
                    "installs desktop-file-utils and appstream)";
  }
  const ProgramRun desktopRun =
      RunProgram(desktop, {QStringLiteral(LEDCARD_SOURCE_DIR "/") + AppIdFile(".desktop")});
  EXPECT_EQ(desktopRun.exitCode, 0) << desktopRun.out.toStdString() << desktopRun.err.toStdString();
  EXPECT_TRUE(desktopRun.out.isEmpty()) << desktopRun.out.toStdString();  // not even a hint

  // The files as the package installs them, checked together: the metadata's id is the
  // desktop file's name, and not even a pedantic note is left.
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  const ProgramRun install =
      RunProgram(QStringLiteral(LEDCARD_CMAKE_COMMAND),
                 {QStringLiteral("--install"), QStringLiteral(LEDCARD_BUILD_DIR),
                  QStringLiteral("--prefix"), prefix.path()});
  ASSERT_EQ(install.exitCode, 0) << install.out.toStdString() << install.err.toStdString();
  const ProgramRun tree =
      RunProgram(appstream, {QStringLiteral("validate-tree"), QStringLiteral("--no-net"),
                             QStringLiteral("--pedantic"), prefix.path()});
  EXPECT_EQ(tree.exitCode, 0) << tree.out.toStdString() << tree.err.toStdString();
  EXPECT_FALSE(tree.out.contains(
      QRegularExpression(QStringLiteral("^\\s*[EWIP]: "), QRegularExpression::MultilineOption)))
      << tree.out.toStdString();
  for (const QString& installed :
       {QStringLiteral("/share/applications/" LEDCARD_APP_ID ".desktop"),
        QStringLiteral("/share/metainfo/" LEDCARD_APP_ID ".metainfo.xml")}) {
    EXPECT_TRUE(QFile::exists(prefix.path() + installed)) << installed.toStdString();
  }
}

TEST(DesktopIntegration, MetainfoNamesTheWindowsIdItsLicenceHomepageAndScreenshots) {
  const QString metainfo = SourceFile(AppIdFile(".metainfo.xml"));
  EXPECT_TRUE(metainfo.contains(QStringLiteral("<id>" LEDCARD_APP_ID "</id>")));
  EXPECT_TRUE(metainfo.contains(
      QStringLiteral("<launchable type=\"desktop-id\">" LEDCARD_APP_ID ".desktop</launchable>")));
  EXPECT_TRUE(metainfo.contains(QStringLiteral("<project_license>MIT</project_license>")));
  EXPECT_TRUE(metainfo.contains(QStringLiteral("<url type=\"homepage\">https://")));
  // Every screenshot is one of the repository's own pictures.
  static const QRegularExpression image(
      QStringLiteral("<image>https://[^<]*/main/(docs/screenshots/[^<]+\\.png)</image>"));
  int screenshots = 0;
  for (const auto& match : image.globalMatch(metainfo)) {
    ++screenshots;
    EXPECT_TRUE(QFile::exists(QStringLiteral(LEDCARD_SOURCE_DIR "/") + match.captured(1)))
        << match.captured(1).toStdString();
  }
  EXPECT_GE(screenshots, 1);
  // The window tells the desktop the same id (LEDCARD_APP_ID is compiled into it).
  EXPECT_TRUE(SourceFile(QStringLiteral("src/app/main.cpp"))
                  .contains(QStringLiteral("setDesktopFileName(QStringLiteral(LEDCARD_APP_ID))")));
}

// The body of a DEP-5 licence paragraph as plain text: the leading space of each line gone, a
// line of one "." an empty line.
QString Dep5LicenceText(const QString& copyright, const QString& name) {
  const QString heading = QStringLiteral("\nLicense: ") + name + QLatin1Char('\n');
  qsizetype at = -1;
  // The stand-alone paragraph: the heading line followed by the text.
  for (qsizetype from = 0; (from = copyright.indexOf(heading, from)) >= 0; from += heading.size()) {
    if (copyright.mid(from + heading.size(), 1) == QStringLiteral(" ")) at = from + heading.size();
  }
  if (at < 0) return {};
  QStringList lines;
  for (const QString& line : copyright.mid(at).split(QLatin1Char('\n'))) {
    if (!line.startsWith(QLatin1Char(' '))) break;
    lines.append(line == QStringLiteral(" .") ? QString() : line.mid(1));
  }
  return lines.join(QLatin1Char(' '));
}

TEST(Licence, TheCopyrightFileGrantsTheLicenceOfTheRepository) {
  const QString copyright = SourceFile(QStringLiteral("resources/debian/copyright"));
  EXPECT_TRUE(copyright.startsWith(QStringLiteral(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
  EXPECT_TRUE(copyright.contains(
      QStringLiteral("Files: *\nCopyright: 2027 the ledcard developers\nLicense: MIT\n")));
  // The same words as LICENSE, whatever the line breaks.
  const QString licence = SourceFile(QStringLiteral("LICENSE"));
  const QString grant = licence.mid(licence.indexOf(QStringLiteral("Permission is hereby")));
  auto words = [](const QString& text) {
    return text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  };
  ASSERT_FALSE(grant.isEmpty());
  EXPECT_EQ(words(Dep5LicenceText(copyright, QStringLiteral("MIT"))), words(grant));
  EXPECT_TRUE(licence.contains(QStringLiteral("Copyright (c) 2027 the ledcard developers")));
}

}  // namespace
}  // namespace ledcard::packagetest
