#pragma once
// The network layer's log category, off by default: QT_LOGGING_RULES="ledcard.net.debug=true"
// turns it on in the field without a rebuild.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLedcardNet)
