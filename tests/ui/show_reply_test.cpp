// Showing a card's parameter reply in the panel: every frame into its controls by the reading
// rules, in datagram order, with the handlers a change of each control fires.
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include "protocol/write_request.h"
#include "ui/caption_panel.h"
#include "ui/radio_group.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

// The texts keep the order of the edits, first octet first, so they compare directly with what
// Dotted returns.
std::vector<QString> Octets(const OctetEdits& edits) {
  std::vector<QString> texts;
  for (const QLineEdit* edit : edits) texts.push_back(edit->text());
  return texts;
}

std::vector<QString> Dotted(const char* a, const char* b, const char* c, const char* d) {
  return {QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(c),
          QString::fromLatin1(d)};
}

// What no read of the card being edited asked for never reaches the panel: a reply before any
// card is selected, one after the card's read was answered, one from another host.
TEST(ShowReply, OnlyTheAnswerToTheReadOfTheCardBeingEditedFillsThePanel) {
  FormHarness harness;
  TForm1& form = harness.Start();
  const auto arrive = [&](const QByteArray& datagram, const Ipv4& sender) {
    form.conversation().UDPBSerUDPRead(net::ReceivedDatagram{ViewOf(datagram), sender, 8800});
  };
  const Ipv4 card = {192, 168, 1, 100};
  arrive(CompleteReply(), card);
  EXPECT_TRUE(form.panel().edtPLen->text().isEmpty()) << "no card selected";

  form.devices().model->appendRow({"1", "LED", "00:1A:2B:3C:4D:5E", "192.168.1.100"});
  form.devices().lvModList->selectRow(0);
  DoubleClickList(form);
  arrive(CompleteReply(), {192, 168, 1, 66});
  EXPECT_TRUE(form.panel().edtPLen->text().isEmpty()) << "from another host";
  arrive(CompleteReply(), card);
  EXPECT_EQ(form.panel().edtPLen->text(), QStringLiteral("320"));
  form.panel().edtPLen->setText(QStringLiteral("96"));
  arrive(CompleteReply(), card);
  EXPECT_EQ(form.panel().edtPLen->text(), QStringLiteral("96")) << "the read was answered";
}

TEST(ShowReply, ACompleteReplyFillsEveryField) {
  FormHarness harness;
  harness.WriteSettings("[Params]\nDHCP=1\n");
  TForm1& form = harness.Start();
  const QByteArray reply = CompleteReply("3F");
  ASSERT_EQ(reply.size(), 171);
  QSignalSpy handedOn(&form.conversation(), &link::CardConversation::parameterReplyReceived);
  Deliver(form, reply);
  EXPECT_EQ(handedOn.count(), 1);

  const ParameterPanel& p = form.panel();
  const DevicePane& d = form.devices();
  EXPECT_EQ(d.edtMACAddr->text(), QStringLiteral("00:1A:2B:3C:4D:5E"));
  EXPECT_EQ(Octets(p.edtIP), Dotted("192", "168", "1", "100"));
  EXPECT_EQ(Octets(p.edtC), Dotted("255", "255", "255", "0"));
  EXPECT_EQ(Octets(p.edtGate), Dotted("192", "168", "1", "1"));
  EXPECT_EQ(Octets(p.edtDIP), Dotted("10", "0", "0", "5"));
  EXPECT_EQ(p.edtDPort->text(), QStringLiteral("8080"));
  EXPECT_EQ(Octets(p.edtDNS), Dotted("8", "8", "4", "4"));
  EXPECT_EQ(p.edtDomain->text(), QStringLiteral("led.example.com"));
  EXPECT_EQ(d.edtVersion->text(), QStringLiteral("54"));
  EXPECT_EQ(d.edtInnerCode_Hex->text(), Utf8("16进制：0a-1b-2c-3d-4e-5f-60-71"));
  EXPECT_EQ(d.edtInnerCode_Dec->text(), Utf8("10进制：10-27-44-61-78-95-96-113"));

  EXPECT_EQ(p.edtPLen->text(), QStringLiteral("320"));
  EXPECT_EQ(p.edtPHeight->text(), QStringLiteral("160"));
  struct Choice {
    QComboBox* box;
    int index;
  } const choices[] = {
      {p.cmdScan, 1},  // code 16: "1/16 (B)"
      {p.cmdOE, 1},           {p.cmdPClor, 1},    {p.cmdDLamp, 3}, {p.cmdNLamp, 5},
      {p.cmdDataBit, 1},      {p.cmd485Addr, 4},  {p.cmdComm, 1},  {p.cmdBaud, 4},
      {p.cmdRate, 1},         {p.cmdTrans, 2},    {p.cmdCF, 2},    {p.cmdSContent, 1},
      {p.cmdEmptyDisplay, 1}, {p.cmdRowOrder, 2},
  };
  for (const Choice& c : choices) {
    EXPECT_EQ(c.box->currentIndex(), c.index) << c.box->objectName().toStdString();
  }
  EXPECT_EQ(p.cmdScan->currentText(), QStringLiteral("1/16 (B)"));
}

