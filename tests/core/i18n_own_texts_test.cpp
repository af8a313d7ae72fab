// This program's own texts beside the language tables: every key has a text in the three
// languages, the Traditional texts are their sources as Big5 holds them, the placeholders
// agree across languages, and the menu path of the adapter hint is the menus' own captions.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "i18n/core/field_captions.h"
#include "i18n/core/language_rows.h"
#include "i18n/core/language_tables.h"
#include "i18n/core/own_text_rows.h"
#include "i18n/core/own_texts.h"

namespace ledcard::i18n {
namespace {

constexpr int kLanguages[] = {SimplifiedChinese, TraditionalChinese, English};

TEST(OwnTexts, EveryKeyHasATextInEveryLanguage) {
  // Guards the loop: with an empty row list it would pass without checking a single text.
  ASSERT_GE(OwnTextRows().size(), 40u);
  for (const OwnTextRow& row : OwnTextRows()) {
    for (int language : kLanguages) {
      EXPECT_FALSE(OwnText(language, row.key).empty()) << row.key << " in language " << language;
    }
    // Code page 950 leaves "?" for what it cannot hold; the sources ask with a full-width "？".
    EXPECT_EQ(OwnText(TraditionalChinese, row.key).find('?'), std::string::npos) << row.key;
    EXPECT_EQ(OwnText(English, row.key), row.english);
    EXPECT_EQ(OwnText(SimplifiedChinese, row.key), row.simplified);
    // The fallback is the same as MakeLanguageTable's, so texts and tables stay in one language
    // for a number outside the range.
    EXPECT_EQ(OwnText(7, row.key), row.simplified) << "an unknown language is Simplified";
  }
  EXPECT_EQ(OwnText(English, "item_no_such_text"), "");
  // OwnText does not search the language tables, so a caller has to know which of the two sources
  // holds a key.
  EXPECT_EQ(OwnText(English, "item_update_success"), "") << "a key of the tables is not own";
}

TEST(OwnTexts, KeysAreLowerCaseUniqueAndNotTheTablesKeys) {
  // The whole key has to match: words of lower-case letters and digits joined by single
  // underscores, the first word starting with a letter. A doubled or trailing underscore is
  // refused.
  const std::regex form("[a-z][a-z0-9]*(_[a-z0-9]+)*");
  std::set<std::string_view> tableKeys;
  for (const LanguageRow& row : LanguageRows()) {
    tableKeys.insert(row.key);
    // A row can have a second key for English, so both are collected. Otherwise an own key could
    // clash with a table key in English alone.
    if (!row.englishKey.empty()) tableKeys.insert(row.englishKey);
  }
  std::set<std::string_view> seen;
  for (const OwnTextRow& row : OwnTextRows()) {
    EXPECT_TRUE(std::regex_match(std::string(row.key), form)) << row.key;
    // insert reports false in its second part when the key is already there, which catches a
    // duplicate row.
    EXPECT_TRUE(seen.insert(row.key).second) << row.key << " twice";
    EXPECT_EQ(tableKeys.count(row.key), 0u) << row.key << " is a key of the tables";
    EXPECT_TRUE(IsOwnTextKey(row.key));
  }
}

// The sources are written in characters that Big5 holds, so the Traditional text is the source
// itself: a simplified character slipped into one would be mapped, and one that Big5 lacks
// would come back as "?".
TEST(OwnTexts, TraditionalTextsAreTheirSourcesAsBig5HoldsThem) {
  for (const OwnTextRow& row : OwnTextRows()) {
    EXPECT_EQ(OwnText(TraditionalChinese, row.key), row.traditionalSource) << row.key;
  }
}

// A multiset keeps repeats but not the order, so a translation may move its placeholders to suit
// its grammar, yet may not drop, add or repeat one.
std::multiset<std::string> Placeholders(const std::string& text) {
  static const std::regex placeholder("%[0-9]+");
  std::multiset<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
       it != std::sregex_iterator(); ++it) {
    found.insert(it->str());
  }
  return found;
}

TEST(OwnTexts, EveryLanguageHasTheSamePlaceholdersNumberedFromOne) {
  for (const OwnTextRow& row : OwnTextRows()) {
    const auto english = Placeholders(std::string(row.english));
    EXPECT_EQ(Placeholders(OwnText(SimplifiedChinese, row.key)), english) << row.key;
    EXPECT_EQ(Placeholders(OwnText(TraditionalChinese, row.key)), english) << row.key;
    int expected = 1;
    // The inner set removes repeats, so a placeholder used twice counts once. The set is sorted as
    // text, which agrees with the numbers up to %9. A text with %1 and %3 fails at the second
    // step, where %2 is expected, and a text without placeholders passes.
    for (const std::string& p : std::set<std::string>(english.begin(), english.end())) {
      EXPECT_EQ(p, "%" + std::to_string(expected++)) << row.key;
    }
  }
}

// "Configuration(&C)" as the menu shows it in a sentence: "Configuration".
std::string WithoutAccessKey(std::string caption) {
  // Cuts from the "(&" to the end. A caption without an access key comes back whole, because find
  // then gives npos.
  const auto at = caption.find("(&");
  return at == std::string::npos ? caption : caption.substr(0, at);
}

TEST(OwnTexts, TheAdapterHintNamesTheMenuPathByEachLanguagesMenuCaptions) {
  for (int language : kLanguages) {
    const auto table = MakeLanguageTable(language);
    const std::string path = WithoutAccessKey(table->MenuText("menu_main_config")) + " → " +
                             WithoutAccessKey(table->MenuText("menu_sub_network"));
    // The arrow with its two blanks is five bytes long in UTF-8, so this refuses a path made of
    // two missing captions. The search below would otherwise be for the bare separator.
    ASSERT_GT(path.size(), 6u);
    // The hint repeats the captions as plain text, so renaming either menu entry in a language
    // table means changing the hint in that language too.
    EXPECT_NE(OwnText(language, "item_status_adapter_hint").find(path), std::string::npos)
        << "language " << language << " should name " << path;
  }
}

TEST(OwnTexts, MenuEntriesCarryTheSameAccessKeyInEveryLanguage) {
  int menus = 0;
  for (const OwnTextRow& row : OwnTextRows()) {
    if (row.key.substr(0, 5) != "menu_") continue;
    ++menus;
    const std::string english(row.english);
    const auto at = english.rfind("(&");
    ASSERT_NE(at, std::string::npos) << row.key;
    const std::string accessKey = english.substr(at);
    for (int language : kLanguages) {
      const std::string text = OwnText(language, row.key);
      EXPECT_EQ(text.substr(text.size() - accessKey.size()), accessKey) << row.key;
    }
  }
  EXPECT_EQ(menus, 6);
}

// The operator's words for what the tool is doing, as the window writes them.
TEST(OwnTexts, TheStatusLineSpeaksAsTheOperatorReadsIt) {
  // The placeholders stand unfilled in the expected texts, because OwnText returns the pattern and
  // does not put values in.
  struct Case {
    const char* key;
    int language;
    const char* text;
  } const cases[] = {
      {"item_status_searching", English, "Searching… %1 cards"},
      {"item_status_reading", English, "Reading %1…"},
      {"item_status_write_sent", English, "Write sent to %1, waiting %2 s"},
      {"item_status_confirming", English, "Confirming (read %1 of %2)…"},
      {"item_status_confirmed", English, "Confirmed"},
      {"item_status_not_confirmed", English, "Not confirmed: %1 differs"},
      {"item_status_no_answer", English, "No answer from %1"},
      {"item_write_many_question", English,
       "Write these settings to %1 cards? Each card keeps its own IP address."},
      {"item_status_confirming", TraditionalChinese, "正在確認（第 %1 次讀取，共 %2 次）…"},
      {"item_status_no_answer", SimplifiedChinese, "%1 没有应答"},
  };
  for (const Case& c : cases) EXPECT_EQ(OwnText(c.language, c.key), c.text) << c.key;
}

TEST(FieldCaptions, EveryFieldHasACaptionInEveryLanguage) {
  std::set<std::string_view> fields;
  for (const FieldCaption& caption : FieldCaptions()) {
    // A field may be listed once, while nothing here forbids two fields to share a caption key.
    EXPECT_TRUE(fields.insert(caption.field).second) << caption.field << " twice";
    EXPECT_EQ(FieldCaptionKey(caption.field), caption.key);
    for (int language : kLanguages) {
      const std::string text = FieldCaptionText(language, caption.field);
      EXPECT_FALSE(text.empty()) << caption.field << " in language " << language;
      // A caption is used without the padding that the panel texts carry, so blanks at either end
      // are refused in all three languages.
      EXPECT_NE(text.front(), ' ') << caption.field;
      EXPECT_NE(text.back(), ' ') << caption.field;
    }
  }
  // The number of distinct fields is fixed here, so adding or removing a captioned field means
  // changing it. An unknown field gives an empty key and an empty caption, not an error.
  EXPECT_EQ(fields.size(), 30u);
  EXPECT_EQ(FieldCaptionKey("NoSuchField"), "");
  EXPECT_EQ(FieldCaptionText(English, "NoSuchField"), "");
}

// Samples from the three languages pin single fields to their wording, which the test above cannot
// do: it would accept a caption that belongs to another field.
TEST(FieldCaptions, AFieldIsNamedByTheCaptionBesideItsControl) {
  struct Case {
    const char* field;
    int language;
    const char* caption;
  } const cases[] = {
      {"PixelHeight", English, "Pixels Height"},
      {"PixelWidth", TraditionalChinese, "像素長度"},
      {"CardIP", SimplifiedChinese, "控制卡IP"},
      {"ServerDomain", English, "Domain"},
      {"ServerPort", English, "Server Port"},  // the panel's caption without its indent
      {"DnsServer", TraditionalChinese, "DNS服務器"},
      {"IpConfigMode", English, "Configuration Mode"},
      {"Rs485Address", SimplifiedChinese, "485地址"},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldCaptionText(c.language, c.field), c.caption);
}

}  // namespace
}  // namespace ledcard::i18n
