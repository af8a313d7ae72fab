// The main window as a screen reader meets it, walked through Qt's accessibility interfaces:
// every edit and choice box has a name and is labelled by the caption the operator sees beside
// it, in each language; the caption columns are one item per caption; a device-list row reads
// as the card; the status line is a status bar that announces each new status.
#include <QAccessible>
#include <QAccessibleEvent>
#include <QSet>

#include "ui/caption_column.h"
#include "ui/caption_panel.h"
#include "ui/device_list_model.h"
#include "ui/field_label.h"
#include "ui/status_line.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

void Walk(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& into, int depth = 0) {
  ASSERT_NE(node, nullptr);
  ASSERT_LT(depth, 40) << "the tree loops";
  into.push_back(node);
  for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), into, depth + 1);
}

std::vector<QAccessibleInterface*> Tree(QWidget& window) {
  std::vector<QAccessibleInterface*> nodes;
  Walk(QAccessible::queryAccessibleInterface(&window), nodes);
  return nodes;
}

bool IsField(const QObject* object) {
  return qobject_cast<const QLineEdit*>(object) != nullptr ||
         qobject_cast<const QComboBox*>(object) != nullptr;
}

// The caption the eye reads beside each field: a caption column's row, a panel's caption, a
// radio button's text. An address's four edits share the first one's.
QHash<const QWidget*, QString> VisibleCaptions(TForm1& form) {
  QHash<const QWidget*, QString> captions;
  const ParameterPanel& p = form.panel();
  const DevicePane& d = form.devices();
  for (const CaptionColumn* column : {p.lvSizeSet, p.lvCommInterface, p.lvIPInfo}) {
    for (int row = 0; row < column->rowCount(); ++row) {
      const FieldLabel* label = column->rowLabel(row);
      EXPECT_NE(label, nullptr) << column->objectName().toStdString() << " row " << row;
      if (label != nullptr) captions[label->buddy()] = column->rowText(row).trimmed();
    }
  }
  captions[p.edtDNS[0]] = p.pnDnsServer->caption().trimmed();
  captions[p.edtDIP[0]] = p.rBtnServerIP->text();
  captions[p.edtDomain] = p.rBtnServerDomain->text();
  captions[p.edtDPort] = p.pnServerPort->caption().trimmed();
  captions[d.edtInnerCode_Hex] = d.pnInternalCode->caption().trimmed();
  captions[d.edtInnerCode_Dec] = d.pnInternalCode->caption().trimmed();
  captions[d.edtVersion] = d.pnSoftwearVersion->caption().trimmed();
  captions[d.edtMACAddr] = d.pnMacAddr->caption().trimmed();
  for (const OctetEdits* address : {&p.edtIP, &p.edtC, &p.edtGate, &p.edtDNS, &p.edtDIP}) {
    for (QLineEdit* octet : *address) captions[octet] = captions.value((*address)[0]);
  }
  return captions;
}

TEST(Accessibility, EveryFieldHasANameAndIsLabelledByItsCaptionInEachLanguage) {
  FormHarness harness;
  harness.WriteSettings("[Params]\nDHCP=1\n");
  TForm1& form = harness.Start();
  const QList<QWidget*> all = form.centralWidget()->findChildren<QWidget*>();
  const auto fieldCount = std::count_if(all.begin(), all.end(), IsField);
  ASSERT_EQ(fieldCount, 28 + 15) << "28 edits and 15 choice boxes";

  for (int language : {i18n::SimplifiedChinese, i18n::TraditionalChinese, i18n::English}) {
    form.ApplyLanguage(language);
    const QHash<const QWidget*, QString> captions = VisibleCaptions(form);
    QSet<QString> names;
    int fields = 0;
    for (QAccessibleInterface* node : Tree(form)) {
      auto* control = qobject_cast<QWidget*>(node->object());
      if (!IsField(control)) continue;
      ++fields;
      const std::string what =
          control->objectName().toStdString() + " in language " + std::to_string(language);
      const QString caption = captions.value(control);
      ASSERT_FALSE(caption.isEmpty()) << what;
      // On Linux a choice box's interface names its current entry; its own name is what Windows
      // reads, and the label is what both hear.
      const QString name = qobject_cast<QComboBox*>(control) != nullptr
                               ? control->accessibleName()
                               : node->text(QAccessible::Name);
      EXPECT_FALSE(name.isEmpty()) << what << " has no name";
      EXPECT_TRUE(name.startsWith(caption)) << what << ": " << name.toStdString();
      names.insert(name);

      const auto labels = node->relations(QAccessible::Label);
      ASSERT_EQ(labels.size(), 1) << what << " is labelled by nothing";
      QAccessibleInterface* label = labels.first().first;
      EXPECT_EQ(label->role(), QAccessible::StaticText) << what;
      EXPECT_TRUE(label->text(QAccessible::Name).startsWith(caption))
          << what << " is labelled \"" << label->text(QAccessible::Name).toStdString() << '"';
    }
    EXPECT_EQ(fields, fieldCount) << "the walk reaches every field";
    EXPECT_EQ(names.size(), fieldCount) << "no two fields sound alike";
  }
}

