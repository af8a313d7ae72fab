#pragma once
// Cards send texts as 8-bit characters with no declared character set; the core holds UTF-8.
// Every byte is taken as the Latin-1 character of that code, so any byte string maps to valid
// UTF-8 and ASCII passes unchanged.
#include <string>
#include <string_view>

#include "protocol/bytes.h"

namespace ledcard::protocol {

std::string Latin1ToUtf8(ByteView bytes);

}  // namespace ledcard::protocol
