// The spectrum window on the simulated box: the 1 kHz test signal's line,
// the one-shot averaging run, keys, and the band axes over a held record.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "shared/IniFile.h"
#include "SpectrumWindowFixture.h"

#include <QMenuBar>
#include "app/AppFiles.h"
#include "app/AppHosts.h"
#include "app/LangText.h"
#include "controls/CommentMemoComponent.h"
#include "controls/CompleteDisplay.h"
#include "controls/HorizontalAxis.h"
#include "controls/OwnSpeedButton.h"
#include "controls/Led.h"
#include "controls/ReadoutBar.h"
#include "controls/SizableScrollBar.h"
#include "spectrum/ui/SpectrumValuesWindow.h"
#include <QTableWidget>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QKeyEvent>
#include <QPushButton>
#include "controls/MemoLayer.h"
#include "controls/VerticalAxis.h"
#include "controls/VoltSampleCursors.h"
#include "controls/ZoomBox.h"
#include "menus/MenuChecks.h"
#include "menus/MenuContext.h"
#include "menus/MenuSpectrum.h"
#include "spectrum/SpectrumTable.h"
#include "spectrum/THDReport.h"
#include "spectrum/ui/SpectrumMenuLink.h"
#include "controls/ControlTypes.h"
#include "files/print/HardcopyColumns.h"
#include "files/print/HardcopyView.h"

namespace {

// The largest line from line 1 on. Without lines (no record was transformed)
// the test fails and gets line 0, which every spectrum array holds.
int PeakLine(const TFFTEngine &e, int signal) {
  const auto &v = e.SpectrumLinear[signal];
  if (e.FFTLineCount < 2 || v.size() < static_cast<std::size_t>(e.FFTLineCount)) {
    ADD_FAILURE() << "no spectrum of signal " << signal << ": " << e.FFTLineCount << " lines";
    return 0;
  }
  return static_cast<int>(std::max_element(v.begin() + 1, v.begin() + e.FFTLineCount) - v.begin());
}

TEST_F(SpectrumWindowTest, ShowsTheOneKilohertzLineAtItsLevel) {
  Start();
  TSettings &s = *main->Setting;
  s.SetSampleFrequency(10000);
  s.SetRecordLength(4096);
  s.SetWindowtype(wtHanning);
  ASSERT_GT(Pump(3), 0);
  ASSERT_GT(Pump(2), 0);
  const TFFTEngine &e = spectrum->Engine();
  ASSERT_EQ(e.FFTLength, 4096);
  const double spacing = s.rSampleFrequency() / e.FFTLength;
  EXPECT_NEAR(PeakLine(e, 1) * spacing, 1000, spacing);
  // The Part's dBV is of the peak amplitude: 0.5 V peak is −6.02 dBV
  // (within the Hanning window's scalloping of 1.5 dB).
  const double dbv = TFFTEngine::DBDisplayToDBV(e.SpectrumDB[1][PeakLine(e, 1)], static_cast<double>(s.GetSensitivity(1)));
  EXPECT_NEAR(dbv, -6.02, 1.6);
  // Far from the line the floor lies at least 40 dB lower.
  EXPECT_LT(TFFTEngine::DBDisplayToDBV(e.SpectrumDB[1][e.FFTLineCount - 10], static_cast<double>(s.GetSensitivity(1))), dbv - 40);
  // Drawn: the line's column rises to its level (rows from the centre line).
  const TGraphDisplay *plot = spectrum->Display->GraphDisplay;
  const auto &pts = plot->TracePoints[1];
  const int h = plot->Height();
  const double expectTop = h - e.SpectrumLinear[1][PeakLine(e, 1)] * (h - 2) / 131071.0 * static_cast<double>(s.GetSpectrumGain(1)) - (h / 2 + 1);
  EXPECT_NEAR(*std::min_element(pts.begin(), pts.begin() + 2 * (plot->Width() - 3)), expectTop, 1.0);
  EXPECT_LT(expectTop, h / 2 - 10);
}

// A language chosen while the program runs reaches the window's menus, the
// bar and the entries under it.
TEST_F(SpectrumWindowTest, MenusFollowALanguageChosenLater) {
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDirFile("lexi049.dll")), progDir.path() + "/lexi049.dll"));
  Start();
  main->ChangeLanguage(lDeutsch);
  QCoreApplication::processEvents();
  const QList<QAction *> bar = spectrum->MainMenu->actions();
  ASSERT_GE(bar.size(), 2);
  EXPECT_EQ(bar[0]->text(), "&Datei");
  EXPECT_EQ(bar[1]->text(), "&Messen");
  main->ChangeLanguage(lEnglish);
  QCoreApplication::processEvents();
  EXPECT_EQ(spectrum->MainMenu->actions()[0]->text(), "&File");
}

TEST_F(SpectrumWindowTest, OneShotWithAveragingStopsAfterTheTarget) {
  Start();
  TSettings &s = *main->Setting;
  s.SetSampleFrequency(10000);
  main->SpectrumAverageIndex = 1;  // 4 spectra
  s.SetFFTAveragingNumber(1);
  spectrum->AveragingButton->SetDown(true);
  s.SetAcquisitionMode(amHold);
  spectrum->OneShotButtonClick();
  EXPECT_EQ(s.amAcquisitionMode(), amContinuous);
  EXPECT_TRUE(main->StopAfterAveraging);
  for (int i = 0; i < 40 && s.amAcquisitionMode() != amHold; ++i) Pump(1);
  EXPECT_EQ(s.amAcquisitionMode(), amHold);
  EXPECT_EQ(s.nCurrFFTAvgNumber, 4);
  EXPECT_EQ(spectrum->Readout->GetReadoutText(3), "Spectrum 4 of 4");
}

TEST_F(SpectrumWindowTest, KeysChangeTheViewAndTheSettings) {
  Start();
  TSettings &s = *main->Setting;
  ASSERT_GT(Pump(1), 0);
  spectrum->FormKeyDown(Qt::Key_Up, Qt::NoModifier);
  // √2, as the scroll bar's thumb can show it.
  EXPECT_NEAR(static_cast<double>(s.rSpectrumHorGain()), std::sqrt(2.0), 1e-3);
  spectrum->FormKeyDown(Qt::Key_Right, Qt::NoModifier);
  EXPECT_GT(s.lSpectrumHorOffset(), 0);
  spectrum->FormKeyDown(Qt::Key_Left, Qt::ShiftModifier);  // nothing
  const int32_t o = s.lSpectrumHorOffset();
  EXPECT_EQ(s.lSpectrumHorOffset(), o);
  // Up without end stays at two lines on screen at most.
  for (int i = 0; i < 80; ++i) spectrum->FormKeyDown(Qt::Key_Up, Qt::NoModifier);
  EXPECT_LE(s.rSpectrumHorGain(), spectrum->Engine().FFTLineCount / 2.0L);
  spectrum->FormKeyDown(Qt::Key_L, Qt::NoModifier);
  EXPECT_EQ(s.GetAxisType(1), atLog);
  spectrum->FormKeyDown(Qt::Key_M, Qt::NoModifier);
  EXPECT_TRUE(s.bFFTMaxValues());
  spectrum->FormKeyDown(Qt::Key_S, Qt::NoModifier);
  EXPECT_EQ(s.amAcquisitionMode(), amHold);
  spectrum->FormKeyDown(Qt::Key_D, Qt::ShiftModifier);
  EXPECT_EQ(s.GetCoupling(2), 1);
}

TEST_F(SpectrumWindowTest, BandAxisOverAHeldRecordOfOtherLengthStaysBlank) {
  Start();
  TSettings &s = *main->Setting;
  s.SetSampleFrequency(10000);
  s.SetRecordLength(1000);
  ASSERT_GT(Pump(2), 0);
  s.SetAcquisitionMode(amHold);
  TMenuContext &ctx = *spectrum->MenuLink()->Context();
  // "Octave bands" sets 2048 samples at 45254 Hz: the held 1000 at 10 kHz
  // are not that record, so nothing is transformed and nothing shows.
  HandleSpectrumHorAxisTypeMenu(ctx, ctx.Menus.Spectrum.MainMenu.At({6, 5, 2}));
  EXPECT_EQ(s.atSpectrumHorAxisType(), atOctaves);
  EXPECT_EQ(s.lRecordLength(), 2048);
  const TFFTEngine &e = spectrum->Engine();
  EXPECT_EQ(std::count(e.SpectrumLogAxis[1].begin(), e.SpectrumLogAxis[1].begin() + e.FFTLineCount, 0),
            e.FFTLineCount);
  // Running again, the next record fills the bars.
  s.SetAcquisitionMode(amContinuous);
  ASSERT_GT(Pump(2), 0);
  EXPECT_GT(*std::max_element(e.SpectrumLogAxis[1].begin(), e.SpectrumLogAxis[1].begin() + e.FFTLineCount), 0);
}

