#pragma once
// The texts of --help around the option lists that QCommandLineParser writes: what the
// program and each command do, their output, their exit status.
#include <QString>

#include "command_line.h"

namespace ledcard::ctl {

QString CommandDescription(Command command);  // Command::None: the program's
QString CommandSyntax(Command command);       // "search [--seconds S] [...]"

// The parser's help text with the sections that follow its option list.
QString ProgramHelp(const QString& parserHelp);
QString CommandHelp(Command command, const QString& parserHelp);

}  // namespace ledcard::ctl
