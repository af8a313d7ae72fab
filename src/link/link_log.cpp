/*
 * Defines both logging categories with warnings as their default threshold.
 */
#include "link/link_log.h"

Q_LOGGING_CATEGORY(lcLedcardWire, "ledcard.wire", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLedcardLink, "ledcard.link", QtWarningMsg)
