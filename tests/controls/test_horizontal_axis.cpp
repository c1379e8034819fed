#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <memory>
#include <set>

#include "ControlTestHelpers.h"
#include "controls/ControlHelpers.h"
#include "controls/HorizontalAxis.h"

namespace {

const QString kMicro = QString(QChar(0xB5));

class HorizontalAxisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQApp();
    axis = std::make_unique<THorizontalAxis>();
    axis->resize(800, 14);
    axis->show();
  }
  QString Text(int k) { return axis->Labels[size_t(k)]->text(); }
  bool Shown(int k) { return ctl::VisibleProperty(axis->Labels[size_t(k)]); }
  std::unique_ptr<THorizontalAxis> axis;
};

TEST_F(HorizontalAxisTest, TimeLabelsAroundTheTrigger) {
  axis->SetSampleFrequency(1e6L);
  axis->SetRecordLength(1000);
  axis->SetPostSamples(500);
  axis->SetHorGain(1);
  axis->SetHorOffset(0);
  EXPECT_EQ(Text(0), "-500.00" + kMicro + "s");
  EXPECT_EQ(Text(5), QStringLiteral("0s"));
  EXPECT_EQ(Text(10), "500.00" + kMicro + "s");
  EXPECT_EQ(Text(1), "-400.00" + kMicro + "s");
  // Label k stands at division k; the last one ends at the right edge.
  EXPECT_EQ(axis->Labels[2]->x(), static_cast<int>(Round(2.0L * axis->ScaleWidth / 10)));
  EXPECT_EQ(axis->Labels[10]->x() + axis->Labels[10]->width(), axis->Width());
  EXPECT_EQ(axis->ScaleWidth, axis->Width() - axis->FrequencyWidth());
}

TEST_F(HorizontalAxisTest, RealTimeAndUnitRules) {
  axis->SetSampleFrequency(1);
  axis->SetRecordLength(100);
  axis->SetPostSamples(50);
  axis->SetHorOffset(0);
  axis->SetUnit(QStringLiteral("kHz"));
  EXPECT_EQ(axis->sUnit(), QStringLiteral("kH"));
  axis->SetLabelFormat(afRealTime);
  EXPECT_EQ(axis->sUnit(), QString());
  axis->SetStartTime(39481.0);  // 3 Feb 2008
  EXPECT_EQ(Text(0), QStringLiteral("0"));  // -50 s before the trigger
  EXPECT_EQ(Text(5), QStringLiteral("3/2/08 0:00:00.00"));
  EXPECT_EQ(Text(10), QStringLiteral("3/2/08 0:00:50.00"));
}

TEST_F(HorizontalAxisTest, NarrowAxisShowsFewerLabels) {
  const int w = axis->FrequencyWidth();
  axis->SetWidth(6 * (w + 1) - 2);  // one short of the even labels
  EXPECT_TRUE(Shown(0));
  EXPECT_TRUE(Shown(5));
  EXPECT_TRUE(Shown(10));
  EXPECT_FALSE(Shown(2));
  EXPECT_FALSE(Shown(1));
  axis->SetWidth(11 * (w + 1));
  for (int k = 0; k <= 10; ++k) EXPECT_TRUE(Shown(k)) << k;
  axis->SetWidth(80);
  EXPECT_EQ(axis->Width(), 11 * (w + 1));
  axis->resize(80, 14);
  EXPECT_EQ(axis->Width(), 100);
}

std::set<QString> ShownTexts(THorizontalAxis &a) {
  std::set<QString> s;
  for (int k = 1; k <= 9; ++k)
    if (ctl::VisibleProperty(a.Labels[size_t(k)]) && !a.Labels[size_t(k)]->text().isEmpty())
      s.insert(a.Labels[size_t(k)]->text());
  return s;
}

TEST_F(HorizontalAxisTest, LogarithmicLabelsFollowTheDecadeRules) {
  axis->resize(1200, 14);
  axis->SetAxisType(atLogarithmic);
  axis->SetLoFreq(10);
  axis->SetHiFreq(10000);
  EXPECT_EQ(Text(0), QStringLiteral("10.00"));
  EXPECT_EQ(Text(10), QStringLiteral("10.00k"));
  for (const QString &t : ShownTexts(*axis)) EXPECT_TRUE(t.startsWith('1') || t.startsWith('3')) << t.toStdString();
  EXPECT_TRUE(ShownTexts(*axis).count(QStringLiteral("100.00")));
  EXPECT_TRUE(ShownTexts(*axis).count(QStringLiteral("3.00k")));
  axis->SetHiFreq(100000);
  for (const QString &t : ShownTexts(*axis)) EXPECT_TRUE(t.startsWith('1')) << t.toStdString();
  axis->SetLoFreq(20);
  axis->SetHiFreq(1000);
  EXPECT_EQ(Text(0), QStringLiteral("20.00"));
  EXPECT_EQ(Text(10), QStringLiteral("1.00k"));
  std::set<QChar> leading;
  for (const QString &t : ShownTexts(*axis)) leading.insert(t[0]);
  EXPECT_TRUE(leading.count('3'));
  EXPECT_TRUE(leading.count('6'));
  for (QChar c : leading) EXPECT_TRUE(QString("1236").contains(c));
}

