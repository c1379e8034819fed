// Creation, activation, caption and life cycle of the scope window.
#include "scope/ScopeAutoSetup.h"
#include "scope/Scope.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVariant>

#include "app/LangText.h"
#include "app/MainWindow.h"
#include "app/SectionOwners.h"
#include "controls/ScreenHold.h"
#include "controls/CompleteDisplay.h"
#include "controls/MemoColorDlg.h"
#include "controls/MemoTextDlg.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "controls/SizableScrollBar.h"
#include "controls/TriggerPosBar.h"
#include "scope/ScopeGlyphs.h"
#include "scope/TraceWindowLook.h"
#include "scope/ScopeHostBridge.h"
#include "scope/ScopeKeyboard.h"
#include "scope/ScopeMenus.h"
#include "scope/ScopeRangePopup.h"
#include "scope/ScopeValuesLink.h"
#include "scope/ValuesWindow.h"
#include "scope/ScopeZoom.h"
#include "shared/Global.h"

// The constructor sets this before any control exists, and the destructor clears it only while it
// still points to the window being destroyed, so a window created later keeps its entry.
TScope *Scope = nullptr;

// A null object and an object without the property both read as 0, because an invalid QVariant
// converts to 0. A caller therefore cannot tell an unset Tag from a Tag of 0.
int TagOf(const QObject *o) { return o ? o->property("Tag").toInt() : 0; }
void SetTag(QObject *o, int tag) {
  if (o) o->setProperty("Tag", tag);
}

namespace {
// Keys into the language texts. LangText::App gives text that still has to pass LangText::Decode
// before it reaches a control, while the result of AppQ goes to the controls directly.
constexpr size_t kTextOscilloscope = 627;
constexpr size_t kTextAuto = 6703;
constexpr size_t kTextSeconds = 6517;
constexpr size_t kTextChannelView = 21157;
}  // namespace

// The order matters: FormCreate passes host_ on to the keyboard code and dereferences the
// controls, so both must exist before it runs. It also dereferences main's Hardware and Setting
// without a check, so both must be there already.
TScope::TScope(TMainWindow *main, QWidget *parent) : QWidget(parent), main_(main) {
  Scope = this;
  setObjectName("Scope");
  setWindowFlags(Qt::Window);
  host_ = std::make_unique<TScopeHostBridge>(*this);
  CreateControls();
  FormCreate();
}

// The member order carries the lifetime. The two owners are constructed before they are handed to
// RegisterSectionOwner, and because members are destroyed in reverse, the slots go first, while
// the owners still exist.
struct TScope::TFileOwners {
  TFileOwners(TVoltmeterValuesWindow &values, TCompleteDisplay &display, IDataFiles *files)
      : Values(values),
        Memos(display, "Oscilloscope", "ScopeMemo "),
        ValuesSlot(RegisterSectionOwner(files, &TSettingsFileOwners::ScopeValues, Values)),
        MemosSlot(RegisterSectionOwner(files, &TSettingsFileOwners::ScopeMemos, Memos)) {}
  TValuesSectionOwner Values;
  TMemoSectionOwner Memos;
  TSectionOwnerSlot ValuesSlot, MemosSlot;
};

// Teardown starts with destroying_, which makes late activation and hide events return early. The
// file owners go before valuesLink_ because they were built on its window, and the bare
// ScopeValuesWindow pointer is cleared before the object behind it is released.
TScope::~TScope() {
  destroying_ = true;
  fileOwners_.reset();
  ScopeValuesWindow = nullptr;
  valuesLink_.reset();
  // Destruction at program end stops the acquisition.
  if (main_ && main_->Hardware) main_->Hardware->StopMeasurements();
  // FormCreate gave the keyboard code pointers to State and host_, which both die with this
  // window, so they are withdrawn here.
  SetScopeKeyTarget(nullptr, nullptr, nullptr);
  if (main_ && main_->ScopeWindow == this) main_->ScopeWindow = nullptr;
  if (Scope == this) Scope = nullptr;
}

bool TScope::Exiting() const { return main_->Exiting; }

TOwnSpeedButton *TScope::MakeButton(QWidget *parent, const char *name, int width, int fontSize) {
  return MakeToolButton(parent, name, width, fontSize);
}

