// Windows are designed at 96 dots per inch: at 120 they come out 1.25 times their designed
// size on the screen, once, whether Qt scales by the device pixel ratio or reports 120 logical
// dots per inch. Each screen setting needs its own process, so the test runs this program
// again with the setting in its environment and reads what the probe reports.
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

#include "ui/scale_factor.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

TEST(ScaleProbe, DISABLED_ReportThisScreen) {
  FormHarness harness;
  harness.WriteSettings("[Params]\nDHCP=1\n");
  harness.scale = ScaleFactor();
  TForm1& form = harness.Start();
  std::printf("PROBE factor=%.4f ratio=%.4f width=%d height=%d\n", harness.scale,
              form.devicePixelRatioF(), form.width(), form.height());
  std::fflush(stdout);
}

struct Probe {
  double factor = 0;
  double ratio = 0;
  int width = 0;
  int height = 0;
};

Probe RunProbe(const QStringList& settings) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name :
       {"QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
        "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_SCREEN_SCALE_FACTORS", "QT_USE_PHYSICAL_DPI"}) {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (const QString& setting : settings) {
    environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
  }
  QProcess child;
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=ScaleProbe.DISABLED_ReportThisScreen"),
               QStringLiteral("--gtest_also_run_disabled_tests")});
  EXPECT_TRUE(child.waitForFinished(60000));
  const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
  static const QRegularExpression line(
      QStringLiteral("PROBE factor=([0-9.]+) ratio=([0-9.]+) width=([0-9]+) height=([0-9]+)"));
  const QRegularExpressionMatch match = line.match(output);
  EXPECT_TRUE(match.hasMatch()) << output.toStdString();
  Probe probe;
  if (!match.hasMatch()) return probe;
  probe.factor = match.captured(1).toDouble();
  probe.ratio = match.captured(2).toDouble();
  probe.width = match.captured(3).toInt();
  probe.height = match.captured(4).toInt();
  return probe;
}

TEST(ScaleFactor, AWindowIsItsDesignedSizeTimesTheScreensDpiOverNinetySixOnce) {
  struct Case {
    const char* what;
    QStringList settings;
    double factor;  // what the window multiplies its own size by
    double onScreen;
  } const cases[] = {
      {"96 dpi", {}, 1.0, 1.0},
      {"120 dpi, Qt scales", {QStringLiteral("QT_FONT_DPI=120")}, 1.0, 1.25},
      {"120 dpi reported, Qt does not scale",
       {QStringLiteral("QT_FONT_DPI=120"), QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0")},
       1.25,
       1.25},
      {"120 dpi, Qt scales by whole numbers only",
       {QStringLiteral("QT_FONT_DPI=120"), QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY=Floor")},
       1.25,
       1.25},
      {"Qt asked to scale by 1.25", {QStringLiteral("QT_SCALE_FACTOR=1.25")}, 1.0, 1.25},
  };
  for (const Case& c : cases) {
    const Probe probe = RunProbe(c.settings);
    EXPECT_NEAR(probe.factor, c.factor, 1e-3) << c.what;
    EXPECT_NEAR(probe.width * probe.ratio, 793 * c.onScreen, 1.0) << c.what;
    EXPECT_NEAR(probe.height * probe.ratio, (672 + TForm1::kStatusLineHeight) * c.onScreen, 1.0)
        << c.what;
  }
}

TEST(ScaleFactor, SizesRoundToTheNearestPixel) {
  EXPECT_EQ(Scaled(QSize(793, 722), 1.25), QSize(991, 903));
  EXPECT_EQ(Scaled(QSize(306, 150), 1.25), QSize(383, 188));
  EXPECT_EQ(Scaled(QSize(793, 630), 1.0), QSize(793, 630));
}

}  // namespace
}  // namespace ledcard::ui::testing
