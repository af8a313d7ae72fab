#pragma once
// The few conversions between Qt's containers and the core's byte and text types. The core
// holds bytes as std::uint8_t and text as UTF-8; Qt holds bytes as char and text as UTF-16.
#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

#include "protocol/bytes.h"

namespace ledcard {

inline ByteView ViewOf(const QByteArray& bytes) {
  return ByteView(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  static_cast<std::size_t>(bytes.size()));
}

inline QByteArray ToQByteArray(ByteView bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToUtf8(const QString& text) { return text.toStdString(); }

}  // namespace ledcard