// Builds and wires the controls without reading settings or hardware. All four channels get their
// controls whatever the model; FormCreate later hides the absent ones through HideAbsentChannels.
// The per-channel arrays are indexed by channel number, so element 0 stays null.
void TScope::CreateControls() {
  MainMenu = MakeWindowMenuBar(this);
  ButtonBar = new QWidget(this);
  ButtonBar->setObjectName("ButtonBar");
  VRKBtnBar = new QWidget(this);
  VRKBtnBar->setObjectName("VRKBtnBar");
  VRKBtnBar->setFixedHeight(25);
  Readout = new TScopeReadoutBar(this);
  Readout->setObjectName("Readout");
  Display = new TCompleteDisplay(this);
  Display->setObjectName("Display");
  ScrollBarPanel = new QWidget(this);
  ScrollBarPanel->setObjectName("ScrollBarPanel");
  ScrollBarPanel->setAutoFillBackground(true);
  ScrollBarPanel->resize(width(), 36);
  SizableScrollBar1 = new TSizableScrollBar(ScrollBarPanel);
  SizableScrollBar1->setObjectName("SizableScrollBar1");
  SizableScrollBar1->setGeometry(0, 0, 300, 16);
  TriggerPosBar1 = new TTriggerPosBar(ScrollBarPanel);
  TriggerPosBar1->setObjectName("TriggerPosBar1");
  TriggerPosBar1->setGeometry(0, 18, 300, 16);
  HintBar = new QLabel(this);
  HintBar->setObjectName("HintBar");
  HintBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  HintBar->setFixedHeight(19);
  // A status strip in the button colours, readable on any screen colour of
  // the form around it.
  {
    QPalette p = HintBar->palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ButtonText));
    HintBar->setPalette(p);
    HintBar->setAutoFillBackground(true);
  }
  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  // Row 0 is empty so that the channel number indexes the table directly. The columns run in the
  // order the loop below uses them: unit label, then the show, auto, invert, coupling and
  // full-view buttons.
  static const char *const kChannelNames[5][6] = {
      {},
      {"UnitLabel1", "Show1Button", "Ch1AutoBtn", "Ch1InvertBtn", "Ch1CouplingBtn", "Ch1FullViewBtn"},
      {"UnitLabel2", "Show2Button", "Ch2AutoBtn", "Ch2InvertBtn", "Ch2CouplingBtn", "Ch2FullViewBtn"},
      {"UnitLabel3", "Show3Button", "Ch3AutoBtn", "Ch3InvertBtn", "Ch3CouplingBtn", "Ch3FullViewBtn"},
      {"UnitLabel4", "Show4Button", "Ch4AutoBtn", "Ch4InvertBtn", "Ch4CouplingBtn", "Ch4FullViewBtn"}};
  static const char *const kProbeNames[5] = {"", "Ch1ProbeGainBtn", "Ch2ProbeGainBtn", "Ch3ProbeGainBtn",
                                             "Ch4ProbeGainBtn"};
  static const char *const kRefNames[5] = {"", "Ref1Button", "Ref2Button", "Ref3Button", "Ref4Button"};
  for (int c = 1; c <= 4; ++c) {
    auto *l = new QLabel(this);
    l->setObjectName(kChannelNames[c][0]);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    UnitLabels[c] = l;
    ShowButtons[c] = MakeButton(ScrollBarPanel, kChannelNames[c][1], 25, 7);
    ShowButtons[c]->setFixedSize(25, 12);
    ShowButtons[c]->SetGroupIndex(170 + c);
    ShowButtons[c]->SetAllowAllUp(true);
    AutoButtons[c] = MakeButton(ButtonBar, kChannelNames[c][2], 48, 8);
    InvertButtons[c] = MakeButton(ButtonBar, kChannelNames[c][3], 21, 7);
    CouplingButtons[c] = MakeButton(ButtonBar, kChannelNames[c][4], 21, 7);
    FullViewButtons[c] = MakeButton(ButtonBar, kChannelNames[c][5], 21, 7);
    ProbeGainButtons[c] = MakeButton(ButtonBar, kProbeNames[c], 23, 7);
    // Gives each two-state button a group of its own, so that one going down does not release
    // another. Channel 2, for example, has base 120 and uses 120 for auto, 121 for invert, 122 for
    // coupling and 123 for probe gain; channel 3 starts at 130.
    const int base = 100 + 10 * c;
    TOwnSpeedButton *twoState[4] = {AutoButtons[c], InvertButtons[c], CouplingButtons[c], ProbeGainButtons[c]};
    for (int k = 0; k < 4; ++k) {
      twoState[k]->SetGroupIndex(base + k);
      twoState[k]->SetAllowAllUp(true);
      // On these four buttons the Tag is the channel number. The full-view buttons are left out
      // because their Tag holds a view number, set in FormCreate.
      SetTag(twoState[k], c);
    }
    RefButtons[c] = MakeButton(ButtonBar, kRefNames[c], 19, 7);
    // The reference buttons take groups 152 to 155, just between the 151 of OneShotButton and the
    // 156 of ZoomButton. A new two-state button needs a number outside all of these ranges.
    RefButtons[c]->SetGroupIndex(151 + c);
    RefButtons[c]->SetAllowAllUp(true);
    RefButtons[c]->setText(QString::number(c));
  }
  CommentButton = MakeButton(ButtonBar, "CommentButton", 21, 7);
  HoldRunButton = MakeButton(ButtonBar, "HoldRunButton", 21, 7);
  OneShotButton = MakeButton(ButtonBar, "OneShotButton", 21, 7);
  TimebaseFullViewButton = MakeButton(ButtonBar, "TimebaseFullViewButton", 21, 7);
  TriggerButton = MakeButton(ButtonBar, "TriggerButton", 19, 7);
  CopyToRefButton = MakeButton(ButtonBar, "CopyToRefButton", 21, 7);
  ReadWavButton = MakeButton(ButtonBar, "ReadWavButton", 21, 7);
  SaveWavButton = MakeButton(ButtonBar, "SaveWavButton", 21, 7);
  MathButton = MakeButton(ButtonBar, "MathButton", 21, 7);
  ZoomButton = MakeButton(ButtonBar, "ZoomButton", 21, 7);
  PrintButton = MakeButton(ButtonBar, "PrintButton", 21, 7);
  EnvelopeButton = MakeButton(ButtonBar, "EnvelopeButton", 21, 7);
  InterpolationButton = MakeButton(ButtonBar, "InterpolationButton", 21, 7);
  AverageButton = MakeButton(ButtonBar, "AverageButton", 21, 7);
  AutoSetupButton = MakeButton(ButtonBar, "AutoSetupButton", 21, 7);
  VoltBtn = MakeButton(ButtonBar, "VoltBtn", 21, 7);
  AmpBtn = MakeButton(ButtonBar, "AmpBtn", 21, 7);
  OhmBtn = MakeButton(ButtonBar, "OhmBtn", 21, 7);
  Ch2Btn = MakeButton(ButtonBar, "Ch2Btn", 21, 7);
  // These two sit on the hint bar instead of the button bar, so they are made 17 high to fit its
  // 19. They start hidden.
  ExtTrigBtn = MakeButton(HintBar, "ExtTrigBtn", 90, 7);
  DigOutBtn = MakeButton(HintBar, "DigOutBtn", 90, 7);
  ExtTrigBtn->setFixedHeight(17);
  DigOutBtn->setFixedHeight(17);
  ExtTrigBtn->hide();
  DigOutBtn->hide();
  struct TTwoState {
    TOwnSpeedButton *b;
    int group;
  };
  for (const TTwoState &t : {TTwoState{HoldRunButton, 150}, {OneShotButton, 151}, {ZoomButton, 156},
                             {AutoSetupButton, 157}, {EnvelopeButton, 158}, {AverageButton, 159},
                             {InterpolationButton, 160}}) {
    t.b->SetGroupIndex(t.group);
    t.b->SetAllowAllUp(true);
  }
  // Pictures of the plain buttons.
  const std::pair<TOwnSpeedButton *, const char *> pictures[] = {
      {CommentButton, "COMMENT_BMP"}, {OneShotButton, "ONESHOT_BMP"},   {TriggerButton, "TRIGGER_BMP"},
      {CopyToRefButton, "COPYREF_BMP"}, {ReadWavButton, "READWAV_BMP"}, {SaveWavButton, "SAVEWAV_BMP"},
      {MathButton, "MATH_BMP"},         {ZoomButton, "ZOOM_BMP"},       {PrintButton, "PRINT_BMP"},
      {EnvelopeButton, "ENVELOPE_BMP"}, {InterpolationButton, "INTERPOL_BMP"},
      {AverageButton, "AVERAGE_BMP"},   {AutoSetupButton, "AUTOSET_BMP"}};
  // SetButtonGlyph also empties the button's text, so a caption has to be set after it or on a
  // button that gets no picture. HoldRunButton and the full-view buttons are not in this table;
  // FormCreate gives them their pictures.
  for (const auto &[button, picture] : pictures) SetButtonGlyph(button, picture);
  for (int c = 1; c <= 4; ++c) {
    SetButtonGlyph(InvertButtons[c], "INVERT_BMP");
    SetButtonGlyph(CouplingButtons[c], "COUPLING_BMP");
  }
  // The channel-2 meter buttons serve a model this program does not drive
  // and are always hidden.
  VoltBtn->setText("V");
  AmpBtn->setText("A");
  OhmBtn->setText("Ω");
  Ch2Btn->setText("2");

  // The menus are children of the window, so Qt deletes them with it and the member pointers own
  // nothing.
  auto popup = [this](const char *name) {
    auto *m = new QMenu(this);
    m->setObjectName(name);
    return m;
  };
  FileMenu = popup("FileMenu");
  ChannelAdjustMenu = popup("ChannelAdjustMenu");
  HorizontalMenu = popup("HorizontalMenu");
  TriggerMenu = popup("TriggerMenu");
  CursorsMenu = popup("CursorsMenu");
  MathMenu = popup("MathMenu");
  ReferenceMenu = popup("ReferenceMenu");
  EnvelopeMenu = popup("EnvelopeMenu");
  VertViewMenu = popup("VertViewMenu");
  HorViewMenu = popup("HorViewMenu");
  AverageMenu = popup("AverageMenu");
  RemoveMemosMenu = popup("RemoveMemosMenu");
  UndoZoomMenu = popup("UndoZoomMenu");
  // Their items come from the menu model when they open (ScopeMenus).

  // Events.
  for (int c = 1; c <= 4; ++c) {
    // The handlers capture a bare this. That holds because the buttons are descendants of this
    // window and are destroyed with it.
    AutoButtons[c]->OnClick = [this](QObject *s) { AutoButtonClick(s); };
    InvertButtons[c]->OnClick = [this](QObject *s) { InvertButtonClick(s); };
    CouplingButtons[c]->OnClick = [this](QObject *s) { CouplingButtonClick(s); };
    FullViewButtons[c]->OnClick = [this](QObject *s) { FullViewButtonClick(s); };
    ProbeGainButtons[c]->OnClick = [this](QObject *s) { ProbeGainBtnClick(s); };
    ShowButtons[c]->OnClick = [this](QObject *s) { ShowChButtonClick(s); };
    RefButtons[c]->OnClick = [this](QObject *s) { RefButtonClick(s); };
    // One menu serves all four full-view buttons, so its handlers have to find the channel from
    // the button that opened it, not from the menu.
    FullViewButtons[c]->SetPopupMenu(VertViewMenu);
  }
  CommentButton->OnClick = [this](QObject *s) { CommentButtonClick(s); };
  HoldRunButton->OnClick = [this](QObject *s) { HoldRunButtonClick(s); };
  OneShotButton->OnClick = [this](QObject *s) { OneShotButtonClick(s); };
  TimebaseFullViewButton->OnClick = [this](QObject *s) { TimebaseFullViewButtonClick(s); };
  TriggerButton->OnClick = [this](QObject *s) { TriggerButtonClick(s); };
  CopyToRefButton->OnClick = [this](QObject *s) { CopyToRefButtonClick(s); };
  ReadWavButton->OnClick = [this](QObject *s) { ReadWavButtonClick(s); };
  SaveWavButton->OnClick = [this](QObject *s) { SaveWavButtonClick(s); };
  MathButton->OnClick = [this](QObject *s) { MathButtonClick(s); };
  ZoomButton->OnClick = [this](QObject *s) { ZoomButtonClick(s); };
  PrintButton->OnClick = [this](QObject *s) { PrintButtonClick(s); };
  EnvelopeButton->OnClick = [this](QObject *s) { EnvelopeButtonClick(s); };
  InterpolationButton->OnClick = [this](QObject *s) { InterpolationButtonClick(s); };
  AverageButton->OnClick = [this](QObject *s) { AverageButtonClick(s); };
  AutoSetupButton->OnClick = [this](QObject *s) { AutoSetupButtonClick(s); };
  for (TOwnSpeedButton *b : {VoltBtn, AmpBtn, OhmBtn, Ch2Btn})
    b->OnClick = [this](QObject *s) { AVOBtnClick(s); };
  ExtTrigBtn->OnClick = [this](QObject *s) { ExtTrigBtnClick(s); };
  DigOutBtn->OnClick = [this](QObject *s) { DigOutBtnClick(s); };
  ZoomButton->SetPopupMenu(UndoZoomMenu);
  CommentButton->SetPopupMenu(RemoveMemosMenu);
  EnvelopeButton->SetPopupMenu(EnvelopeMenu);
  AverageButton->SetPopupMenu(AverageMenu);
  TimebaseFullViewButton->SetPopupMenu(HorViewMenu);
  TriggerButton->SetPopupMenu(TriggerMenu);
  MathButton->SetPopupMenu(MathMenu);
  ReadWavButton->SetPopupMenu(FileMenu);
  SaveWavButton->SetPopupMenu(FileMenu);
  for (int r = 1; r <= 4; ++r) RefButtons[r]->SetPopupMenu(ReferenceMenu);

  // The display passes itself to StartAdjust and StopAdjust in place of the sender it receives,
  // whereas the scroll bar below passes the sender on. StartAdjust and StopAdjust therefore get
  // the display as a whole as their object.
  Display->OnStartAdjust = [this](QObject *) { StartAdjust(Display); };
  Display->OnStopAdjust = [this](QObject *) { StopAdjust(Display); };
  SizableScrollBar1->OnStartAdjust = [this](QObject *s) { StartAdjust(s); };
  SizableScrollBar1->OnStopAdjust = [this](QObject *s) { StopAdjust(s); };
  SizableScrollBar1->OnChange = [this](QObject *s) { SizableScrollBar1Change(s); };
  SizableScrollBar1->OnDblClick = [this](QObject *s) { SizableScrollBar1DblClick(s); };
  TriggerPosBar1->OnChange = [this](QObject *s) { TriggerPosBar1Change(s); };
  Display->OnTrigChange = [this](QObject *s) { DisplayTrigChange(s); };
  Display->OnVertAxisChange = [this](QObject *s) { DisplayVertAxisChange(s); };
  Display->OnCursorsChange = [this](QObject *s) { CursorsChange(s); };
  Display->OnStartZoom = [this](QObject *s) { DisplayStartZoom(s); };
  Display->OnStopZoom = [this](QObject *s) { StopZoom(s); };
  Display->OnDblClick = [this](QObject *s) { DisplayDblClick(s); };
  Display->OnMouseDown = [this](QObject *s, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
    DisplayMouseDown(s, b, unsigned(m.toInt()), x, y);
  };
  plot_ = std::make_unique<TScopeGraphPlot>(Display->GraphDisplay);
}

