#pragma once
// `ledcardctl adapters`: the records of the adapter enumeration, one a line.

namespace ledcard::ctl {

int RunAdapters();

}  // namespace ledcard::ctl
