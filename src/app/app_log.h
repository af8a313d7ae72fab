#pragma once
// The program's own log category, off by default: QT_LOGGING_RULES="ledcard.app.debug=true"
// tells when the main window shows, where the settings were written and why the program ends.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLedcardApp)
