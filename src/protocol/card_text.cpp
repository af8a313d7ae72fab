#include "protocol/card_text.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>

namespace ledcard::protocol {

namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// One converter per thread: a converter keeps state between calls and is not shareable.
// Nothing when ICU lacks the code page, in which case no text converts.
UConverter* CodePage936() {
  thread_local const Converter converter = [] {
    UErrorCode status = U_ZERO_ERROR;
    Converter opened(ucnv_open("GBK", &status));
    if (U_FAILURE(status)) return Converter();
    // Encoding must fail on a character without a code, never write a substitute.
    ucnv_setFromUCallBack(opened.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    return U_FAILURE(status) ? Converter() : std::move(opened);
  }();
  if (converter) ucnv_reset(converter.get());
  return converter.get();
}

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsAscii(ByteView bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; });
}

std::string CardTextToUtf8(ByteView bytes) {
  if (IsAscii(bytes)) return std::string(bytes.begin(), bytes.end());
  UConverter* converter = CodePage936();
  if (converter == nullptr) {
    // No code page to read with: every byte beyond ASCII is a character not known.
    std::string text;
    for (const std::uint8_t byte : bytes) {
      if (byte < 0x80) {
        text += static_cast<char>(byte);
      } else {
        text += kReplacementUtf8;
      }
    }
    return text;
  }
  // Each byte gives at most one UTF-16 unit (a double-byte character gives one).
  std::u16string units(bytes.size(), u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t unitCount = ucnv_toUChars(
      converter, units.data(), static_cast<int32_t>(units.size()),
      reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return kReplacementUtf8;
  std::string text(static_cast<std::size_t>(unitCount) * 3, '\0');
  int32_t length = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &length, units.data(),
                     unitCount, 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return kReplacementUtf8;
  text.resize(static_cast<std::size_t>(length));
  return text;
}

namespace {

std::optional<std::string> Encode(std::string_view text, bool substitute) {
  if (IsAscii(text)) return std::string(text);
  UConverter* converter = CodePage936();
  if (converter == nullptr) return std::nullopt;
  std::u16string units(text.size(), u'\0');  // never more UTF-16 units than UTF-8 bytes
  int32_t unitCount = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &unitCount, text.data(),
                       static_cast<int32_t>(text.size()), substitute ? 0xFFFD : U_SENTINEL, nullptr,
                       &status);
  if (U_FAILURE(status)) return std::nullopt;
  if (substitute) {
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr,
                          &status);
  }
  std::string bytes(static_cast<std::size_t>(unitCount) * 2, '\0');  // at most two bytes a unit
  const int32_t length =
      ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()), units.data(),
                      unitCount, &status);
  if (substitute) {
    UErrorCode restored = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &restored);
  }
  if (U_FAILURE(status)) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}

}  // namespace

std::optional<std::string> Utf8ToCardText(std::string_view text) { return Encode(text, false); }

std::string Utf8ToCardTextLossy(std::string_view text) {
  return Encode(text, true).value_or(std::string(text.size(), '?'));
}

}  // namespace ledcard::protocol