TEST_F(HorizontalAxisTest, YtPressesDoNothingXYWorksLikeTheVerticalAxis) {
  int starts = 0;
  axis->OnStartAdjust = [&](QObject *) { ++starts; };
  QMenu menu;
  axis->SetPopupMenu(&menu);
  Press(axis.get(), {300, 5});
  EXPECT_EQ(axis->PopupMenu(), &menu);
  EXPECT_EQ(starts, 0);
  Release(axis.get(), {300, 5});

  axis->SetDisplayMode(dmXY);
  axis->SetGain(2);
  EXPECT_EQ(axis->LowerMark(), 0);
  EXPECT_EQ(axis->UpperMark(), 8);
  EXPECT_EQ(Text(8), QStringLiteral("2.00"));
  EXPECT_FALSE(Shown(9));
  EXPECT_FALSE(Shown(10));
  // Offset zone drag to the right raises the offset by one step.
  const int x = (axis->Labels[4]->x() + axis->Labels[5]->x()) / 2;
  Press(axis.get(), {x, 5});
  EXPECT_EQ(axis->DragMode(), 3);
  EXPECT_EQ(axis->PopupMenu(), nullptr);
  Move(axis.get(), {x + 40, 5});
  Release(axis.get(), {x + 40, 5});
  EXPECT_EQ(axis->rOffset(), 4.0L / 100);
  EXPECT_EQ(axis->PopupMenu(), &menu);
  EXPECT_EQ(starts, 1);
}

}  // namespace

// Labels of a language whose texts are not in code page 1252: the micro sign is two bytes
// in the double-byte code pages, and month names are decoded in the language's code page.
TEST_F(HorizontalAxisTest, LabelsOfOtherCodePages) {
  struct Restore {
    ShortString<2> micro = MicroSign;
    TLanguage language = TextsLanguage;
    std::string february = FormatSettings().ShortMonthNames[1];
    ~Restore() {
      MicroSign = micro;
      TextsLanguage = language;
      FormatSettings().ShortMonthNames[1] = february;
    }
  } restore;

  MicroSign.assign("\x83\xCA");  // Greek mu in code page 932
  TextsLanguage = lJapanese;
  axis->SetSampleFrequency(1e6L);
  axis->SetRecordLength(1000);
  axis->SetPostSamples(500);
  axis->SetHorGain(1);
  axis->SetHorOffset(0);
  EXPECT_EQ(Text(10), "500.00" + kMicro + "s");

  TextsLanguage = lRussian;
  FormatSettings().ShortMonthNames[1] = "\xF4\xE5\xE2";  // "фев" in code page 1251
  axis->SetSampleFrequency(1);
  axis->SetRecordLength(100);
  axis->SetPostSamples(50);
  axis->DateTimeFormatIndex = 0x0800;  // "d mmm yy" and "h:mm:ss"
  axis->SetLabelFormat(afRealTime);
  axis->SetStartTime(39481.0);  // 3 Feb 2008
  EXPECT_EQ(Text(5), QString::fromUtf8("3 фев 08 0:00:00.00"));
}

// Date and time labels show whole whatever the axis's font and date style:
// each shown label is as wide as its text in the font it is drawn in, no two
// shown labels overlap, and the last one ends at the axis's right edge.
TEST_F(HorizontalAxisTest, RealTimeLabelsShowWholeInTheirFont) {
  axis->SetSampleFrequency(1);
  axis->SetRecordLength(100);
  axis->SetPostSamples(100);
  axis->SetHorOffset(0);
  axis->SetLabelFormat(afRealTime);
  axis->SetStartTime(46370.99);  // 14 Dec 2026, 23:45
  const struct {
    const char *family;
    int points;
    uint16_t style;
  } cases[] = {{"Liberation Sans", 8, 0}, {"Liberation Mono", 10, 0}, {"Liberation Serif", 12, 0x0C00},
               {"Noto Sans CJK JP", 9, 0x0800}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.family);
    axis->DateTimeFormatIndex = c.style;
    QFont f(QString::fromLatin1(c.family));
    f.setPointSize(c.points);
    axis->setFont(f);
    for (int width : {800, 1100, 1500}) {
      axis->SetWidth(width);
      int lastRight = -1;
      for (int k = 0; k <= 10; ++k) {
        QLabel *l = axis->Labels[size_t(k)];
        if (!Shown(k) || l->text().isEmpty()) continue;
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width()) << k << " " << Text(k).toStdString();
        EXPECT_GT(l->x(), lastRight) << k;
        lastRight = l->x() + l->width() - 1;
      }
      EXPECT_EQ(axis->Labels[10]->x() + axis->Labels[10]->width(), axis->Width());
    }
  }
}