TEST(ShowReply, FramesInAnotherOrderGiveTheSameResult) {
  FormHarness forward;
  TForm1& a = forward.Start();
  Deliver(a, CompleteReply("30"));
  FormHarness backward;
  TForm1& b = backward.Start();
  // The same frames with the configuration and DNS first, the MAC last.
  const QByteArray whole = CompleteReply("30");
  // The last 17 bytes are two whole frames, 5 and 12 bytes long; a cut at another place could
  // split a frame. The length stays 171, so the datagram is still routed as a parameter reply.
  const QByteArray reordered = whole.right(5 + 12) + whole.left(whole.size() - 17);
  Deliver(b, reordered);
  EXPECT_EQ(a.CollectPanelTexts().CardIP, b.CollectPanelTexts().CardIP);
  EXPECT_EQ(a.CollectPanelTexts().ScanModeIndex, b.CollectPanelTexts().ScanModeIndex);
  EXPECT_EQ(a.CollectPanelTexts().ServerDomain, b.CollectPanelTexts().ServerDomain);
  EXPECT_EQ(a.CollectPanelTexts().ServerByDomain, b.CollectPanelTexts().ServerByDomain);
  // The byte 30 selects the server by domain, which makes the form taller. Equal heights show that
  // this happened once in both orders.
  EXPECT_EQ(a.height(), b.height());
}

// One configuration frame and the choices it must lead to. By the cases below, groupEntry 0 is a
// manual IP, 1 is DHCP and 2 is by software.
struct ConfigCase {
  const char* frame;
  int groupEntry;
  bool dnsManual;
  bool byDomain;
};

// Starting from the controls as start-up leaves them: manual mode, DNS by hand, server by IP.
TEST(ShowReply, ADomainInTheCardsCodePageIsShownAndWrittenBackAsItsBytes) {
  FormHarness harness;
  TForm1& form = harness.Start();
  // The length byte 40 is 64 in decimal: six bytes of text and 58 zeros. The text is three
  // characters of two bytes each in GBK.
  const QByteArray gbk = Hex("A1 16 40 | BF D8 D6 C6 BF A8") + QByteArray(58, '\0') + Hex("FF");
  // The complete reply already holds a domain, so the frame added behind it also shows that the
  // later of two frames of one kind wins. The rest of the reply fills the fields that ReadPanel
  // needs for a valid set.
  Deliver(form, CompleteReply("3F") + gbk);
  EXPECT_EQ(form.panel().edtDomain->text(), QString::fromUtf8("控制卡"));
  const Result<protocol::ParameterSet> values = protocol::ReadPanel(form.CollectPanelTexts());
  ASSERT_TRUE(values) << values.error().message;
  const Result<Bytes> request = protocol::BuildWriteRequest(*values, false, MacBytes{});
  ASSERT_TRUE(request) << request.error().message;
  ASSERT_EQ(request->size(), 154u);
  // The domain's frame starts at offset 86 and its text three bytes later. Seven bytes are
  // compared: the six of the text and the first zero after it. In UTF-8 the same three characters
  // would take nine bytes, so text written in the wrong encoding fails here.
  EXPECT_EQ(Bytes(request->begin() + 86 + 3, request->begin() + 86 + 10),
            (Bytes{0xBF, 0xD8, 0xD6, 0xC6, 0xBF, 0xA8, 0x00}));
}

