#include "recorder/Trans.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <vector>

#include "app/InstrumentWindows.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "controls/ScreenHold.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "controls/SizableScrollBar.h"
#include "menus/MenuContext.h"
#include "app/AppHosts.h"
#include "app/AppMenuDialogs.h"
#include "app/SectionOwners.h"
#include "recorder/TransFreqDlg.h"
#include "recorder/TransMenuLink.h"
#include "recorder/TransView.h"
#include "scope/Scope.h"
#include "scope/ScopeGlyphs.h"
#include "scope/ScopeGraphPlot.h"
#include "scope/ScopeValuesLink.h"
#include "scope/TraceWindowLook.h"
#include "scope/ValuesWindow.h"
#include "shared/AppSet.h"
#include "scope/ScopeCursorReadout.h"
#include "shared/Global.h"
#include "shared/Settings.h"
#include "texts/TAppStrings.h"
#include "shared/MessageWaits.h"

struct TTrans::TPreviousRecord {
  bool Held = false, Written = false, DataFileLoaded = false, MeasurementReceived = false;
  std::string LoadedDataFileName;
  TSettings Setting;
  std::array<std::vector<uint16_t>, 5> Samples;
  std::array<uint16_t, 5> MinCode{}, MaxCode{};
  TDateTime StartTime = 0;
};

TTrans *Trans = nullptr;

#define AT(name) offsetof(TAppStrings, name)

struct TTrans::TFileOwners {
  TFileOwners(TVoltmeterValuesWindow &values, TCompleteDisplay &display, IDataFiles *files)
      : Values(values),
        Memos(display, "Transient Recorder", "TransientMemo "),
        ValuesSlot(RegisterSectionOwner(files, &TSettingsFileOwners::TransValues, Values)),
        MemosSlot(RegisterSectionOwner(files, &TSettingsFileOwners::TransMemos, Memos)) {}
  TValuesSectionOwner Values;
  TMemoSectionOwner Memos;
  TSectionOwnerSlot ValuesSlot, MemosSlot;
};

TTrans::TTrans(TMainWindow *main, QWidget *parent) : QWidget(parent), main_(main) {
  setObjectName("Trans");
  setWindowFlag(Qt::Window);
  Trans = this;
  FormCreate();
  qApp->installEventFilter(this);
}

TTrans::~TTrans() {
  destroying_ = true;
  if (main_ && main_->TransWindow == this) {
    // FormDestroy: the recorder button up, its handler, then forgotten. The
    // program's end has asked about its record already.
    recordGivenUp_ = true;
    if (main_->TransButton && main_->TransButton->isChecked()) {
      main_->TransButton->setChecked(false);
      main_->TransButtonClick();
    }
    main_->TransWindow = nullptr;
  }
  fileOwners_.reset();
  if (main_ && main_->Hosts && main_->Hosts->Dialogs) main_->Hosts->Dialogs->TransFreqDialog = nullptr;
  IsShown = false;
  if (Trans == this) Trans = nullptr;
}

TOwnSpeedButton *TTrans::MakeButton(QWidget *parent, const char *name, int width) {
  return MakeToolButton(parent, name, width, 7);
}

