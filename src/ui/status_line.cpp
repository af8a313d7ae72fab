#include "ui/status_line.h"

#include "ui/design_scale.h"

namespace ledcard::ui {

StatusLine::StatusLine(QWidget* parent, const DesignScale& scale) : QLabel(parent) {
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
  setText(text);
  setToolTip(text);
}

}  // namespace ledcard::ui