TEST_F(SpectrumWindowTest, DFTButtonLeavesALeakageFreeLine) {
  Start();
  TSettings &s = *main->Setting;
  // A range that resolves the sine finely: the period search needs clean
  // crossings of the mid level.
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, 0.8L);
  s.SetSampleFrequency(10000);
  s.SetRecordLength(4096);
  ASSERT_GT(Pump(2), 0);
  s.SetAcquisitionMode(amHold);
  ASSERT_TRUE(spectrum->DFTButton->Enabled());
  spectrum->DFTButtonClick();
  const TFFTEngine &e = spectrum->Engine();
  EXPECT_TRUE(s.bDFTMode);
  const int m = e.TransformLength[1];
  // Whole periods of 1 kHz at 10 kHz: a multiple of 10 samples, the line
  // on its own bin with nothing around it.
  EXPECT_EQ(m % 10, 0);
  const int line = PeakLine(e, 1);
  EXPECT_NEAR(line * 10000.0 / m, 1000, 1e-9);
  EXPECT_LT(e.SpectrumAmplitude[1][line + 3], e.SpectrumAmplitude[1][line] * 1e-2);
}

}  // namespace

namespace {

TEST_F(SpectrumWindowTest, CommentLabelsTravelWithTheFiles) {
  Start();
  ISettingsSectionOwner *owner = main->Hosts->Files->Owners.SpectrumMemos;
  ASSERT_NE(owner, nullptr);
  spectrum->CommentButtonClick();
  spectrum->CommentButtonClick();
  ASSERT_EQ(spectrum->Display->MemoComponent->MemoCount(), 2);
  TScratchDir dir;
  const std::string file = dir / "x.GEG";
  TIniFile ini(file);
  ASSERT_TRUE(owner->WriteSections(ini));
  ini.UpdateFile();
  spectrum->Display->MemoComponent->Clear();
  owner->ReadSections(TIniFile(file));
  EXPECT_EQ(spectrum->Display->MemoComponent->MemoCount(), 2);
  // Gone with the window: the file code no longer reaches it.
  spectrum.reset();
  main->SpectrumWindow = nullptr;
  EXPECT_EQ(main->Hosts->Files->Owners.SpectrumMemos, nullptr);
}

}  // namespace

namespace {

TEST_F(SpectrumWindowTest, ViewPopupAndDragsOfLongRecords) {
  Start();
  TSettings &s = *main->Setting;
  QMenu *views = spectrum->FullViewBtns[1]->PopupMenu();
  ASSERT_NE(views, nullptr);
  ASSERT_EQ(views->actions().size(), 4);
  EXPECT_EQ(views->actions()[1]->text(), "Full screen: offset 0 and gain 2");
  views->actions()[1]->trigger();
  EXPECT_EQ(s.GetSpectrumGain(1), 2);
  EXPECT_EQ(s.GetSpectrumOffset(1), 0);
  views->actions()[0]->trigger();
  EXPECT_EQ(s.GetSpectrumGain(1), 1);
  // A drag over a long fast record holds the acquisition meanwhile; a short
  // or slow one does not touch it.
  s.SetSampleFrequency(100000);
  s.SetRecordLength(16384);
  s.SetAcquisitionMode(amContinuous);
  spectrum->DisplayStartAdjust(true);
  EXPECT_EQ(s.amAcquisitionMode(), amHold);
  spectrum->DisplayStopAdjust(true);
  EXPECT_EQ(s.amAcquisitionMode(), amContinuous);
  s.SetRecordLength(2048);
  spectrum->DisplayStartAdjust(true);
  EXPECT_EQ(s.amAcquisitionMode(), amContinuous);
  spectrum->DisplayStopAdjust(true);
}

}  // namespace

namespace {

TEST_F(SpectrumWindowTest, ValuesWindowSettingsTravelWithTheDataFileSet) {
  Start();
  TSettings &s = *main->Setting;
  s.SetSpectrumCursorType(ctLargeCursors);
  ASSERT_GT(Pump(2), 0);
  TSpectrumValuesWindow *v = spectrum->SpectrumValuesWindow();
  ASSERT_TRUE(v->isVisible());
  EXPECT_EQ(main->Hosts->Files->Owners.SpectrumValues, v);
  // Readouts on screen: frequency rows with their unit.
  EXPECT_TRUE(v->StringGrid->item(0, 2)->text().endsWith("Hz"));
  auto &chosen = v->State.Channels[1];
  chosen.Rows = {true, false, false, false, false, false, true};
  chosen.ShowName = false;
  v->UpdateValues();
  EXPECT_EQ(v->StringGrid->rowCount(), 2);
  EXPECT_EQ(v->StringGrid->columnCount(), 2);
  TScratchDir dir;
  const std::string name = dir / "run.DAT";
  ASSERT_TRUE(main->DataFiles->WriteDataFile(4, name));
  chosen = TSpectrumValuesChannel{};
  main->DataFiles->ReadDataFile(4, name, mCh1, rmNone);
  EXPECT_EQ(v->State.Channels[1].Rows, (std::array<bool, 7>{true, false, false, false, false, false, true}));
  EXPECT_FALSE(v->State.Channels[1].ShowName);
}

}  // namespace

namespace {

TEST_F(SpectrumWindowTest, ProbeButtonsAndMinimumWidthFollowTheInterface) {
  Start();
  TSettings &s = *main->Setting;
  EXPECT_EQ(spectrum->minimumWidth(), 576);  // the full button row
  for (int c = 1; c <= 4; ++c) EXPECT_FALSE(spectrum->ProbeGainBtns[c]->isVisibleTo(spectrum.get()));
  main->asApplicationSetting->SetSimpleMode(true);
  spectrum->SetSimpleMode(true);
  EXPECT_EQ(spectrum->minimumWidth(), 453);  // the shorter row raised to the minimum
  EXPECT_TRUE(spectrum->ProbeGainBtns[1]->isVisibleTo(spectrum.get()));
  EXPECT_TRUE(spectrum->ProbeGainBtns[2]->isVisibleTo(spectrum.get()));
  EXPECT_FALSE(spectrum->ProbeGainBtns[3]->isVisibleTo(spectrum.get()));
  ASSERT_FALSE(s.GetProbeX10(2));
  spectrum->ProbeGainBtns[2]->click();
  EXPECT_TRUE(s.GetProbeX10(2));
  EXPECT_FALSE(s.GetProbeX10(1));
  EXPECT_EQ(spectrum->ProbeGainBtns[2]->text(), "1:10");
  EXPECT_TRUE(spectrum->ProbeGainBtns[2]->Down());
  spectrum->ProbeGainBtns[2]->click();
  EXPECT_FALSE(s.GetProbeX10(2));
  EXPECT_FALSE(spectrum->ProbeGainBtns[2]->Down());
  main->asApplicationSetting->SetSimpleMode(false);
  spectrum->SetSimpleMode(false);
  EXPECT_FALSE(spectrum->ProbeGainBtns[1]->isVisibleTo(spectrum.get()));
}

TEST_F(SpectrumWindowTest, VerticalPopupActsOnTheChannelThatOpenedIt) {
  Start();
  TSettings &s = *main->Setting;
  TMenuContext &ctx = *spectrum->MenuLink()->Context();
  TMenuItem &main2 = ctx.Menus.Spectrum.MainMenu[3];  // the Ch2 menu
  TMenuItem &v = ctx.Menus.Spectrum.VertMenu;
  s.SetCoupling(1, 1);
  s.SetCoupling(2, 0);
  // A right click on axis 2 opens the popup for channel 2.
  QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(3, 3), QPoint(3, 3));
  QCoreApplication::sendEvent(spectrum->Display->VerticalAxes[2], &ev);
  if (spectrum->VertPopup->isVisible()) spectrum->VertPopup->close();
  EXPECT_EQ(v.PopupComponent.Control, pcVertAxis);
  EXPECT_EQ(v.PopupComponent.Index, 2);
  SpectrumVertMenuPopup(ctx);
  EXPECT_EQ(ctx.MenuChannel, 2);
  EXPECT_EQ(v[1][0].Caption, main2[1][0].Caption);  // with channel 2's key hint
  EXPECT_NE(v[1][0].Caption, ctx.Menus.Spectrum.MainMenu[2][1][0].Caption);
  EXPECT_TRUE(v[1][0].Checked);  // channel 2 is AC
  EXPECT_FALSE(v[1][1].Checked);
  // From anywhere else: channel 1, DC.
  v.PopupComponent = {};
  SpectrumVertMenuPopup(ctx);
  EXPECT_EQ(ctx.MenuChannel, 1);
  EXPECT_FALSE(v[1][0].Checked);
  EXPECT_TRUE(v[1][1].Checked);
  // The comment labels' popup has its texts.
  spectrum->FillMenuContents();
  EXPECT_TRUE(spectrum->Display->MemoLayer->MenuItems[6]->text().contains("Delete comment"));
  EXPECT_TRUE(spectrum->Display->MemoLayer->ShapeItems[2]->text().contains("Ellipse"));
}

}  // namespace

