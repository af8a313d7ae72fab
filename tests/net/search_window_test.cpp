// The search window: the countdown step by step (the timer handler is called directly), the
// ways it closes, and its list.
#include <gtest/gtest.h>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <ostream>

#include "ui/device_list_model.h"
#include "ui/scale_factor.h"
#include "ui/search_window.h"

namespace ledcard::ui {
namespace {

// Drives TForm3 through its search countdown and its ways of closing without waiting for real
// seconds. The fixture sets the search length, shows the window and stops its timer; the tests
// then call tSTimeTimer themselves and read the outcome from the child widgets, found by object
// name, and from a spy on the closing signal. Row supplies the device rows fed in through AddRow;
// its number follows a fixed 0 in the last MAC pair, so single digits keep that pair two
// characters long.
protocol::DeviceRow Row(int number) {
  return protocol::DeviceRow{std::to_string(number), "XC-" + std::to_string(number),
                             "00:0A:35:01:02:0" + std::to_string(number),
                             "192.168.1." + std::to_string(100 + number)};
}

class SearchWindow : public ::testing::Test {
 protected:
  // The label must exist under this object name: findChild gives null for an unknown name, and the
  // result is used at once.
  QString text(const char* label) {
    return window_.findChild<QLabel*>(QString::fromLatin1(label))->text();
  }
  QProgressBar* bar() { return window_.findChild<QProgressBar*>(QStringLiteral("SpBar")); }
  QTimer* timer() { return window_.findChild<QTimer*>(QStringLiteral("tSTime")); }
  // Shows the window and takes its timer over, so that only the test ticks.
  void show(int seconds) {
    window_.setSearchSeconds(seconds);
    window_.show();
    // An ASSERT here leaves just this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop their own test as well.
    ASSERT_TRUE(timer()->isActive());
    timer()->stop();
  }

