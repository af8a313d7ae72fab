#pragma once
// The window's command line: --help and --version are answered and the program ends; anything
// else is refused. Read before the application object exists, so that neither answer needs a
// display (a package check, a script, a machine without a screen).
#include <QString>
#include <QStringList>
#include <optional>

namespace ledcard::app {

struct CommandLineAnswer {
  // Set when the program ends here, without a window: 0 for --help and --version, 2 for a
  // usage error.
  std::optional<int> exitCode;
  QString out;  // for standard output
  QString err;  // for standard error
};

// `arguments` as the program got them, its own path first.
CommandLineAnswer ReadCommandLine(const QStringList& arguments);

// Prints the answer's texts; false when one of them could not be written.
[[nodiscard]] bool PrintAnswer(const CommandLineAnswer& answer);

}  // namespace ledcard::app