// Second stage of construction: it links the values window, files and menus, gives the controls
// their starting values, and only then lets them report changes. The window ends up hidden; its
// stored placement and the user's settings follow at the first FormActivate.
void TScope::FormCreate() {
  TKV520 &hw = *main_->Hardware;
  TSettings &s = *main_->Setting;
  const int nch = hw.nChannels;
  // Trigger symbols 3 and 4 and the taller bar exist with four channels.
  Display->ChannelCount = nch;
  ButtonBar->setFixedHeight(nch > 2 ? 47 : 25);
  if (nch > 2) {
    Display->SetTrigPopupMenu(3, TriggerMenu);
    Display->SetTrigPopupMenu(4, TriggerMenu);
  }
  InitZoomHistory(State, nch);
  QFont f = font();
  f.setPointSize(ScaledFontSizes[9]);
  setFont(f);
  const bool groupA = ModelGroupA.contains(hw.byInstrumentType);
  // A screen that is not at 96 dpi gets 20 pixels more in either model group: 704 becomes 724 and
  // 603 becomes 623.
  State.nMinWidth = groupA ? (Screen96Dpi ? 704 : 724) : (Screen96Dpi ? 603 : 623);
  State.nMinHeight = 300;

  // This must come first of the links: the file owners take its window by reference just below,
  // and the starting cursor channel is read from it further down.
  valuesLink_ = std::make_unique<TScopeValuesLink>(*this, *main_);
  ScopeValuesWindow = valuesLink_.get();
  fileOwners_ = std::make_unique<TFileOwners>(*valuesLink_->Window(), *Display, main_->DataFiles);
  // Into the menu context before the start-up tick builds the menus.
  menuLink_ = std::make_unique<TScopeMenuLink>(*this, *main_);
  menuLink_->Attach();
  VRKBtnBar->hide();
  // The channel-2 meter buttons serve a model this program does not drive.
  for (TOwnSpeedButton *b : {VoltBtn, AmpBtn, OhmBtn, Ch2Btn}) b->hide();
  State.bEnvelopeRestart = true;
  State.bTraceColorsPending = true;
  // Arms the one-time branch of FormActivate, which clears the flag again. RestartFirstActivation
  // sets it once more to make that branch repeat.
  State.bFirstActivation = true;
  main_->DataFileLoaded = false;
  Display->ZoomBox->DeviceType = dtScope;

  TLed *lamp = Readout->TriggeredLed;
  lamp->SetBorderColor(clBtnFace);
  lamp->SetBorderShadowColor(clWhite);
  lamp->SetDisabledColor(clBtnFace);
  lamp->SetEnabledColor(clLime);
  lamp->SetLedBlinkColor(clWhite);
  lamp->SetLedOn(false);

  for (int c = 1; c <= 4; ++c) {
    QFont lf = UnitLabels[c]->font();
    lf.setPointSize(ScaledFontSizes[8]);
    UnitLabels[c]->setFont(lf);
    // Here the Tag is the view the button stands for, not a channel.
    SetTag(FullViewButtons[c], 1);
    // Offset 0 with gain 1 is the neutral user view: it neither shifts nor scales the trace.
    State.UserViewOffset[c] = 0;
    State.UserViewGain[c] = 1;
    ProbeGainButtons[c]->hide();
  }
  SetTag(TimebaseFullViewButton, 3);
  SetTag(InterpolationButton, itLinear);
  SetTag(VoltBtn, 2);
  SetTag(AmpBtn, 4);
  SetTag(OhmBtn, 8);
  SetTag(Ch2Btn, 1);
  QFont bold = Ch2Btn->font();
  bold.setBold(true);
  Ch2Btn->setFont(bold);
  SetButtonGlyph(HoldRunButton, "PLAY");

  SetScopeCaption(false);
  for (int c = 1; c <= 4; ++c) AutoButtons[c]->setText(LangText::AppQ(kTextAuto));
  FillHints();
  Display->HorizontalAxis->SetUnit(LangText::AppQ(kTextSeconds));
  for (int c = 1; c <= 4; ++c) {
    SetButtonGlyph(FullViewButtons[c], "FULL_BMP");
    // The channel number is put into the still encoded text, and the result is decoded afterwards,
    // so the four tooltips come from a single language entry.
    FullViewButtons[c]->setToolTip(LangText::Decode(ReplaceHashByNumber(LangText::App(kTextChannelView), c)));
    SetTag(ShowButtons[c], 65280);
  }
  ApplyColors();

  State.rUserHorGain = 2.0L;
  State.rUserPreTrigValue = 50.0L;
  State.lUserHorOffset = 500;
  // Only the blocks of channels 1 and 2 get starting cursors; those of channels 3 and 4 stay as
  // the settings hold them.
  s.CursorBlocks[cbScope][1] = {600, 900, 2.0L, 2.0L};
  s.CursorBlocks[cbScope][2] = {600, 900, 2.0L, -2.0L};
  State.nCursorChannel = valuesLink_->Window()->ActiveChannel;

  HideAbsentChannels();
  // The channels that are present start out invisible too. With two channels, HideAbsentChannels
  // has just hidden 3 and 4 and this loop hides 1 and 2, so no axis or unit label shows until a
  // later update turns it on. The bound of 4 keeps the index inside the arrays.
  for (int c = 1; c <= nch && c <= 4; ++c) {
    Display->VerticalAxes[size_t(c)]->setVisible(false);
    UnitLabels[c]->setVisible(false);
  }
  for (int c = 1; c <= 4; ++c) Display->VerticalAxes[size_t(c)]->ClearCreating();
  // Change reports are switched on only after the starting values are in; otherwise those
  // assignments could run the change handlers as if the user had moved something.
  for (int c = 1; c <= 4; ++c) {
    Display->VerticalAxes[size_t(c)]->EnableOnChange();
    Display->TrigSymbols[size_t(c)]->EnableOnChange();
  }
  Display->HorizontalAxis->EnableOnChange();
  SizableScrollBar1->EnableOnChange();
  TriggerPosBar1->EnableOnChange();
  Display->Cursors->EnableOnChange();
  // The form keeps the keyboard; its controls never take the focus.
  setFocusPolicy(Qt::StrongFocus);
  // The search goes through all descendants but covers only widgets that exist now. A control
  // added to the window later keeps its own focus policy and could take the keys away from the
  // form.
  for (QWidget *w : findChildren<QWidget *>())
    if (w != MainMenu) w->setFocusPolicy(Qt::NoFocus);
  SetScopeKeyTarget(&State, main_->Setting, host_.get());
  resize(892, 516);
  hide();
  // Qt holds back the resize event of a hidden widget until it is shown, so the layout for the new
  // size is worked out by this direct call.
  FormResize();
}

