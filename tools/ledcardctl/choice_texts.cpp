#include "choice_texts.h"

#include <memory>

#include "i18n/core/choice_entries.h"
#include "i18n/core/language_tables.h"

namespace ledcard::ctl {

namespace {

constexpr int kDnsModeGroup = 14;
constexpr int kServerChoiceGroup = 15;

const i18n::TLanguage& English() {
  static const std::unique_ptr<i18n::TLanguage> table = i18n::MakeLanguageTable(i18n::English);
  return *table;
}

QString Text(int group, int position) {
  return QString::fromStdString(English().TextAt(group, position));
}

}  // namespace

QString ChoiceText(std::string_view field, int index) {
  if (field == "Rs485Address") {
    return index >= 0 && index < i18n::kRs485Addresses ? QStringLiteral("address %1").arg(index + 1)
                                                       : QString();
  }
  if (field == "DnsManual") return Text(kDnsModeGroup, index ? 0 : 1);
  if (field == "ServerByDomain") return Text(kServerChoiceGroup, index ? 1 : 0);
  // The entries of the window's boxes, in English.
  return QString::fromStdString(i18n::ChoiceEntry(English(), field, index));
}

}  // namespace ledcard::ctl