namespace {

TEST_F(SpectrumWindowTest, ValuesWindowFrameFontsColumnsAndKeys) {
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh12);
  s.SetSpectrumCursorType(ctLargeCursors);
  ASSERT_GT(Pump(2), 0);
  TSpectrumValuesWindow *v = spectrum->SpectrumValuesWindow();
  ASSERT_TRUE(v->isVisible());
  EXPECT_TRUE(v->windowFlags() & Qt::FramelessWindowHint);  // its own caption bar
  // Folding to the caption bar and back.
  const int full = v->height();
  v->SizePanelClick();
  EXPECT_FALSE(v->StringGrid->isVisibleTo(v));
  EXPECT_LE(v->height(), 14 + 8);
  v->SizePanelClick();
  EXPECT_EQ(v->height(), full);
  // The border drag: no narrower than the caption bar's buttons need.
  EXPECT_GT(v->MinimumFormWidth(), v->ConfigBtn->x() + v->ConfigBtn->width());
  // Font and background dialogs store their choice in the active channel.
  const int rowBefore = v->StringGrid->rowHeight(0);
  v->ExecDialog = [v](QDialog *d) {
    if (d == static_cast<QDialog *>(v->FontDialog)) {
      QFont f("Courier");
      f.setPointSize(20);
      f.setBold(true);
      v->FontDialog->setCurrentFont(f);
    } else if (d == static_cast<QDialog *>(v->FontColorDialog)) {
      v->FontColorDialog->setCurrentColor(QColor(0, 0, 255));
    } else {
      v->BackgroundColorDialog->setCurrentColor(QColor(255, 0, 0));
    }
    return true;
  };
  v->DisplayFontMenuItemClick();
  EXPECT_EQ(v->State.Channels[1].FontSize, 20);
  EXPECT_EQ(v->State.Channels[1].FontColor, 0xFF0000);  // blue as a colour value
  EXPECT_GT(v->StringGrid->rowHeight(0), rowBefore);
  v->BackgroundColorMenuItemClick();
  EXPECT_EQ(v->State.Channels[1].BackgroundColor, 0x0000FF);  // red as a colour value
  // Fonts read from a file are the ones the grid uses.
  TScratchDir dir;
  const std::string name = dir / "values.INI";
  v->State.Channels[1].FontSize = 14;
  v->State.Channels[1].FontStyle = " ITALIC";
  TIniFile ini(name);
  ASSERT_TRUE(v->WriteSections(ini));
  ini.UpdateFile();
  v->State.Channels[1].FontSize = 9;
  v->State.Channels[1].FontStyle.clear();
  v->ReadSections(TIniFile(name));
  EXPECT_EQ(v->StringGrid->font().pointSize(), 14);
  EXPECT_TRUE(v->StringGrid->font().italic());
  // Column widths are the channel's own.
  v->StringGrid->setColumnWidth(0, 77);
  v->SetChannel(2);
  EXPECT_EQ(v->StringGrid->columnWidth(0), 120);
  v->SetChannel(1);
  EXPECT_EQ(v->StringGrid->columnWidth(0), 77);
  // Keys: a digit picks the channel, the rest goes on to the spectrum window.
  QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2");
  QCoreApplication::sendEvent(v->StringGrid, &two);
  EXPECT_EQ(v->ActiveChannel, 2);
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QCoreApplication::sendEvent(v->StringGrid, &up);
  EXPECT_NEAR(static_cast<double>(s.rSpectrumHorGain()), std::sqrt(2.0), 1e-3);
}

}  // namespace

namespace {

// The value columns of an exported spectrum table, by column header
// ("Ch1", "Ref2", ...).
std::map<std::string, std::vector<std::string>> TableColumns(const std::string &text) {
  std::map<std::string, std::vector<std::string>> columns;
  std::vector<std::string> names;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(";   | Frequency", 0) == 0) {
      std::istringstream cells(line);
      std::string cell;
      while (std::getline(cells, cell, '|')) {
        const auto colon = cell.find(':');
        const auto first = cell.find_first_not_of(' ');
        if (colon != std::string::npos && first != std::string::npos && cell.find("Frequency") == std::string::npos)
          names.push_back(cell.substr(first, colon - first));
      }
    } else if (!line.empty() && line[0] != ';') {
      std::istringstream cells(line);
      std::string cell;
      std::vector<std::string> row;
      while (std::getline(cells, cell, ',')) row.push_back(cell);
      for (size_t i = 0; i < names.size() && i + 2 < row.size(); ++i) columns[names[i]].push_back(row[i + 2]);
    }
  }
  return columns;
}

// "Copy to Ref" over a held two-channel record, a first time and again after
// the record changed: the reference columns of the table equal the columns
// of the channels they were copied from, on screen the reference traces lie
// on the channels' lines.
TEST_F(SpectrumWindowTest, CopyToRefExportsTheReferencesJustStored) {
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh12);
  s.SetSampleFrequency(10000);
  s.SetRecordLength(1024);
  ASSERT_GT(Pump(2), 0);
  const auto check = [&](const char *when) {
    const TSpectrumTableSource src{&spectrum->Engine(), main->Setting, main->MeasurementSetting,
                                   main->ReferenceSetting};
    auto cols = TableColumns(SpectrumTableText(src));
    ASSERT_EQ(cols.size(), 4u) << when;
    EXPECT_EQ(cols["Ref1"], cols["Ch1"]) << when;
    EXPECT_EQ(cols["Ref2"], cols["Ch2"]) << when;
    const TGraphDisplay *plot = spectrum->Display->GraphDisplay;
    const int used = 2 * (plot->Width() - 2);
    const auto &ref = plot->TracePoints[5], &ch = plot->TracePoints[1];
    const auto diff = std::mismatch(ref.begin(), ref.begin() + used, ch.begin());
    EXPECT_EQ(diff.first - ref.begin(), used) << when;
    EXPECT_TRUE(plot->TraceShown[5]) << when;
  };
  s.SetAcquisitionMode(amHold);
  spectrum->CopyToRefButtonClick();
  check("first copy");
  // Another record at another rate: the 1 kHz line moves to other lines.
  s.SetAcquisitionMode(amContinuous);
  s.SetSampleFrequency(20000);
  ASSERT_GT(Pump(3), 0);
  s.SetAcquisitionMode(amHold);
  spectrum->CopyToRefButtonClick();
  check("second copy, in hold");
  // While running, through the References menu.
  s.SetAcquisitionMode(amContinuous);
  s.SetSampleFrequency(10000);
  ASSERT_GT(Pump(3), 0);
  TMenuContext &ctx = *spectrum->MenuLink()->Context();
  MenuClick(ctx, ctx.Menus.Spectrum.MainMenu.At({8, 0}));
  s.SetAcquisitionMode(amHold);
  check("menu copy, running");
  // With a DFT shown, on the channel's stretch: the reference is the DFT of
  // the samples just stored, at once.
  s.SetMeasureMode(mCh1);
  s.SetSampleFrequency(10000);
  s.SetAcquisitionMode(amContinuous);
  ASSERT_GT(Pump(3), 0);
  s.SetAcquisitionMode(amHold);
  spectrum->DFTButtonClick();
  ASSERT_TRUE(s.bDFTMode);
  spectrum->CopyToRefButtonClick();
  ASSERT_TRUE(s.bDFTMode);
  const TSpectrumTableSource src{&spectrum->Engine(), main->Setting, main->MeasurementSetting, main->ReferenceSetting};
  auto cols = TableColumns(SpectrumTableText(src));
  EXPECT_EQ(cols["Ref1"], cols["Ch1"]);
  const TGraphDisplay *plot = spectrum->Display->GraphDisplay;
  const int used = 2 * (plot->Width() - 3);
  EXPECT_TRUE(std::equal(plot->TracePoints[5].begin(), plot->TracePoints[5].begin() + used, plot->TracePoints[1].begin()));
}

}  // namespace