void TTrans::CreateControls() {
  MainMenu = MakeWindowMenuBar(this);
  MainMenu->setNativeMenuBar(false);
  ButtonBar = new QWidget(this);
  ButtonBar->setObjectName("ButtonBar");
  ButtonBar->setAutoFillBackground(true);
  ButtonBar->setPalette(MainMenu->palette());
  Readout = new TScopeReadoutBar(this);
  Readout->setObjectName("Readout");
  Display = new TCompleteDisplay(this);
  Display->setObjectName("Display");
  ScrollbarPanel = new QWidget(this);
  ScrollbarPanel->setObjectName("ScrollbarPanel");
  ScrollbarPanel->setFixedHeight(18);
  ScrollBar = new TSizableScrollBar(ScrollbarPanel);
  ScrollBar->setObjectName("ScrollBar");
  ScrollBar->SetGain(10);
  HintBar = new QLabel(this);
  HintBar->setObjectName("HintBar");
  HintBar->setFixedHeight(19);
  HintBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  HintBar->setStyleSheet("QLabel { color: blue; font-weight: bold; }");
  static const char *names[5][6] = {{},
                                    {"UnitLabel1", "Ch1InvertBtn", "Ch1CouplingBtn", "Ch1FullViewBtn", "Ch1ProbeGainBtn", "Ref1Button"},
                                    {"UnitLabel2", "Ch2InvertBtn", "Ch2CouplingBtn", "Ch2FullViewBtn", "Ch2ProbeGainBtn", "Ref2Button"},
                                    {"UnitLabel3", "Ch3InvertBtn", "Ch3CouplingBtn", "Ch3FullViewBtn", "Ch3ProbeGainBtn", "Ref3Button"},
                                    {"UnitLabel4", "Ch4InvertBtn", "Ch4CouplingBtn", "Ch4FullViewBtn", "Ch4ProbeGainBtn", "Ref4Button"}};
  for (int c = 1; c <= 4; ++c) {
    UnitLabels[c] = new QLabel(this);
    UnitLabels[c]->setObjectName(names[c][0]);
    InvertBtns[c] = MakeButton(ButtonBar, names[c][1], 21);
    CouplingBtns[c] = MakeButton(ButtonBar, names[c][2], 21);
    FullViewBtns[c] = MakeButton(ButtonBar, names[c][3], 21);
    ProbeGainBtns[c] = MakeButton(ButtonBar, names[c][4], 23);
    ProbeGainBtns[c]->hide();
    RefButtons[c] = MakeButton(ButtonBar, names[c][5], 19);
    RefButtons[c]->setText(QString("R%1").arg(c));
    // Toggle buttons: each in a group of its own, all may be up.
    int group = 110 + 10 * c;
    for (TOwnSpeedButton *b : {InvertBtns[c], CouplingBtns[c], ProbeGainBtns[c], RefButtons[c]}) {
      b->SetGroupIndex(group++);
      b->SetAllowAllUp(true);
    }
    SetTag(InvertBtns[c], c);
    SetTag(CouplingBtns[c], c);
    SetTag(ProbeGainBtns[c], c);
    InvertBtns[c]->setText("I");
    const int ch = c;
    InvertBtns[c]->OnClick = [this, ch](QObject *) { InvertButtonClick(ch); };
    CouplingBtns[c]->OnClick = [this, ch](QObject *) { CouplingButtonClick(ch); };
    FullViewBtns[c]->OnClick = [this, ch](QObject *) { FullViewBtnClick(ch); };
    ProbeGainBtns[c]->OnClick = [this, ch](QObject *) { ProbeGainBtnClick(ch); };
    RefButtons[c]->OnClick = [this](QObject *) { RefButtonClick(); };
  }
  StartButton = MakeButton(ButtonBar, "StartButton", 21);
  StopButton = MakeButton(ButtonBar, "StopButton", 21);
  CopyToRefButton = MakeButton(ButtonBar, "CopyToRefButton", 21);
  ReadWavButton = MakeButton(ButtonBar, "ReadWavButton", 21);
  SaveWavButton = MakeButton(ButtonBar, "SaveWavButton", 21);
  PrintButton = MakeButton(ButtonBar, "PrintButton", 21);
  EraseButton = MakeButton(ButtonBar, "EraseButton", 21);
  CommentButton = MakeButton(ButtonBar, "CommentButton", 21);
  TimebaseFullViewButton = MakeButton(ButtonBar, "TimebaseFullViewButton", 21);
  ZoomButton = MakeButton(ButtonBar, "ZoomButton", 21);
  InterpolationButton = MakeButton(ButtonBar, "InterpolationButton", 21);
  int group = 101;
  for (TOwnSpeedButton *b : {StartButton, ZoomButton, InterpolationButton}) {
    b->SetGroupIndex(group++);
    b->SetAllowAllUp(true);
  }
  StartButton->setText(QString::fromUtf8("\u25B6"));
  StopButton->setText(QString::fromUtf8("\u25A0"));
  CopyToRefButton->setText("R");
  ReadWavButton->setText("O");
  SaveWavButton->setText("W");
  PrintButton->setText("P");
  EraseButton->setText("E");
  CommentButton->setText("C");
  ZoomButton->setText("Z");
  InterpolationButton->setText("~");
  TimebaseFullViewButton->setIcon(QIcon(ScopeGlyph("HFULL_BMP")));
  StopButton->setEnabled(false);
  StartButton->OnClick = [this](QObject *) { StartButtonClick(); };
  StopButton->OnClick = [this](QObject *) { StopButtonClick(); };
  CopyToRefButton->OnClick = [this](QObject *) { CopyToRefButtonClick(); };
  ReadWavButton->OnClick = [this](QObject *) { ReadWavButtonClick(); };
  SaveWavButton->OnClick = [this](QObject *) { SaveWavButtonClick(); };
  PrintButton->OnClick = [this](QObject *) { PrintButtonClick(); };
  EraseButton->OnClick = [this](QObject *) { EraseButtonClick(); };
  CommentButton->OnClick = [this](QObject *) { CommentButtonClick(); };
  TimebaseFullViewButton->OnClick = [this](QObject *) { TimebaseFullViewButtonClick(); };
  InterpolationButton->OnClick = [this](QObject *) { InterpolationButtonClick(); };
  ZoomButton->OnClick = [this](QObject *) { ZoomButtonClick(); };
  auto *undoMenu = new QMenu(this);
  QAction *undo = undoMenu->addAction(QString());
  connect(undoMenu, &QMenu::aboutToShow, this, [this, undo] {
    if (TTransMenuLink *l = menuLink_.get(); l && l->Context())
      undo->setText(LangText::Decode(l->Context()->Menus.Scope.UndoZoomMenu[0].Caption));
    undo->setEnabled(ZoomDepth > 0);
  });
  connect(undo, &QAction::triggered, this, [this] { UndoZoom(); });
  ZoomButton->SetPopupMenu(undoMenu);
  Display->OnStopZoom = [this](QObject *) { DisplayStopZoom(); };
  AdjustTimer = new QTimer(this);
  AdjustTimer->setInterval(100);
  connect(AdjustTimer, &QTimer::timeout, this, [this] {
    if (!RedrawPending) return;
    if (main_->Setting->bTransRedrawRequest) {
      DrawChannels();
      DrawReferences();
      main_->Setting->SetTransRedrawRequest(false);
    }
    RedrawPending = false;
  });
  AutoDiskTimer = new QTimer(this);
  AutoDiskTimer->setInterval(55);
  AutoDiskTimer->setSingleShot(true);
  connect(AutoDiskTimer, &QTimer::timeout, this, [this] { AutoDiskTimerTimer(); });
  ScrollBar->OnChange = [this](QObject *) { ScrollBarChange(); };
  ScrollBar->OnDblClick = [this](QObject *) { TimebaseFullViewButtonClick(); };
  Display->OnVertAxisChange = [this](QObject *s) { DisplayVertAxisChange(s); };
  Display->OnDblClick = [this](QObject *) { DisplayDblClick(); };
  Display->OnStartAdjust = [this](QObject *) { AdjustTimer->start(); };
  Display->OnStopAdjust = [this](QObject *) { AdjustTimer->stop(); };
}

