// The spectrum window's controls: their creation, colours, the simple
// interface and the layout.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "controls/ColorResolve.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "controls/SizableScrollBar.h"
#include "menus/MenuContext.h"
#include "scope/TraceWindowLook.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/Settings.h"
#include "spectrum/SpectrumView.h"
#include "spectrum/ui/Spectrum.h"
#include "spectrum/ui/SpectrumMenuLink.h"

namespace {
// The button takes no focus, so a click does not draw the keyboard away from the window and its
// key handling. Without a group it is a plain push button; with one it stays down, and since all
// buttons of a group may be up, a second click releases it. The parent owns it and deletes it.
TOwnSpeedButton *MakeButton(QWidget *parent, const char *name, int width, const QString &text, int group = 0) {
  auto *b = new TOwnSpeedButton(parent);
  b->setObjectName(name);
  b->setFixedSize(width, 21);
  b->setFocusPolicy(Qt::NoFocus);
  QFont f = b->font();
  f.setPointSize(ScaledFontSizes[7]);
  b->setFont(f);
  b->setText(text);
  if (group) {
    b->SetGroupIndex(group);
    b->SetAllowAllUp(true);
  }
  return b;
}
}  // namespace

// Creates the controls once, as children that Qt deletes with the window, and ties their events to
// the handlers. Positions are left to FormResize and colours to ApplyColors, which both rely on
// the controls made here. The bars have to exist before the buttons and the scroll bar placed in
// them.
void TSpectrum::CreateControls() {
  MainMenu = MakeWindowMenuBar(this);
  ButtonBar = new QWidget(this);
  ButtonBar->setObjectName("ButtonBar");
  Readout = new TScopeReadoutBar(this);
  Readout->setObjectName("Readout");
  Display = new TCompleteDisplay(this);
  Display->setObjectName("Display");
  // Without hardware two channels are assumed, the same fallback that FormResize uses.
  Display->ChannelCount = main_->Hardware ? main_->Hardware->nChannels : 2;
  Display->ZoomBox->DeviceType = dtSpectrum;
  for (int i = 1; i <= 4; ++i) {
    Display->TrigSymbols[i]->hide();
    Display->VerticalAxes[i]->DeviceType = dtSpectrum;
  }
  Display->GraphDisplay->SetShowRiseTime(false);
  ScrollbarPanel = new QWidget(this);
  ScrollbarPanel->setObjectName("ScrollbarPanel");
  ScrollbarPanel->setAutoFillBackground(true);
  ScrollBar = new TSizableScrollBar(ScrollbarPanel);
  ScrollBar->setObjectName("ScrollBar");
  // The width is provisional, as FormResize fits the bar to the plot. The height of 16 matters
  // already, because FormResize reads it to work out the position.
  ScrollBar->setGeometry(0, 2, 300, 16);
  HintBar = new QLabel(this);
  HintBar->setObjectName("HintBar");
  HintBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  HintBar->setFixedHeight(19);
  QFont hintFont = HintBar->font();
  hintFont.setBold(true);
  HintBar->setFont(hintFont);
  HintBar->setStyleSheet("color: blue");
  AdjustTimer = new QTimer(this);
  // Only the interval of 100 ms is set here; the timer is not started.
  AdjustTimer->setInterval(100);
  connect(AdjustTimer, &QTimer::timeout, this, [this] { AdjustTimerTimer(); });

  // Controls for all four channels are made whatever the hardware has, and FormResize hides the
  // surplus. Code that loops from 1 to 4 can therefore use them without a null check.
  for (int c = 1; c <= 4; ++c) {
    auto *l = new QLabel(this);
    l->setObjectName(QString("UnitLabel%1").arg(c));
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    UnitLabels[c] = l;
    // Each toggling button has a group number of its own, so pressing one does not release
    // another. Channel 2 uses 120 for auto, 121 for coupling and 123 for the probe, while the
    // reference buttons use 152 to 155.
    AutoBtns[c] = MakeButton(ButtonBar, qPrintable(QString("AutoBtn%1").arg(c)), 33, "A", 100 + 10 * c);
    CouplingBtns[c] = MakeButton(ButtonBar, qPrintable(QString("CouplingBtn%1").arg(c)), 21, "~", 101 + 10 * c);
    FullViewBtns[c] = MakeButton(ButtonBar, qPrintable(QString("FullViewBtn%1").arg(c)), 21, "F");
    // The popup below stores only 1 to 4, so -1 tells that no view has been picked from it.
    FullViewBtns[c]->setProperty("Tag", -1);
    RefBtns[c] = MakeButton(ButtonBar, qPrintable(QString("RefBtn%1").arg(c)), 19, QString("R%1").arg(c), 151 + c);
    AutoBtns[c]->OnClick = [this, c](QObject *) { AutoButtonClick(c); };
    CouplingBtns[c]->OnClick = [this, c](QObject *) { CouplingButtonClick(c); };
    FullViewBtns[c]->OnClick = [this, c](QObject *) { FullViewButtonClick(c); };
    // The four reference buttons share one handler that is not told which of them was clicked.
    RefBtns[c]->OnClick = [this](QObject *) { RefButtonClick(); };
    ProbeGainBtns[c] = MakeButton(ButtonBar, qPrintable(QString("ProbeGainBtn%1").arg(c)), 23, "1:1", 103 + 10 * c);
    ProbeGainBtns[c]->hide();
    ProbeGainBtns[c]->OnClick = [this, c](QObject *) { ProbeGainBtnClick(c); };
    // The view popup of the channel's full-view button: standard, full
    // screen, upper half, user; the click applies the chosen view.
    QMenu *views = new QMenu(this);
    for (int item = 0; item < 4; ++item) {
      QAction *a = views->addAction(QString());
      a->setCheckable(true);
      connect(a, &QAction::triggered, this, [this, c, item] {
        // The first item is stored as 4 and the others under their own index, so 0 never occurs.
        // The tag must be in place before the click handler runs.
        FullViewBtns[c]->setProperty("Tag", item == 0 ? 4 : item);
        FullViewButtonClick(c);
      });
    }
    // The mark is worked out afresh each time the popup opens, because offset, gain and
    // sensitivity can change without it. The state counts from 1 and the items from 0: state 3
    // marks item 2, and a state of 0 would mark none.
    connect(views, &QMenu::aboutToShow, this, [this, c, views] {
      const TSettings &st = *main_->Setting;
      const int k = SpectrumViewState(st.GetSpectrumOffset(c), st.GetSpectrumGain(c), st.GetSensitivity(c)) - 1;
      const auto acts = views->actions();
      for (int i = 0; i < acts.size(); ++i) acts[i]->setChecked(i == k);
    });
    FullViewBtns[c]->SetPopupMenu(views);
  }
  CommentButton = MakeButton(ButtonBar, "CommentButton", 21, "T");
  WindowButton = MakeButton(ButtonBar, "WindowButton", 29, "W");
  DFTButton = MakeButton(ButtonBar, "DFTButton", 29, "DFT");
  THDButton = MakeButton(ButtonBar, "THDButton", 29, "THD");
  HoldRunButton = MakeButton(ButtonBar, "HoldRunButton", 21, "||");
  OneShotButton = MakeButton(ButtonBar, "OneShotButton", 21, "1", 160);
  TimebaseFullViewButton = MakeButton(ButtonBar, "TimebaseFullViewButton", 21, "↔");
  CopyToRefButton = MakeButton(ButtonBar, "CopyToRefButton", 21, "R");
  ReadWavButton = MakeButton(ButtonBar, "ReadWavButton", 21, "O");
  SaveWavButton = MakeButton(ButtonBar, "SaveWavButton", 21, "S");
  PrintButton = MakeButton(ButtonBar, "PrintButton", 21, "P");
  ZoomButton = MakeButton(ButtonBar, "ZoomButton", 21, "Z", 161);
  AveragingButton = MakeButton(ButtonBar, "AveragingButton", 21, "Σ", 162);
  InterpolationButton = MakeButton(ButtonBar, "InterpolationButton", 21, "~", 163);
  CommentButton->OnClick = [this](QObject *) { CommentButtonClick(); };
  WindowButton->OnClick = [this](QObject *) { WindowButtonClick(); };
  DFTButton->OnClick = [this](QObject *) { DFTButtonClick(); };
  THDButton->OnClick = [this](QObject *) { THDButtonClick(); };
  HoldRunButton->OnClick = [this](QObject *) { HoldRunButtonClick(); };
  OneShotButton->OnClick = [this](QObject *) { OneShotButtonClick(); };
  TimebaseFullViewButton->OnClick = [this](QObject *) { TimebaseFullViewButtonClick(); };
  CopyToRefButton->OnClick = [this](QObject *) { CopyToRefButtonClick(); };
  ReadWavButton->OnClick = [this](QObject *) { ReadWavButtonClick(); };
  SaveWavButton->OnClick = [this](QObject *) { SaveWavButtonClick(); };
  PrintButton->OnClick = [this](QObject *) { PrintButtonClick(); };
  ZoomButton->OnClick = [this](QObject *) { ZoomButtonClick(); };
  AveragingButton->OnClick = [this](QObject *) { AveragingButtonClick(); };
  InterpolationButton->OnClick = [this](QObject *) { InterpolationButtonClick(); };

  WindowMenu = new QMenu(this);
  // The index is cast straight to TWindowType and compared with it again when the menu opens, so
  // the order of the eight items must follow that enumeration.
  for (int i = 0; i < 8; ++i) {
    QAction *a = WindowMenu->addAction(QString());
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, i] { main_->Setting->SetWindowtype(static_cast<TWindowType>(i)); });
  }
  connect(WindowMenu, &QMenu::aboutToShow, this, [this] {
    const auto acts = WindowMenu->actions();
    for (int i = 0; i < acts.size(); ++i) acts[i]->setChecked(i == main_->Setting->wtWindowtype());
  });
  WindowButton->SetPopupMenu(WindowMenu);
  Readout->SetBackColor(clBtnFace);
  // The clip lamp: the button face when off, red when a channel clips.
  TLed *lamp = Readout->TriggeredLed;
  lamp->SetBorderColor(clBtnFace);
  lamp->SetDisabledColor(clBtnFace);
  lamp->SetBorderShadowColor(clWhite);
  lamp->SetLedBlinkColor(clWhite);
  lamp->SetEnabledColor(clRed);
  lamp->SetLedOn(false);

  // The display's and scroll bar's events are connected last, when every control a handler may
  // touch exists.
  Display->OnStopZoom = [this](QObject *) { DisplayStopZoom(); };
  Display->OnCursorsChange = [this](QObject *) { DisplayCursorsChange(); };
  Display->OnVertAxisChange = [this](QObject *s) { DisplayVertAxisChange(s); };
  Display->OnDblClick = [this](QObject *) { DisplayDblClick(); };
  Display->OnStartAdjust = [this](QObject *) { DisplayStartAdjust(true); };
  Display->OnStopAdjust = [this](QObject *) { DisplayStopAdjust(true); };
  // Dragging the scroll bar goes through the same start and stop handlers as adjusting in the
  // display.
  ScrollBar->OnStartAdjust = [this](QObject *) { DisplayStartAdjust(true); };
  ScrollBar->OnStopAdjust = [this](QObject *) { DisplayStopAdjust(true); };
  ScrollBar->OnChange = [this](QObject *) { ScrollBarChange(); };
}