namespace {

// The visible entries of a popup as its opening fills them: captions, and
// the entries of a submenu after a '>'.
QStringList Entries(QMenu *menu) {
  QStringList out;
  if (!menu) return out;
  emit menu->aboutToShow();
  for (QAction *a : menu->actions()) {
    if (!a->isVisible() || a->isSeparator()) continue;
    out << a->text();
    if (QMenu *sub = a->menu())
      for (const QString &e : Entries(sub)) out << "> " + e;
  }
  return out;
}

// The same of the menu model's item (its visible children).
QStringList Entries(const TMenuItem &item) {
  QStringList out;
  for (int i = 0; i < item.Count(); ++i) {
    const TMenuItem &c = item[i];
    if (!c.Visible || c.IsSeparator()) continue;
    out << LangText::Decode(c.Caption).replace(QChar(8), QChar('\t'));
    for (const QString &e : Entries(c)) out << "> " + e;
  }
  return out;
}

// An entry of a filled popup by its caption without '&' and key hint.
QAction *EntryOf(QMenu *menu, const QString &caption) {
  emit menu->aboutToShow();
  for (QAction *a : menu->actions())
    if (a->isVisible() && a->text().section('\t', 0, 0).remove('&') == caption) return a;
  return nullptr;
}

TEST_F(SpectrumWindowTest, EveryPopupOfTheWindowHasItsCaptions) {
  Start();
  TMenuContext &ctx = *spectrum->MenuLink()->Context();
  const TMenuItem &main = ctx.Menus.Spectrum.MainMenu;
  for (QMenu *m : std::initializer_list<QMenu *>{spectrum->Display->HorPopupMenu(), spectrum->ScrollBar->PopupMenu(),
                   spectrum->Readout->HorPopupMenu(), spectrum->Display->VertPopupMenu(1),
                   spectrum->AveragingButton->PopupMenu(), spectrum->Readout->AveragingPopupMenu(),
                   spectrum->WindowButton->PopupMenu(), spectrum->Readout->MathPopupMenu(),
                   spectrum->THDButton->PopupMenu(), spectrum->ZoomButton->PopupMenu(),
                   spectrum->CommentButton->PopupMenu(), spectrum->FullViewBtns[1]->PopupMenu()}) {
    ASSERT_NE(m, nullptr);
    const QStringList entries = Entries(m);
    EXPECT_FALSE(entries.isEmpty());
    for (const QString &e : entries) EXPECT_FALSE(e.isEmpty() || e == "> ") << entries.join(" | ").toStdString();
  }
  // The frequency axis, the scroll bar and the readout's sampling field:
  // the window's own "Frequency axis" menu with its axis types.
  const QStringList axis = Entries(main[6]);
  EXPECT_EQ(Entries(spectrum->Display->HorPopupMenu()), axis) << axis.join(" | ").toStdString();
  EXPECT_EQ(Entries(spectrum->ScrollBar->PopupMenu()), axis);
  EXPECT_EQ(Entries(spectrum->Readout->HorPopupMenu()), axis);
  for (const char *type : {"> Linear", "> Logarithmic"}) EXPECT_TRUE(axis.contains(type)) << axis.join(" | ").toStdString();
  // The vertical axes: the Ch1 menu, nothing of the scope's alone.
  const QStringList vert = Entries(spectrum->Display->VertPopupMenu(1));
  EXPECT_EQ(vert, Entries(main[2]));
  EXPECT_FALSE(vert.join("|").contains("Show the signal"));
  // Averaging: the counts of the Measure menu's averaging list.
  const QStringList counts = Entries(main.At({1, 9}));
  ASSERT_EQ(counts.size(), 20);
  EXPECT_EQ(Entries(spectrum->AveragingButton->PopupMenu()), counts);
  spectrum->Main()->Setting->SetFFTAveragingNumber(2);
  EXPECT_TRUE(EntryOf(spectrum->AveragingButton->PopupMenu(), "8 measurements")->isChecked());
  EXPECT_EQ(Entries(spectrum->Readout->AveragingPopupMenu()), counts);
  EXPECT_EQ(Entries(spectrum->WindowButton->PopupMenu()),
            (QStringList{"Rectangle", "Blackman-Harris", "Blackman", "Hanning", "Hamming", "Bartlett", "Parzen", "Welch"}));
  EXPECT_EQ(Entries(spectrum->THDButton->PopupMenu()).value(0), "Max. number of harmonics to use");
  EXPECT_EQ(Entries(spectrum->ZoomButton->PopupMenu()), QStringList{"Undo last zoom"});
  EXPECT_EQ(Entries(spectrum->CommentButton->PopupMenu()), QStringList{"Remove all comments"});
  // They act on this window: the undo steps back to the view before a zoom.
  TSettings &s = *spectrum->Main()->Setting;
  spectrum->ZoomStepCount = 1;
  spectrum->ZoomSteps[1] = spectrum->ZoomSteps[0];
  s.SetSpectrumHorGain(8);
  QAction *undo = EntryOf(spectrum->ZoomButton->PopupMenu(), "Undo last zoom");
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  EXPECT_EQ(s.rSpectrumHorGain(), 1);
  EXPECT_EQ(spectrum->ZoomStepCount, 0);
}

}  // namespace

namespace {

// A 5 V sine on a 100 mV range clips: the lamp lights red and the hint bar
// says so; on a range that holds it the lamp is the button face and the
// message is gone.
TEST_F(SpectrumWindowTest, ClipLampAndMessageFollowTheLastRecord) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=5", 1);
  Start();
  TSettings &s = *main->Setting;
  TLed *lamp = spectrum->Readout->TriggeredLed;
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, 0.1L);
  ASSERT_GT(Pump(2), 0);
  EXPECT_TRUE(lamp->bLedOn());
  EXPECT_EQ(lamp->BodyColor(), clRed);
  EXPECT_EQ(spectrum->HintBar->text(), " Ch1 clipped: distortion!");
  s.SetSensitivity(1, 8);
  ASSERT_GT(Pump(2), 0);
  EXPECT_FALSE(lamp->bLedOn());
  EXPECT_EQ(lamp->BodyColor(), clBtnFace);
  EXPECT_FALSE(spectrum->HintBar->text().contains("clipped"));
}

}  // namespace

namespace {


// On the two-channel box the menus offer two channels and two references;
// the Measure menu follows the run state, the view offset the view gain.
TEST_F(SpectrumWindowTest, MenuStatesFollowTheBoxAndTheRunState) {
  Start();
  TSettings &s = *main->Setting;
  ASSERT_EQ(main->Hardware->nChannels, 2);
  const QList<QAction *> bar = spectrum->MainMenu->actions();
  ASSERT_EQ(bar.size(), 11);
  EXPECT_TRUE(bar[3]->isVisible());
  EXPECT_FALSE(bar[4]->isVisible());  // Ch3
  EXPECT_FALSE(bar[5]->isVisible());  // Ch4
  QMenu *measure = bar[1]->menu();
  EXPECT_NE(EntryOf(measure, "Ch2"), nullptr);
  EXPECT_EQ(EntryOf(measure, "Ch3"), nullptr);
  EXPECT_EQ(EntryOf(measure, "Ch4"), nullptr);
  EXPECT_NE(EntryOf(bar[8]->menu(), "Display Ref2"), nullptr);
  EXPECT_EQ(EntryOf(bar[8]->menu(), "Display Ref3"), nullptr);
  EXPECT_EQ(EntryOf(bar[8]->menu(), "Display Ref4"), nullptr);
  // Running: the stop command, no single measurement.
  s.SetAcquisitionMode(amContinuous);
  ASSERT_NE(EntryOf(measure, "Stop continuous measuring"), nullptr);
  EXPECT_FALSE(EntryOf(measure, "Perform a single measurement")->isEnabled());
  s.SetAcquisitionMode(amHold);
  EXPECT_EQ(EntryOf(measure, "Stop continuous measuring"), nullptr);
  ASSERT_NE(EntryOf(measure, "Start continuous measuring"), nullptr);
  EXPECT_TRUE(EntryOf(measure, "Perform a single measurement")->isEnabled());
  // The view offset means something only when zoomed in.
  QMenu *axis = bar[6]->menu();
  s.SetSpectrumHorGain(1);
  EXPECT_FALSE(EntryOf(axis, "Record view offset ...")->isEnabled());
  EXPECT_FALSE(EntryOf(spectrum->HorizontalPopup, "Record view offset ...")->isEnabled());
  s.SetSpectrumHorGain(4);
  EXPECT_TRUE(EntryOf(axis, "Record view offset ...")->isEnabled());
  EXPECT_TRUE(EntryOf(spectrum->HorizontalPopup, "Record view offset ...")->isEnabled());
}

}  // namespace

namespace {

// The F button shows the view on screen, also one made elsewhere, and its
// click goes on from there: standard, full screen, upper half, user view.
TEST_F(SpectrumWindowTest, FullViewButtonFollowsTheViewOnScreen) {
  Start();
  TSettings &s = *main->Setting;
  TOwnSpeedButton *f = spectrum->FullViewBtns[1];
  const Extended sens = s.GetSensitivity(1);
  EXPECT_EQ(f->property("Tag").toInt(), 1);
  EXPECT_TRUE(f->toolTip().contains("Standard setting"));
  f->click();
  EXPECT_EQ(s.GetSpectrumGain(1), 2);
  EXPECT_TRUE(f->toolTip().contains("Full screen"));
  // A view of the user's own, made on the axis: the button says so and
  // the next click gives the standard view again.
  s.SetSpectrumGain(1, 3);
  s.SetSpectrumOffset(1, 0.25L);
  EXPECT_EQ(f->property("Tag").toInt(), 4);
  EXPECT_TRUE(f->toolTip().contains("User setting"));
  f->click();
  EXPECT_EQ(s.GetSpectrumGain(1), 1);
  EXPECT_EQ(s.GetSpectrumOffset(1), 0);
  f->click();
  f->click();
  EXPECT_EQ(s.GetSpectrumOffset(1), sens);
  EXPECT_TRUE(f->toolTip().contains("upper half"));
  f->click();  // back to the user's view
  EXPECT_EQ(s.GetSpectrumGain(1), 3);
  EXPECT_EQ(s.GetSpectrumOffset(1), 0.25L);
}

}  // namespace

