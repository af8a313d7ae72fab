#pragma once
// The conversation's log categories, off by default; a field engineer turns them on without a
// rebuild, for example QT_LOGGING_RULES="ledcard.wire.debug=true":
//   ledcard.wire  every datagram out and in, decoded and in hex by frame (as `ledcardctl -v`)
//   ledcard.link  what the conversation decided: replies ignored and why, verdicts
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLedcardWire)
Q_DECLARE_LOGGING_CATEGORY(lcLedcardLink)