void TTrans::FormCreate() {
  CreateControls();
  const TKV520 &hw = *main_->Hardware;
  Display->ChannelCount = hw.nChannels;
  ButtonBar->setFixedHeight(hw.nChannels > 2 ? 47 : 25);
  QFont f = font();
  f.setFamily("Liberation Sans");
  f.setPixelSize(11);
  setFont(f);
  ZoomDepth = 0;
  for (int c = 1; c <= hw.nChannels && c <= 4; ++c) {
    ZoomSteps[0].Gain[c] = 1;
    ZoomSteps[0].Offset[c] = 0;
  }
  ZoomSteps[0].rHorGain = 1;
  ZoomSteps[0].lHorOffset = 0;
  TraceColorsRequest = false;
  PlaceCursors = true;
  plot_ = std::make_unique<TScopeGraphPlot>(Display->GraphDisplay);
  TraceColorsPending = true;
  MenusBuilt = false;
  IsShown = false;
  FirstActivation = true;
  // The readout's triggered lamp shows missed samples here.
  TLed *led = Readout->TriggeredLed;
  led->SetBorderColor(clBtnFace);
  led->SetBorderShadowColor(clWhite);
  led->SetDisabledColor(clBtnFace);
  led->SetEnabledColor(clRed);
  led->SetLedBlinkColor(clWhite);
  led->SetLedOn(false);
  Readout->SetReadoutText(2, QString());
  Readout->SetReadoutText(3, QString());
  Readout->TriggerKindGlyph->hide();
  SetTag(InterpolationButton, itLinear);
  Display->ZoomBox->DeviceType = dtTrans;
  ApplyColors();
  FillHints();
  SetTransCaption(false);
  main_->Setting->SetTransTimebase(afSampleTime);
  Display->HorizontalAxis->SetLabelFormat(afSampleTime);
  Display->Resize();
  for (int c = 1; c <= 4; ++c) {
    SetTag(FullViewBtns[c], 1);
    FullViewBtns[c]->setIcon(QIcon(ScopeGlyph("FULL_BMP")));
    FullViewBtns[c]->setToolTip(
        LangText::Decode(ReplaceHashByNumber(main_->AppText(AT(HintChViewStandardSettingOffset0)), c)));
  }
  // The recorder's cursor defaults.
  for (int c = 1; c <= 2; ++c) {
    TCursorSetting &b = main_->Setting->CursorBlocks[cbTrans][c];
    b.LeftSampleNr = 200;
    b.RightSampleNr = 800;
    b.LeftVoltValue = 4.0L;
    b.RightVoltValue = -4.0L;
  }
  if (hw.nChannels == 1)
    for (int c = 2; c <= 4; ++c) {
      Display->VerticalAxes[size_t(c)]->hide();
      Display->TrigSymbols[size_t(c)]->hide();
    }
  else if (hw.nChannels == 2)
    for (int c = 3; c <= 4; ++c) {
      Display->VerticalAxes[size_t(c)]->hide();
      Display->TrigSymbols[size_t(c)]->hide();
    }
  menuLink_ = std::make_unique<TTransMenuLink>(*this, *main_);
  menuLink_->Attach();
  Display->SetHorPopupMenu(menuLink_->HorizontalMenu());
  menuLink_->BorrowScopePopups();
  Readout->SetHorPopupMenu(menuLink_->HorizontalMenu());
  ScrollBar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ScrollBar, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { menuLink_->HorizontalMenu()->popup(ScrollBar->mapToGlobal(p)); });
  // The cursor-values window of the recorder (window kind 3).
  TValuesWindowParts parts;
  parts.Display = Display;
  parts.Bar = ScrollBar;
  parts.CursorChannel = &CursorChannel;
  parts.Hooks = &CursorHooks;
  parts.Block = cbTrans;
  parts.Tag = 3;
  parts.SectionPrefix = (main_->AppText(AT(SectionTrans)) + main_->AppText(AT(CURSORREADOUT))).substr(0, 118);
  parts.Title = main_->AppText(AT(TransientRecorder)) + main_->AppText(AT(CursorReadout));
  parts.ChannelChange = [this](QObject *) { CursorChannelChange(); };
  parts.TrackingChange = [this](QObject *) { CursorTrackingChange(); };
  parts.Close = [this](QObject *) { ValuesWindowClose(); };
  parts.KeyDown = [this](uint16_t k, uint8_t shift) { FormKeyDown(k, shift); };
  parts.Record = [this]() -> const TSettings & { return Shown(); };
  parts.Showing = [this] { return isVisible(); };
  valuesLink_ = std::make_unique<TScopeValuesLink>(*main_, parts);
  valuesLink_->Window()->SetXYMode(false);
  Display->OnCursorsChange = [this](QObject *) { DisplayCursorsChange(); };
  fileOwners_ = std::make_unique<TFileOwners>(*valuesLink_->Window(), *Display, main_->DataFiles);
  if (main_->Hosts && main_->Hosts->Dialogs)
    main_->Hosts->Dialogs->TransFreqDialog = [this](TTransFreqRequest &r) { return ExecuteTransFreqDlg(*main_, this, r); };
  resize(835, 626);
}