namespace {

// With auto tracking the level cursors sit on the spectrum at the two
// frequency cursors: the values window, the cursors on screen and the
// stored cursor block all hold the level of the line.
TEST_F(SpectrumWindowTest, TrackingCursorsAreDrawnAtTheTrackedLevels) {
  Start();
  TSettings &s = *main->Setting;
  s.SetSampleFrequency(10000);
  s.SetRecordLength(1024);
  s.SetSpectrumCursorType(ctLargeCursors);
  ASSERT_GT(Pump(2), 0);
  TSpectrumValuesWindow *v = spectrum->SpectrumValuesWindow();
  ASSERT_TRUE(v->isVisible());
  QAction *tracking = EntryOf(v->DisplayPopupMenu, "Auto. tracking cursors");
  ASSERT_NE(tracking, nullptr);
  tracking->trigger();
  ASSERT_TRUE(v->AutoTracking());
  TVoltSampleCursors *c = spectrum->Display->Cursors;
  EXPECT_TRUE(c->AutoTracking);
  // The left cursor on the 1 kHz line, dragged there: the right one lies
  // beyond it.
  const TFFTEngine &e = spectrum->Engine();
  const int line = PeakLine(e, 1);
  ASSERT_GT(c->RightCursorSampleNr(), line);
  c->SetLeftCursorSampleNr(line);
  ASSERT_GT(Pump(2), 0);
  s.SetAcquisitionMode(amHold);
  ASSERT_EQ(c->LeftCursorSampleNr(), line);
  // The held record's own range: on a busy machine the window's activation
  // may still change the live one after the record came in.
  const Extended sens = main->HeldRecordSetting(true).GetSensitivity(1);
  // The levels the table lists: v × range / 65535.
  const Extended level = sens * e.SpectrumLinear[1][static_cast<size_t>(line)] / 65535;
  const Extended right = sens * e.SpectrumLinear[1][static_cast<size_t>(c->RightCursorSampleNr())] / 65535;
  EXPECT_NEAR(static_cast<double>(v->LeftCursorValue), static_cast<double>(level), 1e-9);
  EXPECT_NEAR(static_cast<double>(c->LeftCursorVoltValue()), static_cast<double>(level), 1e-9);
  EXPECT_NEAR(static_cast<double>(c->RightCursorVoltValue()), static_cast<double>(right), 1e-9);
  EXPECT_EQ(c->LeftCursorPosVert(), static_cast<int>(Round(c->VoltToRow(level))));
  spectrum->StoreCursorSettings();
  const TCursorSetting &stored = s.CursorBlocks[cbSpectrum][1];
  EXPECT_NEAR(static_cast<double>(stored.LeftVoltValue), static_cast<double>(level), 1e-9);
  EXPECT_EQ(stored.LeftSampleNr, line);
  // On a dB axis, in dBV; the cursor's row is the trace's row.
  s.SetAxisType(1, atLog);
  spectrum->NewMeasurement();
  const double dbv = TFFTEngine::DBDisplayToDBV(e.SpectrumDB[1][static_cast<size_t>(line)], static_cast<double>(sens));
  EXPECT_NEAR(static_cast<double>(v->LeftCursorValue), dbv, 1e-9);
  EXPECT_NEAR(static_cast<double>(c->LeftCursorVoltValue()), dbv, 1e-9);
  const TGraphDisplay *plot = spectrum->Display->GraphDisplay;
  const int H = plot->Height();
  const double o = static_cast<double>(spectrum->TraceOffsets[1] / sens) * H / 2;
  const double traceRow = H - 2 - e.SpectrumDB[1][static_cast<size_t>(line)] * (H - 2) / 131071.0 - std::nearbyint(o);
  EXPECT_NEAR(c->LeftCursorPosVert(), traceRow, 1.0);
}

}  // namespace

namespace {

// Cursors placed while they are not on screen (the window hidden or the
// cursors switched off) are nobody's choice: the block stays unset, and
// the cursors come on screen at the quarter lines of the record then shown,
// drawn on its lines, and are stored there. Switched on in the open window
// (false) or on before the window opens (true).
class SpectrumCursorsAppearTest : public SpectrumWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SpectrumCursorsAppearTest, CursorsComeOnScreenAtTheQuarterLinesOfTheRecordShown) {
  const bool onBeforeOpening = GetParam();
  ScopeWindowTest::Start(false);
  TSettings &s = *main->Setting;
  const TCursorSetting &stored = s.CursorBlocks[cbSpectrum][1];
  if (onBeforeOpening) {
    s.SetSpectrumCursorType(ctLargeCursors);
    ASSERT_NO_FATAL_FAILURE(Open());
  } else {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_GT(Pump(2), 0);
    EXPECT_EQ(stored.LeftSampleNr, -1);
    EXPECT_EQ(stored.RightSampleNr, -1);
    s.SetSpectrumCursorType(ctLargeCursors);
  }
  const int32_t L = spectrum->Engine().FFTLineCount;
  const TVoltSampleCursors *c = spectrum->Display->Cursors;
  EXPECT_EQ(c->SamplesTotal(), L);
  EXPECT_EQ(c->LeftCursorSampleNr(), L / 4);
  EXPECT_EQ(c->RightCursorSampleNr(), 3 * (L / 4));
  EXPECT_EQ(stored.LeftSampleNr, L / 4);
  EXPECT_EQ(stored.RightSampleNr, 3 * (L / 4));
}

INSTANTIATE_TEST_SUITE_P(OnAfterOrBeforeOpening, SpectrumCursorsAppearTest, ::testing::Bool());

}  // namespace

namespace {

// The values window as it first shows: titled after the spectrum window,
// every column header whole, beside the window or over the plot but never
// over the menu and the buttons; its popup has the frequency and level rows
// in their submenus.
TEST_F(SpectrumWindowTest, ValuesWindowTitlePlaceWidthAndPopup) {
  Start();
  main->Setting->SetSpectrumCursorType(ctLargeCursors);
  ASSERT_GT(Pump(1), 0);
  TSpectrumValuesWindow *v = spectrum->SpectrumValuesWindow();
  ASSERT_TRUE(v->isVisible());
  EXPECT_EQ(v->windowTitle(), "Spectrum analyzer cursor readout");
  QTableWidget *grid = v->StringGrid;
  int columns = 0;
  for (int k = 0; k < grid->columnCount(); ++k) columns += grid->columnWidth(k);
  EXPECT_GE(grid->viewport()->width(), columns);
  const QRect values = v->frameGeometry();
  const QRect bar(spectrum->MainMenu->mapToGlobal(QPoint(0, 0)),
                  spectrum->ButtonBar->mapToGlobal(QPoint(spectrum->ButtonBar->width(), spectrum->ButtonBar->height())));
  EXPECT_FALSE(values.intersects(bar));
  QStringList top;
  for (QAction *a : v->DisplayPopupMenu->actions())
    if (!a->isSeparator() && a->isVisible()) top << a->text();
  EXPECT_EQ(top.mid(0, 3), (QStringList{"Frequency", "Voltage", "Calculate distortion"}));
  EXPECT_EQ(Entries(v->DisplayPopupMenu).mid(0, 8),
            (QStringList{"Frequency", "> Frequency left", "> Frequency right", "> Frequency diff.", "Voltage",
                         "> Voltage left", "> Voltage right", "> Voltage diff."}));
}

}  // namespace

namespace {

// A dialog over the window, then a choice in the Frequency axis menu made
// before the window is active again: the window's return keeps the choice.
TEST_F(SpectrumWindowTest, FrequencyAxisChoiceRightAfterADialogTakesEffect) {
  Start();
  TSettings &s = *main->Setting;
  s.SetSampleFrequency(10000);
  s.SetRecordLength(1024);
  ASSERT_GT(Pump(1), 0);
  QDialog dialog(spectrum.get());
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(WaitFor([&] { return !spectrum->isActiveWindow(); }));
  dialog.close();
  TMenuContext &ctx = *spectrum->MenuLink()->Context();
  HandleSpectrumHorAxisTypeMenu(ctx, ctx.Menus.Spectrum.MainMenu.At({6, 5, 3}));  // third octaves
  const Extended fs = s.rSampleFrequency();  // the box's nearest to 45254 Hz
  spectrum->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return spectrum->isActiveWindow(); }));
  Pump(1);
  EXPECT_EQ(s.atSpectrumHorAxisType(), atThirdOctaves);
  EXPECT_EQ(s.lRecordLength(), 8192);
  EXPECT_EQ(s.rSampleFrequency(), fs);
  EXPECT_NE(fs, 10000);
}

}  // namespace

