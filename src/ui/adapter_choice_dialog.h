#pragma once
// Lets the operator pick the local IPv4 address the endpoint binds to. Created once and kept
// for the whole run, so the "do not show again" box keeps its state between shows.
#include <QDialog>
#include <QString>
#include <span>

#include "net/core/adapter_text.h"

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace ledcard::i18n {
class TLanguage;
}

namespace ledcard::ui {

class TfrmMulNetCardChoice : public QDialog {
  Q_OBJECT
 public:
  enum Column { ColumnBlank = 0, ColumnDescription = 1, ColumnIp = 2, ColumnMac = 3 };

  explicit TfrmMulNetCardChoice(QWidget* parent = nullptr);

  // Lists the records and selects the row whose IP, trimmed, equals the trimmed localIp;
  // none when no row does.
  void FillAdapterList(std::span<const net::TAdapterInfo> records, const QString& localIp);
  // The table the captions come from at every show; without one the designed texts stay.
  void setLanguage(const i18n::TLanguage* language) { language_ = language; }

  // The IP text of the row selected when the dialog closed, trimmed.
  QString ChosenAdapterIP() const { return chosenAdapterIp_; }
  bool notShowAgain() const;

  // Every way of closing ends here; without a selected row the operator is told to choose
  // one and the dialog stays open.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  bool FormCloseQuery();
  QString Text(const char* key, const QString& designed) const;

  QTableWidget* lvNetCard_;
  QCheckBox* cbNotShow_;
  QPushButton* btnOK_;
  const i18n::TLanguage* language_ = nullptr;
  QString chosenAdapterIp_;
};

}  // namespace ledcard::ui
