#include "app/app_log.h"

Q_LOGGING_CATEGORY(lcLedcardApp, "ledcard.app", QtWarningMsg)
