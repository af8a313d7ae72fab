#include "link/parameter_template.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "link/parameter_json.h"

namespace ledcard::link {

namespace {

Error NotParameters(const QString& why) { return Error{ErrorKind::Other, {}, why.toStdString()}; }

}  // namespace

QByteArray ParameterTemplateText(const protocol::ParameterSet& values, const QStringList& leftOut) {
  QJsonObject fields = ParameterSetToJson(values);
  for (const QString& field : leftOut) fields.remove(field);
  return ParameterJsonText(fields).toUtf8() + '\n';
}

Result<ParameterTemplate> ReadParameterTemplate(const QByteArray& text,
                                                const std::optional<MacBytes>& panelCardMac) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    return NotParameters(QStringLiteral("not valid JSON: %1 at byte %2")
                             .arg(parseError.errorString())
                             .arg(parseError.offset));
  }
  if (!document.isObject()) {
    return NotParameters(QStringLiteral("not one JSON object of fields"));
  }
  const QJsonObject object = document.object();

  // Names that are no field first: they say the file is something else, or damaged.
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!ParameterFieldNames().contains(it.key())) {
      QJsonObject unknown;
      unknown.insert(it.key(), it.value());
      protocol::ParameterSet scratch;
      if (const Status applied = ApplyJson(unknown, scratch); !applied) return applied.error();
    }
  }

  ParameterTemplate read;
  for (const QString& name : ParameterFieldNames()) {
    if (!object.contains(name)) continue;
    const QJsonValue value = object.value(name);
    QJsonObject one;
    one.insert(name, value);
    if (const Status applied = ApplyJson(one, read.values); !applied) return applied.error();
    if (!value.isNull() && !ReportedOnlyFieldNames().contains(name)) read.fields.append(name);
  }

  const bool sameCard = panelCardMac && object.value(QStringLiteral("CardMac")).isString() &&
                        read.values.CardMac == *panelCardMac;
  if (!sameCard) read.fields.removeAll(QStringLiteral("CardIP"));
  return read;
}

}  // namespace ledcard::link
