#pragma once
// The operator's words for what the tool is doing and how it ended, in the language in force:
// the lines of the status line, and the message of a write's verdict. Fields are named by the
// captions the operator sees beside their controls.
#include <QString>
#include <QStringList>
#include <vector>

#include "link/conversation_types.h"
#include "link/fleet_types.h"
#include "protocol/write_check.h"

namespace ledcard::i18n {
class LanguageState;
}

namespace ledcard::ui {

using i18n::LanguageState;

QString SearchingText(const LanguageState& languages, int cardsFound);
// "Search ended: N cards found", or that no card answered.
QString SearchEndedText(const LanguageState& languages, int cardsFound);
QString ReadingText(const LanguageState& languages, const QString& address);
QString ReadText(const LanguageState& languages, const QString& address);
QString NoAnswerText(const LanguageState& languages, const QString& address);
QString WriteSentText(const LanguageState& languages, const QString& address, int waitMs);
// The wait of a write to one card, `seconds` still to go.
QString WriteWaitingText(const LanguageState& languages, const QString& address, int seconds);
QString ConfirmingText(const LanguageState& languages, int number, int of);

// The captions of the fields that differ, joined as the language lists them.
QString DifferingFieldsText(const LanguageState& languages,
                            const std::vector<protocol::FieldDifference>& differences);
// "Confirmed", "Not confirmed: Pixels Height differs", "Not confirmed: no answer from ...", or
// why a card that fell silent may have taken the write.
QString VerdictStatusText(const LanguageState& languages, const link::WriteVerdict& verdict);
// The message box of a verdict: the table's text of success or failure, byte for byte, and
// after a failure a blank line and what went wrong: each differing field with what was
// written and what the card reported, or why the card is silent and what to do.
QString VerdictMessage(const LanguageState& languages, const link::WriteVerdict& verdict);

// A write to several cards: a card's row in the status column ("reading…", "confirming (2 of
// 3)…", "confirmed", "differs: ...", "no answer", "not written"), the run's progress while it
// runs ("Writing 1,000 cards: 312 confirmed, 2 not confirmed, 686 in progress") and its
// summary once it is over.
QString RowStatusText(const LanguageState& languages, const link::FleetCardState& card);
// Every field that differs, one a line, for the tooltip of a card's status; empty for a card
// without differences.
QString RowStatusTooltip(const LanguageState& languages, const link::FleetCardState& card);
QString RunProgressText(const LanguageState& languages, const link::FleetSummary& summary);
QString RunSummaryText(const LanguageState& languages, const link::FleetSummary& summary);

// The panel shows one card and the operator chose others: what Submit will do with them.
QString PanelAndSelectionText(const LanguageState& languages, const QString& panelCard,
                              const QStringList& chosen);

// "No card answered on A; N cards answered on B (IF): choose that adapter in ...".
QString AdapterHintText(const LanguageState& languages, const QString& boundAddress, int cards,
                        const QString& otherAddress, const QString& adapterName);

}  // namespace ledcard::ui
