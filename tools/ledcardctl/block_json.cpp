#include "block_json.h"

#include <QStringList>

#include "link/parameter_json.h"
#include "text_output.h"

namespace ledcard::ctl {

namespace {

QString ValueText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
      return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::String:
      return JsonString(value.toString());
    default:
      return QStringLiteral("null");
  }
}

}  // namespace

QString OrderedBlockJson(const QJsonObject& fields) {
  QStringList members;
  for (const QString& name : link::ParameterFieldNames()) {
    if (!fields.contains(name)) continue;
    members.push_back(
        QStringLiteral("  %1: %2").arg(JsonString(name), ValueText(fields.value(name))));
  }
  if (members.isEmpty()) return QStringLiteral("{}");
  return QStringLiteral("{\n") + members.join(QStringLiteral(",\n")) + QStringLiteral("\n}");
}

}  // namespace ledcard::ctl
