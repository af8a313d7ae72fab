/*
 * Defines the logging category, which by default passes warnings and above.
 */
#include "net/net_log.h"

Q_LOGGING_CATEGORY(lcLedcardNet, "ledcard.net", QtWarningMsg)