bool TTrans::Exiting() const { return main_->Exiting || destroying_; }

void TTrans::SetHintBarText(const QString &text) { HintBar->setText(text); }

// ---- show, activation, close

void TTrans::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  if (e->spontaneous()) return;
  FormShow();
  QMetaObject::invokeMethod(this, [this] { FormActivate(); }, Qt::QueuedConnection);
}

void TTrans::changeEvent(QEvent *e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange && isMinimized()) TransValuesWindow()->hide();
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TTrans::FormShow() {
  if (TTransMenus *m = menuLink_->Model(); m && m->MenusBuilt)
    for (int i = 5; i <= 7; ++i) m->MainMenu.At({1, i}).Visible = false;
  IsShown = true;
  // Its cursors stand where their block places them before anything moves
  // them: a file may have placed them while it was hidden.
  PlaceCursorsFromBlock();
  SavedSampleFrequency = main_->Setting->rSampleFrequency();
  Display->Cursors->SetVisible(false);
  Display->ZoomBox->hide();
  for (int c = 1; c <= 4; ++c) Display->TrigSymbols[size_t(c)]->hide();
  UpdateButtons();
  UpdateFromSettings();
  // Shown afresh: whatever it held was asked about when it closed.
  EraseRecord();
  TraceColorsRequest = true;
  DrawChannels();
  DrawReferences();
}

void TTrans::FormActivate() {
  if (!isVisible() || Exiting()) return;
  TTransMenus *m = menuLink_->Model();
  if (m && m->MenusBuilt) m->MainMenu[7].Visible = false;
  SetTransCaption(false);
  if (TraceColorsRequest) {
    TraceColorsRequest = false;
    TraceColorsPending = true;
  }
  PrintButton->setEnabled(!Recording());
  main_->Setting->dtActiveDevice = dtTrans;
  const bool first = FirstActivation;
  if (first) {
    FirstActivation = false;
    TWindowPositionRec &pos = main_->asApplicationSetting->WindowPositions[wpTransient];
    ctl::PlaceAsRecorded(this, pos, TransPlacement(PlacementGeometry(pos), ScreenArea));
    // From now on the window's own placement is what the settings keep.
    pos.Pending = false;
    SizeConstraints();
    if (main_->asApplicationSetting->itTransInterpolation() != itStep)
      SetTag(InterpolationButton, main_->asApplicationSetting->itTransInterpolation());
    FormResize();
    ApplyColors();
    menuLink_->SetViewPopups();
    if (!main_->StartingUp) TimebaseFullViewButtonClick();
    const int n = main_->Hardware->nChannels;
    for (int c = n + 1; c <= 4; ++c) {
      UnitLabels[c]->hide();
      InvertBtns[c]->hide();
      CouplingBtns[c]->hide();
      FullViewBtns[c]->hide();
      RefButtons[c]->hide();
    }
    if (m && m->MenusBuilt) {
      TMenuItem &mm = m->MainMenu;
      for (int c = n + 1; c <= 4; ++c) mm[c + 1].Visible = false;
      if (n == 2) {
        mm.At({1, 2}).Visible = mm.At({1, 3}).Visible = false;
        mm.At({10, 4}).Visible = mm.At({10, 5}).Visible = false;
      } else if (n == 4) {
        mm.At({1, 4}).Visible = false;
      }
    }
  }
  if (TraceColorsPending) {
    plot_->UpdateTraceColors();
    TraceColorsPending = false;
  }
  if (main_->Setting->mMeasureMode() == mXY) main_->Setting->SetMeasureMode(mCh12);
  Display->HorizontalAxis->DateTimeFormatIndex = main_->asApplicationSetting->wDateTimeFormatIndex();
  if (main_->Setting->ctTransCursorType() != ctNoCursors && !destroying_ && !TransValuesWindow()->isVisible())
    TransValuesWindow()->show();
  menuLink_->RefreshMenuBar();
  if (first && main_->Setting->bTransAutoStart()) {
    // Auto start: the automatic-saving dialog takes the stored directory
    // and prefix and starts the first recording itself. The view is reset
    // on the cleared buffers, which hold no record.
    ShowRecordFromStart(true);
    MessageWaits::Process();
    if (TMenuContext *ctx = menuLink_->Context(); ctx && m && m->MenusBuilt) MenuClick(*ctx, m->MainMenu.At({1, 14}));
  }
}

