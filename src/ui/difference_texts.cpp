#include "ui/difference_texts.h"

#include <charconv>
#include <optional>

#include "i18n/core/choice_entries.h"
#include "i18n/language_state.h"

namespace ledcard::ui {

namespace {

QString Caption(const i18n::LanguageState& languages, const std::string& field) {
  const QString caption = languages.FieldCaption(field);
  return caption.isEmpty() ? FromUtf8(field) : caption;
}

std::optional<int> Index(const std::string& value) {
  int index = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
  if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
  return index;
}

}  // namespace

QString FieldValueText(const i18n::LanguageState& languages, std::string_view field,
                       const std::string& value) {
  // The two ticks of the configuration byte are named by the captions of their states.
  if (field == "DnsManual" || field == "ServerByDomain") {
    if (value != "true" && value != "false") return FromUtf8(value);
    const bool on = value == "true";
    if (field == "DnsManual") return languages.GetLgText(12, on ? "item_dns_set" : "item_auto_get");
    return languages.GetLgText(15, on ? "item_service_domain" : "item_service_IP");
  }
  const i18n::TLanguage* table = languages.Current();
  if (table == nullptr || i18n::ChoiceEntries(*table, field).empty()) return FromUtf8(value);
  // A coded byte that is none of the listed codes has no entry.
  if (value == "none") return languages.OwnText("item_value_not_listed");
  const std::optional<int> index = Index(value);
  const std::string entry = index ? i18n::ChoiceEntry(*table, field, *index) : std::string();
  // The catalogue's double blanks line the scan modes up in their list; a sentence needs one.
  return entry.empty() ? FromUtf8(value) : FromUtf8(entry).simplified();
}

QString DifferenceLine(const i18n::LanguageState& languages,
                       const protocol::FieldDifference& difference) {
  const QString written = FieldValueText(languages, difference.field, difference.written);
  const QString values =
      difference.missing
          ? languages.OwnText("item_written_not_reported").arg(written)
          : languages.OwnText("item_written_reported")
                .arg(written, FieldValueText(languages, difference.field, difference.reported));
  return languages.OwnText("item_field_detail").arg(Caption(languages, difference.field), values);
}

DifferenceTexts DescribeDifferences(const i18n::LanguageState& languages,
                                    const std::vector<protocol::FieldDifference>& differences) {
  DifferenceTexts texts;
  for (const protocol::FieldDifference& difference : differences) {
    texts.lines << DifferenceLine(languages, difference);
  }
  if (!texts.lines.isEmpty()) texts.first = texts.lines.first();
  texts.all = texts.lines.join(QLatin1Char('\n'));
  return texts;
}

}  // namespace ledcard::ui
