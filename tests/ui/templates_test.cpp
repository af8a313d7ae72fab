// Parameter files from the Configuration menu: the panel saved as the client's JSON, read back
// into the panel without a write, another card's file leaving the card IP alone, and a file
// that cannot be used named in one message while the panel stays as it was.
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>

#include "link/parameter_json.h"
#include "ui/caption_panel.h"
#include "ui/file_choice.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

// Gives the path a test names to every file dialog, and counts the dialogs.
class FileChoices {
 public:
  // The chooser in place before is kept and put back by the destructor, so a test leaves no hook
  // behind. The lambda captures this object's address, which is why copying is deleted.
  FileChoices() {
    previous_ = SetFileChooser([this](QWidget*, FileChoice choice, const QString&, const QString&) {
      choices.push_back(choice);
      return path;
    });
  }
  ~FileChoices() { SetFileChooser(previous_); }
  FileChoices(const FileChoices&) = delete;
  FileChoices& operator=(const FileChoices&) = delete;

  // Handed to each dialog as the operator's answer; a test clears it to play a cancelled dialog.
  QString path;
  std::vector<FileChoice> choices;

 private:
  FileChooser previous_;
};

// Everything the panel shows, as text, to tell whether anything changed.
std::vector<std::string> Snapshot(const TForm1& form) {
  const protocol::PanelTexts t = form.CollectPanelTexts();
  std::vector<std::string> all = {t.PixelWidth, t.PixelHeight,     t.ServerPort,     t.ServerDomain,
                                  t.CardMac,    t.FirmwareVersion, t.InternalCodeHex};
  for (const auto& octets : {t.CardIP, t.SubnetMask, t.Gateway, t.ServerAddress, t.DnsServer}) {
    all.insert(all.end(), octets.begin(), octets.end());
  }
  for (int index : {t.PixelColor, t.ScanModeIndex, t.DayBrightness, t.NightBrightness, t.OESignal,
                    t.DataBit, t.DisplayContent, t.ClockFrequency, t.RowOrder, t.EmptyDisplay,
                    t.CommInterface, t.BaudRate, t.NetSpeed, t.DisplayConversion, t.Rs485Address,
                    t.IpConfigMode, int{t.DnsManual}, int{t.ServerByDomain}}) {
    all.push_back(std::to_string(index));
  }
  return all;
}

std::string OctetText(const OctetEdits& edits) {
  QStringList texts;
  for (const QLineEdit* edit : edits) texts << edit->text();
  return texts.join(QLatin1Char('.')).toStdString();
}