void TTrans::hideEvent(QHideEvent *e) {
  QWidget::hideEvent(e);
  if (e->spontaneous()) return;
  IsShown = false;
  // Automatic saving shows its recordings here: hidden, the run ends.
  if (!destroying_ && !Exiting() && main_->AutoDisk && main_->AutoDisk->RecorderRunActive()) main_->AutoDisk->EndRun();
  if (!destroying_ && TransValuesWindow()->isVisible()) TransValuesWindow()->hide();
}

void TTrans::closeEvent(QCloseEvent *e) {
  // The close box, the task bar or Escape: a recording not saved is asked about first.
  if (!Exiting() && !main_->MayReplaceRecorderRecord(false, [self = QPointer<TTrans>(this)] {
        if (self && self->isVisible()) self->close();
      })) {
    e->ignore();
    return;
  }
  QWidget::closeEvent(e);
  if (Exiting()) return;
  main_->Setting->SetSampleFrequency(SavedSampleFrequency);
  // The recorder button up: a running recording gets its stop request.
  if (main_->TransButton->isChecked()) {
    main_->TransButton->setChecked(false);
    main_->TransButtonClick();
  }
  IsShown = false;
  main_->ShowIfNoInstrumentOpen();
}

void TTrans::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  FormResize();
}

bool TTrans::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return QWidget::eventFilter(watched, event);
  auto *w = static_cast<QWidget *>(watched);
  // Menus are windows of their own and keep their keys, also those an open
  // menu hands to the menu bar (Left and Right go to the next title).
  if (w->window() != this || QApplication::activePopupWidget()) return false;
  auto *e = static_cast<QKeyEvent *>(event);
  const uint16_t k = VirtualKeyFromQt(e->key());
  if (!k) return false;
  // A menu closed with Escape leaves the menu bar with the focus, where a
  // letter would open the menu it underlines: the window takes it first.
  if (MainMenu->hasFocus()) MainMenu->clearFocus();
  FormKeyDown(k, ShiftStateFromQt(unsigned(e->modifiers().toInt()), 0));
  return true;
}

// ---- life of a recording

bool TTrans::Recording() const { return main_->TransRecording; }
bool TTrans::StopButtonEnabled() const { return StopButton->isEnabled(); }
void TTrans::StartAutoDiskTimer() { AutoDiskTimer->start(); }

void TTrans::AutoDiskTimerTimer() {
  AutoDiskTimer->stop();
  // The next recording belongs to a run still going on in this window; a
  // path that stopped the last one to close the window ends the run.
  if (!main_->AutoDisk || !main_->AutoDisk->RecorderRunActive()) return;
  if (main_->CloseWaits() || !isVisible()) {
    main_->AutoDisk->EndRun();
    return;
  }
  // A record not written (the first of a series, or a save that failed) is
  // asked about once this timer's slot has returned, never inside it. The
  // series' own dialog stays open meanwhile: the start cannot wait for it.
  if (HoldsUnsavedRecord()) {
    QMetaObject::invokeMethod(this, [self = QPointer<TTrans>(this)] {
      if (self && self->isVisible() && !self->Recording() && !self->main_->CloseWaits() && self->main_->AutoDisk &&
          self->main_->AutoDisk->RecorderRunActive())
        self->StartButtonClick();
    }, Qt::QueuedConnection);
    return;
  }
  StartButtonClick();
}

