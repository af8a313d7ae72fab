#include "ui/status_line.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <utility>

#include "ui/design_scale.h"

namespace ledcard::ui {

namespace {

AccessibleEventSink& CurrentSink() {
  static AccessibleEventSink sink;
  return sink;
}

void Announce(QAccessibleEvent& event) {
  if (const AccessibleEventSink& sink = CurrentSink()) {
    sink(event);
    return;
  }
  QAccessible::updateAccessibility(&event);
}

class StatusLineAccessible : public QAccessibleWidget {
 public:
  explicit StatusLineAccessible(StatusLine* line)
      : QAccessibleWidget(line, QAccessible::StatusBar) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name || kind == QAccessible::Value) {
      return static_cast<const StatusLine*>(widget())->status();
    }
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
  }
};

QAccessibleInterface* StatusLineInterface(const QString& className, QObject* object) {
  if (className != QLatin1String(StatusLine::staticMetaObject.className())) return nullptr;
  auto* line = qobject_cast<StatusLine*>(object);
  return line != nullptr ? new StatusLineAccessible(line) : nullptr;
}

}  // namespace

StatusLine::StatusLine(QWidget* parent, const DesignScale& scale) : QLabel(parent) {
  static const bool interfaceInstalled = [] {
    QAccessible::installFactory(StatusLineInterface);
    return true;
  }();
  (void)interfaceInstalled;
  setObjectName(QStringLiteral("lbStatus"));
  setFixedHeight(scale.px(kDesignedHeight));
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setContentsMargins(scale.px(4), 0, scale.px(4), 0);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setWordWrap(true);
  // Addresses and field names are read, and copied into a question to a colleague.
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setTextFormat(Qt::PlainText);
}

void StatusLine::setStatus(const QString& text) {
  // Every status is announced, the same words again too: a second write confirmed is news.
  setText(text);
  setToolTip(text);
  QAccessibleValueChangeEvent changed(this, text);
  Announce(changed);
}

AccessibleEventSink SetAccessibleEventSink(AccessibleEventSink sink) {
  return std::exchange(CurrentSink(), std::move(sink));
}

}  // namespace ledcard::ui