// Member order matters. The constructor body runs with the message and file hooks already in
// place. On the way out they are restored first, then the harness destroys the window, and the
// temporary folder goes last.
class Templates : public ::testing::Test {
 protected:
  Templates() {
    // The settings must be written before Start, because showing the window reads them. LgType=2
    // selects English, the language of the messages expected below.
    harness_.WriteSettings("[LgType]\nLgType=2\n[Params]\nDHCP=1\n");
    form_ = &harness_.Start();
    // The card 00:1A:2B:3C:4D:5E at 192.168.1.100, its server by domain.
    harness_.Receive(CompleteReply());
    choices_.path = dir_.filePath(QStringLiteral("card.json"));
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the file does
  // not open, the result is an empty object and the caller's checks fail too.
  QJsonObject SavedFile() const {
    QFile file(choices_.path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
  }
  // A fatal failure here leaves only this helper, not the test that called it. The file is closed
  // when the function returns, so the text is on disk before a load is triggered.
  void WriteFile(const QByteArray& text) const {
    QFile file(choices_.path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  void Save() { form_->menus().menu_sub_save_parameters->trigger(); }
  void Load() { form_->menus().menu_sub_load_parameters->trigger(); }

  QTemporaryDir dir_;
  FormHarness harness_;
  TForm1* form_ = nullptr;
  MessageCatcher messages_;
  FileChoices choices_;
};

TEST_F(Templates, SavedAsTheClientsJsonAndReadBackIntoThePanelWithoutAWrite) {
  const ParameterPanel& p = form_->panel();
  const std::vector<std::string> shown = Snapshot(*form_);
  Save();
  ASSERT_EQ(choices_.choices, std::vector{FileChoice::Save});
  ASSERT_TRUE(messages_.messages.empty()) << messages_.messages.front().toStdString();
  const QJsonObject saved = SavedFile();
  EXPECT_EQ(saved.keys().size(), link::ParameterFieldNames().size());
  EXPECT_EQ(saved.value(QStringLiteral("CardMac")).toString(), QStringLiteral("00:1A:2B:3C:4D:5E"));
  EXPECT_EQ(saved.value(QStringLiteral("CardIP")).toString(), QStringLiteral("192.168.1.100"));
  EXPECT_EQ(saved.value(QStringLiteral("PixelWidth")).toInt(), 320);
  EXPECT_EQ(saved.value(QStringLiteral("ServerDomain")).toString(),
            QStringLiteral("led.example.com"));
  EXPECT_EQ(saved.value(QStringLiteral("FirmwareVersion")).toInt(), 54);
  EXPECT_EQ(saved.value(QStringLiteral("InternalCode")).toString(),
            QStringLiteral("0a-1b-2c-3d-4e-5f-60-71"));

  // The operator edits the panel; the file of the same card puts every field back.
  p.edtPLen->setText(QStringLiteral("1"));
  p.cmdScan->setCurrentIndex(0);
  p.edtIP[3]->setText(QStringLiteral("9"));
  p.rBtnServerIP->setChecked(true);
  p.edtDomain->clear();
  ASSERT_NE(Snapshot(*form_), shown);
  const std::size_t sent = harness_.cards.sent().size();
  Load();
  ASSERT_TRUE(messages_.messages.empty()) << messages_.messages.front().toStdString();
  EXPECT_EQ(Snapshot(*form_), shown);
  EXPECT_TRUE(p.pnDnsMode->isVisibleTo(form_)) << "the server choice ran its handler";
  EXPECT_EQ(harness_.cards.sent().size(), sent) << "loading writes nothing";
}

TEST_F(Templates, AnotherCardsFileLeavesTheCardIpAndTheIdentity) {
  Save();
  QJsonObject other = SavedFile();
  // The MAC is what makes this another card's file; the shown card is 00:1A:2B:3C:4D:5E. The other
  // changed values separate what is then taken from the file from what is kept.
  other.insert(QStringLiteral("CardMac"), QStringLiteral("02:4C:43:00:00:09"));
  other.insert(QStringLiteral("CardIP"), QStringLiteral("10.0.0.9"));
  other.insert(QStringLiteral("FirmwareVersion"), 60);
  other.insert(QStringLiteral("PixelHeight"), 64);
  other.insert(QStringLiteral("SubnetMask"), QStringLiteral("255.255.0.0"));
  WriteFile(link::ParameterJsonText(other).toUtf8());
  Load();
  ASSERT_TRUE(messages_.messages.empty()) << messages_.messages.front().toStdString();
  EXPECT_EQ(OctetText(form_->panel().edtIP), "192.168.1.100");
  EXPECT_EQ(OctetText(form_->panel().edtC), "255.255.0.0");
  EXPECT_EQ(form_->panel().edtPHeight->text(), QStringLiteral("64"));
  EXPECT_EQ(form_->devices().edtMACAddr->text(), QStringLiteral("00:1A:2B:3C:4D:5E"));
  EXPECT_EQ(form_->devices().edtVersion->text(), QStringLiteral("54"));
}

TEST_F(Templates, AFileThatCannotBeUsedIsNamedOnceAndChangesNothing) {
  struct Case {
    QByteArray text;
    const char* message;  // %1 is the file's path
  } const cases[] = {
      {"{\"PixelWidth\": 128, \"DayBrightness\": 9}", "%1: Day Brightness is not valid"},
      {"{\"PixelWidth\": 128, \"Pixel", "%1 is not a parameter file"},
      {"{\"PixelWidth\": 128, \"Brightness\": 3}", "%1: Brightness is not valid"},
      // The window offers two colours (CardColor 2): the third is not a choice here.
      {"{\"PixelWidth\": 128, \"PixelColor\": 2}", "%1: Pixels Color is not valid"},
  };
  harness_.Destroy();
  FormHarness twoColours;
  twoColours.WriteSettings("[LgType]\nLgType=2\n[Params]\nCardColor=2\n");
  TForm1& form = twoColours.Start();
  twoColours.Receive(CompleteReply());
  for (const Case& c : cases) {
    WriteFile(c.text);
    const std::vector<std::string> shown = Snapshot(form);
    messages_.messages.clear();
    form.menus().menu_sub_load_parameters->trigger();
    EXPECT_EQ(messages_.messages, std::vector{QString::fromUtf8(c.message).arg(choices_.path)});
    EXPECT_EQ(Snapshot(form), shown) << c.text.toStdString();
  }
  messages_.messages.clear();
  QFile::remove(choices_.path);
  form.menus().menu_sub_load_parameters->trigger();
  EXPECT_EQ(messages_.messages,
            std::vector{QStringLiteral("%1 cannot be read").arg(choices_.path)});
}

TEST_F(Templates, NothingIsSavedOfAnIncompletePanelAndACancelledDialogDoesNothing) {
  // With the panel emptied, saving must stop before the dialog, leaving one message, no recorded
  // choice and no file.
  form_->ClearParameterPanel();
  Save();
  EXPECT_EQ(messages_.messages, std::vector{form_->GetLgText(11, "item_information_empty")});
  EXPECT_TRUE(choices_.choices.empty()) << "no file is asked for";
  EXPECT_FALSE(QFile::exists(choices_.path));

  messages_.messages.clear();
  // An empty path stands for a cancelled dialog.
  choices_.path.clear();
  // Fills the panel again; otherwise the save would end at the message about missing information
  // and never reach the dialog.
  harness_.Receive(CompleteReply());
  const std::vector<std::string> shown = Snapshot(*form_);
  Save();
  Load();
  // One dialog for the save and one for the load, since the first attempt asked for none.
  EXPECT_EQ(choices_.choices.size(), 2u);
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_EQ(Snapshot(*form_), shown);
}

}  // namespace
}  // namespace ledcard::ui::testing