void TTrans::SetStartTime(TDateTime moment) {
  // The date and time fields name the record's start: a recording's, or a
  // set's or log's read in.
  Readout->SetReadoutText(4, QString::fromStdString(FormatDateTime("dd/mm/yyyy", moment)));
  Readout->SetReadoutText(5, QString::fromStdString(FormatDateTime("hh:nn:ss", moment)));
  if (moment == StartTime) return;
  StartTime = moment;
  Display->HorizontalAxis->SetStartTime(moment);
}

// Once no recording runs, the start shown is the held record's own moment,
// whatever the live settings or the last clock update say; with no record
// held the fields are empty, as on a fresh window. A recording keeps its
// start's date and the clock its updates write.
void TTrans::ShowRecordStart() {
  if (main_->TransRecording) return;
  if (recordHeld_) {
    SetStartTime(main_->MeasurementSetting->MeasureMoment);
    return;
  }
  Readout->SetReadoutText(4, QString());
  Readout->SetReadoutText(5, QString());
}

void TTrans::EnableRecordingControls(bool on) {
  const int n = main_->Hardware->nChannels;
  for (int c = 1; c <= n && c <= 4; ++c) {
    // Back on only for the channels on screen: the others stay greyed.
    const bool enable = on && main_->Setting->TraceActive[c];
    CouplingBtns[c]->setEnabled(enable);
    InvertBtns[c]->setEnabled(enable);
    FullViewBtns[c]->setEnabled(enable);
    Display->VerticalAxes[size_t(c)]->setEnabled(on);
  }
  if (!on) TimebaseFullViewButton->setEnabled(false);
  for (QWidget *w : std::initializer_list<QWidget *>{CopyToRefButton, ReadWavButton, SaveWavButton, EraseButton,
                                                     PrintButton, ZoomButton, InterpolationButton, CommentButton,
                                                     Display->GraphDisplay, Display->HorizontalAxis, ScrollBar,
                                                     Readout})
    w->setEnabled(on);
  for (int r = 1; r <= 4; ++r) RefButtons[r]->setEnabled(on);
  TCommentMemoComponent *memos = Display->MemoComponent;
  for (int i = 1; i <= memos->MemoCount(); ++i) memos->Memos(i)->SetVisible(on);
  if (TTransMenus *m = menuLink_->Model(); m && m->MenusBuilt) {
    TMenuItem &mm = m->MainMenu;
    for (int i = 0; i < mm.Count(); ++i) mm[i].Enabled = on;
    mm[1].Enabled = true;
    for (int i = 0; i <= 12 && i < mm[1].Count(); ++i) mm.At({1, i}).Enabled = on;
    if (mm[1].Count() > 10) mm.At({1, 10}).Enabled = !on;
    menuLink_->RefreshMenuBar();
  }
}

void TTrans::StartButtonClick() {
  TKV520 &hw = *main_->Hardware;
  TSettings &s = *main_->Setting;
  if (!hw.bInstrumentPresent) {
    StartButton->SetDown(false);
    return;
  }
  if (main_->TransRecording) {
    StartButton->SetDown(true);
    return;
  }
  // A new recording replaces the record held: one not saved is asked about.
  if (!main_->MayReplaceRecorderRecord(false, [self = QPointer<TTrans>(this)] {
        if (self) self->StartButtonClick();
      })) {
    StartButton->SetDown(false);
    return;
  }
  StartButton->SetDown(true);
  FinishPending = true;
  KeepPreviousRecord();
  ReleaseHeldRecord();
  // A recording's record is no set's: a set's name sent now reads it again.
  main_->DataFileLoaded = false;
  main_->LoadedDataFileName.clear();
  // Every channel the driver reports is cleared, three included.
  for (int c = 1; c <= hw.nChannels && c <= 4; ++c)
    if (uint16_t *b = hw.pSamples[size_t(c)]) std::fill(b, b + hw.lMaxRecordLength + 1, uint16_t(0x8000));
  s.SetHorOffset(0);
  s.SetHorGain(1);
  SetStartTime(Now());
  SetTransCaption(true, {});  // the record on screen is this recording's
  Display->HorizontalAxis->SetLabelFormat(s.afTransTimebase() == afRealTime ? afRealTime : afSampleTime);
  Display->Resize();
  Display->HorizontalAxis->SetStartTime(StartTime);
  s.MeasureMoment = StartTime;
  main_->EndLogRecord();
  s.CopyTo(*main_->MeasurementSetting);
  // The time field follows each update; a recording over before its first
  // one (a record of a sample) shows its own start (SetStartTime), not an
  // earlier one's.
  for (int c = 1; c <= hw.nChannels && c <= 4; ++c)
    if (s.TraceActive[c]) TraceConstants(c);
  const TTransStartView v = TransStartView(s.lRecordLength(), Display->GraphDisplay->width());
  Drawer.Compression = v.Compression;
  if (v.HorGain != 1) s.SetHorGain(v.HorGain);
  EnableRecordingControls(false);
  MessageWaits::Process();
  // From here on the window counts as recording: the settings changes below
  // refresh it without handing back the controls and menus just locked.
  StopButton->setEnabled(true);
  SavedCursorType = s.ctTransCursorType();
  s.SetTransCursorType(ctNoCursors);
  if (!s.bTransShowReferences()) {
    SavedReferenceMode = s.rmReferenceMode();
    s.SetReferenceMode(rmNone);
    DrawReferences();
  }
  Display->RepaintAll();
  s.SetSampleFrequency(1 / s.rTransSampleTime());
  if (main_->GeneratorWindow) main_->GeneratorWindow->EnableControls(false);
  main_->TransRecording = true;
  // The driver extends its own record length by the extra samples; from
  // the settings each time, so repeated recordings do not grow.
  hw.SetRecordLength(s.lRecordLength());
  hw.RecordTransient();
}