namespace {

// After a DFT the lines on screen are those of the first measured channel;
// with only references shown the line count stays as it was.
TEST_F(SpectrumWindowTest, DFTLineSpacingOfTheFirstMeasuredChannel) {
  setenv("TRAVUNE_SIM_CH2", "shape=sine,freq=700,ampl=0.5", 1);
  Start();
  TSettings &s = *main->Setting;
  s.SetAutoRanging(2, false);
  s.SetSensitivity(2, 0.8L);
  s.SetMeasureMode(mCh2);
  s.SetSampleFrequency(10000);
  s.SetRecordLength(4096);
  ASSERT_GT(Pump(2), 0);
  s.SetAcquisitionMode(amHold);
  spectrum->DFTButtonClick();
  const TFFTEngine &e = spectrum->Engine();
  ASSERT_TRUE(s.bDFTMode);
  const int m = e.TransformLength[2];
  ASSERT_GT(m, 0);
  EXPECT_NE(m, e.TransformLength[1]);
  EXPECT_EQ(e.FFTLineCount, m / 2);
  EXPECT_DOUBLE_EQ(static_cast<double>(spectrum->LineSpacing()), 10000.0 / m);
  // The 700 Hz line where the axis puts it.
  EXPECT_NEAR(PeakLine(e, 2) * static_cast<double>(spectrum->LineSpacing()), 700, 5000.0 / m);
  // References alone.
  spectrum->CopyToRefButtonClick();
  s.SetMeasureMode(mNone);
  const int32_t lines = e.FFTLineCount;
  spectrum->DFTButtonClick();
  EXPECT_EQ(e.FFTLineCount, lines);
}

}  // namespace

namespace {

// Rows of the plot crossed by a line over most of its width.
std::vector<int> LineRows(TGraphDisplay *plot) {
  const QImage img = plot->grab().toImage();
  std::vector<int> rows;
  for (int y = 2; y < img.height() - 2; ++y) {
    int lit = 0;
    const QRgb bg = img.pixel(img.width() / 2, 1);
    for (int x = 2; x < img.width() - 2; ++x)
      if (img.pixel(x, y) != bg && img.pixel(x, y) != img.pixel(x, y - 2)) ++lit;
    if (lit > img.width() * 9 / 10) rows.push_back(y);
  }
  return rows;
}

// The level lines are drawn in XOR; the ones drawn before the XOR pen was
// known are erased with the pen they were drawn with: whatever the cursors
// went through, only their own rows carry a line.
TEST_F(SpectrumWindowTest, LevelLinesAreOnlyWhereTheCursorsAre) {
  Start();
  TSettings &s = *main->Setting;
  s.SetSampleFrequency(10000);
  s.SetRecordLength(512);
  s.SetSpectrumCursorType(ctLargeCursors);
  ASSERT_GT(Pump(2), 0);
  TSpectrumValuesWindow *v = spectrum->SpectrumValuesWindow();
  TVoltSampleCursors *c = spectrum->Display->Cursors;
  TGraphDisplay *plot = spectrum->Display->GraphDisplay;
  const auto check = [&](const char *when) {
    QCoreApplication::processEvents();
    for (int y : LineRows(plot)) {
      const bool cursor = std::abs(y - c->LeftCursorPosVert()) <= 1 || std::abs(y - c->RightCursorPosVert()) <= 1;
      const bool baseline = y >= plot->Height() - 4;  // the flat floor of the spectrum
      EXPECT_TRUE(cursor || baseline) << when << ": a line at row " << y;
    }
  };
  check("cursors shown");
  EntryOf(v->DisplayPopupMenu, "Auto. tracking cursors")->trigger();
  check("tracking");
  ASSERT_GT(Pump(2), 0);
  check("tracking, running");
}

}  // namespace

namespace {

// The value cell of the values window's row named name, as a number.
double ShownValue(const TSpectrumValuesWindow *v, const QString &name) {
  for (int r = 0; r < v->StringGrid->rowCount(); ++r)
    if (const QTableWidgetItem *n = v->StringGrid->item(r, 0); n && n->text() == name) {
      bool ok = false;
      const double value = v->StringGrid->item(r, 1)->text().toDouble(&ok);
      EXPECT_TRUE(ok) << name.toStdString();
      return value;
    }
  ADD_FAILURE() << "no row " << name.toStdString();
  return 0;
}

// Both level lines are drawn where the values window says the levels are,
// on each channel of the window, running, held and with a held DFT: the
// row of each level it shows, as the record's axis of that channel places
// it (in its form and units), carries a line.
TEST_F(SpectrumWindowTest, CursorLinesAreDrawnWhereTheirValuesAreShown) {
  setenv("TRAVUNE_SIM_CH2", "shape=sine,freq=700,ampl=0.5", 1);
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh12);
  s.SetSampleFrequency(10000);
  s.SetRecordLength(1024);
  const Extended range[3] = {0, 2, 8}, gain[3] = {0, 2, 2};
  for (int c : {1, 2}) {
    s.SetAutoRanging(c, false);
    s.SetSensitivity(c, range[c]);
    s.SetSpectrumUnitsGain(c, gain[c]);
  }
  s.SetAxisType(2, atLog);
  s.SetSpectrumCursorType(ctLargeCursors);
  ASSERT_GT(Pump(2), 0);
  TSpectrumValuesWindow *v = spectrum->SpectrumValuesWindow();
  ASSERT_TRUE(v->isVisible());
  TVoltSampleCursors *cursors = spectrum->Display->Cursors;
  TGraphDisplay *plot = spectrum->Display->GraphDisplay;
  const auto check = [&](const char *state, int c) {
    SCOPED_TRACE(testing::Message() << state << ", channel " << c);
    QCoreApplication::processEvents();
    EXPECT_EQ(spectrum->CursorChannel, c);
    const double half = (cursors->height() - 2) / 2.0, S = static_cast<double>(range[c]);
    const std::vector<int> lines = LineRows(plot);
    for (const char *name : {"Voltage left", "Voltage right"}) {
      const double shown = ShownValue(v, name);
      // Channel 1: volts times its units gain on 0 .. 2 x range; channel 2:
      // dBV plus the gain's dB, 80 dB about the range's dB rounded to 5.
      const double row = c == 1 ? half * (2 - shown / static_cast<double>(gain[1]) / S)
                                : half * (1 - (shown - 20 * std::log10(static_cast<double>(gain[2])) -
                                               5 * std::nearbyint(20 * std::log10(S) / 5)) / 40);
      ASSERT_GT(row, 2) << name << " " << shown;
      ASSERT_LT(row, plot->Height() - 4) << name << " " << shown;
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [row](int y) { return std::abs(y - row) <= 1.5; }))
          << name << " " << shown << " at row " << row;
    }
  };
  for (const char *state : {"running", "held", "held DFT"}) {
    if (std::string(state) == "held") s.SetAcquisitionMode(amHold);
    if (std::string(state) == "held DFT") spectrum->DFTButtonClick();
    for (int c : {2, 1}) {
      v->ChannelButtons[c]->click();
      if (std::string(state) == "running") Pump(1);
      check(state, c);
    }
  }
}

}  // namespace

namespace {

// The top row of a trace in the plot: its highest stroke end over the
// columns drawn (the points count from the centre row).
int TopRow(const TGraphDisplay *plot, int trace) {
  const auto &pts = plot->TracePoints[trace];
  return *std::min_element(pts.begin(), pts.begin() + 2 * (plot->Width() - 3)) + plot->Height() / 2 - 1;
}

// A held 1 kHz line keeps its volts (and dBV) when the channel's range
// changes: the trace moves to where the new axis puts its level.
TEST_F(SpectrumWindowTest, HeldSpectrumKeepsItsLevelWhenTheRangeChanges) {
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh1);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, 0.8L);
  s.SetSampleFrequency(10000);
  s.SetRecordLength(4096);
  s.SetSpectrumCursorType(ctLargeCursors);
  ASSERT_GT(Pump(2), 0);
  s.SetAcquisitionMode(amHold);
  const TFFTEngine &e = spectrum->Engine();
  const TGraphDisplay *plot = spectrum->Display->GraphDisplay;
  TVoltSampleCursors *c = spectrum->Display->Cursors;
  const int line = PeakLine(e, 1);
  const double volts = e.SpectrumLinear[1][static_cast<size_t>(line)] * 0.8 / 65535;
  const double dbv = TFFTEngine::DBDisplayToDBV(e.SpectrumDB[1][static_cast<size_t>(line)], 0.8);
  for (TAxisType axis : {atLin, atLog})
    for (Extended range : {8.0L, 2.0L, 0.8L}) {
      s.SetAxisType(1, axis);
      s.SetSensitivity(1, range);
      const double level = axis == atLin ? volts : dbv;
      EXPECT_NEAR(TopRow(plot, 1), static_cast<double>(c->VoltToRow(level)), 1.5)
          << (axis == atLin ? "linear" : "dB") << " axis of " << static_cast<double>(range) << " V";
    }
  // The table keeps the record's values whatever the range now set.
  EXPECT_EQ(e.SpectrumLinear[1][static_cast<size_t>(line)], static_cast<int32_t>(std::nearbyint(volts * 65535 / 0.8)));
}

