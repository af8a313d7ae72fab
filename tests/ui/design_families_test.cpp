// The windows ask only for the font families the system has: Qt would sort every installed font
// for each missing one, and the faces drawn must stay those of the designed lists.
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "ui/design_scale.h"
#include "ui/installed_families.h"

namespace ledcard::ui {
namespace {

QStringList Names(std::initializer_list<const char*> names) {
  QStringList list;
  for (const char* name : names) list.append(QString::fromLatin1(name));
  return list;
}

TEST(WithoutAbsentFamilies, KeepsTheInstalledOnesInTheirOrder) {
  const QSet<QString> installed = {QStringLiteral("B"), QStringLiteral("D")};
  const auto has = [&](const QString& family) { return installed.contains(family); };
  struct Case {
    QStringList asked;
    QStringList kept;
  };
  const Case cases[] = {
      {Names({"A", "B", "C", "D"}), Names({"B", "D"})},
      {Names({"D", "B"}), Names({"D", "B"})},
      {Names({"B"}), Names({"B"})},
      // None installed: the list stays whole for the platform's own fallback.
      {Names({"A", "C"}), Names({"A", "C"})},
      {Names({}), Names({})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithoutAbsentFamilies(c.asked, has), c.kept) << c.asked.join(u',').toStdString();
  }
}

// Where fontconfig is the font system; elsewhere every designed family is asked for.
#ifndef _WIN32
TEST(FamilyInstalled, AnswersForTheSystemsFonts) {
  EXPECT_FALSE(FamilyInstalled(QStringLiteral("No Such Family 4f1c9e")));
  // Whatever face Qt draws the default font with is installed.
  EXPECT_TRUE(FamilyInstalled(QFontInfo(QFont()).family()));
}

// The faces that draw the runs of a text mixing Latin and Chinese, sorted: "family/style, ...".
std::string FacesDrawing(const QFont& font) {
  QTextLayout layout(QString::fromUtf8("Order Num 设备型号 搜索"), font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont raw = run.rawFont();
    faces.append(raw.familyName() + u'/' + raw.styleName());
  }
  faces.removeDuplicates();
  faces.sort();
  return faces.join(QStringLiteral(", ")).toStdString();
}

TEST(DesignFamilies, DrawWithTheFacesOfTheDesignedLists) {
  struct Pair {
    const char* name;
    QStringList asked;
    QStringList designed;
  };
  const Pair pairs[] = {
      {"sans serif", SansSerifFamilies(), DesignedSansSerifFamilies()},
      {"narrow", NarrowSansSerifFamilies(), DesignedNarrowSansSerifFamilies()},
      {"YaHei", YaHeiFamilies(), DesignedYaHeiFamilies()},
  };
  const DesignScale scale;
  for (const Pair& pair : pairs) {
    for (const QString& family : pair.asked) {
      EXPECT_TRUE(pair.designed.contains(family)) << pair.name;
    }
    for (const int pixels : {11, 13, 15}) {
      for (const bool bold : {false, true}) {
        const std::string asked = FacesDrawing(scale.font(pair.asked, pixels, bold));
        EXPECT_FALSE(asked.empty());
        EXPECT_EQ(asked, FacesDrawing(scale.font(pair.designed, pixels, bold)))
            << pair.name << " " << pixels << (bold ? " bold" : "");
      }
    }
  }
}
#endif

}  // namespace
}  // namespace ledcard::ui
