// The spectrum window on the simulated box: the 1 kHz test signal's line,
// the one-shot averaging run, keys, and the band axes over a held record.
#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cmath>

#include "shared/IniFile.h"
#include "SpectrumWindowFixture.h"

#include <QMenuBar>
#include "app/AppFiles.h"
#include "app/AppHosts.h"
#include "controls/CommentMemoComponent.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "spectrum/ui/SpectrumValuesWindow.h"
#include <QTableWidget>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QKeyEvent>
#include <QPushButton>
#include "controls/MemoLayer.h"
#include "controls/VerticalAxis.h"
#include "menus/MenuChecks.h"
#include "menus/MenuContext.h"
#include "menus/MenuSpectrum.h"
#include "spectrum/ui/SpectrumMenuLink.h"

namespace {

// The largest line from line 1 on.
int PeakLine(const TFFTEngine &e, int signal) {
  const auto &v = e.SpectrumLinear[signal];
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
  owner->ReadSections(file);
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
  spectrum->ProbeGainBtns[2]->click();
  EXPECT_FALSE(s.GetProbeX10(2));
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
  v->ReadSections(name);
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