TEST(ShowReply, TheConfigurationByteSetsTheChoicesWithTheirHandlers) {
  const ConfigCase cases[] = {
      {"A1 19 01 3F FF", 1, false, true},     // domain, automatic DNS, DHCP
      {"A1 19 01 30 FF", 0, true, true},      // domain, manual DNS, manual IP
      {"A1 19 01 0C FF", 0, true, false},     // manual IP forces manual DNS
      {"A1 19 01 0D FF", 2, false, false},    // by software, automatic DNS
      {"A1 19 01 02 FF", 0, true, false},     // bits 1-0 "10" read as manual
      {"A1 19 01 C3 FF", 1, true, false},     // bits 7-6 ignored; DHCP with manual DNS
      {"A1 19 02 3F 00 FF", 0, true, false},  // two-byte form: only the server-IP choice
  };
  for (const ConfigCase& c : cases) {
    FormHarness harness;
    harness.WriteSettings("[Params]\nDHCP=1\n");
    TForm1& form = harness.Start();
    const int baseHeight = form.height();
    Deliver(form, AsParameterDatagram(Hex(c.frame)));

    const ParameterPanel& p = form.panel();
    EXPECT_EQ(p.rGCfg->itemIndex(), c.groupEntry) << c.frame;
    EXPECT_EQ(p.cbDNSAddr->isChecked(), c.dnsManual) << c.frame;
    EXPECT_EQ(p.cbDNSAddr->text(),
              QString::fromLatin1(c.dnsManual ? "DNS Handle Set" : "DNS Auto Get"))
        << c.frame;
    for (QLineEdit* edit : p.edtDNS) EXPECT_EQ(edit->isEnabled(), c.dnsManual) << c.frame;
    EXPECT_EQ(p.rBtnServerDomain->isChecked(), c.byDomain) << c.frame;
    EXPECT_EQ(p.rBtnServerIP->isChecked(), !c.byDomain) << c.frame;
    EXPECT_EQ(p.pnDnsMode->isHidden(), !c.byDomain) << c.frame;
    EXPECT_EQ(form.height(), baseHeight + (c.byDomain ? 50 : 0)) << c.frame;
  }
}

TEST(ShowReply, TheTwoByteFormSelectsTheServerIpAndLeavesTheRest) {
  FormHarness harness;
  harness.WriteSettings("[Params]\nDHCP=1\n");
  TForm1& form = harness.Start();
  const int baseHeight = form.height();
  // This first sets domain, DHCP and automatic DNS, the opposite of what the next frame's 0C would
  // mean in the one-byte form.
  Deliver(form, AsParameterDatagram(Hex("A1 19 01 3F FF")));
  ASSERT_TRUE(form.panel().rBtnServerDomain->isChecked());
  ASSERT_EQ(form.panel().rGCfg->itemIndex(), 1);

  // Read by the one-byte rules, 0C would give a manual IP and manual DNS. The last two checks
  // would then see entry 0 and a checked box; only the server choice may change.
  Deliver(form, AsParameterDatagram(Hex("A1 19 02 0C 00 FF")));
  EXPECT_TRUE(form.panel().rBtnServerIP->isChecked());
  EXPECT_TRUE(form.panel().pnDnsMode->isHidden());
  // Going back to the server IP gives back the 50 pixels that the domain group had added.
  EXPECT_EQ(form.height(), baseHeight);
  EXPECT_EQ(form.panel().rGCfg->itemIndex(), 1);
  EXPECT_FALSE(form.panel().cbDNSAddr->isChecked());
}

TEST(ShowReply, TheDnsGroupAppearsExactlyAsTheOperatorsClickWouldMakeIt) {
  FormHarness clicked;
  TForm1& byHand = clicked.Start();
  QTest::mouseClick(byHand.panel().rBtnServerDomain, Qt::LeftButton);
  // Layout changes wait for the event loop, which does not run here. Activating the layout applies
  // them at once; otherwise the geometries compared below could be stale. The other form needs the
  // same step.
  byHand.panel().pnCfg->layout()->activate();

  FormHarness replied;
  TForm1& byReply = replied.Start();
  // 30 is a manual IP with manual DNS, as start-up leaves them, so the server by domain is the
  // only difference, just as after the click.
  Deliver(byReply, AsParameterDatagram(Hex("A1 19 01 30 FF")));
  byReply.panel().pnCfg->layout()->activate();

  EXPECT_FALSE(byReply.panel().pnDnsMode->isHidden());
  EXPECT_EQ(byReply.size(), byHand.size());
  EXPECT_EQ(byReply.panel().pnServerCfg->geometry(), byHand.panel().pnServerCfg->geometry());
  EXPECT_EQ(byReply.panel().pnDnsMode->geometry(), byHand.panel().pnDnsMode->geometry());
}

TEST(ShowReply, UnlistedCodedChoicesKeepTheBoxAndListedOnesSelect) {
  FormHarness harness;
  TForm1& form = harness.Start();
  Deliver(form, CompleteReply());
  ASSERT_EQ(form.panel().cmdComm->currentIndex(), 1);
  // Byte 11 = 0x44 is no interface code; byte 12 = 0x44 is 115200; bytes 13 and 14 = 0x11
  // are no speed or conversion code.
  Deliver(form, AsParameterDatagram(
                    Hex("A1 21 11 | 01 01 00 20 00 10 00 00 00 00 01 44 44 11 11 00 00 | FF")));
  EXPECT_EQ(form.panel().cmdComm->currentIndex(), 1);
  EXPECT_EQ(form.panel().cmdBaud->currentIndex(), 4);
  EXPECT_EQ(form.panel().cmdRate->currentIndex(), 1);
  EXPECT_EQ(form.panel().cmdTrans->currentIndex(), 2);
}

