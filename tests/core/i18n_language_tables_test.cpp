#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <tuple>

#include "i18n/core/language_tables.h"

namespace ledcard::i18n {
namespace {

// One count per group, with the group number as the array index. The counts add up to 107, the
// total asserted below, so a new entry needs its group's count and the totals raised together.
constexpr std::array<std::size_t, kGroupCount> kEntriesPerGroup{9, 12, 3, 12, 5, 3, 2, 1, 4,
                                                                7, 2,  5, 27, 3, 2, 2, 8};

class EveryTable : public ::testing::TestWithParam<int> {
 protected:
  // The fixture is built anew for each test, so a test gets its own table. GetParam is already
  // valid while the fixture's members are initialised.
  std::unique_ptr<TLanguage> table_ = MakeLanguageTable(GetParam());
};

TEST_P(EveryTable, HoldsTheEntriesOfEachGroupInPositionOrder) {
  std::size_t total = 0;
  for (int group = 0; group < kGroupCount; ++group) {
    const auto& entries = table_->Group(group);
    EXPECT_EQ(entries.size(), kEntriesPerGroup[static_cast<std::size_t>(group)])
        << "group " << group;
    for (const rLgMap& entry : entries) {
      EXPECT_EQ(entry.Group, group);
      EXPECT_TRUE(entry.SubItems.empty()) << entry.Key;
      EXPECT_FALSE(entry.Text.empty()) << entry.Key;
    }
    total += entries.size();
  }
  EXPECT_EQ(total, 107u);
  EXPECT_EQ(table_->EntryCount(), 107u);
  EXPECT_EQ(table_->TraditionalSources().size(), 107u);
}

// The index numbers the list-item writing relies on: zero in groups 0 to 2, the position in
// groups 3 to 11 and 15, halves of 0 and 1 in group 16, and one running count through groups
// 12 to 14 in which the tricolour and adaptive-speed entries were numbered last.
int ExpectedIndex(int group, int position) {
  // The index is not the position, and it is not unique across groups: 25 and 26 occur in group 12
  // and again at the start of group 13. Code that needs a single entry has to use the group
  // together with the position.
  switch (group) {
    case 0:
    case 1:
    case 2:
      return 0;
    case 16:
      return position < 4 ? 0 : 1;
    case 12:
      // Positions 2 and 19 take the two highest numbers of the group, so the entries after them
      // move down to close the gaps. Position 3 gives 2, position 18 gives 17, position 20 gives
      // 18 and the last position, 26, gives 24. Together the 27 entries use 0 to 26 once each.
      if (position == 2) return 25;
      if (position == 19) return 26;
      return position < 2 ? position : position < 19 ? position - 1 : position - 2;
    case 13:
      // Group 13 has three entries and so gets 25, 26 and 27. Group 14 carries on from there with
      // 28 and 29.
      return 25 + position;
    case 14:
      return 28 + position;
    default:
      return position;
  }
}

TEST_P(EveryTable, NumbersEntriesByTheIndexRules) {
  for (int group = 0; group < kGroupCount; ++group) {
    const auto& entries = table_->Group(group);
    for (std::size_t position = 0; position < entries.size(); ++position) {
      EXPECT_EQ(entries[position].Index, ExpectedIndex(group, static_cast<int>(position)))
          << "group " << group << " position " << position << " " << entries[position].Key;
    }
  }
}

// The expected texts are indexed by the language number itself, so their order must follow
// SimplifiedChinese 0, TraditionalChinese 1 and English 2. An empty text means that the lookup
// finds nothing.
struct Lookup {
  int selector;
  std::string key;
  std::array<std::string, 3> expected;  // Simplified, Traditional, English
};

class FindTextCase : public ::testing::TestWithParam<Lookup> {};

// A miss is an empty string, whether the selector is unknown or the key is absent from the group
// it names. Keys are compared with their case, so "ITEM_STOP" does not find "item_stop".
TEST_P(FindTextCase, SearchesTheGroupTheSelectorNames) {
  const Lookup& lookup = GetParam();
  for (int language : {SimplifiedChinese, TraditionalChinese, English}) {
    const auto table = MakeLanguageTable(language);
    EXPECT_EQ(table->FindText(lookup.selector, lookup.key),
              lookup.expected[static_cast<std::size_t>(language)])
        << "language " << language << " selector " << lookup.selector << " key " << lookup.key;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Selectors, FindTextCase,
    ::testing::Values(
        Lookup{11,
               "item_update_success",
               {"更新设备信息成功！", "更新設備信息成功！",
                "Update the device information successfully!"}},
        Lookup{12, "item_dns_set", {"DNS手工配置", "DNS手工設定", "DNS Handle Set"}},
        Lookup{12, "item_auto_get", {"DNS自动获取", "DNS自動獲取", "DNS Auto Get"}},
        // Selector 12 stands for group 14, so the choice-box entries of group 12 stay unreachable.
        Lookup{12, "item_sub_8M", {"", "", ""}}, Lookup{14, "item_dns_set", {"", "", ""}},
        Lookup{9, "item_stop", {"停止", "停止", "Stop"}}, Lookup{9, "ITEM_STOP", {"", "", ""}},
        Lookup{11, "item_search", {"", "", ""}},
        Lookup{9,
               "item_remaining_search_time",
               {"剩余搜索时间：", "剩餘搜索時間：", "Remaining time: "}},
        Lookup{5, "item_default_gateway", {"默认网关", "默認網關", "Default Gateway"}},
        Lookup{10, "item_all_rights_reserved", {"版权所有", "版權所有", "All Rights Reserved"}},
        Lookup{15, "item_service_domain", {"服务器域名", "服務器域名", "Domain"}},
        Lookup{16,
               "dlg_not_choice",
               {"请从列表选择其中一张网卡！", "在列表選擇其中一網卡！",
                "Please choose one card from the list!"}},
        Lookup{16, "macAddress", {"Mac地址", "Mac地址", "Mac Address"}},
        // Groups without a selector.
        Lookup{0, "pn_size_set", {"", "", ""}}, Lookup{1, "menu_sub_exit", {"", "", ""}},
        Lookup{8, "item_no", {"", "", ""}}, Lookup{-1, "item_stop", {"", "", ""}},
        Lookup{17, "item_stop", {"", "", ""}}));

INSTANTIATE_TEST_SUITE_P(AllLanguages, EveryTable,
                         ::testing::Values(SimplifiedChinese, TraditionalChinese, English));

struct Text {
  int group;
  int position;
  std::string key;
  std::string text;
};

// Checks the key as well as the text at a position, so a shifted entry is reported by its key even
// where two neighbours have similar texts.
void ExpectTexts(const TLanguage& table, const std::vector<Text>& texts) {
  for (const Text& t : texts) {
    const auto& entries = table.Group(t.group);
    // Stops before the subscript below could read past the end. A negative position would turn
    // into a huge unsigned number in the cast and fail here too. The assertion leaves this helper
    // alone, and the calling test goes on.
    ASSERT_LT(static_cast<std::size_t>(t.position), entries.size()) << t.key;
    EXPECT_EQ(entries[static_cast<std::size_t>(t.position)].Key, t.key);
    EXPECT_EQ(table.TextAt(t.group, t.position), t.text) << t.key;
  }
}

TEST(SimplifiedChineseTable, TextsByteForByte) {
  // Blanks count in these comparisons: the server port caption keeps its six leading blanks as an
  // indent.
  ExpectTexts(TSimpleChinese(),
              {{0, 6, "pn_server_cfg", "服务器配置"},
               {0, 8, "pn_server_Port", "      服务器端口"},
               {1, 2, "menu_sub_search_device_assign_ip", "指定IP地址搜索设备(&A)"},
               {9, 2, "item_remaining_search_time", "剩余搜索时间："},
               {11, 1, "item_search_device_failed",
                "搜索设备失败：网络未连接或不在同一网段上，请检查网络连接及设置！"},
               {12, 0, "item_sub_pixels_monochrome", "1 ------ 单基色"},
               {12, 4, "item_sub_day_brightnest", "0 ----- 最亮"},
               {12, 17, "item_sub_enforce", "强制10兆 (推荐)"},
               {12, 23, "item_sub_ecommendation", "强制上移"},
               {16, 1, "cbNotShow", "不再显示该界面，以后使用已选的网卡"}});
}

TEST(TraditionalChineseTable, TextsByteForByte) {
  ExpectTexts(TTraditionalChinese(),
              {{0, 6, "pn_server_cfg", "服務器設定"},
               {0, 8, "pn_server_Port", "      服務器端口"},
               {3, 6, "item_OE_signal", "OE"},
               {8, 1, "item_device_name", "設備Model"},
               {9, 2, "item_remaining_search_time", "剩餘搜索時間："},
               {11, 2, "item_information_empty", "要更改的設定信息不能為空！"},
               {12, 1, "item_sub_pixels_bicolor", "2 ------ 雙基色"},
               {12, 8, "item_sub_12M_default", "12兆（默認）"},
               {12, 17, "item_sub_enforce", "10兆 (推薦)"},
               {16, 1, "cbNotShow", "不再顯示選擇介面，以後使用已選的網卡"}});
}

// Two of these texts, "Remaining time: " and "Forced up ", end in a blank that belongs to the
// text, so trimming the table's strings would fail the test.
TEST(EnglishTable, TextsByteForByte) {
  ExpectTexts(TEnglish(),
              {{0, 6, "pn_server_set", "Server Set"},
               {0, 8, "pn_server_Port", "      Server Port"},
               {1, 5, "menu_sub_languge", "Languge"},
               {9, 2, "item_remaining_search_time", "Remaining time: "},
               {11, 1, "item_search_device_failed",
                "Search device failed: network is not connected or not on the same network "
                "segment, check the networkconnection and settings!"},
               {12, 2, "item_sub_pixels_tricolor", "3 ------ Tricolor"},
               {12, 7, "item_sub_signal_reverse", "2 ----- RP"},
               {12, 23, "item_sub_ecommendation", "Forced up "},
               {16, 0, "netWorkChoice", "You must choice one netWork card"}});
}

TEST(LanguageTables, ShareKeysAndIndexesExceptTheEnglishServerPanel) {
  const TSimpleChinese simplified;
  const TTraditionalChinese traditional;
  const TEnglish english;
  for (int group = 0; group < kGroupCount; ++group) {
    const auto& s = simplified.Group(group);
    const auto& t = traditional.Group(group);
    const auto& e = english.Group(group);
    // The loop below indexes all three tables by the size of the Simplified one, so differing
    // sizes have to end the test first.
    ASSERT_EQ(s.size(), t.size());
    ASSERT_EQ(s.size(), e.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      EXPECT_EQ(std::tie(s[i].Key, s[i].Index), std::tie(t[i].Key, t[i].Index));
      EXPECT_EQ(s[i].Index, e[i].Index);
      // Group 0, position 6 is the single place where the English key differs. Its index is still
      // the same, so code that goes by position or index works for all languages, while a search
      // by this key needs the right one for the language.
      if (group == 0 && i == 6) {
        EXPECT_EQ(s[i].Key, "pn_server_cfg");
        EXPECT_EQ(e[i].Key, "pn_server_set");
      } else {
        EXPECT_EQ(s[i].Key, e[i].Key) << "group " << group << " position " << i;
      }
    }
  }
}

TEST(LanguageTables, SharedKeysResolveToTheirFirstEntry) {
  const TEnglish english;
  int shared = 0;
  // The comparison yields 0 or 1, so the sum counts the entries that have this key.
  for (const rLgMap& entry : english.Group(12)) shared += entry.Key == "item_sub_ecommendation";
  EXPECT_EQ(shared, 3);
  // TextAt reads by position and is not affected by repeated keys: position 21 gives this text,
  // while position 23, which carries the repeated key, gives "Forced up ".
  EXPECT_EQ(english.TextAt(12, 21), "Combined when continue moving left");
  EXPECT_EQ(english.TextAt(7, 0), "Mac Address");
  EXPECT_EQ(english.TextAt(8, 2), "Mac Address");
  // Two groups may hold the same key as well, so a key identifies an entry only together with its
  // group.
  EXPECT_EQ(english.Group(7)[0].Key, english.Group(8)[2].Key);
}

TEST(LanguageTables, OutOfRangeGroupsAndPositionsGiveNothing) {
  const TSimpleChinese table;
  EXPECT_TRUE(table.Group(-1).empty());
  EXPECT_TRUE(table.Group(kGroupCount).empty());
  // Group 2 has three entries, so 3 is the first position past the end and 2, read at the end of
  // this test, is the last valid one.
  EXPECT_EQ(table.TextAt(2, 3), "");
  EXPECT_EQ(table.TextAt(2, -1), "");
  EXPECT_EQ(table.TextAt(kGroupCount, 0), "");
  EXPECT_EQ(table.TextAt(2, 2), "刷新");
}

// The search stays within group 1 and respects case. A key that exists in another group gives an
// empty text, just like an unknown one.
TEST(LanguageTables, MenuTextLooksUpGroupOneByItemName) {
  EXPECT_EQ(TSimpleChinese().MenuText("menu_sub_about"), "关于...(&A)");
  EXPECT_EQ(TTraditionalChinese().MenuText("menu_main_help"), "幫助(&H)");
  EXPECT_EQ(TEnglish().MenuText("menu_sub_clear_device_list"), "Clear device-list(&L)");
  EXPECT_EQ(TEnglish().MenuText("btn_refresh"), "");  // group 2
  EXPECT_EQ(TEnglish().MenuText("Menu_Sub_Exit"), "");
}

// Numbers on both sides of the range, 3 and -1, give the Simplified table and not a null pointer,
// so a caller can use the result for a language number it has not checked.
TEST(LanguageTables, MakeLanguageTableFallsBackToSimplifiedChinese) {
  EXPECT_EQ(MakeLanguageTable(0)->TextAt(2, 0), "搜索设备");
  EXPECT_EQ(MakeLanguageTable(1)->TextAt(1, 7), "繁體中文");
  EXPECT_EQ(MakeLanguageTable(2)->TextAt(2, 0), "Search devices");
  EXPECT_EQ(MakeLanguageTable(3)->TextAt(2, 0), "搜索设备");
  EXPECT_EQ(MakeLanguageTable(-1)->TextAt(2, 0), "搜索设备");
}

// A table that can add entries of its own, to reach AddEntry's edge cases.
class ScratchTable : public TLanguage {
 public:
  using TLanguage::AddEntry;
};

TEST(LanguageTables, AddEntryIgnoresGroupsOutsideTheRangeAndSplitsCommaText) {
  // AddEntry is made public by the using declaration above, and the table starts without entries,
  // so the counts below come from this test's calls alone.
  ScratchTable table;
  table.AddEntry(-1, 0, "a", "A");
  table.AddEntry(17, 0, "b", "B");
  // The bounds are 0 and 16. Both calls are dropped without an exception and leave no trace in the
  // count.
  EXPECT_EQ(table.EntryCount(), 0u);
  // The arguments are group, index, key, text and the sub-items as one comma-separated string. The
  // index is stored as given, not worked out from the position, which is 0 here.
  table.AddEntry(16, 1, "c", "C", "x,y,,z");
  ASSERT_EQ(table.Group(16).size(), 1u);
  const rLgMap& entry = table.Group(16)[0];
  EXPECT_EQ(std::tie(entry.Index, entry.Group, entry.Key, entry.Text),
            std::make_tuple(1, 16, std::string("c"), std::string("C")));
  // Two commas in a row keep an empty item between them, so "x,y,,z" gives four items and the
  // later ones keep their places.
  EXPECT_EQ(entry.SubItems, (std::vector<std::string>{"x", "y", "", "z"}));
  EXPECT_EQ(table.FindText(16, "c"), "C");
}

}  // namespace
}  // namespace ledcard::i18n
