// The colour selection dialog, the About box and the help pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cmath>

#include "app/AboutBox.h"
#include "app/AboutPictures.h"
#include "app/ColorSelectDlg.h"
#include "app/ColorSelection.h"
#include "app/HelpPages.h"
#include "app/LangText.h"
#include "app/LanguageLibrary.h"
#include "app/MainWindow.h"
#include "app/ProgramSettings.h"
#include "shared/AppSet.h"
#include "TestSupport.h"
#include "tests_app_common.h"

namespace {

// The English records, loaded from the built language file and bound as the
// main window binds them.
class EnglishRecords : public ::testing::Environment {
 public:
  void SetUp() override {
    lib_ = TLanguageLibrary::Open(BinDirFile(""), "lexi001.dll");
    ASSERT_TRUE(lib_);
    app_.assign(AppStringsSize, 0);
    menu_.assign(12519, 0);
    lib_->CopyAppStringsToRecord(app_.data());
    lib_->CopyMenuStringsToRecord(menu_.data());
    LangText::Bind(app_.data(), app_.size(), menu_.data(), menu_.size());
    LangText::SetLanguage(lEnglish);
  }
  void TearDown() override { LangText::Bind(nullptr, 0, nullptr, 0); }

 private:
  std::unique_ptr<TLanguageLibrary> lib_;
  std::vector<uint8_t> app_, menu_;
};

// Every colour different, none of them in the palette's background slot.
TDisplayColors Distinct() {
  TDisplayColors c;
  c.Channel = {0x00FF00, 0xFFFF00, 0x0080FF, 0x8000FF};
  c.Reference = {0x0000FF, 0xFF0000, 0x008000, 0x808000};
  c.Math = 0xFF00FF;
  c.Background = 0x000000;
  c.Grid = 0xC0C0C0;
  c.TimeBase = 0x00FFFF;
  c.Trigger = 0xFFFFFF;
  c.Cursors = 0x808080;
  return c;
}

int Panel(std::string_view name) {
  for (size_t i = 0; i < ColorPalette.size(); ++i)
    if (ColorPalette[i].Name == name) return int(i);
  return -1;
}

}  // namespace

TEST(ColorSelection, SettingsGoThroughTheDialogUnchangedByName) {
  // Continue without a change must give back every colour where it was,
  // whatever order the dialog keeps them in.
  TApplicationSettings s;
  const TDisplayColors c = Distinct();
  WriteDisplayColors(c, s);
  EXPECT_EQ(s.clTimeBaseColor(), 0x00FFFF);
  EXPECT_EQ(s.clTriggerColor(), 0xFFFFFF);
  EXPECT_EQ(s.clGridColor(), 0xC0C0C0);
  EXPECT_EQ(s.clBackGroundColor(), 0x000000);
  EXPECT_EQ(s.GetReferenceColor(7), 0x008000);
  TSelectColorDlg dlg(2, ReadDisplayColors(s));
  TApplicationSettings back;
  WriteDisplayColors(dlg.ItemColors, back);
  EXPECT_EQ(ReadDisplayColors(back), c);
}

TEST(ColorSelection, TabsAndItemNumbersFollowTheChannelCount) {
  // Two channels: Ch1 Ch2 Ref1 Ref2 Math Trigger Timebase Background Grid Cursors.
  const auto tabs2 = ColorTabs(2);
  ASSERT_EQ(tabs2.size(), 10u);
  EXPECT_EQ(tabs2[4], (TColorItem{ciMath, 0}));
  EXPECT_EQ(tabs2[5], (TColorItem{ciTrigger, 0}));
  EXPECT_EQ(tabs2[7], (TColorItem{ciBackground, 0}));
  EXPECT_EQ(ColorTabs(1).size(), 7u);   // no math
  EXPECT_EQ(ColorTabs(4).size(), 14u);
  // Numbers: background 1, channels, references, math, time base, trigger, grid, cursors.
  EXPECT_EQ(ColorItemNumber({ciBackground, 0}, 2), 1);
  EXPECT_EQ(ColorItemNumber({ciReference, 2}, 2), 5);
  EXPECT_EQ(ColorItemNumber({ciTimeBase, 0}, 2), 7);
  EXPECT_EQ(ColorItemNumber({ciCursors, 0}, 2), 10);
  EXPECT_EQ(ColorItemNumber({ciChannel, 3}, 2), 0);  // no tab, no number
}

