/*
 * Delegates a card block's JSON text to the link layer's ParameterJsonText.
 */
#include "block_json.h"

#include "link/parameter_json.h"

namespace ledcard::ctl {

QString OrderedBlockJson(const QJsonObject& fields) { return link::ParameterJsonText(fields); }

}  // namespace ledcard::ctl