// Carries the colours of the application settings over to the controls, so it has to run after
// CreateControls and again whenever those colours change. Each palette is copied from the widget
// and altered only in the roles named here, which keeps the rest of its look.
void TSpectrum::ApplyColors() {
  const TApplicationSettings &a = *main_->asApplicationSetting;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ColorToQColor(a.clBackGroundColor()));
  setPalette(pal);
  // Without automatic filling, Qt would not be bound to paint a child widget's background in the
  // palette colour.
  setAutoFillBackground(true);
  ScrollbarPanel->setPalette(pal);
  Display->SetBackColor(a.clBackGroundColor());
  Display->SetGridColor(a.clGridColor());
  Display->SetHorColor(a.clTimeBaseColor());
  Display->SetCursorColor(a.clCursorColor());
  // References are numbered 5 to 8 but their buttons 1 to 4, so reference 6 colours the text of
  // RefBtns[2].
  for (int r = 5; r <= 8; ++r) {
    Display->SetReferenceColor(r, a.GetReferenceColor(r));
    QPalette bp = RefBtns[r - 4]->palette();
    bp.setColor(QPalette::ButtonText, ColorToQColor(a.GetReferenceColor(r)));
    RefBtns[r - 4]->setPalette(bp);
  }
  for (int c = 1; c <= 4; ++c) {
    Display->SetChannelColor(c, a.GetChannelColor(c));
    QPalette lp = UnitLabels[c]->palette();
    lp.setColor(QPalette::Window, ColorToQColor(a.clBackGroundColor()));
    lp.setColor(QPalette::WindowText, ColorToQColor(a.GetChannelColor(c)));
    UnitLabels[c]->setPalette(lp);
  }
}