  TForm3 window_;
  QSignalSpy closing_{&window_, &TForm3::closing};
};

struct Tick {
  const char* remaining;  // lbSTime after the tick
  int progress;
  bool open;  // still open after the tick
};

struct CountdownCase {
  int seconds;
  int maximum;  // progress range 0..maximum
  std::vector<Tick> ticks;
};
void PrintTo(const CountdownCase& c, std::ostream* out) { *out << c.seconds << " s"; }

class SearchWindowCountdown : public SearchWindow,
                              public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(SearchWindowCountdown, CountsDownAndClosesAtTheLastTick) {
  const CountdownCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(show(c.seconds));
  EXPECT_EQ(timer()->interval(), 1000);
  EXPECT_EQ(text("lbSTime"), QString());
  EXPECT_EQ(text("lbSModm"), QString());
  EXPECT_EQ(bar()->minimum(), 0);
  EXPECT_EQ(bar()->maximum(), c.maximum);
  EXPECT_EQ(bar()->value(), 0);

  int rows = 0;
  for (std::size_t i = 0; i < c.ticks.size(); ++i) {
    window_.AddRow(Row(++rows));  // a reply between two ticks
    // The row is in the window, but the count shown is still the one from the previous tick:
    // before the third tick three rows are held and the label reads 2.
    EXPECT_EQ(text("lbSModm"), i == 0 ? QString() : QString::number(rows - 1));
    window_.tSTimeTimer();
    const Tick& tick = c.ticks[i];
    EXPECT_EQ(text("lbSTime"), QString::fromLatin1(tick.remaining)) << "tick " << i + 1;
    EXPECT_EQ(text("lbSModm"), QString::number(rows)) << "tick " << i + 1;
    EXPECT_EQ(bar()->value(), tick.progress) << "tick " << i + 1;
    EXPECT_EQ(window_.isVisible(), tick.open) << "tick " << i + 1;
    EXPECT_EQ(closing_.count(), tick.open ? 0 : 1) << "tick " << i + 1;
  }
  EXPECT_FALSE(timer()->isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Seconds, SearchWindowCountdown,
    ::testing::Values(CountdownCase{3, 20, {{"2", 10, true}, {"1", 20, true}, {"0", 20, false}}},
                      CountdownCase{1, 0, {{"0", 0, false}}},
                      CountdownCase{2, 10, {{"1", 10, true}, {"0", 10, false}}},
                      // below one second: ends at the first tick, like a one-second search
                      CountdownCase{0, 0, {{"0", 0, false}}},
                      CountdownCase{-5, 0, {{"0", 0, false}}}));

TEST_F(SearchWindow, SixtySecondsShowFiftyNineAfterTheFirstTick) {
  ASSERT_NO_FATAL_FAILURE(show(60));
  EXPECT_EQ(bar()->maximum(), 590);
  window_.tSTimeTimer();
  EXPECT_EQ(text("lbSTime"), QStringLiteral("59"));
  // Ticks 2 to 59 are 58 calls; with the one above that makes 59, so the bar stands at 59 * 10 =
  // 590 and the sixtieth tick below has to close the window.
  for (int tick = 2; tick < 60; ++tick) window_.tSTimeTimer();
  EXPECT_TRUE(window_.isVisible());
  EXPECT_EQ(bar()->value(), 590);
  window_.tSTimeTimer();
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(closing_.count(), 1);
}

TEST_F(SearchWindow, EveryWayOfClosingSignalsOnce) {
  const std::function<void(TForm3&)> ways[] = {
      [](TForm3& w) {
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btStop")), Qt::LeftButton);
      },
      [](TForm3& w) { w.close(); },
      [](TForm3& w) { QTest::keyClick(&w, Qt::Key_Escape); },
      [](TForm3& w) { w.btStopClick(); },
  };
  for (const auto& closeIt : ways) {
    TForm3 window;
    QSignalSpy closing(&window, &TForm3::closing);
    window.setSearchSeconds(60);
    window.show();
    closeIt(window);
    EXPECT_FALSE(window.isVisible());
    window.close();
    window.btStopClick();
    window.tSTimeTimer();
    window.reject();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(window.findChild<QTimer*>(QStringLiteral("tSTime"))->isActive());
  }
}

TEST_F(SearchWindow, ClosingComesWhileTheRowsAreStillThere) {
  ASSERT_NO_FATAL_FAILURE(show(3));
  window_.AddRow(Row(1));
  window_.AddRow(Row(2));
  std::vector<protocol::DeviceRow> copied;
  // The lambda runs inside btStopClick, while the signal is being emitted, so copied holds what
  // rows() gives at that moment. A caller that collects the results in a closing handler depends
  // on this order.
  QObject::connect(&window_, &TForm3::closing, [&] { copied = window_.rows(); });
  window_.btStopClick();
  EXPECT_EQ(copied, (std::vector<protocol::DeviceRow>{Row(1), Row(2)}));
}

TEST_F(SearchWindow, ModalRunEndsWhenTheCountdownDoes) {
  window_.setSearchSeconds(2);
  // exec() blocks, so the ticks are queued beforehand and run once its event loop turns. Two ticks
  // take 2 seconds to 0; if the last one did not close the window, exec() would not return.
  QTimer::singleShot(0, &window_, [this] {
    timer()->stop();
    window_.tSTimeTimer();
    window_.tSTimeTimer();
  });
  window_.exec();
  EXPECT_EQ(closing_.count(), 1);
  EXPECT_EQ(text("lbSTime"), QStringLiteral("0"));
}

TEST_F(SearchWindow, DesignedTextsUntilTheLanguageSetsThem) {
  EXPECT_EQ(window_.windowTitle(), QString::fromUtf8("搜索. . ."));
  EXPECT_EQ(text("lbSearch"), QString::fromUtf8("正在搜索网络中的设备"));
  EXPECT_EQ(text("lbRemain"), QString::fromUtf8("剩余搜索时间："));
  EXPECT_EQ(text("lbSecond"), QString::fromUtf8("秒"));
  EXPECT_EQ(text("lbSearchFor"), QString::fromUtf8("搜索到"));
  EXPECT_EQ(text("lbDevice"), QString::fromUtf8("个设备"));
  auto* stop = window_.findChild<QPushButton*>(QStringLiteral("btStop"));
  EXPECT_EQ(stop->text(), QString::fromUtf8("停止"));
  auto* list = window_.findChild<QTableView*>(QStringLiteral("lvModList"));
  const QStringList designed = {QString::fromUtf8("序号"), QString::fromUtf8("设备型号"),
                                QString::fromUtf8("MAC地址"), QString::fromUtf8("IP地址")};
  const int widths[] = {60, 100, 120, 110};
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), designed[column]);
    EXPECT_EQ(list->columnWidth(column), std::lround(widths[column] * ScaleFactor()));
  }
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(window_.size(), Scaled(QSize(440, 378), ScaleFactor()));

  window_.setTexts({QStringLiteral("Search..."), QStringLiteral("Searching the network"),
                    QStringLiteral("Remaining time: "), QStringLiteral("s"),
                    QStringLiteral("Found"), QStringLiteral("devices"), QStringLiteral("Stop")});
  window_.setColumnCaptions({QStringLiteral("No."), QStringLiteral("Model"), QStringLiteral("MAC"),
                             QStringLiteral("IP")});
  EXPECT_EQ(window_.windowTitle(), QStringLiteral("Search..."));
  EXPECT_EQ(text("lbSearch"), QStringLiteral("Searching the network"));
  EXPECT_EQ(text("lbRemain"), QStringLiteral("Remaining time: "));
  EXPECT_EQ(text("lbSecond"), QStringLiteral("s"));
  EXPECT_EQ(text("lbSearchFor"), QStringLiteral("Found"));
  EXPECT_EQ(text("lbDevice"), QStringLiteral("devices"));
  EXPECT_EQ(stop->text(), QStringLiteral("Stop"));
  EXPECT_EQ(list->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("IP"));
}

TEST_F(SearchWindow, RowsAppearInTheListAtOnce) {
  ASSERT_NO_FATAL_FAILURE(show(60));
  auto* list = window_.findChild<QTableView*>(QStringLiteral("lvModList"));
  window_.AddRow(Row(1));
  ASSERT_EQ(list->model()->rowCount(), 1);
  EXPECT_EQ(list->model()->index(0, 1).data().toString(), QStringLiteral("XC-1"));
  EXPECT_EQ(text("lbSModm"), QString());  // the count waits for the next tick
}

}  // namespace
}  // namespace ledcard::ui
