/*
 * Looks font families up in fontconfig and thins a wish list down to those present.
 */
#include "ui/installed_families.h"

#include <QByteArray>

#if LEDCARD_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace ledcard::ui {

bool FamilyInstalled(const QString& family) {
#if LEDCARD_HAVE_FONTCONFIG
  const QByteArray name = family.toUtf8();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, nullptr);
  // A null configuration means fontconfig's current one. The pattern, the object set and the
  // result are all the caller's to destroy.
  FcFontSet* fonts = FcFontList(nullptr, pattern, wanted);
  const bool installed = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(wanted);
  FcPatternDestroy(pattern);
  return installed;
#else
  (void)family;
  return true;
#endif
}

// With A, B, C wanted and only B installed the result is B; with none installed it is A, B, C
// again.
QStringList WithoutAbsentFamilies(const QStringList& families,
                                  const std::function<bool(const QString&)>& installed) {
  QStringList present;
  for (const QString& family : families) {
    if (installed(family)) present.append(family);
  }
  return present.isEmpty() ? families : present;
}

}  // namespace ledcard::ui