// Two channels: channel 1 clips, channel 2 does not; the lamp lights and the
// hint names channel 1; both clipping, both are named.
TEST_F(SpectrumWindowTest, ClipLampLightsWhenAnyShownChannelClips) {
  setenv("TRAVUNE_SIM_CH1", "shape=sine,freq=1000,ampl=5", 1);
  setenv("TRAVUNE_SIM_CH2", "shape=sine,freq=700,ampl=5", 1);
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh12);
  s.SetAutoRanging(1, false);
  s.SetAutoRanging(2, false);
  s.SetSensitivity(1, 0.1L);
  s.SetSensitivity(2, 20);
  ASSERT_GT(Pump(2), 0);
  TLed *lamp = spectrum->Readout->TriggeredLed;
  EXPECT_TRUE(lamp->bLedOn());
  EXPECT_EQ(spectrum->HintBar->text(), " Ch1 clipped: distortion!");
  s.SetSensitivity(2, 0.1L);
  ASSERT_GT(Pump(2), 0);
  EXPECT_TRUE(lamp->bLedOn());
  EXPECT_EQ(spectrum->HintBar->text(), " Ch1, 2 clipped: distortion!");
  // Held, another window on the clipping record: the lamp stays lit.
  s.SetAcquisitionMode(amHold);
  s.SetWindowtype(wtHanning);
  EXPECT_TRUE(lamp->bLedOn());
  s.SetAcquisitionMode(amContinuous);
  s.SetSensitivity(1, 20);
  s.SetSensitivity(2, 20);
  ASSERT_GT(Pump(2), 0);
  EXPECT_FALSE(lamp->bLedOn());
  EXPECT_FALSE(spectrum->HintBar->text().contains("clipped"));
}

// Harmonics isolated on the log and octave axes stand at their own
// frequencies: a 1 kHz square's lines at 1, 3, 5 … kHz, nothing below.
TEST_F(SpectrumWindowTest, IsolatedHarmonicsStandAtTheirOwnFrequencies) {
  setenv("TRAVUNE_SIM_CH1", "shape=square,freq=1000,ampl=0.3", 1);
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh1);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, 0.8L);
  s.SetSampleFrequency(45254);
  s.HoldNotification();
  s.SetRecordLength(8192);
  s.SetPostSamples(8192);
  s.ReleaseNotification();
  ASSERT_GT(Pump(2), 0);
  s.SetAcquisitionMode(amHold);
  s.SetIsolateHarmonics(true);
  const TFFTEngine &e = spectrum->Engine();
  const TSpectrumTableSource src{&e, main->Setting, main->MeasurementSetting, main->ReferenceSetting};
  const int32_t L = e.FFTLineCount;
  s.SetSpectrumHorAxisType(atLogarithmic);
  std::vector<double> shown;
  for (int32_t i = 1; i <= L; ++i)
    if (e.SpectrumLogAxis[1][static_cast<size_t>(i - 1)] > 0) shown.push_back(static_cast<double>(SpectrumBinFrequency(src, i)));
  ASSERT_FALSE(shown.empty());
  EXPECT_NEAR(shown.front(), 1000, 20);  // the fundamental, no line below it
  // Below 10 kHz (above it the spacing's small error adds up harmonic by harmonic).
  for (double f : shown) {
    if (f < 10000) {
      EXPECT_NEAR(f / 1000, std::nearbyint(f / 1000), 0.03) << f << " Hz";
    }
  }
  // Octave bands: the 1 kHz band and those of the harmonics, nothing below.
  s.SetSpectrumHorAxisType(atOctaves);
  const auto band = [&](int b) { return e.SpectrumLogAxis[1][static_cast<size_t>((2 * b - 1) * L / 20)]; };
  for (int b = 1; b <= 5; ++b) EXPECT_EQ(band(b), 0) << "band " << b;  // 31.25 .. 500 Hz
  EXPECT_GT(band(6), 0);  // 1 kHz
}

// F3 while running changes the rate for the next record; until it comes the
// frequency axis is that of the record on screen.
TEST_F(SpectrumWindowTest, FrequencyAxisIsThatOfTheRecordShown) {
  Start();
  TSettings &s = *main->Setting;
  s.SetSampleFrequency(45254);
  s.SetRecordLength(4096);
  ASSERT_GT(Pump(2), 0);
  const Extended recorded = main->MeasurementSetting->rSampleFrequency();
  const TFFTEngine &e = spectrum->Engine();
  const TGraphDisplay *plot = spectrum->Display->GraphDisplay;
  for (int i = 0; i < 3; ++i) spectrum->FormKeyDown(Qt::Key_F3, Qt::NoModifier);
  ASSERT_LT(s.rSampleFrequency(), recorded);
  EXPECT_DOUBLE_EQ(static_cast<double>(spectrum->LineSpacing()), static_cast<double>(recorded) / e.FFTLength);
  EXPECT_NEAR(static_cast<double>(plot->rHiFreq()), static_cast<double>(recorded) / 2, 1e-6);
  ASSERT_GT(Pump(2), 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(spectrum->LineSpacing()), static_cast<double>(s.rSampleFrequency()) / e.FFTLength);
  EXPECT_NEAR(static_cast<double>(plot->rHiFreq()), static_cast<double>(s.rSampleFrequency()) / 2, 1e-6);
  // The 1 kHz line lies at 1 kHz on the axis.
  EXPECT_NEAR(PeakLine(e, 1) * static_cast<double>(spectrum->LineSpacing()), 1000, static_cast<double>(spectrum->LineSpacing()));
}

// The labels of a log axis from 0.61 Hz, and of a zoomed octave axis, are
// all readable: at least a space between any two.
TEST_F(SpectrumWindowTest, LogAxisLabelsNeverOverlap) {
  Start();
  TSettings &s = *main->Setting;
  s.SetSampleFrequency(40000);
  s.SetRecordLength(65536);
  ASSERT_GT(Pump(1), 0);
  const THorizontalAxis *axis = spectrum->Display->HorizontalAxis;
  const auto check = [&](const char *when) {
    std::vector<QRect> shown;
    for (QLabel *l : axis->Labels)
      if (l->isVisibleTo(spectrum.get()) && !l->text().isEmpty()) shown.push_back(l->geometry());
    std::sort(shown.begin(), shown.end(), [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
    ASSERT_GE(shown.size(), 2u) << when;
    const int space = QFontMetrics(axis->font()).horizontalAdvance(QLatin1Char(' '));
    for (size_t i = 1; i < shown.size(); ++i)
      EXPECT_GE(shown[i].left() - shown[i - 1].right() - 1, space) << when << " label " << i;
  };
  // At every width of the window: the labels fall on other places.
  const auto widths = [&](const char *when) {
    for (int w = 700; w <= 1300; w += 3) {
      spectrum->resize(w, spectrum->height());
      QCoreApplication::processEvents();
      check((std::string(when) + " " + std::to_string(w)).c_str());
    }
  };
  s.SetSpectrumHorAxisType(atLogarithmic);
  widths("log axis");
  s.SetSpectrumHorAxisType(atOctaves);
  for (int i = 0; i < 6; ++i) spectrum->FormKeyDown(Qt::Key_Up, Qt::NoModifier);
  for (int i = 0; i < 3; ++i) {
    spectrum->FormKeyDown(Qt::Key_Right, Qt::NoModifier);
    widths("zoomed octave axis");
  }
}

}  // namespace

namespace {

// A held spectrum is shown in the units its record was taken in: units chosen
// afterwards name the next record. Its axis labels, zoom box, unit label,
// cursor readout and distortion amplitudes stay those worked out here from
// the record's units, in the vertical form chosen (which does apply to it).
TEST_F(SpectrumWindowTest, AHeldSpectrumKeepsItsOwnUnitsInEveryOutput) {
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh1);
  s.SetAutoRanging(1, false);
  s.SetSensitivity(1, 2);
  s.SetSampleFrequency(10000);
  s.SetRecordLength(1024);
  s.SetSpectrumUnitsGain(1, 4);
  s.SetSpectrumUnitsOffset(1, 60);
  s.SetAxisType(1, atLog);
  s.SetSpectrumCursorType(ctLargeCursors);
  ASSERT_GT(Pump(2), 0);
  s.SetAcquisitionMode(amHold);
  const TFFTEngine &e = spectrum->Engine();
  const TVerticalAxis *axis = spectrum->Display->VerticalAxes[1];
  TSpectrumValuesWindow *v = spectrum->SpectrumValuesWindow();
  const int peak = PeakLine(e, 1);
  constexpr double S = 2, G = 4, O = 60;
  const auto check = [&](const char *when, bool db) {
    SCOPED_TRACE(when);
    spectrum->NewMeasurement();
    QCoreApplication::processEvents();
    // Top label: the range's own dB rounded to 5, +40, and the units' dB
    // and offset; linear: offset + gain x twice the range.
    const double top = db ? 5 * std::nearbyint(20 * std::log10(S) / 5) + 40 + 20 * std::log10(G) + O : O + G * 2 * S;
    EXPECT_NEAR(double(axis->LabelValue(4)), top, 1e-9);
    const TTraceValueScale box = spectrum->Display->ZoomBox->ChannelScale(1);
    EXPECT_NEAR(double(box.At(4)), top, 1e-9);
    EXPECT_EQ(spectrum->UnitLabels[1]->text(), db ? "Ch1\ndBmV" : "Ch1\nV");
    // The readout at the peak line, tracked (two decimals on this range).
    v->State.Channels[1].Rows.fill(false);
    v->State.Channels[1].Rows[vrVoltLeft] = true;
    v->State.Channels[1].AutoTracking = true;
    v->LeftCursorLine = peak;
    v->RightCursorLine = peak + 1;
    v->UpdateValues();
    const double volts = S * e.SpectrumLinear[1][size_t(peak)] / 65535;
    const double dbv = TFFTEngine::DBDisplayToDBV(e.SpectrumDB[1][size_t(peak)], S);
    EXPECT_NEAR(v->StringGrid->item(0, 1)->text().toDouble(), db ? dbv + 20 * std::log10(G) + O : O + G * volts, 0.00501);
    // The fundamental's RMS amplitude in the record's units.
    spectrum->Engine().CalculateTHD(1, 10);
    EXPECT_NEAR(e.THDResults[1].HarmonicAmplitude[1], G * volts / std::sqrt(2.0), 1e-9);
  };
  check("held", true);
  s.SetSpectrumUnitsGain(1, 0.5L);
  s.SetSpectrumUnitsOffset(1, 0);
  check("other units chosen", true);
  s.SetAxisType(1, atLin);
  check("linear form chosen", false);
}

}  // namespace