// Shows or hides the controls and menu items of the full interface, then lays the window out
// again. FormResize reads the mode from the application settings and not from this argument, so
// the setting must already hold the same value when this is called.
void TSpectrum::SetSpectrumSimpleMode(bool on) {
  for (QWidget *w : std::initializer_list<QWidget *>{TimebaseFullViewButton, CopyToRefButton, RefBtns[1], RefBtns[2],
                                                     ReadWavButton, SaveWavButton, ZoomButton, PrintButton,
                                                     AveragingButton, ScrollbarPanel, THDButton})
    w->setVisible(!on);
  // The averaging, maximum and THD items, record length and view items,
  // references and the log range go with the simple interface.
  if (TMenuContext *ctx = menuLink_ ? menuLink_->Context() : nullptr; ctx && menuLink_->Built()) {
    // The fixed positions below are valid only in a menu that has been built, hence the test
    // above.
    TMenuItem &m = ctx->Menus.Spectrum.MainMenu;
    // The upper bound also respects the item count, so a shorter submenu is not indexed past its
    // end.
    for (int j = 8; j <= 15 && j < m[1].Count(); ++j) m[1][j].Visible = !on;
    for (int j : {1, 3, 4}) m[6][j].Visible = !on;
    m[8].Visible = !on;
    m.At({9, 3}).Visible = !on;
    menuLink_->ApplyStates();
  }
  // The layout has to follow the hiding, since the central row closes up over hidden buttons and
  // the scroll bar's strip is given up.
  FormResize();
}