void TTrans::StopButtonClick() { main_->Hardware->bAbortTransient = true; }

void TTrans::TransientUpdate() {
  TKV520 &hw = *main_->Hardware;
  TSettings &s = *main_->Setting;
  hw.bSettingsLocked = true;
  struct TUnlock {
    TKV520 &h;
    ~TUnlock() { h.bSettingsLocked = false; }
  } unlock{hw};
  ExtraSamples = hw.lTransientExtraSamples;
  s.SetHorOffset(TransScrollOffset(s.tmTransScrollMode(), s.lRecordLength(), s.rHorGain(), hw.lTransientCount,
                                   ExtraSamples));
  Readout->TriggeredLed->SetLedOn(hw.bTransientSamplesMissed);
  if (hw.bTransientSamplesMissed && !MissedHintShown) {
    const QString hint = LangText::Decode(main_->AppText(AT(HintMissedSamplesMissedASampleWhile)));
    Readout->TriggeredLed->setToolTip(hint);
    HintBar->setText(hint.section('|', 1));
    MissedHintShown = true;
  }
  Readout->SetReadoutText(5, QString::fromStdString(FormatDateTime("hh:nn:ss", Now())));
  DrawChannels();
}

void TTrans::RecordingFinished() {
  // One end per recording: a pause message and the driver's end message
  // may both arrive.
  if (!FinishPending) return;
  FinishPending = false;
  TSettings &s = *main_->Setting;
  StopButton->setEnabled(false);
  s.SetTransCursorType(SavedCursorType);
  if (!s.bTransShowReferences()) {
    s.SetReferenceMode(SavedReferenceMode);
    DrawReferences();
  }
  EnableRecordingControls(true);
  StartButton->SetDown(false);
  Readout->TriggeredLed->SetLedOn(false);
  Readout->TriggeredLed->setToolTip(QString());
  MissedHintShown = false;
  HintBar->clear();
  main_->TransRecording = false;
  // A recording stopped before its first sample is no record: a cleared
  // sample is never kept as measured, and the record before it comes back.
  const int32_t taken = main_->Hardware->lTransientCount;
  if (taken > 0) HoldTakenSamples(taken);
  else RestorePreviousRecord();
  Display->RepaintAll();
  if (main_->AutoDisk) {
    if (taken > 0) main_->AutoDisk->SaveTransientRecording();
    else main_->AutoDisk->SkipTransientRecording();
  }
  UpdateButtons();
  ShowRecordFromStart(false);
  previous_.reset();
}

void TTrans::KeepPreviousRecord() {
  const TKV520 &hw = *main_->Hardware;
  previous_ = std::make_unique<TPreviousRecord>();
  TPreviousRecord &p = *previous_;
  p.Held = recordHeld_;
  p.Written = recordWritten_;
  p.DataFileLoaded = main_->DataFileLoaded;
  p.LoadedDataFileName = main_->LoadedDataFileName;
  p.MeasurementReceived = main_->MeasurementReceived;
  main_->MeasurementSetting->CopyTo(p.Setting);
  for (int c = 1; c <= hw.nChannels && c <= 4; ++c) {
    if (const uint16_t *b = hw.pSamples[size_t(c)]) p.Samples[size_t(c)].assign(b, b + hw.lMaxRecordLength + 1);
    p.MinCode[size_t(c)] = hw.MinCode[c];
    p.MaxCode[size_t(c)] = hw.MaxCode[c];
  }
  p.StartTime = StartTime;
}

void TTrans::RestorePreviousRecord() {
  if (!previous_) {
    recordHeld_ = false;
    return;
  }
  TKV520 &hw = *main_->Hardware;
  const TPreviousRecord &p = *previous_;
  for (int c = 1; c <= hw.nChannels && c <= 4; ++c) {
    const std::vector<uint16_t> &kept = p.Samples[size_t(c)];
    if (uint16_t *b = hw.pSamples[size_t(c)]; b && !kept.empty()) std::copy(kept.begin(), kept.end(), b);
    hw.MinCode[c] = p.MinCode[size_t(c)];
    hw.MaxCode[c] = p.MaxCode[size_t(c)];
  }
  p.Setting.CopyTo(*main_->MeasurementSetting);
  main_->DataFileLoaded = p.DataFileLoaded;
  main_->LoadedDataFileName = p.LoadedDataFileName;
  main_->MeasurementReceived = p.MeasurementReceived;
  recordHeld_ = p.Held;
  recordWritten_ = p.Written;
  SetStartTime(p.StartTime);
}

