#pragma once
// Which of a window's designed font families this system has. Qt tries a font's families in
// order, and for each one it lacks it first has fontconfig sort every installed font (about a
// millisecond each time); the designed Windows families are missing on most Linux systems.
#include <QString>
#include <QStringList>
#include <functional>

namespace ledcard::ui {

// Whether an installed font answers to the family name under any of its names (fontconfig's
// localized names included, as Qt matches them). True where fontconfig is not the font system.
bool FamilyInstalled(const QString& family);

// The families the system has, in their order; all of them when it has none, so that the
// platform's own fallback still sees what was asked for.
QStringList WithoutAbsentFamilies(const QStringList& families,
                                  const std::function<bool(const QString&)>& installed);

}  // namespace ledcard::ui
