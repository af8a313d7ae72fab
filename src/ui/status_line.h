#pragma once
// The line under the parameter panel and the device list that says what the tool is doing and
// how it ended. Two lines of text at most; the whole text is also its tooltip. Screen readers
// know it as a status bar whose name and value are its text, and hear each new status.
#include <QLabel>
#include <functional>

class QAccessibleEvent;

namespace ledcard::ui {

class DesignScale;

class StatusLine : public QLabel {
  Q_OBJECT
 public:
  static constexpr int kDesignedHeight = 32;  // designed pixels: two lines of the window's font

  StatusLine(QWidget* parent, const DesignScale& scale);

  void setStatus(const QString& text);
  QString status() const { return text(); }
};

// Where the line's announcements go: assistive technology through Qt (QAccessible), or a
// test's own sink; nullptr restores Qt. Returns the previous sink. This Qt has no live region:
// a new status is announced as the line's value change, beside the name change a label sends.
using AccessibleEventSink = std::function<void(QAccessibleEvent& event)>;
AccessibleEventSink SetAccessibleEventSink(AccessibleEventSink sink);

}  // namespace ledcard::ui