// The record held is the samples taken: one stopped early ends at its last
// sample, so no cleared sample after it is drawn, saved or measured.
void TTrans::HoldTakenSamples(int32_t taken) {
  TSettings &m = *main_->MeasurementSetting;
  main_->Setting->CopyTo(m);
  const int32_t length = std::min(taken, m.lRecordLength());
  if (length < m.lRecordLength()) {
    m.SetRecordLength(length);
    m.SetPostSamples(length);
  }
  recordHeld_ = true;
  recordWritten_ = false;
  recordGivenUp_ = false;
}

// A record measured: held, with the live settings as its snapshot.
void TTrans::ResetView() {
  if (IsShown) recordHeld_ = true;
  ShowRecordFromStart(true);
}

// A record just measured or recorded is described by the live settings; one
// read from a file already has its snapshot, which the file gave. Whether a
// record is held at all is the caller's: a view reset holds none.
void TTrans::ShowRecordFromStart(bool snapshot) {
  TSettings &s = *main_->Setting;
  if (IsShown) {
    s.HoldNotification();
    s.SetHorGain(1);
    s.SetHorOffset(0);
    s.ReleaseNotification();
    if (snapshot) s.CopyTo(*main_->MeasurementSetting);
    ExtraSamples = 0;
    // The axes of this record, whatever refreshed them while it was read.
    UpdateFromSettings();
    DrawChannels();
    DrawReferences();
    Display->Cursors->update();
    if (main_->GeneratorWindow) main_->GeneratorWindow->EnableControls(true);
  }
  ShowRecordStart();
  UpdateCursorValues();
  SizeConstraints();
}

const TSettings &TTrans::Shown() const { return main_->HeldRecordSetting(recordHeld_ && !main_->TransRecording); }

void TTrans::ReleaseHeldRecord() {
  const bool differed = &Shown() != main_->Setting;
  recordHeld_ = false;
  if (differed) UpdateFromSettings();
}

void TTrans::SizeConstraints() {
  setMinimumSize(MinClientWidth, MinClientHeight + menuOffset_);
  if (ScreenArea.Width() > 0 && ScreenArea.Height() > 0)
    setMaximumSize(std::max(ScreenArea.Right, MinClientWidth), std::max(ScreenArea.Bottom, MinClientHeight + menuOffset_));
}

void TTrans::DataSetOpened() {
  Display->RepaintAll();
  if (Display->MemoComponent->MemoCount() == 0) {
    Display->MemoPaintBox->hide();
    Display->MemoPaintBox->setEnabled(false);
    Display->SetCursorPopupMenu(Display->CursorPopupMenu());  // the plot's own menu back
  }
  UpdateButtons();
  // Only a set that gave samples is a record; references alone leave what was
  // held. A record read is in its file.
  if (IsShown && main_->DataFileLoaded) recordHeld_ = recordWritten_ = true;
  ShowRecordFromStart(false);
}

// ---- cursor readouts

IVoltmeterValuesWindow *TTrans::ValuesWindow() { return valuesLink_.get(); }
TVoltmeterValuesWindow *TTrans::TransValuesWindow() const { return valuesLink_->Window(); }

void TTrans::UpdateCursorValues() {
  if (CursorHooks.UpdateCursorValues) CursorHooks.UpdateCursorValues();
}

void TTrans::CursorChannelChange() {
  if (CursorHooks.ChannelChange) CursorHooks.ChannelChange();
  UpdateButtons();
}

void TTrans::CursorTrackingChange() {
  if (CursorHooks.TrackingChange) CursorHooks.TrackingChange();
}

void TTrans::ValuesWindowClose() {
  if (CursorHooks.ValuesWindowClose) CursorHooks.ValuesWindowClose();
}

void TTrans::StoreCursorValues() {
  if (CursorHooks.StoreCursorValues) CursorHooks.StoreCursorValues();
}

void TTrans::DisplayCursorsChange() {
  const TSettings &s = *main_->Setting, &r = Shown();
  const bool on = s.ctTransCursorType() != ctNoCursors;
  ScrollBar->SetCursorMark(1, on ? ScrollBarSample(Display->Cursors->LeftCursorSampleNr(), s, r) : -1);
  ScrollBar->SetCursorMark(2, on ? ScrollBarSample(Display->Cursors->RightCursorSampleNr(), s, r) : -1);
  if (destroying_) return;
  StoreCursorValues();
  UpdateCursorValues();
}
