#pragma once
// How many terminal columns a text takes: a Chinese model in the search table takes two a
// character, so the table is padded by columns, not by characters or bytes.
#include <string_view>

namespace ledcard::ctl {

// East Asian wide and fullwidth characters count two, combining marks and other characters of
// no width (format characters such as U+200B) none, every other character one. `utf8` is valid
// UTF-8 without control characters (they are escaped before a cell is padded).
int DisplayWidth(std::string_view utf8);

}  // namespace ledcard::ctl