// Channel 1 is taken to exist, so the loop starts at 2; with two channels it hides the controls of
// 3 and 4. The probe-gain buttons are not listed because FormCreate has already hidden them for
// every channel.
void TScope::HideAbsentChannels() {
  const int nch = main_->Hardware->nChannels;
  for (int c = 2; c <= 4; ++c) {
    if (c <= nch) continue;
    UnitLabels[c]->setVisible(false);
    for (QWidget *w : std::initializer_list<QWidget *>{AutoButtons[c], InvertButtons[c], CouplingButtons[c],
                                                       FullViewButtons[c], ShowButtons[c], RefButtons[c]})
      w->setVisible(false);
    Display->VerticalAxes[size_t(c)]->setVisible(false);
    Display->TrigSymbols[size_t(c)]->setVisible(false);
  }
  // With a single channel there is nothing to combine, so the math button goes as well, along with
  // readout labels 2 and 3.
  if (nch == 1) {
    MathButton->setVisible(false);
    Readout->Labels[2]->setVisible(false);
    Readout->Labels[3]->setVisible(false);
  }
}

void TScope::SetButtonGlyph(TOwnSpeedButton *b, const char *resource) {
  b->setText(QString());
  b->SetGlyph(ScopeGlyph(resource));
}

// There are three cases. With a file name the title becomes the window name and the file in
// brackets. With an empty file name the brackets are dropped. Without a file the name is looked up
// afresh and the bracketed part of the present title is carried over, which is how activation
// keeps showing a loaded file: "Scope  (A.DAT)" becomes "Scope (A.DAT)" and then stays so.
void TScope::SetScopeCaption(bool WithFile, const std::string &FileName) {
  // The window name plus two blanks is held in 42 characters, the opening
  // bracket in one of 43.
  std::string t = (LangText::App(kTextOscilloscope) + "  ").substr(0, 42);
  QString caption;
  if (WithFile) {
    if (FileName.empty()) {
      caption = LangText::AppQ(kTextOscilloscope);
    } else {
      caption = LangText::Decode(t + "(") + QString::fromStdString(FileName) + ")";
    }
  } else {
    caption = LangText::AppQ(kTextOscilloscope);
    const QString present = windowTitle();
    // The first bracket marks the start of the file part; if there is none, indexOf gives -1 and
    // the title is the bare window name.
    const int open = present.indexOf('(');
    if (open >= 0) caption += " " + present.mid(open);
  }
  setWindowTitle(caption);
}

