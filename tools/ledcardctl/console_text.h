#pragma once
// Text for a Windows console. A console takes characters, not bytes: UTF-8 written to it byte
// by byte shows in the console's code page (437, 936) as other characters, so a card model
// 控制卡-甲 would read as æ§åˆ¶å¡-ç”². Files and pipes take the UTF-8 bytes as they are.
#include <cstdio>
#include <string_view>

namespace ledcard::ctl {

// Whether `stream` writes to a Windows console; always false elsewhere.
bool IsConsole(std::FILE* stream);

// Writes UTF-8 text to the console behind `stream` as its characters, after whatever `stream`
// still holds. False, with errno set, when the console refuses it.
bool WriteToConsole(std::FILE* stream, std::string_view utf8);

}  // namespace ledcard::ctl