TEST(Accessibility, AnOctetSaysWhichOfTheFourItIsAndANumberFieldItsRange) {
  FormHarness harness;
  TForm1& form = harness.Start();
  form.ApplyLanguage(i18n::English);
  const ParameterPanel& p = form.panel();
  EXPECT_EQ(p.edtGate[2]->accessibleName(), QStringLiteral("Default Gateway, part 3 of 4"));
  EXPECT_EQ(p.edtGate[2]->toolTip(), QStringLiteral("Default Gateway: 0 to 255"));
  EXPECT_EQ(p.edtPLen->toolTip(), QStringLiteral("Pixels Width: 0 to 65535"));
  EXPECT_EQ(p.edtPLen->accessibleDescription(), p.edtPLen->toolTip());
  EXPECT_EQ(p.edtDomain->toolTip(), QStringLiteral("Domain: at most 63 ASCII characters"));
  form.ApplyLanguage(i18n::SimplifiedChinese);
  EXPECT_EQ(p.edtGate[2]->accessibleName(), Utf8("默认网关，第 3 段（共 4 段）"));
  EXPECT_EQ(form.devices().edtInnerCode_Dec->accessibleName(), Utf8("内部码（十进制）"));
  EXPECT_EQ(p.edtDPort->toolTip(), Utf8("服务器端口：0 到 65535"));
}

TEST(Accessibility, TheCaptionColumnsAreOneItemPerCaption) {
  FormHarness harness;
  TForm1& form = harness.Start();
  const std::vector<QAccessibleInterface*> tree = Tree(form);
  const ParameterPanel& p = form.panel();
  for (const CaptionColumn* column : {p.lvSizeSet, p.lvCommInterface, p.lvIPInfo}) {
    for (int row = 0; row < column->rowCount(); ++row) {
      const auto item = std::find_if(tree.begin(), tree.end(), [&](QAccessibleInterface* node) {
        return node->object() == column->rowLabel(row);
      });
      ASSERT_NE(item, tree.end()) << column->objectName().toStdString() << " row " << row;
      EXPECT_EQ((*item)->text(QAccessible::Name), column->rowText(row).trimmed());
      const QRect cell(column->mapToGlobal(QPoint(0, row * column->rowHeight())),
                       QSize(column->columnWidth(), column->rowHeight()));
      EXPECT_EQ((*item)->rect(), cell) << "where the caption stands";
    }
  }
}

TEST(Accessibility, ADeviceListRowReadsAsTheCardInEveryCell) {
  FormHarness harness;
  TForm1& form = harness.Start();
  form.devices().model->appendRow({"1", "LED-SIM", "02:4C:43:00:00:01", "10.77.0.2"});
  form.devices().model->appendRow({"2", "LED-SIM", "02:4C:43:00:00:02", "10.77.0.3"});
  QAccessibleTableInterface* table =
      QAccessible::queryAccessibleInterface(form.devices().lvModList)->tableInterface();
  ASSERT_NE(table, nullptr);
  for (int column = 0; column < DeviceListModel::ColumnCount; ++column) {
    EXPECT_EQ(table->cellAt(1, column)->text(QAccessible::Name),
              QStringLiteral("2, LED-SIM, 02:4C:43:00:00:02, 10.77.0.3"))
        << "column " << column;
  }
  form.devices().model->setStatusColumnShown(true);
  form.devices().model->setStatus(0, QStringLiteral("confirmed"));
  EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name),
            QStringLiteral("1, LED-SIM, 02:4C:43:00:00:01, 10.77.0.2, confirmed"));
}

TEST(Accessibility, TheStatusLineIsAStatusBarThatAnnouncesEachStatus) {
  FormHarness harness;
  TForm1& form = harness.Start();
  std::vector<std::pair<QAccessible::Event, QString>> heard;
  const AccessibleEventSink previous = SetAccessibleEventSink([&](QAccessibleEvent& event) {
    if (event.object() != &form.statusLine()) return;
    const QString value = event.type() == QAccessible::ValueChanged
                              ? static_cast<QAccessibleValueChangeEvent&>(event).value().toString()
                              : QString();
    heard.emplace_back(event.type(), value);
  });
  form.ApplyLanguage(i18n::English);
  harness.Discover({});
  harness.Discover({});
  form.ApplyLanguage(i18n::SimplifiedChinese);
  SetAccessibleEventSink(previous);

  const std::vector<std::pair<QAccessible::Event, QString>> expected = {
      {QAccessible::ValueChanged, QStringLiteral("Searching… 0 cards")},
      {QAccessible::ValueChanged, QStringLiteral("Search ended: no card answered")},
      {QAccessible::ValueChanged, QStringLiteral("Searching… 0 cards")},
      {QAccessible::ValueChanged, QStringLiteral("Search ended: no card answered")},
      // A change of language words the status again, and says it again.
      {QAccessible::ValueChanged, Utf8("搜索结束：没有设备应答")},
  };
  EXPECT_EQ(heard, expected);
  QAccessibleInterface* line =
      QAccessible::queryAccessibleInterface(const_cast<StatusLine*>(&form.statusLine()));
  EXPECT_EQ(line->role(), QAccessible::StatusBar);
  EXPECT_EQ(line->text(QAccessible::Name), Utf8("搜索结束：没有设备应答"));
  EXPECT_EQ(line->text(QAccessible::Value), line->text(QAccessible::Name));
}

}  // namespace
}  // namespace ledcard::ui::testing