void TScope::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // Showing the form activates it; a platform without a window manager (or
  // offscreen) may never report the activation itself.
  firstShowDone_ = true;
  // Spontaneous show events come from the window system, for instance on restoring a minimized
  // window. Those are left to changeEvent, and the test of active_ stops a second activation if
  // the two events overlap.
  if (!active_ && !e->spontaneous()) FormActivate();
}

void TScope::changeEvent(QEvent *e) {
  QWidget::changeEvent(e);
  // The form holds the keyboard from its activation on, so a menu closed
  // with Escape hands it back here rather than leaving it on the menu bar.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && !focusWidget()) setFocus(Qt::ActiveWindowFocusReason);
  // Activation changes before the first showing or during destruction are ignored, since
  // FormActivate and FormDeactivate would then work on a window that is not yet set up or already
  // partly taken down.
  if (e->type() != QEvent::ActivationChange || !firstShowDone_ || destroying_) return;
  // Only transitions count: the first showing already activated the form.
  if (isActiveWindow() && !active_)
    FormActivate();
  else if (!isActiveWindow() && active_)
    FormDeactivate();
}

void TScope::hideEvent(QHideEvent *e) {
  QWidget::hideEvent(e);
  // Minimizing also sends a hide event, but a spontaneous one. Only a hide the program asked for
  // counts as leaving the instrument.
  if (!e->spontaneous()) FormHide();
}

