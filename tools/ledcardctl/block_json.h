#pragma once
// A card's block as one JSON object, its keys in the panel's order (a QJsonDocument would
// sort them), so that a backup reads like the window.
#include <QJsonObject>
#include <QString>

namespace ledcard::ctl {

QString OrderedBlockJson(const QJsonObject& fields);

}  // namespace ledcard::ctl