// The numbers are the expected entries of the boxes, counted from 0, not the codes in the payload;
// -1 means that nothing is selected.
struct DisplayCase {
  const char* name;
  const char* payload;  // the 17 bytes of the display-parameters frame
  int colour, scan, day, rs485, rowOrder, emptyDisplay;
};

TEST(ShowReply, DisplayBytesOutsideTheListsSelectByTheReadingRules) {
  // Offsets: scan, OE, width(2), height(2), colour, day, night, data, 485, comm, baud, speed,
  // conversion, clock|content, empty|row order.
  const DisplayCase cases[] = {
      {"rows reversed, black", "01 01 00 20 00 10 01 00 00 00 63 00 00 00 00 00 0F", 0, 0, 0, 98, 2,
       0},
      {"no 138, welcome", "10 01 00 20 00 10 02 07 00 00 00 00 00 00 00 00 1E", 1, 1, 7, 0, 3, 1},
      {"485 of 100 is 1", "84 01 00 20 00 10 02 00 00 00 64 00 00 00 00 00 01", 1, 39, 0, 0, 1, 0},
      {"unknown scan code", "3A 01 00 20 00 10 02 00 00 00 05 00 00 00 00 00 00", 1, 0, 0, 4, 0, 0},
      {"colour 3 of two, day 9", "01 01 00 20 00 10 03 09 00 00 01 00 00 00 00 00 00", -1, 0, -1, 0,
       0, 0},
  };
  for (const DisplayCase& c : cases) {
    FormHarness harness;
    harness.WriteSettings("[Params]\nCardColor=2\n");
    TForm1& form = harness.Start();
    ASSERT_EQ(form.panel().cmdPClor->count(), 2);
    Deliver(form, AsParameterDatagram(Hex("A1 21 11") + Hex(c.payload) + Hex("FF")));
    const ParameterPanel& p = form.panel();
    EXPECT_EQ(p.cmdPClor->currentIndex(), c.colour) << c.name;
    EXPECT_EQ(p.cmdScan->currentIndex(), c.scan) << c.name;
    EXPECT_EQ(p.cmdDLamp->currentIndex(), c.day) << c.name;
    EXPECT_EQ(p.cmd485Addr->currentIndex(), c.rs485) << c.name;
    EXPECT_EQ(p.cmdRowOrder->currentIndex(), c.rowOrder) << c.name;
    EXPECT_EQ(p.cmdEmptyDisplay->currentIndex(), c.emptyDisplay) << c.name;
  }
}

TEST(ShowReply, AbsentFramesLeaveTheirControlsAlone) {
  FormHarness harness;
  TForm1& form = harness.Start();
  Deliver(form, CompleteReply());
  Deliver(form, AsParameterDatagram(Hex("A1 06 04 FF FF 00 00 FF")));
  EXPECT_EQ(Octets(form.panel().edtC), Dotted("255", "255", "0", "0"));
  EXPECT_EQ(Octets(form.panel().edtIP), Dotted("192", "168", "1", "100"));
  EXPECT_EQ(form.devices().edtVersion->text(), QStringLiteral("54"));
  EXPECT_EQ(form.panel().cmdScan->currentIndex(), 1);
}

TEST(Dispatch, DatagramsAreRoutedByLengthAlone) {
  FormHarness harness;
  TForm1& form = harness.Start();
  // 170 bytes that hold a card-IP frame still go to the discovery side.
  QByteArray shortOne = Hex("A1 05 04 0A 01 02 03 FF");
  shortOne.append(QByteArray(170 - shortOne.size(), '\0'));
  QSignalSpy replies(&form.conversation(), &link::CardConversation::parameterReplyReceived);
  harness.conversation.BeginSearch(1);
  harness.conversation.tSendSpan()->stop();
  Deliver(form, shortOne);
  EXPECT_EQ(form.conversation().DeviceList().rows().size(), 1u);
  EXPECT_TRUE(form.panel().edtIP[0]->text().isEmpty());
  EXPECT_EQ(replies.count(), 0);

  // From the card it names, as the panel shows no other card's reply.
  Deliver(form, shortOne + QByteArray(1, '\0'), {10, 1, 2, 3});
  EXPECT_EQ(form.conversation().DeviceList().rows().size(), 1u);
  EXPECT_EQ(replies.count(), 1);
  EXPECT_EQ(form.panel().edtIP[0]->text(), QStringLiteral("10"));
}

}  // namespace
}  // namespace ledcard::ui::testing