void TScope::closeEvent(QCloseEvent *e) {
  QWidget::closeEvent(e);
  // Qt hides the window once the close event is accepted, so the rest of the leaving work comes
  // through hideEvent and FormHide. FormClose only deals with the main window's side.
  FormClose();
}

void TScope::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  FormResize();
}

void TScope::keyPressEvent(QKeyEvent *e) {
  uint16_t key = VirtualKeyFromQt(e->key());
  // A key without a virtual-key code goes to the base class, which lets Qt offer it to the parent.
  // All other keys end here, whether or not the scope has a use for them.
  if (key == 0) {
    QWidget::keyPressEvent(e);
    return;
  }
  FormKeyDown(key, ShiftStateFromQt(unsigned(e->modifiers().toInt()), 0));
}

void TScope::FormKeyDown(uint16_t &Key, TShiftState Shift) {
  ScopeKeyDown(State, *main_->Setting, *host_, Key, Shift);
}

// Entry for keys that another window received. In contrast to keyPressEvent, a key without a
// virtual-key code is simply dropped, as there is no event here to pass on.
void TScope::ForwardedKey(int qtKey, unsigned qtModifiers) {
  uint16_t key = VirtualKeyFromQt(qtKey);
  if (key != 0) FormKeyDown(key, ShiftStateFromQt(qtModifiers, 0));
}

