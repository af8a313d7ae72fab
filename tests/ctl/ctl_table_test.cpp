// The search table as a terminal shows it: columns padded by the columns each character takes
// (a Chinese or fullwidth character two, a combining mark none), so that a card's model never
// moves the columns after it.
#include <gtest/gtest.h>

#include "ctl/ctl_harness.h"
#include "ledcardctl/display_width.h"
#include "support/wine.h"

namespace ledcard::ctl::testing {
namespace {

struct WidthCase {
  const char* text;
  int columns;
};

class CtlDisplayWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(CtlDisplayWidth, CountsTheColumnsATerminalGives) {
  EXPECT_EQ(DisplayWidth(GetParam().text), GetParam().columns) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CtlDisplayWidth,
    ::testing::Values(WidthCase{"", 0}, WidthCase{"LED-SIM", 7}, WidthCase{"中文控制卡", 10},
                      WidthCase{"ＬＥＤ-A", 8},            // fullwidth letters
                      WidthCase{"e\u0301a\u20dd", 2},      // combining acute, circle
                      WidthCase{"a\u200bb", 2},            // a zero-width space
                      WidthCase{"\ud55c", 2},              // a Hangul syllable
                      WidthCase{"\u1112\u1161\u11ab", 2},  // the same in jamo
                      WidthCase{"\u00e9\u03b1\u0416", 3},  // Latin, Greek, Cyrillic
                      WidthCase{"\U0001F600", 2},          // an emoji
                      WidthCase{"\\x1b[31m", 8}));         // an escaped control

struct TableCase {
  const char* name;
  int block;
  const char* model;
  // The first card's row up to its MAC, which starts in the column of its header: the model's
  // columns and its padding make the model column's 16 and a blank, or one blank after a model
  // longer than that.
  const char* start;
};

class CtlTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(CtlTable, ColumnsStartWhereTheirHeadersDo) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const TableCase& c = GetParam();
  const Block block(c.block);
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("2"),
                                    QStringLiteral("--model"), QString::fromUtf8(c.model)});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run = RunCtl(block.clientOptions() + ShortSearch());
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList lines = run.outLines();
  ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("no    model            mac               ip              "
                                     "mask            version addressing"));
  EXPECT_EQ(lines[1], QString::fromUtf8(c.start) +
                          QStringLiteral("02:4C:43:00:00:01 %1 255.0.0.0       54      mac")
                              .arg(block.card.leftJustified(15)))
      << lines[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Models, CtlTable,
    ::testing::Values(TableCase{"Ascii", 6, "LED-SIM", "1     LED-SIM          "},
                      TableCase{"Chinese", 7, "中文控制卡", "1     中文控制卡       "},
                      TableCase{"Fullwidth", 8, "ＬＥＤ屏A", "1     ＬＥＤ屏A        "},
                      TableCase{"LongerThanItsColumn", 9, "控制卡控制卡控制卡",
                                "1     控制卡控制卡控制卡 "}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ledcard::ctl::testing
