#include "ui/status_texts.h"

#include <QLocale>
#include <QStringList>
#include <bit>

#include "common/qt_bytes.h"
#include "i18n/language_state.h"
#include "ui/difference_texts.h"

namespace ledcard::ui {

namespace {

using Outcome = link::WriteVerdict::Outcome;

// Takes the tool's own texts by key; the success and failure texts of a write come from GetLgText
// instead.
QString Own(const LanguageState& languages, std::string_view key) { return languages.OwnText(key); }

// A field without a caption in this language appears under its protocol name, so a difference is
// still named rather than left blank.
QString Caption(const LanguageState& languages, const std::string& field) {
  const QString caption = languages.FieldCaption(field);
  return caption.isEmpty() ? FromUtf8(field) : caption;
}

// "10.77.0.0/24": the network of the bound address.
QString SubnetText(const Ipv4& address, const Ipv4& mask) {
  Ipv4 network{};
  int prefix = 0;
  for (std::size_t i = 0; i < address.size(); ++i) {
    network[i] = static_cast<std::uint8_t>(address[i] & mask[i]);
    prefix += std::popcount(static_cast<unsigned>(mask[i]));
  }
  return FromUtf8(DottedText(network)) + QLatin1Char('/') + QString::number(prefix);
}

// Why a card that fell silent after the write may have taken it, and what to do; empty when
// the silence has no such reason.
QString SilenceText(const LanguageState& languages, const link::WriteVerdict& verdict) {
  switch (verdict.silence) {
    case link::SilenceReason::SwitchedToDhcp:
      return Own(languages, "item_reason_dhcp");
    case link::SilenceReason::LeftTheSubnet: {
      // Both addresses are optional. One that is absent fills its placeholder with an empty text,
      // because dereferencing an empty optional is undefined.
      const QString newIp =
          verdict.writtenCardIp ? FromUtf8(DottedText(*verdict.writtenCardIp)) : QString();
      const QString subnet = verdict.localAddress && verdict.localMask
                                 ? SubnetText(*verdict.localAddress, *verdict.localMask)
                                 : QString();
      return Own(languages, "item_reason_other_subnet").arg(newIp, subnet);
    }
    case link::SilenceReason::None:
      break;
  }
  // The empty text is a signal: both verdict functions test for it and then fall back to the plain
  // no-answer sentence.
  return {};
}

// A reason written to follow "Not confirmed: " opens a sentence of its own in a message.
QString AsSentence(QString text) {
  // Indexing an empty QString is out of range, hence the test. Scripts without letter case pass
  // through unchanged.
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

}  // namespace

QString SearchingText(const LanguageState& languages, int cardsFound) {
  return Own(languages, "item_status_searching").arg(cardsFound);
}

QString SearchEndedText(const LanguageState& languages, int cardsFound) {
  // Finding nothing has a sentence of its own, which takes no count.
  if (cardsFound == 0) return Own(languages, "item_status_search_none");
  return Own(languages, "item_status_search_found").arg(cardsFound);
}

QString ReadingText(const LanguageState& languages, const QString& address) {
  return Own(languages, "item_status_reading").arg(address);
}

QString ReadText(const LanguageState& languages, const QString& address) {
  return Own(languages, "item_status_read").arg(address);
}

QString NoAnswerText(const LanguageState& languages, const QString& address) {
  return Own(languages, "item_status_no_answer").arg(address);
}

QString WriteSentText(const LanguageState& languages, const QString& address, int waitMs) {
  // Milliseconds are rounded up to whole seconds, so the operator is not told a shorter wait than
  // the real one: 1500 gives 2499 / 1000 = 2, and 3000 stays 3.
  return Own(languages, "item_status_write_sent").arg(address).arg((waitMs + 999) / 1000);
}

QString WriteWaitingText(const LanguageState& languages, const QString& address, int seconds) {
  return Own(languages, "item_status_write_waiting").arg(address).arg(seconds);
}

QString ConfirmingText(const LanguageState& languages, int number, int of) {
  return Own(languages, "item_status_confirming").arg(number).arg(of);
}

QString DifferingFieldsText(const LanguageState& languages,
                            const std::vector<protocol::FieldDifference>& differences) {
  // Captions keep the order of the differences; an empty list gives an empty text.
  QStringList captions;
  for (const protocol::FieldDifference& difference : differences) {
    captions.append(Caption(languages, difference.field));
  }
  return captions.join(Own(languages, "item_list_separator"));
}

QString VerdictStatusText(const LanguageState& languages, const link::WriteVerdict& verdict) {
  switch (verdict.outcome) {
    case Outcome::Confirmed:
      return Own(languages, "item_status_confirmed");
    case Outcome::NotConfirmed:
      // Without a field to name, the general failure text serves as the reason.
      if (verdict.differences.empty()) {
        return Own(languages, "item_status_not_confirmed_because")
            .arg(languages.GetLgText(11, "item_update_failed"));
      }
      // The key is chosen by number, one field or several, since the sentence around the list
      // changes with it.
      return Own(languages, verdict.differences.size() == 1 ? "item_status_not_confirmed"
                                                            : "item_status_not_confirmed_fields")
          .arg(DifferingFieldsText(languages, verdict.differences));
    case Outcome::NoAnswer:
      // A known reason for the silence comes first, because the card may then have taken the
      // write; the bare no-answer text with the card's address is the fallback.
      if (const QString why = SilenceText(languages, verdict); !why.isEmpty()) {
        return Own(languages, "item_status_not_confirmed_because").arg(why);
      }
      return Own(languages, "item_status_not_confirmed_no_answer").arg(verdict.card.ip);
  }
  return {};
}

QString VerdictMessage(const LanguageState& languages, const link::WriteVerdict& verdict) {
  if (verdict.outcome == Outcome::Confirmed) return languages.GetLgText(11, "item_update_success");
  QStringList lines;
  if (verdict.outcome == Outcome::NotConfirmed) {
    lines = DescribeDifferences(languages, verdict.differences).lines;
  } else if (const QString why = SilenceText(languages, verdict); !why.isEmpty()) {
    lines.append(AsSentence(why));
  } else {
    lines.append(NoAnswerText(languages, verdict.card.ip));
  }
  const QString failed = languages.GetLgText(11, "item_update_failed");
  if (lines.isEmpty()) return failed;
  return failed + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
}

QString RowStatusText(const LanguageState& languages, const link::FleetCardState& card) {
  using link::CardEnding;
  using link::CardStage;
  switch (card.stage) {
    case CardStage::Queued:
      return {};
    case CardStage::Reading:
      return Own(languages, "item_row_reading");
    case CardStage::Writing:
      return Own(languages, "item_row_writing");
    case CardStage::Waiting:
      return Own(languages, "item_row_waiting");
    case CardStage::Confirming:
      return Own(languages, "item_row_confirming")
          .arg(card.confirmingReads)
          .arg(protocol::WriteConfirmation::kConfirmingReads);
    case CardStage::Searching:
      return Own(languages, "item_row_searching");
    case CardStage::Done:
      break;
  }
  switch (card.ending) {
    case CardEnding::Confirmed:
      return Own(languages, "item_row_confirmed");
    case CardEnding::NotConfirmed:
      if (card.verdict && !card.verdict->differences.empty()) {
        // The first difference with its values; the others in the tooltip.
        const std::vector<protocol::FieldDifference>& differences = card.verdict->differences;
        QString first = DescribeDifferences(languages, differences).first;
        if (differences.size() > 1) first += QStringLiteral(" …");
        return Own(languages, "item_row_differs").arg(first);
      }
      return Own(languages, "item_row_no_answer");
    case CardEnding::NoAnswer:
      return Own(languages, "item_row_no_answer");
    case CardEnding::Refused:
    case CardEnding::SendFailed:
    case CardEnding::NotBegun:
    case CardEnding::Unchanged:
    case CardEnding::None:
      break;
  }
  return Own(languages, "item_row_not_written");
}

QString RowStatusTooltip(const LanguageState& languages, const link::FleetCardState& card) {
  if (card.ending != link::CardEnding::NotConfirmed || !card.verdict) return {};
  return DescribeDifferences(languages, card.verdict->differences).all;
}

namespace {

// Counts as the status line shows them: "1,000".
QString Count(int number) { return QLocale(QLocale::English).toString(number); }

}  // namespace

QString RunProgressText(const LanguageState& languages, const link::FleetSummary& summary) {
  if (summary.stopping) {
    return Own(languages, "item_status_write_many_stopping").arg(Count(summary.inFlight));
  }
  return Own(languages, "item_status_write_many_progress")
      .arg(Count(summary.cards), Count(summary.confirmed),
           Count(summary.notConfirmed + summary.noAnswer + summary.refused),
           Count(summary.cards - summary.done));
}

QString RunSummaryText(const LanguageState& languages, const link::FleetSummary& summary) {
  if (summary.notBegun > 0) {
    return Own(languages, "item_status_write_many_stopped")
        .arg(Count(summary.done - summary.notBegun), Count(summary.cards));
  }
  const QString counts[] = {Count(summary.cards), Count(summary.confirmed),
                            Count(summary.notConfirmed), Count(summary.noAnswer)};
  if (summary.refused == 0) {
    return Own(languages, "item_status_write_many_summary")
        .arg(counts[0], counts[1], counts[2], counts[3]);
  }
  return Own(languages, "item_status_write_many_summary_not_written")
      .arg(counts[0], counts[1], counts[2], counts[3], Count(summary.refused));
}

QString PanelAndSelectionText(const LanguageState& languages, const QString& panelCard,
                              const QStringList& chosen) {
  constexpr qsizetype kNamed = 3;
  QString cards = chosen.mid(0, kNamed).join(Own(languages, "item_list_separator"));
  if (chosen.size() > kNamed) cards += QStringLiteral("…");
  return Own(languages, "item_status_panel_and_selection")
      .arg(panelCard, Count(static_cast<int>(chosen.size())), cards);
}

QString AdapterHintText(const LanguageState& languages, const QString& boundAddress, int cards,
                        const QString& otherAddress, const QString& adapterName) {
  // The adapter name is outside text, so all four values go in together and none is searched for
  // placeholders.
  return Own(languages, "item_status_adapter_hint")
      .arg(boundAddress, QString::number(cards), otherAddress, adapterName);
}

}  // namespace ledcard::ui
