// The Traditional table texts are written in traditional characters already, save the odd
// simplified one that slipped into a source text. So the mapping must change only characters
// that are not traditional, and the result must be representable in Big5, the code page the
// Traditional texts are shown in on a Chinese Windows system.
//
// ICU's Hans-Hant transliterator maps a character even where it is a valid traditional form of
// its own (后 "queen" becomes 後, 干 becomes 乾), and its rules vary between ICU releases. A
// character that has a Big5 code is part of the traditional repertoire, so it is kept as it is;
// only a character without a Big5 code is given to the transliterator, one character at a time
// like the platform's own per-character mapping. The whole text then makes a round trip through
// Big5: anything that still has no Big5 code (an emoji, Hangul, a simplified form the
// transliterator does not know) comes back as the converter's substitute instead of passing
// unnoticed.
#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "i18n/core/language_tables.h"

namespace ledcard::i18n {
namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenBig5() {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open("Big5", &status));
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

// Building the transliterator compiles its rule set, which is slow; one instance serves every
// call. ICU does not promise that one instance may be used by two threads at once.
class SimplifiedToTraditional {
 public:
  static SimplifiedToTraditional& Instance() {
    static SimplifiedToTraditional instance;
    return instance;
  }
  bool Available() const { return transliterator_ != nullptr; }
  icu::UnicodeString Map(UChar32 character) {
    icu::UnicodeString text(character);
    const std::lock_guard lock(mutex_);
    transliterator_->transliterate(text);
    return text;
  }

 private:
  SimplifiedToTraditional() {
    UErrorCode status = U_ZERO_ERROR;
    transliterator_.reset(icu::Transliterator::createInstance("Hans-Hant", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) transliterator_.reset();
  }
  std::unique_ptr<icu::Transliterator> transliterator_;
  std::mutex mutex_;
};

bool HasBig5Code(UConverter* strictBig5, UChar32 character) {
  const icu::UnicodeString text(character);
  char bytes[8];
  UErrorCode status = U_ZERO_ERROR;
  ucnv_reset(strictBig5);
  ucnv_fromUChars(strictBig5, bytes, sizeof bytes, text.getBuffer(), text.length(), &status);
  return U_SUCCESS(status);
}

std::optional<std::string> ToBig5(UConverter* big5, const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  ucnv_reset(big5);
  const int32_t needed =
      ucnv_fromUChars(big5, nullptr, 0, text.getBuffer(), text.length(), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  status = U_ZERO_ERROR;
  ucnv_reset(big5);
  ucnv_fromUChars(big5, bytes.data(), needed, text.getBuffer(), text.length(), &status);
  // A full buffer without room for a terminating NUL is reported as a warning, not a failure.
  if (U_FAILURE(status)) return std::nullopt;
  return bytes;
}

std::optional<icu::UnicodeString> FromBig5(UConverter* big5, const std::string& bytes) {
  UErrorCode status = U_ZERO_ERROR;
  ucnv_reset(big5);
  icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), big5, status);
  if (U_FAILURE(status)) return std::nullopt;
  return text;
}

}  // namespace

std::string MakeTraditional(std::string_view source) {
  auto& mapping = SimplifiedToTraditional::Instance();
  const Converter big5 = OpenBig5();
  const Converter strictBig5 = OpenBig5();
  if (!mapping.Available() || !big5 || !strictBig5) return {};
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(strictBig5.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
  if (U_FAILURE(status)) return {};

  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(source.data(), static_cast<int32_t>(source.size())));
  icu::UnicodeString traditional;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 character = text.char32At(i);
    if (HasBig5Code(strictBig5.get(), character)) {
      traditional.append(character);
    } else {
      traditional.append(mapping.Map(character));
    }
  }

  const auto bytes = ToBig5(big5.get(), traditional);
  if (!bytes) return {};
  const auto back = FromBig5(big5.get(), *bytes);
  if (!back) return {};
  std::string result;
  back->toUTF8String(result);
  return result;
}

}  // namespace ledcard::i18n
