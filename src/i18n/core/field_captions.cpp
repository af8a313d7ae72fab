/*
 * Turns the name of a parameter field, or a caption key, into display text for one language. A
 * field name is first mapped to a key through kFieldCaptions; CaptionText then looks for the key
 * among the program's own texts, then in the language rows, and trims what it finds. A name or key
 * that is found nowhere yields an empty string, not an error.
 */
#include "i18n/core/field_captions.h"

#include <array>

#include "i18n/core/language_rows.h"
#include "i18n/core/language_tables.h"
#include "i18n/core/own_texts.h"

namespace ledcard::i18n {
namespace {

// A key that neither text table knows compiles all the same and shows up only as an empty caption,
// so a new entry needs its text in one of them.
constexpr std::array kFieldCaptions{
    FieldCaption{"PixelWidth", "item_pixels_width"},
    FieldCaption{"PixelHeight", "item_pixels_height"},
    FieldCaption{"PixelColor", "item_pixels_color"},
    FieldCaption{"ScanModeIndex", "item_scan_mode"},
    FieldCaption{"DayBrightness", "item_day_bright"},
    FieldCaption{"NightBrightness", "item_night_bright"},
    FieldCaption{"OESignal", "item_OE_signal"},
    FieldCaption{"DataBit", "item_data_bit"},
    FieldCaption{"DisplayContent", "item_display"},
    FieldCaption{"ClockFrequency", "item_clock_frequency"},
    FieldCaption{"RowOrder", "item_line_order"},
    FieldCaption{"EmptyDisplay", "item_empty_show"},
    FieldCaption{"CommInterface", "item_comm_interface"},
    FieldCaption{"BaudRate", "item_baud_rate"},
    FieldCaption{"NetSpeed", "item_network_speed"},
    FieldCaption{"DisplayConversion", "item_display_conversion"},
    FieldCaption{"Rs485Address", "item_485_addr"},
    // The radio group of the configuration mode has no caption of its own.
    FieldCaption{"IpConfigMode", "item_ip_config_mode"},
    FieldCaption{"CardIP", "item_card_IP"},
    FieldCaption{"SubnetMask", "item_subnet_mask"},
    FieldCaption{"Gateway", "item_default_gateway"},
    // The DNS address edits sit under the DNS group's header; the check box beside them
    // changes its caption with its state, so the mode has a caption of its own.
    FieldCaption{"DnsManual", "item_dns_mode"},
    FieldCaption{"DnsServer", "pn_dns_server"},
    // The two radio buttons of the server choice have a caption each, the choice none.
    FieldCaption{"ServerByDomain", "item_server_choice"},
    FieldCaption{"ServerAddress", "item_service_IP"},
    FieldCaption{"ServerDomain", "item_service_domain"},
    FieldCaption{"ServerPort", "pn_server_Port"},
    FieldCaption{"InternalCode", "pn_internal_code"},
    FieldCaption{"FirmwareVersion", "pn_softwear_version"},
    FieldCaption{"CardMac", "pn_mac_addr"},
};

// Cuts plain spaces at both ends and keeps inner ones: "      Server Port" becomes "Server Port".
// Text of blanks alone returns early, since substr would throw on npos.
std::string TrimmedBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The traditional text is not stored ready for use but converted from its source on each call. A
// number other than 1 or 2 falls to Simplified Chinese.
std::string TableText(int language, const LanguageRow& row) {
  switch (language) {
    case TraditionalChinese:
      return MakeTraditional(row.traditionalSource);
    case English:
      return std::string(row.english);
    default:
      return std::string(row.simplified);
  }
}

}  // namespace

std::span<const FieldCaption> FieldCaptions() { return kFieldCaptions; }

// Names must match exactly, including case. The returned view points at a string literal, so it
// stays valid for the whole run.
std::string_view FieldCaptionKey(std::string_view field) {
  for (const FieldCaption& caption : kFieldCaptions) {
    if (caption.field == field) return caption.key;
  }
  return {};
}

std::string FieldCaptionText(int language, std::string_view field) {
  const std::string_view key = FieldCaptionKey(field);
  return key.empty() ? std::string() : CaptionText(language, key);
}

// Own texts take precedence over a row with the same key. Among rows the first match wins:
// "item_sub_ecommendation" occurs three times, and in English this returns "Combined when continue
// moving left", so the later two cannot be reached by key here.
std::string CaptionText(int language, std::string_view key) {
  if (IsOwnTextKey(key)) return TrimmedBlanks(OwnText(language, key));
  for (const LanguageRow& row : LanguageRows()) {
    if (row.key == key) return TrimmedBlanks(TableText(language, row));
  }
  return {};
}

}  // namespace ledcard::i18n
