#pragma once
// A file name as the operating system spells it, for everything that opens a file through the
// standard library rather than through Qt. On Windows a std::filesystem::path made from a
// narrow string is decoded in the ANSI code page, which turns the UTF-8 of a folder named
// "LED 工具 测试" into other characters; the wide characters of the QString are the name itself.
#include <QString>
#include <filesystem>

namespace ledcard {

// Wide characters on Windows; elsewhere the bytes QFile would open (UTF-8).
std::filesystem::path NativePath(const QString& path);

}  // namespace ledcard