// Runs whenever the scope takes over: it claims the instrument, does the one-time set-up if that
// is still due, and then refreshes the controls in any case. active_ is set at the start so that
// events raised during this work do not activate the window again.
void TScope::FormActivate() {
  TSettings &s = *main_->Setting;
  TKV520 &hw = *main_->Hardware;
  TApplicationSettings &as = *main_->asApplicationSetting;
  active_ = true;
  s.dtActiveDevice = dtScope;
  // Back from a dialog, no other instrument entered meanwhile: what the
  // dialog set (a pre-trigger part, a sample frequency) stays, not what was
  // stored on leaving.
  if (leftForDialog_ && main_->AwayFromInstrument == 1) main_->ResumeInstrument(1);
  else main_->SwitchInstrument(1, false);
  // The flag describes one leave only; the next deactivation decides it anew.
  leftForDialog_ = false;
  PrintButton->setEnabled(true);
  SetScopeCaption(false);

  // Copied because the flag itself is cleared inside the branch, while the automatic start at the
  // end still needs to know.
  const bool first = State.bFirstActivation;
  if (first) {
    TWindowPositionRec &pos = as.WindowPositions[wpScope];
    ctl::PlaceAsRecorded(this, pos, PlacementGeometry(pos));
    pos.Pending = false;
    // The acquisition stands still while placement, trigger resolution and settings go into the
    // controls, and is started again once bFirstActivation is cleared.
    hw.StopMeasurements();
    for (int c = 1; c <= 4; ++c) Display->TrigSymbols[size_t(c)]->SetResolution(hw.wTriggerResolution);
    UpdateFromSettings();
    UpdateButtons();
    // A stored step interpolation is not copied, so the Tag then keeps the itLinear that
    // FormCreate put there.
    if (as.itScopeInterpolation() != itStep) SetTag(InterpolationButton, as.itScopeInterpolation());
    FormResize();
    ApplyColors();
    State.bTraceColorsPending = true;
    State.bFirstActivation = false;
    hw.StartMeasurements();
    // The voltmeter's range menu is shared when that window has one; otherwise the scope builds
    // its own.
    QMenu *ranges = main_->VoltMeterWindow ? main_->VoltMeterWindow->InputRangePopup() : nullptr;
    if (!ranges) ranges = OwnRangePopup();
    for (int c = 1; c <= 4; ++c) {
      // All four auto buttons open the same menu, so each carries its channel number as a property
      // by which the menu can tell them apart.
      AutoButtons[c]->setProperty(RangeChannelProperty, c);
      AutoButtons[c]->SetPopupMenu(ranges);
    }
    Display->MemoPaintBox->raise();
    if (menuLink_ && menuLink_->Model()) {
      HideAbsentScopeMenuItems(*menuLink_->Model(), hw.nChannels);
      menuLink_->RefreshMenuBar();
    }
  }
  for (TOwnSpeedButton *b : {VoltBtn, AmpBtn, OhmBtn, Ch2Btn}) b->hide();
  // Settings may have changed while another instrument was active, so all six areas are marked as
  // changed before UpdateFromSettings runs, not only those changed here.
  for (int a = 1; a <= 6; ++a) s.ChangedAreas[a] = true;
  UpdateFromSettings();
  UpdateButtons();
  Display->ZoomBox->hide();
  Display->GraphDisplay->SetShowRiseTime(s.bScopeShowRiseTime());
  for (int c = 1; c <= 4; ++c) Display->VerticalAxes[size_t(c)]->SetOffsetStep(as.GetMouseAdjustSens(c));
  // The time axis has no sensitivity setting of its own here and uses that of channel 1.
  Display->HorizontalAxis->SetOffsetStep(as.GetMouseAdjustSens(1));
  TriggerPosBar1->SetNumberOfSteps(as.nMouseAdjustSensHor());
  // The display is redrawn at once only if the scope still holds a record or no instrument is
  // connected. Otherwise the old picture stays until an update is asked for.
  if (main_->HoldsRecord(1) || !hw.bInstrumentPresent) UpdateDisplay();
  Display->Cursors->update();
  if (first && s.bScopeAutoStart()) {
    // The automatic-saving dialog opens through the Measure menu's item.
    UpdateDisplay();
    Forward(mhAutoSaveStart, this);
  }
}

// Built at the first request and then kept as a child of the window, so later calls return the
// same menu with the ranges and captions of that first time.
QMenu *TScope::OwnRangePopup() {
  if (!rangePopup_) {
    TKV520 &hw = *main_->Hardware;
    std::vector<Extended> ranges;
    QStringList captions;
    // Ranges count from 1 and SensitivityContents from 0, hence the i - 1. A range without an
    // entry gets an empty caption, which keeps both lists in step.
    for (int i = 1; i <= hw.nRanges; ++i) {
      ranges.push_back(hw.GetSensitivityRange(i));
      captions << (size_t(i - 1) < main_->SensitivityContents.size()
                       ? LangText::Decode(main_->SensitivityContents[size_t(i - 1)].Caption)
                       : QString());
    }
    // The captions get one entry more than the ranges: 12 ranges give 13 captions, the last with
    // no range value behind it.
    captions << LangText::MenuQ(2519);
    rangePopup_ = new TScopeRangePopup(*main_->Setting, std::move(ranges), captions, this);
    // Finds the channel by comparing the object with the four auto buttons; 0 means that it is
    // none of them.
    rangePopup_->ChannelOf = [this](QObject *o) {
      for (int c = 1; c <= 4; ++c)
        if (AutoButtons[c] == o) return c;
      return 0;
    };
  }
  return rangePopup_;
}

// Leaves the instrument but notes where the activation went. If a modal dialog is open or the
// newly active window is not an instrument window, leftForDialog_ is set, and FormActivate may
// then resume the measurement rather than switch to the stored settings.
void TScope::FormDeactivate() {
  active_ = false;
  // A modal dialog may hand the activation to its parent first.
  leftForDialog_ = QApplication::activeModalWidget() || !main_->IsInstrumentWindow(QApplication::activeWindow());
  main_->SwitchInstrument(1, true);
  HintBar->clear();
  // Minimizing does not run FormHide because its hide event is spontaneous, so the values window
  // has to be hidden here.
  if (isMinimized() && ScopeValuesWindow && ScopeValuesWindow->Form()) ScopeValuesWindow->Form()->hide();
}

