#include "link/json_text.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <string>

namespace ledcard::link {
namespace {

std::string QtJsonString(const QString& text) {
  // {"":"..."}: the string is what stands between the colon and the closing brace.
  const QByteArray object = WithEveryControlEscaped(
      QJsonDocument(QJsonObject{{QString(), text}}).toJson(QJsonDocument::Compact));
  return object.mid(4, object.size() - 5).toStdString();
}

std::string HandJsonString(const QString& text) {
  std::string out;
  AppendJsonString(out, text.toStdString());
  return out;
}

TEST(JsonText, DelAndTheC1ControlsAreEscapedAsTheOtherControls) {
  EXPECT_EQ(QtJsonString(QStringLiteral("a\x7f"
                                        "b\u0085c\u009f\x1b"
                                        "d\u00a0")),
            "\"a\\u007fb\\u0085c\\u009f\\u001bd\u00a0\"");
  // A text without them comes back as it was.
  const QByteArray plain =
      QJsonDocument(QJsonObject{{QStringLiteral("model"), QStringLiteral("控制卡")}})
          .toJson(QJsonDocument::Indented);
  EXPECT_EQ(WithEveryControlEscaped(plain), plain);
}

TEST(JsonText, HandWrittenStringsEscapeAsQtsWriterDoesAndDelAndC1Too) {
  // Every character up to U+00FF alone and between others, then texts of other scripts.
  for (char16_t c = 0; c <= 0xFF; ++c) {
    const QString alone(QChar{c});
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_EQ(HandJsonString(alone), QtJsonString(alone));
    const QString between = QStringLiteral("x") + alone + QStringLiteral("y");
    EXPECT_EQ(HandJsonString(between), QtJsonString(between));
  }
  for (const QString& text : {QString(), QStringLiteral("LED-SIM"), QStringLiteral("中文控制卡"),
                              QStringLiteral("ＬＥＤ\u00c2\u0080"), QStringLiteral("\"\\/")}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(HandJsonString(text), QtJsonString(text));
  }
  EXPECT_EQ(HandJsonString(QStringLiteral("\x7f")), "\"\\u007f\"");
}

}  // namespace
}  // namespace ledcard::link
