#pragma once
// The three language tables: 107 keyed texts in seventeen groups, UTF-8.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ledcard::i18n {

enum Language : int { SimplifiedChinese = 0, TraditionalChinese = 1, English = 2 };

inline constexpr int kGroupCount = 17;
inline constexpr int kEntryCount = 107;

struct rLgMap {
  std::int32_t Index = 0;
  std::int32_t Group = 0;
  std::string Key;                    // ASCII, compared byte for byte
  std::string Text;                   // UTF-8
  std::vector<std::string> SubItems;  // always empty in the three tables
};

class TLanguage {
 public:
  virtual ~TLanguage() = default;
  TLanguage(const TLanguage&) = delete;
  TLanguage& operator=(const TLanguage&) = delete;

  // Entries of one group in position order; an empty list for a group outside 0..16.
  const std::vector<rLgMap>& Group(int group) const;
  // The text at a position of a group; empty when there is none.
  std::string TextAt(int group, int position) const;
  // The selector names the group: 5, 9, 10, 11, 15, 16 that group; 12 group 14. The text of
  // the first entry whose key equals `key` (case-sensitive); empty when none, and for any
  // other selector.
  std::string FindText(int selector, std::string_view key) const;
  // Group-1 lookup by key (menu captions).
  std::string MenuText(std::string_view key) const;
  std::size_t EntryCount() const;
  const std::vector<std::string>& TraditionalSources() const { return traditionalSources_; }

 protected:
  TLanguage();
  // Appends to the group's list; a group outside 0..16 adds nothing.
  void AddEntry(int group, int index, std::string key, std::string text,
                std::string_view commaText = {});

 private:
  std::array<std::vector<rLgMap>, kGroupCount> groups_;
  std::vector<std::string> traditionalSources_;
};

class TSimpleChinese : public TLanguage {
 public:
  TSimpleChinese();
};
class TTraditionalChinese : public TLanguage {
 public:
  TTraditionalChinese();
};
class TEnglish : public TLanguage {
 public:
  TEnglish();
};

// A new table of the language (0, 1, 2; anything else gives Simplified Chinese).
std::unique_ptr<TLanguage> MakeLanguageTable(int language);

// Simplified-to-traditional mapping (ICU "Hans-Hant") of every character that has no Big5 code
// (characters with one are traditional already and stay as they are), then a round trip through
// Big5 with ICU's converters: a character without a Big5 code does not survive it (it becomes
// the converter's substitute), so a test sees it. UTF-8 in, UTF-8 out; empty when ICU fails.
std::string MakeTraditional(std::string_view source);

// Fixed texts, the same in every language.
inline constexpr std::string_view kSecondInstanceMessage = "显示屏控制卡参数配置程序已运行！";
inline constexpr std::string_view kDomainTooLongMessage = "服务器的域名长度不能超过64！";
inline constexpr std::string_view kAdapterEnumerationFailedMessage =
    "由于网卡比较多导致加载网卡列表失败！请禁用掉无用的网卡再试！";
inline constexpr std::string_view kUnknownModel = "unknown";

}  // namespace ledcard::i18n