namespace {

// Every chosen row of the values window is shown whole, in every language
// and channel font (a small one too, whose rows the grid keeps at its least
// row height): the window is as high as the grid's rows are.
TEST_F(SpectrumWindowTest, ValuesWindowShowsEveryRowWholeInEveryLanguageAndFont) {
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDirFile("lexi081.dll")), progDir.path() + "/lexi081.dll"));
  Start();
  TSettings &s = *main->Setting;
  s.SetSpectrumCursorType(ctLargeCursors);
  ASSERT_GT(Pump(1), 0);
  TSpectrumValuesWindow *v = spectrum->SpectrumValuesWindow();
  ASSERT_TRUE(v->isVisible());
  for (const auto &[language, size] : {std::pair{lEnglish, 9}, {lJapanese, 9}, {lJapanese, 4}}) {
    SCOPED_TRACE(testing::Message() << int(language) << ", " << size << " pt");
    main->ChangeLanguage(language);
    v->State.Channels[1].FontSize = size;
    QCoreApplication::processEvents();
    for (QAction *row : v->RowItems)
      if (!row->isChecked()) row->trigger();
    v->UpdateValues();
    QCoreApplication::processEvents();
    QTableWidget *grid = v->StringGrid;
    ASSERT_EQ(grid->rowCount(), 7);
    const QRect last = grid->visualItemRect(grid->item(6, 0));
    EXPECT_LE(last.bottom(), grid->viewport()->height() - 1);
    EXPECT_LE(grid->geometry().bottom(), v->height() - 1);
  }
}

}  // namespace

namespace {

// A held record whose samples hold places a log did not measure (a data set
// read back) shows no spectrum of a channel with such a place in what its
// spectrum is made of: no stroke on screen or on the page, the no-value
// text in the table, for its tracked levels and its distortion; the other
// channel is shown as ever. The marks alone (the same codes) are a record of
// its own: the display follows them both ways.
TEST_F(SpectrumWindowTest, AHeldRecordsPlacesNotMeasuredGiveNoSpectrum) {
  Start();
  TSettings &s = *main->Setting;
  s.SetMeasureMode(mCh12);
  s.SetSampleFrequency(10000);
  s.SetRecordLength(1024);
  ASSERT_GT(Pump(2), 0);
  s.SetAcquisitionMode(amHold);
  TFFTEngine &e = spectrum->Engine();
  const TGraphDisplay *plot = spectrum->Display->GraphDisplay;
  TSpectrumValuesWindow *v = spectrum->SpectrumValuesWindow();
  v->State.ActiveChannel = 1;
  v->State.Channels[1].Rows.fill(false);
  v->State.Channels[1].Rows[vrVoltLeft] = v->State.Channels[1].Rows[vrDistortion] = true;
  v->State.Channels[1].AutoTracking = true;
  const QString noValue = LangText::AppQ(28816);
  const auto check = [&](const char *when, bool marked) {
    SCOPED_TRACE(when);
    QCoreApplication::processEvents();
    // On screen: every column of channel 1 without a stroke, or none so.
    const int used = 2 * (plot->Width() - 3);
    int none1 = 0, none2 = 0;
    for (int i = 0; i < used; i += 2) {
      none1 += plot->TracePoints[1][size_t(i)] == kNoStrokeLow && plot->TracePoints[1][size_t(i + 1)] == kNoStrokeHigh;
      none2 += plot->TracePoints[2][size_t(i)] == kNoStrokeLow;
    }
    EXPECT_EQ(none1, marked ? used / 2 : 0);
    EXPECT_EQ(none2, 0);
    // The distortion report and the values.
    const TTHDReport thd = BuildTHDReport(e, *main->Setting, 2, true, [](size_t o) { return LangText::App(o); }, "");
    for (const std::string &label : {thd.FreqLabels[1], thd.DistLabels[1]})
      EXPECT_EQ(label == "----------", marked) << label;
    EXPECT_NE(thd.FreqLabels[2], "----------");
    // The tracking cursors find no level on a channel without lines: they stay.
    v->LeftCursorValue = 0.123L;
    v->UpdateValues();
    EXPECT_EQ(v->LeftCursorValue == 0.123L, marked);
    for (int r = 0; r < 2; ++r)
      EXPECT_EQ(v->StringGrid->item(r, 1)->text() == noValue, marked || r == 1 && !e.THDResults[1].Valid) << r;
    // The table: channel 1's cells the no-value text, channel 2's numbers.
    const TSpectrumTableSource src{&e, main->Setting, main->MeasurementSetting, main->ReferenceSetting};
    std::istringstream table(SpectrumTableText(src));
    int rows = 0, dashes = 0;
    for (std::string line; std::getline(table, line);) {
      if (line.empty() || line[0] == ';') continue;
      ++rows;
      std::vector<std::string> cells;
      std::istringstream in(line);
      for (std::string c; std::getline(in, c, ',');) cells.push_back(c);
      ASSERT_GE(cells.size(), 4u);
      dashes += cells[2] == "  ----------";
      EXPECT_NE(cells[3].find('.'), std::string::npos);
    }
    EXPECT_EQ(rows, e.FFTLineCount);
    EXPECT_EQ(dashes, marked ? rows : 0);
    // The page: no column of channel 1 drawn.
    THardcopyView view;
    view.Setting = main->Setting;
    view.Measurement = main->MeasurementSetting;
    view.Reference = main->ReferenceSetting;
    spectrum->DescribeSpectrumForHardcopy(view);
    THardcopyLayout l;
    l.Kind = 4;
    l.GraphWidth = 500;
    l.GraphHeight = 400;
    for (const int n : {1, 2}) {
      THardcopyColumns cols;
      PrepareSpectrumColumns(l, view, n, cols);
      int drawn = 0;
      for (int i = 1; i < l.GraphWidth; ++i) drawn += cols.Drawn(i);
      EXPECT_EQ(drawn, n == 1 && marked ? 0 : l.GraphWidth - 1) << "trace " << n;
    }
  };
  spectrum->NewMeasurement();
  check("measured", false);
  std::vector<uint8_t> &marks = main->Hardware->NotMeasured[1];
  marks.assign(1024, 0);
  marks[700] = 1;
  spectrum->NewMeasurement();
  check("a place not measured", true);
  marks.clear();
  spectrum->Refresh();
  check("the marks gone", false);
  marks.assign(1024, 0);
  marks[3] = 1;
  spectrum->Refresh();
  check("marked again", true);
}

}  // namespace