TEST(ColorSelection, RefusedPanels) {
  TDisplayColors c = FactoryDisplayColors();
  // On a trace tab only the background's panel is refused (by item 1).
  auto tags = RefusedPanels(c, {ciCursors, 0}, 2);
  for (size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(tags[i], int(i) == Panel("Black") ? 1 : 0) << i;
  // On the background tab: each colour in use, named by the last item using
  // it. White: trigger (8) and cursors (10); red: reference 1 only (ref 3 has no tab).
  tags = RefusedPanels(c, {ciBackground, 0}, 2);
  EXPECT_EQ(tags[size_t(Panel("White"))], 10);
  EXPECT_EQ(tags[size_t(Panel("Red"))], 4);
  EXPECT_EQ(tags[size_t(Panel("Orange"))], 0);  // channel 3 has no tab
  EXPECT_EQ(tags[size_t(Panel("Black"))], 0);
  // A colour outside the palette marks nothing.
  c.Background = 0x123456;
  tags = RefusedPanels(c, {ciChannel, 1}, 2);
  for (int t : tags) EXPECT_EQ(t, 0);
}

TEST(ColorSelection, DialogClicksTabsAndFactoryColours) {
  EnglishRecords texts;
  texts.SetUp();
  TDisplayColors start = Distinct();
  start.Channel[2] = 0x000080;
  TSelectColorDlg dlg(2, start);
  QString shown;
  dlg.ShowRefusal = [&](const QString &t) { shown = t; };
  // Channel 1 takes red; black (the background) is refused.
  dlg.ColorClick(Panel("Red"));
  EXPECT_EQ(dlg.ItemColors.Channel[0], 0x0000FF);
  dlg.ColorClick(Panel("Black"));
  EXPECT_EQ(dlg.ItemColors.Channel[0], 0x0000FF);
  EXPECT_EQ(shown, "This color is already used as background color.");
  // Background tab: grey is the cursors' colour.
  dlg.TabSet1->setCurrentIndex(7);
  dlg.ColorClick(Panel("Gray"));
  EXPECT_EQ(dlg.ItemColors.Background, 0x000000);
  EXPECT_EQ(shown, "This color is already used as cursors color.");
  dlg.ColorClick(Panel("Navy"));
  EXPECT_EQ(dlg.ItemColors.Background, 0x800000);
  // Ctrl+Tab wraps round both ways.
  dlg.TabSet1->setCurrentIndex(9);
  dlg.StepTab(1);
  EXPECT_EQ(dlg.TabSet1->currentIndex(), 0);
  dlg.StepTab(-1);
  EXPECT_EQ(dlg.TabSet1->currentIndex(), 9);
  // The factory button resets all fourteen, channel 3 without a tab included.
  dlg.DefaultBtnClick();
  EXPECT_EQ(dlg.ItemColors, FactoryDisplayColors());
  EXPECT_EQ(dlg.ItemColors.Channel[2], 0x0080FF);
  EXPECT_EQ(dlg.TabSet1->currentIndex(), 0);
  texts.TearDown();
}

TEST(ColorSelection, PreviewPixels) {
  QImage img(161, 161, QImage::Format_RGB32);
  const TDisplayColors c = Distinct();
  DrawColorPreview(img, c, 2, 0x00C8D0D4);
  auto at = [&](int x, int y) { return img.pixel(x, y) & 0xFFFFFF; };
  auto rgb = [](TColor t) { return QRgb(((t & 0xFF) << 16) | (t & 0xFF00) | ((t >> 16) & 0xFF)); };
  // Channel 1's curve at q = 0: x 21, y = 50 + 97/2 + round(sin(3) * 30).
  const int y1 = 50 + 48 + int(std::nearbyint(std::sin(3.0) * 30));
  EXPECT_EQ(at(21, y1), rgb(c.Channel[0]));
  EXPECT_EQ(at(60, 150), rgb(c.Background));
  EXPECT_EQ(at(5, 38), rgb(0x00C8D0D4));          // button strip
  EXPECT_EQ(at(23, 66), rgb(c.Cursors));          // cursor dots on odd x
  EXPECT_EQ(at(20 + 3 * 12, 50 + 2 * 12), rgb(c.Grid));
  EXPECT_EQ(at(20, 154), rgb(c.TimeBase));        // first time-base dash
}

TEST(AboutBox, DealerFileCappedAndBuiltInLinesOtherwise) {
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString() + "/";
  std::vector<std::string> lines;
  EXPECT_FALSE(AboutText::ReadDealerLines(base + "dealer.nfo", lines));
  struct Case {
    QByteArray content;
    bool ok;
    std::vector<std::string> lines;
  } cases[] = {
      {"", true, {}},
      {"Dealer\r\nStreet 1\nTown", true, {"Dealer", "Street 1", "Town"}},
      {QByteArray(AboutText::MaxDealerFileSize + 1, 'x'), false, {}},
  };
  for (const Case &c : cases) {
    QFile f(QString::fromStdString(base + "dealer.nfo"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.content);
    f.close();
    lines = {"old"};
    EXPECT_EQ(AboutText::ReadDealerLines(base + "dealer.nfo", lines), c.ok);
    if (c.ok) {
      EXPECT_EQ(lines, c.lines);
    }
  }
  EXPECT_EQ(AboutText::BuiltInAddressLines().size(), 6u);
}

TEST(AboutBox, LinkTargetsAreWebAndMailOnly) {
  struct {
    const char *text, *target;
  } cases[] = {
      {"www.quorel.example", "http://www.quorel.example"},
      {"https://quorel.example/x", "https://quorel.example/x"},
      {"support@quorel.example", "mailto:support@quorel.example"},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(AboutText::LinkTarget(c.text), QString(c.target)) << c.text;
}

TEST(AboutBox, SlideShowPicturesTimersAndHiddenSequence) {
  EnglishRecords texts;
  texts.SetUp();
  QTemporaryDir dir;
  {
    QFile f(dir.filePath("dealer.nfo"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Our dealer\nHigh Street 2\n");
  }
  const std::string pd = dir.path().toStdString() + "/";
  for (bool fgen : {false, true}) {
    TAboutBox box("HS3", fgen, pd);
    EXPECT_EQ(box.PictureCount, fgen ? 6 : 5);
    EXPECT_EQ(box.Memo1->toPlainText(), "Our dealer\nHigh Street 2");
    EXPECT_TRUE(box.NextImageTimer->isActive());
    std::vector<uint8_t> seen;
    for (int i = 0; i < 7; ++i) {
      box.NextImageTimerTimer();
      while (!box.DissolveDone) box.DissolveTimerTimer();
      seen.push_back(box.PictureIndex);
      // The dissolve ends with the new picture whole.
      EXPECT_EQ(box.Shown, AboutPicture(box.PictureNames[box.PictureIndex]));
    }
    if (fgen) EXPECT_EQ(seen, (std::vector<uint8_t>{2, 3, 4, 5, 6, 1, 2}));
    else EXPECT_EQ(seen, (std::vector<uint8_t>{2, 3, 4, 5, 1, 2, 3}));
  }
  // OK in the middle of a dissolve closes the box with no timer left.
  TAboutBox box("HS3", false, pd);
  box.show();
  box.NextImageTimerTimer();
  box.DissolveTimerTimer();
  ASSERT_TRUE(box.DissolveTimer->isActive());
  box.OKButtonClick();
  EXPECT_FALSE(box.isVisible());
  EXPECT_FALSE(box.DissolveTimer->isActive());
  EXPECT_FALSE(box.NextImageTimer->isActive());
  // The hidden sequence: six keys in a row; a wrong key starts again.
  THiddenSequence h;
  int done = 0;
  for (int k : {'Q', 'U', 'X', 'Q', 'U', 'O', 'R', 'E', 'L'}) done += h.Feed(k);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(h.KeyState, 1);
  texts.TearDown();
}

TEST(AboutBox, PicturesAreDrawnAndDiffer) {
  const QImage maker = AboutPicture("ABOUT_QUOREL");
  EXPECT_EQ(maker.size(), QSize(AboutPictureWidth, AboutPictureHeight));
  for (const char *n : {"ABOUT_SCOPE", "ABOUT_SPECTR", "ABOUT_VOLT", "ABOUT_TRANS", "ABOUT_FUNC"}) {
    const QImage p = AboutPicture(n);
    EXPECT_EQ(p.size(), maker.size());
    EXPECT_NE(p, maker) << n;
  }
}

TEST(HelpPages, OwnPageElseTheEnglishOne) {
  QTemporaryDir dir;
  const QString pd = dir.path() + "/";
  EXPECT_EQ(HelpPageName(pd + "Lexi049.HLP"), pd + "Lexi049.html");
  EXPECT_EQ(HelpPageFile(pd + "Lexi049.HLP", pd), QString());
  QFile(pd + "Lexi001.html").open(QIODevice::WriteOnly);
  EXPECT_EQ(HelpPageFile(pd + "Lexi049.HLP", pd), QDir(pd).filePath("Lexi001.html"));
  QFile(pd + "Lexi049.html").open(QIODevice::WriteOnly);
  EXPECT_EQ(HelpPageFile(pd + "Lexi049.HLP", pd), pd + "Lexi049.html");
}

TEST(HelpPages, TheEnglishPageHasEveryAnchor) {
  QFile f(QString::fromStdString(BinDirFile("Lexi001.html")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
  const QByteArray html = f.readAll();
  for (const char *tag : {"ContentsTag", "OscilloscopeTag", "TransientRecorderTag", "SpectrumAnalyzerTag", "VoltmeterTag"})
    EXPECT_TRUE(html.contains(QByteArray("id=\"") + tag + "\"")) << tag;
}

TEST(ProgramSettings, StartupBoxesLetTheRecorderStartOnlyAlone) {
  struct {
    uint8_t choice;
    std::array<bool, 4> checked, enabled;
    bool files;
  } cases[] = {
      {0, {0, 0, 0, 0}, {1, 1, 1, 1}, false},
      {1, {1, 0, 0, 0}, {1, 1, 0, 1}, true},
      {4, {0, 0, 1, 0}, {0, 0, 1, 0}, true},
      {5, {1, 0, 0, 0}, {1, 1, 0, 1}, true},  // scope wins over the recorder
      {10, {0, 1, 0, 1}, {1, 1, 0, 1}, true},
  };
  for (const auto &c : cases) {
    const TStartupBoxes b = StartupBoxesFor(c.choice);
    EXPECT_EQ(b.Checked, c.checked) << int(c.choice);
    EXPECT_EQ(b.Enabled, c.enabled) << int(c.choice);
    EXPECT_EQ(b.FileControls, c.files) << int(c.choice);
  }
  TApplicationSettings s;
  s.SetVoltmeterSetFile("/v.set");
  s.SetSpectrumAnalyzerSetFile("/s.set");
  EXPECT_EQ(StartupSetFile(s, 10), "/v.set");
  EXPECT_EQ(StartupSetFile(s, 8), "/s.set");
  EXPECT_EQ(StartupSetFile(s, 0), "");
  EXPECT_TRUE(SetStartupSetFile(s, 8, "/t.set"));
  EXPECT_EQ(s.sSpectrumAnalyzerSetFile(), "/t.set");
  EXPECT_FALSE(SetStartupSetFile(s, 0, "/x.set"));
}

TEST(ProgramSettings, StyleSamplesAndUnitTexts) {
  EnglishRecords texts;
  texts.SetUp();
  const auto dates = DateStyleSamples();
  ASSERT_EQ(dates.size(), 13u);
  EXPECT_EQ(dates[3], "20/01/1997");
  EXPECT_EQ(dates[12], "1997/01/20");
  const auto times = TimeStyleSamples();
  ASSERT_EQ(times.size(), 4u);
  EXPECT_EQ(times[1], "01:00:00 + 13:00:00");
  EXPECT_EQ(UnitTextPosition("V"), 0);
  EXPECT_EQ(UnitTextPosition("Hz"), 11);
  EXPECT_EQ(UnitTextPosition("bar"), 12);
  EXPECT_EQ(UnitTextAt(0, "own"), "V");
  EXPECT_EQ(UnitTextAt(12, "bar"), "bar");
  texts.TearDown();
}