void TScope::EndAutoSetup() { CancelScopeAutoSetup(State, *main_->Setting, *host_); }

// Hiding is a real leave: clearing leftForDialog_ makes the next activation go through the full
// SwitchInstrument. Clearing active_ keeps a deactivation event that follows from switching a
// second time. During destruction nothing is done, as the links used here may be gone.
void TScope::FormHide() {
  if (destroying_) return;
  active_ = false;
  // Auto setup searches on the records shown here: it does not go on unseen.
  EndAutoSetup();
  leftForDialog_ = false;
  if (ScopeValuesWindow && ScopeValuesWindow->Form() && ScopeValuesWindow->Form()->isVisible())
    ScopeValuesWindow->Form()->hide();
  main_->SwitchInstrument(1, true);
  HintBar->clear();
}

void TScope::FormClose() {
  if (main_->ScopeButton) {
    main_->ScopeButton->setChecked(false);
  }
  main_->ShowIfNoInstrumentOpen();
}

void TScope::SetHintBarText(const QString &text) { HintBar->setText(text); }

void TScope::SetTriggered(bool on) { Readout->SetTriggered(on); }

void TScope::SetAxisSignificantFigures(int axis, int digits) {
  // Numbers outside 1 to 4 are ignored, which keeps the unused element 0 out of reach.
  if (axis >= 1 && axis <= 4) Display->VerticalAxes[size_t(axis)]->SetNrSignificantFigures(uint8_t(digits));
}

void TScope::SetReferenceButton(int r, bool down) {
  if (r >= 1 && r <= 4) RefButtons[r]->SetDown(down);
}

void TScope::SetMemoDialogs(QWidget *colorDlg, QWidget *textDlg) {
  // A null pointer or a widget of another class makes the cast yield null, and the display then
  // keeps the dialog it had.
  if (auto *c = dynamic_cast<TMemoColorDlg *>(colorDlg)) Display->SetMemoColorDialog(c);
  if (auto *t = dynamic_cast<TMemoTextDlg *>(textDlg)) Display->SetMemoTextDialog(t);
}

void TScope::FitTriggerMenus(bool, bool, bool, bool) {
  // The trigger popup's items are the menu code's; it fits them itself.
}

void TScope::TimebaseFullView(int tag) {
  // The view number travels in the Tag, so it must be set before the click handler is called with
  // this button as its sender.
  SetTag(TimebaseFullViewButton, tag);
  TimebaseFullViewButtonClick(TimebaseFullViewButton);
}

void TScope::WndProcInitMenuPopup(QMenu *menu) { Forward(mhInitMenuPopup, menu); }

void TScope::StoreCursorValues() {
  // A bound hook replaces the fallback below completely. Testing it first is needed because
  // calling an empty std::function throws.
  if (CursorHooks.StoreCursorValues) {
    CursorHooks.StoreCursorValues();
    return;
  }
  // Without the values window the cursors of its last channel are kept.
  TSettings &s = *main_->Setting;
  // The channel is used as an array index, so it is brought into range first: 0 becomes 1 and 7
  // becomes 4.
  const int c = std::clamp<int>(State.nCursorChannel, 1, 4);
  TCursorSetting &cs = s.CursorBlocks[cbScope][c];
  cs.LeftSampleNr = Display->Cursors->LeftCursorPlace();
  cs.RightSampleNr = Display->Cursors->RightCursorPlace();
  cs.LeftVoltValue = Display->Cursors->LeftCursorVoltValue();
  cs.RightVoltValue = Display->Cursors->RightCursorVoltValue();
}

void TScope::UpdateCursorValues() {
  if (CursorHooks.UpdateCursorValues) CursorHooks.UpdateCursorValues();
}
void TScope::CursorChannelChange(QObject *) {
  if (CursorHooks.ChannelChange) CursorHooks.ChannelChange();
}
void TScope::CursorTrackingChange(QObject *) {
  if (CursorHooks.TrackingChange) CursorHooks.TrackingChange();
}
void TScope::ValuesWindowClose(QObject *) {
  if (CursorHooks.ValuesWindowClose) CursorHooks.ValuesWindowClose();
}
void TScope::CaptionCommentPopup() {
  // Only this forwarder has a second choice: without a hook the menu link shows the popup.
  if (CursorHooks.CaptionCommentPopup) CursorHooks.CaptionCommentPopup();
  else if (menuLink_) menuLink_->CaptionCommentPopup();
}
void TScope::ShowXYValueItems() {
  if (CursorHooks.ShowXYValueItems) CursorHooks.ShowXYValueItems(main_->Setting->mMeasureMode() == mXY);
}

void TScope::UpdateDisplay() {
  // A redraw asked for while one runs (a bar's change event, a key the auto
  // setup presses) is dropped: the running one draws the same record.
  if (inUpdateDisplay_) return;
  inUpdateDisplay_ = true;
  // The scales go to the axes, cursors and comment labels before the traces are drawn, so that
  // both belong to the same record.
  PushRecordScales();
  // A new record is being handed out exactly while the main window
  // dispatches one; every other call redraws the record on screen.
  updater_.Run(State, *main_->Setting, main_->HeldRecordSetting(), *main_->ReferenceSetting, *host_,
               main_->InMeasurementReady);
  inUpdateDisplay_ = false;
}