// ---------------------------------------------------------------- layout

void TSpectrum::FormResize() {
  // A resize can arrive before the controls exist or during shutdown, and then nothing is laid
  // out. Otherwise the window is divided from the top into menu, buttons, readout and display, and
  // from the bottom into hint bar and scroll bar. The buttons are placed after that, and the
  // drawing comes last.
  if (main_->Exiting || !ButtonBar) return;
  const int n = main_->Hardware ? main_->Hardware->nChannels : 2;
  const int W = width(), H = height();
  const int menuH = MainMenu->sizeHint().height();
  MainMenu->setGeometry(0, 0, W, menuH);
  // Buttons are 21 high and start at 2 or 24. One row thus needs 2 + 21 + 2 = 25, and two rows end
  // at 45 and need 47.
  const int barH = n <= 2 ? 25 : 47;
  ButtonBar->setGeometry(0, menuH, W, barH);
  const bool simple = main_->asApplicationSetting->bSimpleMode();
  {
    // The minimum width is worked out from the real button widths, with channel 1 standing for all
    // channels.
    TSpectrumButtonWidths bw;
    bw.Auto = AutoBtns[1]->width();
    bw.Coupling = CouplingBtns[1]->width();
    bw.FullView = FullViewBtns[1]->width();
    bw.Probe = ProbeGainBtns[1]->width();
    bw.Ref = RefBtns[1]->width();
    setMinimumSize(SpectrumMinFormWidth(bw, simple, main_->Hardware && main_->Hardware->nProductVariant == 1, 453),
                   Screen96Dpi ? 340 : 363);
  }
  const int readoutH = (Screen96Dpi ? 33 : 31) + Readout->ExtraHeight();
  const int scrollH = simple ? 0 : 20;
  const int top = menuH + barH + readoutH;
  // The display gets what the other strips leave, but at least 150. A window 600 high with a top
  // of 80, a hint bar of 19 and a scroll strip of 20 leaves 481.
  Display->setGeometry(0, top, W, std::max(H - top - HintBar->height() - scrollH, 150));
  TGraphDisplay *plot = Display->GraphDisplay;
  // Read only after the display has its new geometry, because readout and scroll bar are lined up
  // with the plot inside it. The display starts at x = 0, so the plot's left edge holds for the
  // window as well.
  const int plotLeft = plot->geometry().left();
  Readout->setGeometry(plotLeft, menuH + barH, plot->width(), readoutH);
  Readout->SetDisplayWidth(plot->width());
  HintBar->setGeometry(0, H - HintBar->height(), W, HintBar->height());
  ScrollbarPanel->setGeometry(0, H - HintBar->height() - scrollH, W, scrollH);
  // With a height of 16 the bar begins 15 pixels left of the plot and ends 14 pixels to the right
  // of it.
  ScrollBar->setGeometry(plotLeft - ScrollBar->height() + 1, 2, plot->width() + 2 * ScrollBar->height() - 3, 16);
  for (int c = 1; c <= 4; ++c) {
    TVerticalAxis *axis = Display->VerticalAxes[c];
    UnitLabels[c]->setGeometry(axis->geometry().left(), menuH + barH, axis->width(), readoutH);
    // isVisible is false for an axis in a window not yet shown, so the labels appear only with a
    // layout made after that.
    UnitLabels[c]->setVisible(c <= n && axis->isVisible());
  }
  // Per-channel buttons: odd channels on the left, even on the right.
  for (int c = 1; c <= 4; ++c) {
    const bool shown = c <= n;
    // Channels 1 and 2 take the upper row, 3 and 4 the lower one.
    const int row = c <= 2 ? 2 : 24;
    TOwnSpeedButton *btns[3] = {AutoBtns[c], CouplingBtns[c], FullViewBtns[c]};
    for (TOwnSpeedButton *b : btns) b->setVisible(shown);
    RefBtns[c]->setVisible(shown && !simple);
    if (!shown) continue;
    // Each button is placed from the one before it, so the order of the moves counts, and
    // neighbours share a one-pixel border. At a width of 800, the auto button of 33 lands at 764,
    // coupling at 744 and full view at 724. On the left side the same widths give 2, 34 and 54.
    if (c % 2 == 0) {
      AutoBtns[c]->move(W - AutoBtns[c]->width() - 3, row);
      CouplingBtns[c]->move(AutoBtns[c]->x() - CouplingBtns[c]->width() + 1, row);
      FullViewBtns[c]->move(CouplingBtns[c]->x() - FullViewBtns[c]->width() + 1, row);
    } else {
      AutoBtns[c]->move(2, row);
      CouplingBtns[c]->move(AutoBtns[c]->x() + AutoBtns[c]->width() - 1, row);
      FullViewBtns[c]->move(CouplingBtns[c]->x() + CouplingBtns[c]->width() - 1, row);
    }
  }
  // Probe buttons (simple interface only) inside the full-view buttons.
  for (int c = 1; c <= 4; ++c) {
    // Channels 3 and 4 get their probe buttons only with four channels. The positions rest on the
    // full-view buttons, so this loop must follow the one that moves them.
    ProbeGainBtns[c]->setVisible(simple && (c == 1 ? n >= 1 : c == 2 ? n >= 2 : n >= 4));
    const int row = c <= 2 ? 2 : 24;
    if (c % 2 == 0)
      ProbeGainBtns[c]->move(FullViewBtns[c]->x() - ProbeGainBtns[c]->width() - 1, row);
    else
      ProbeGainBtns[c]->move(FullViewBtns[c]->x() + FullViewBtns[c]->width() + 1, row);
  }
  // The central chain: gap +2 or overlap −1 after each button.
  struct TLink {
    TOwnSpeedButton *b;
    int gap;
  };
  // The order of the entries is the order on screen. A gap of -1 lets a button share its border
  // with the next one, while 2 sets a new group apart. The references go in between the copy
  // button and the file buttons, as many as there are channels.
  std::vector<TLink> chain = {{CommentButton, 2}, {WindowButton, -1}, {DFTButton, -1}, {THDButton, 2},
                              {HoldRunButton, -1}, {OneShotButton, 2}, {TimebaseFullViewButton, 2},
                              {CopyToRefButton, -1}};
  for (int r = 1; r <= std::min(n, 4); ++r) chain.push_back({RefBtns[r], -1});
  for (TLink l : {TLink{ReadWavButton, -1}, {SaveWavButton, 2}, {ZoomButton, 2}, {PrintButton, 2},
                  {AveragingButton, 2}, {InterpolationButton, 2}})
    chain.push_back(l);
  int total = 0;
  // What counts is whether the button itself is hidden, not whether the window is on screen, so
  // the sum is right before the first show too. The placing loop skips the same buttons; otherwise
  // the row would sit off centre.
  for (const TLink &l : chain)
    if (l.b->isVisibleTo(ButtonBar) || !l.b->isHidden()) total += l.b->width() + l.gap;
  // With several channels the row is centred between the two side groups: a width of 800 and a
  // total of 400 start it at 200. A single channel has no group on the right, so the row follows
  // its full-view button after 9 pixels, at 54 + 21 + 9 = 84.
  int x = n > 1 ? W / 2 - total / 2 : FullViewBtns[1]->x() + FullViewBtns[1]->width() + 9;
  for (const TLink &l : chain) {
    if (l.b->isHidden()) continue;
    l.b->move(x, 2);
    x += l.b->width() + l.gap;
  }
  // The new size affects the reference traces too, so all four are marked before the draw. When
  // the draw is skipped because startup is not done or the window is not visible, the marks stay
  // set.
  RefSpectrumPending[1] = RefSpectrumPending[2] = RefSpectrumPending[3] = RefSpectrumPending[4] = true;
  if (main_->StartupDone && isVisible()) DrawSpectrum();
}
