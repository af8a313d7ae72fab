#pragma once
// The JSON keys that ledcardctl(1) documents, read from the page's source: under a heading
// "## adapters --json" of its JSON OUTPUT section, each list of items gives the keys of one
// kind of object, the *names* before an item's first ": " ("- *PixelWidth*, *PixelHeight*:
// numbers"; an item goes on in the indented lines below it). A list ends at a blank line.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace ledcard::testsupport {

inline QString ManPageSource() {
  QFile page(QStringLiteral(LEDCARD_SOURCE_DIR "/man/ledcardctl.1.scd"));
  if (!page.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(page.readAll());
}

// The lists under the heading that starts with `heading`, in the page's order; nothing when
// there is no such heading.
inline std::vector<QSet<QString>> DocumentedJsonObjects(const QString& heading) {
  const QString text = ManPageSource();
  const qsizetype start = text.indexOf(QStringLiteral("\n## ") + heading);
  if (start < 0) return {};
  qsizetype end = text.indexOf(QStringLiteral("\n#"), start + 4);
  if (end < 0) end = text.size();
  static const QRegularExpression name(QStringLiteral("\\*(\\w+)\\*"));
  std::vector<QSet<QString>> lists;
  bool inList = false;
  QString item;
  const auto takeItem = [&] {
    if (item.isEmpty()) return;
    const QString names = item.left(item.indexOf(QStringLiteral(": ")));
    for (const auto& match : name.globalMatch(names)) lists.back().insert(match.captured(1));
    item.clear();
  };
  for (const QString& line : text.mid(start + 1, end - start - 1).split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("- "))) {
      takeItem();
      if (!inList) lists.emplace_back();
      inList = true;
      item = line.mid(2);
    } else if (inList && line.startsWith(QLatin1Char(' '))) {
      item += QLatin1Char(' ') + line.trimmed();
    } else {
      takeItem();
      inList = false;
    }
  }
  takeItem();
  return lists;
}

// The client's own keys: lower-case words joined by underscores.
inline bool IsClientKey(const QString& key) {
  static const QRegularExpression style(QStringLiteral("^[a-z]+(_[a-z]+)*$"));
  return style.match(key).hasMatch();
}

}  // namespace ledcard::testsupport
