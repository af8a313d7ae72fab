// The language abbreviation Windows keeps for the user's locale, which the start-up language
// choice reads.
#include <gtest/gtest.h>

#include <QLocale>

#include "app/user_locale.h"

namespace ledcard::app {
namespace {

TEST(WindowsLocale, AbbreviationIsThatOfTheUsersLocale) {
  const std::string abbreviation = LocaleAbbreviation();
  EXPECT_EQ(abbreviation.size(), 3u) << abbreviation;
  // Qt reads the same user locale, by its name.
  EXPECT_EQ(abbreviation, LocaleAbbreviationOf(QLocale::system()))
      << "locale " << QLocale::system().name().toStdString();
}

}  // namespace
}  // namespace ledcard::app
