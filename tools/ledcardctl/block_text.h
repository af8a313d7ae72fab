#pragma once
// A card's parameter block as aligned "Field: value" lines, the choices with their English
// texts beside their indexes. Only the fields whose frame the reply carried are listed.
#include <QStringList>

#include "protocol/parameter_reply.h"

namespace ledcard::ctl {

QStringList ParameterLines(const protocol::ParameterReply& reply);

}  // namespace ledcard::ctl
