// The scope window's layout (geometry from ScopeLayout applied to the
// controls), the simple interface, and the fonts and hints per language.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "app/LangText.h"
#include "app/MainWindow.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "controls/SizableScrollBar.h"
#include "controls/TriggerPosBar.h"
#include "scope/Scope.h"
#include "scope/ScopeHostBridge.h"
#include "scope/ScopeMenus.h"
#include "menus/MenuSet.h"
#include "shared/Global.h"

namespace {

constexpr int kScrollBarPanelHeight = 36;  // the panel's own height

// A null widget is skipped, so callers need not test for controls that were not made. A call with
// a TOwnSpeedButton picks the overload below, as the closer match, and gets a fixed size instead
// of a plain geometry.
void Place(QWidget *w, const TBox &b) {
  if (w) w->setGeometry(b.Left, b.Top, b.Width, b.Height);
}

// setFixedSize makes the minimum and maximum size both equal to the box, so the button takes the
// layout's size whatever limits an earlier pass left on it.
void Place(TOwnSpeedButton *w, const TBox &b) {
  if (!w) return;
  w->setFixedSize(b.Width, b.Height);
  w->move(b.Left, b.Top);
}

// A number of 0 leaves the text as it is; channel numbers start at 1. The number goes in before
// Decode, since the replacement works on the stored string and not on the decoded one.
QString HintText(size_t offset, int number = 0) {
  std::string t = LangText::App(offset);
  if (number > 0) t = ReplaceHashByNumber(t, number);
  return LangText::Decode(t);
}

}  // namespace

// Gathers what the layout calculation needs in coordinates that start below the menu strip. With a
// window 600 high and a strip of 22, ClientHeight is 578, and a readout at y 82 is reported at 60.
// menuOffset_ must therefore be current before this is called; ApplyLayout adds the offset again.
TScopeLayoutInput TScope::LayoutInput() const {
  const TKV520 &hw = *main_->Hardware;
  const TApplicationSettings &as = *main_->asApplicationSetting;
  TScopeLayoutInput in;
  in.ClientWidth = width();
  in.ClientHeight = height() - menuOffset_;
  in.FrameWidth = frameGeometry().width() - width();
  in.FrameHeight = frameGeometry().height() - height();
  in.nChannels = hw.nChannels;
  in.ProductVariant = hw.nProductVariant;
  in.InstrumentType = hw.byInstrumentType;
  in.SimpleMode = as.bSimpleMode();
  in.VrkSimpleMode = as.bVrkSimpleMode();
  in.Screen96Dpi = Screen96Dpi;
  in.ModelGroupA = ModelGroupA.contains(hw.byInstrumentType);
  in.MeasureMode = main_->Setting->mMeasureMode();
  // isVisibleTo(this) asks whether the bar would show with the window, so the answer also holds
  // while the window itself is still hidden, when isVisible() would be false. A hidden bar takes
  // no height.
  in.ButtonBarHeight = ButtonBar->isVisibleTo(this) ? ButtonBar->height() : 0;
  in.ReadoutTop = Readout->y() - menuOffset_;
  in.ReadoutHeight = Readout->height();
  in.HintBarHeight = HintBar->height();
  in.ScrollBarPanelHeight = ScrollBarPanel->isVisibleTo(this) ? kScrollBarPanelHeight : 0;
  in.VrkBarHeight = VRKBtnBar->height();
  in.ScrollBarHeight = SizableScrollBar1->height();
  in.TriggerPosBarTop = TriggerPosBar1->y();
  in.TriggerPosBarHeight = TriggerPosBar1->height();
  // The order must follow the tb indices and match the equal array in ApplyLayout: the width read
  // at position t here becomes the box applied at position t there. A new button goes into both at
  // the same place; a missing last entry would be a null pointer, and width() is called on each
  // entry.
  TOwnSpeedButton *tools[tbCount] = {CommentButton, HoldRunButton, OneShotButton, TimebaseFullViewButton,
                                     TriggerButton, CopyToRefButton, RefButtons[1], RefButtons[2],
                                     RefButtons[3], RefButtons[4], ReadWavButton, SaveWavButton,
                                     MathButton, ZoomButton, PrintButton, EnvelopeButton,
                                     InterpolationButton, AverageButton, AutoSetupButton, OhmBtn,
                                     AmpBtn, VoltBtn, Ch2Btn};
  for (int t = 0; t < tbCount; ++t) in.ToolWidths[size_t(t)] = tools[t]->width();
  // Channel 1's buttons stand for those of all channels, so the layout reckons with one set of
  // widths.
  in.ChannelToolWidths = {AutoButtons[1]->width(), InvertButtons[1]->width(), CouplingButtons[1]->width(),
                          FullViewButtons[1]->width(), ProbeGainButtons[1]->width()};
  in.ShowButtonWidth = ShowButtons[1]->width();
  in.ShowButtonHeight = ShowButtons[1]->height();
  return in;
}

// Adds the display's own position to that of its children, giving window coordinates that still
// include the menu strip; ArrangeButtonBar takes the strip off. Index 0 of the axes stays at its
// default, as channels count from 1.
TDisplayGeometry TScope::DisplayGeometry() const {
  TDisplayGeometry g;
  const TGraphDisplay *plot = Display->GraphDisplay;
  g.PlotLeft = Display->x() + plot->x();
  g.PlotWidth = plot->width();
  for (int n = 1; n <= 4; ++n) {
    const TVerticalAxis *a = Display->VerticalAxes[size_t(n)];
    g.VerticalAxes[size_t(n)] = {Display->x() + a->x(), Display->y() + a->y(), a->width(), a->height()};
    g.AxisVisible[size_t(n)] = a->isVisibleTo(Display);
  }
  return g;
}

// Runs the whole layout: menus and bars first, since their heights feed the geometry, then up to
// three passes of reading, calculating and applying, then the parts that depend on the final
// sizes. Measurements are stopped meanwhile.
void TScope::ArrangeButtonBar() {
  if (main_->Exiting || inLayout_ || !Display) return;
  // Nested calls return at once while this is set. It is cleared only on the last line, so an
  // early return added in between must clear it too, or later layouts would all be dropped.
  inLayout_ = true;
  TKV520 &hw = *main_->Hardware;
  const TApplicationSettings &as = *main_->asApplicationSetting;
  TSettings &s = *main_->Setting;
  const bool vrk = as.bVrkSimpleMode();

  // Menus and bars.
  TScopeMenus *model = menuLink_ ? menuLink_->Model() : nullptr;
  // Without a menu model, or with fewer entries than the index asks for, the call does nothing.
  auto showTop = [model](int i, bool on) {
    if (model && i < model->MainMenu.Count()) model->MainMenu[i].Visible = on;
  };
  if (vrk) {
    for (int i = 0; i < 13; ++i) showTop(i, false);
    ButtonBar->hide();
    VRKBtnBar->show();
  } else {
    for (int i = 0; i <= 2; ++i) showTop(i, true);
    // Entries 3 to 5 depend on the channel count. A count other than 1, 2 or 4 leaves them as they
    // were, hidden if the VRK mode had hidden them before.
    switch (hw.nChannels) {
      case 1: showTop(3, false), showTop(4, false), showTop(5, false); break;
      case 2: showTop(3, true), showTop(4, false), showTop(5, false); break;
      case 4: showTop(3, true), showTop(4, true), showTop(5, true); break;
      default: break;
    }
    for (int i = 6; i <= 12; ++i) showTop(i, true);
    ButtonBar->show();
    VRKBtnBar->hide();
  }
  // Comes before the bar's actions and size hint are read, so that the height below fits the
  // entries just shown or hidden.
  if (menuLink_) menuLink_->RefreshMenuBar();
  // The menu bar takes its own strip above the client area.
  const int menuHeight = MainMenu->actions().isEmpty() ? 0 : MainMenu->sizeHint().height();
  MainMenu->setVisible(menuHeight > 0);
  MainMenu->setGeometry(0, 0, width(), menuHeight);
  // LayoutInput and ApplyLayout both convert with this offset, so it is stored before the first
  // pass.
  menuOffset_ = menuHeight;

  hw.StopMeasurements();
  // The geometry is applied again when the button update showed or hid an
  // axis or the minimum size grew the window meanwhile (their own layout
  // requests arrive while this one runs and are dropped).
  TScopeLayout l;
  TDisplayGeometry g;
  for (int pass = 0; pass < 3; ++pass) {
    const QSize before = size();
    std::array<bool, 5> axesBefore{};
    for (int n = 1; n <= 4; ++n) axesBefore[size_t(n)] = Display->VerticalAxes[size_t(n)]->isVisibleTo(Display);
    TScopeLayoutInput in = LayoutInput();
    // The readout sits under the button bar; the display under the readout.
    if (!vrk) in.ReadoutTop = in.ButtonBarHeight;
    // The layout takes two stages: the display gets its box and arranges its own children, and
    // only then can the axis positions be read to place the controls that line up with them.
    const TBox box = ScopeDisplayBox(in);
    // The layout's top excludes the menu strip, so it is added here. In a very low window the box
    // may leave no height; one pixel is the least the display gets.
    Display->setGeometry(box.Left, box.Top + menuHeight, box.Width, std::max(box.Height, 1));
    Display->Resize();
    g = DisplayGeometry();
    // Brings the axes from window coordinates to those of the layout input, which start below the
    // strip.
    for (auto &a : g.VerticalAxes) a.Top -= menuHeight;
    l = ArrangeScopeLayout(in, g);
    lastLayout_ = l;
    ApplyLayout(l, in);
    // The stored minimum leaves the menu strip out, while the window's own minimum includes it.
    State.nMinWidth = l.MinWidth;
    State.nMinHeight = l.MinHeight;
    setMinimumSize(l.MinWidth, l.MinHeight + menuHeight);
    // Needed once only: it may show or hide axes, and the later passes merely fit the geometry to
    // the result.
    if (pass == 0) UpdateButtons();
    bool axesChanged = false;
    for (int n = 1; n <= 4; ++n)
      axesChanged = axesChanged || axesBefore[size_t(n)] != Display->VerticalAxes[size_t(n)]->isVisibleTo(Display);
    // In a window 600 wide, a minimum of 640 makes setMinimumSize widen it, so size() differs from
    // before and a second pass lays out for 640. If nothing moves in that pass, the loop ends
    // there.
    if (size() == before && !axesChanged) break;
  }

  State.bEnvelopeRestart = true;
  TTraceForm::RefPresent[1] = true;
  TTraceForm::RefPresent[2] = true;
  for (int n = 1; n <= 4; ++n) {
    // Raising puts the buttons of active traces above siblings they overlap; among several, the
    // highest channel ends on top.
    if (n <= 4 && s.TraceActive[n]) ShowButtons[n]->raise();
  }
  // The unit labels stay centred as the button update leaves them: a later
  // layout (a resize, a language chosen at run time) must not shift a title
  // that a fresh start shows centred.
  for (int c = 1; c <= 4; ++c) UnitLabels[c]->setAlignment(Qt::AlignCenter);
  if ((main_->HoldsRecord(1) || !hw.bInstrumentPresent) && !destroying_) UpdateDisplay();
  // Measurements stopped above resume only after startup and while TransButton is not pressed;
  // otherwise they stay stopped when this returns.
  if (main_->StartupComplete && !(main_->TransButton && main_->TransButton->isChecked())) hw.StartMeasurements();
  if (s.mMeasureMode() == mXY) Display->Cursors->SetSamplesTotalHor(Display->Cursors->width() - 2);
  // This button moves first because the next line measures from its new x. With a hint bar 800
  // wide and a DigOutBtn of 60, the two land at 735 and 670.
  ExtTrigBtn->move(HintBar->width() - DigOutBtn->width() - 5, 1);
  DigOutBtn->move(ExtTrigBtn->x() - DigOutBtn->width() - 5, 1);
  inLayout_ = false;
}

// Puts a calculated layout onto the controls. Bars, readout and unit labels are shifted down by
// the menu strip; the boxes of the tool, channel and show buttons are used as they come.
void TScope::ApplyLayout(const TScopeLayout &l, const TScopeLayoutInput &in) {
  const int dy = menuOffset_;
  auto shifted = [dy](TBox b) {
    b.Top += dy;
    return b;
  };
  Place(HintBar, shifted(l.HintBar));
  TBox panel = shifted(l.ScrollBarPanel);
  panel.Height = kScrollBarPanelHeight;
  // The panel sits directly on the hint bar whatever top the layout gave it: with the hint bar at
  // 560 its top is 524.
  panel.Top = shifted(l.HintBar).Top - kScrollBarPanelHeight;
  Place(ScrollBarPanel, panel);
  if (!in.VrkSimpleMode) {
    if (ButtonBar->isVisibleTo(this)) Place(ButtonBar, shifted(l.ButtonBar));
    Place(Readout, shifted(l.Readout));
  }
  Readout->SetDisplayWidth(l.ReadoutDisplayWidth);
  Readout->UpdateLayout();
  // Only the left edge and width come from the layout. Position and height in the other direction
  // stay as they are, and LayoutInput reads them back as input.
  SizableScrollBar1->setGeometry(l.ScrollBar.Left, SizableScrollBar1->y(), l.ScrollBar.Width,
                                 SizableScrollBar1->height());
  TriggerPosBar1->setGeometry(l.TriggerPosBar.Left, TriggerPosBar1->y(), l.TriggerPosBar.Width,
                              TriggerPosBar1->height());
  for (int n = 1; n <= 4; ++n) Place(UnitLabels[n], shifted(l.UnitLabels[n]));

  if (!in.VrkSimpleMode) {
    // The button arrays are used from 1 to 4, so a larger channel count is cut to 4.
    const int nch = std::min(in.nChannels, 4);
    for (int n = 1; n <= nch; ++n) {
      const auto &t = l.ChannelTools[size_t(n)];
      Place(AutoButtons[n], t[ctAuto]);
      Place(InvertButtons[n], t[ctInvert]);
      Place(CouplingButtons[n], t[ctCoupling]);
      Place(FullViewButtons[n], t[ctFullView]);
      if (in.SimpleMode) Place(ProbeGainButtons[n], t[ctProbe]);
      const bool visible = l.ChannelToolsVisible[size_t(n)];
      const bool axisShown = Display->VerticalAxes[size_t(n)]->isVisibleTo(Display);
      for (TOwnSpeedButton *b : {AutoButtons[n], InvertButtons[n], CouplingButtons[n], FullViewButtons[n],
                                 ShowButtons[n]}) {
        // With one or two channels the buttons keep their place and are only disabled when the
        // axis is hidden. With more channels they are hidden instead, and their enabled state is
        // left alone.
        if (in.nChannels < 3) {
          b->setVisible(true);
          b->setEnabled(axisShown);
        } else {
          b->setVisible(visible);
        }
      }
    }
    // XY shows the tools of channels 1 and 2 whatever the loop above decided, so this has to
    // follow it. The show buttons are not included.
    if (in.MeasureMode == mXY)
      for (int n = 1; n <= 2; ++n)
        for (TOwnSpeedButton *b : {AutoButtons[n], InvertButtons[n], CouplingButtons[n], FullViewButtons[n]})
          b->setVisible(true);
    TOwnSpeedButton *tools[tbCount] = {CommentButton, HoldRunButton, OneShotButton, TimebaseFullViewButton,
                                       TriggerButton, CopyToRefButton, RefButtons[1], RefButtons[2],
                                       RefButtons[3], RefButtons[4], ReadWavButton, SaveWavButton,
                                       MathButton, ZoomButton, PrintButton, EnvelopeButton,
                                       InterpolationButton, AverageButton, AutoSetupButton, OhmBtn,
                                       AmpBtn, VoltBtn, Ch2Btn};
    for (int t = 0; t < tbCount; ++t) {
      const TBox &b = l.Tools[size_t(t)];
      // A box without width means the layout gave this button no place, and it stays where it was.
      if (b.Width > 0) Place(tools[t], b);
    }
  }
  for (int n = 1; n <= 4; ++n) {
    const TBox &b = l.ShowButtons[size_t(n)];
    // A box lower than 8 pixels still gives a button of 8, so that it can be seen and clicked.
    ShowButtons[n]->setFixedSize(b.Width, std::max(b.Height, 8));
    ShowButtons[n]->move(b.Left, b.Top);
  }
}

void TScope::SetScopeSimpleMode(bool On) {
  const int nch = main_->Hardware->nChannels;
  std::array<bool, 5> refsNow{};
  // The present visibility is read before anything is changed, because the decision below compares
  // with it to tell whether a relayout is due.
  for (int r = 1; r <= 4; ++r) refsNow[size_t(r)] = RefButtons[r]->isVisibleTo(this);
  const TSimpleModeVisibility v = ScopeSimpleModeVisibility(On, nch, ScrollBarPanel->isVisibleTo(this), refsNow);
  for (int c = 1; c <= 4; ++c) ProbeGainButtons[c]->setVisible(v.Probe[size_t(c)]);
  for (QWidget *w : std::initializer_list<QWidget *>{TimebaseFullViewButton, TriggerButton, CopyToRefButton,
                                                     ReadWavButton, SaveWavButton, ZoomButton, PrintButton,
                                                     EnvelopeButton, AverageButton, InterpolationButton,
                                                     SizableScrollBar1, TriggerPosBar1, ScrollBarPanel})
    w->setVisible(v.Advanced);
  ShowButtons[1]->setVisible(v.Advanced);
  ShowButtons[2]->setVisible(v.Advanced && nch >= 2);
  for (int r = 1; r <= 4; ++r) RefButtons[r]->setVisible(v.RefButtons[size_t(r)]);
  // Menu items the simple interface leaves out.
  if (TScopeMenus *m = menuLink_ ? menuLink_->Model() : nullptr) {
    // Item indices beyond the end of a list are skipped, so a shorter menu does no harm. The top
    // entries below are indexed directly, hence the test of MenusBuilt.
    auto showItems = [](TMenuItem &list, std::initializer_list<int> which, bool on) {
      for (int i : which)
        if (i < list.Count()) list[i].Visible = on;
    };
    if (m->MenusBuilt) {
      showItems(m->MainMenu[1], {10, 11, 12, 13}, !On);
      showItems(m->MainMenu[6], {1, 2, 3, 4, 5, 9}, !On);
      showItems(m->MainMenu[11], {2}, !On);
      m->MainMenu[10].Visible = !On && !main_->asApplicationSetting->bVrkSimpleMode();
    }
    showItems(m->HorizontalMenu, {1, 2, 3, 4, 5, 9}, !On);
    menuLink_->RefreshMenuBar();
  }
  // Arranging comes last: it reads the visibility set above, such as that of the scroll bar panel,
  // to reserve its height.
  if (v.Changed) {
    main_->FillMenuContents();
    FillMenus();
    ArrangeButtonBar();
  }
}

void TScope::FillHints() { FillScopeHints(); }

// Sets fonts and texts for the current language and can run again after a language change. It
// expects the display and the buttons to exist already.
void TScope::FillScopeHints() {
  const TApplicationSettings &as = *main_->asApplicationSetting;
  const QString family = QString::fromStdString(GetLanguageFontName(as.lAppLanguage()));
  auto setFamily = [&family](QWidget *w) {
    // Without a family name for the language the fonts stay untouched. Otherwise only the family
    // is replaced in a copy of the widget's font, which keeps its size and weight.
    if (family.isEmpty() || !w) return;
    QFont f = w->font();
    f.setFamily(family);
    w->setFont(f);
  };
  setFamily(this);
  setFamily(HintBar);
  setFamily(Readout);
  setFamily(Display->HorizontalAxis);
  for (int c = 1; c <= 4; ++c) {
    setFamily(Display->VerticalAxes[size_t(c)]);
    setFamily(UnitLabels[c]);
    setFamily(AutoButtons[c]);
  }
  // The new font may change text widths, so the readout is laid out again.
  Readout->UpdateLayout();

  SizableScrollBar1->SetHintTotal(HintText(23044));
  SizableScrollBar1->SetHintSldr(HintText(23155));
  SizableScrollBar1->SetHintSldrEdge(HintText(23266));
  SizableScrollBar1->SetHintBtn(HintText(23377));
  for (int c = 1; c <= 4; ++c) {
    TTrigSymbol *t = Display->TrigSymbols[size_t(c)];
    t->SetHintLevel(HintText(20269, c));
    t->SetHintHyst(HintText(20380, c));
    TVerticalAxis *a = Display->VerticalAxes[size_t(c)];
    a->setToolTip(QString());
    a->SetOffsetAdjustHint(HintText(20824, c));
    a->SetGainAdjustHint(HintText(20713, c));
    CouplingButtons[c]->setToolTip(HintText(20602, c));
    AutoButtons[c]->setToolTip(HintText(20935, c));
    InvertButtons[c]->setToolTip(HintText(21046, c));
    // The view button's hint follows its view: the tag is forgotten so that
    // the next button update words it anew (a language change among others);
    // until then it reads as at the window's making.
    SetTag(FullViewButtons[c], 0);
    FullViewButtons[c]->setToolTip(HintText(21157, c));
    AutoButtons[c]->setText(LangText::AppQ(6703));
    ProbeGainButtons[c]->setToolTip(HintText(21712, c));
    // The references are numbered after the four channels here: buttons 1 to 4 pass 5 to 8.
    RefButtons[c]->setToolTip(LangText::Decode(ReplaceHashByReferenceNumber(LangText::App(24376), 4 + c)));
  }
  Display->HorizontalAxis->setToolTip(HintText(23488));
  Display->GraphDisplay->setToolTip(HintText(23599));
  Display->hDblClickHint = HintText(23710);
  Display->SetMemosHint(HintText(26152));
  // The averaging readout is worded per record: held, it is worded here.
  if (host_) host_->SetAverageReadout(TScopeDisplayUpdate::AverageReadout(*main_->Setting, *host_));
  Readout->SetReadoutHint(0, HintText(22822));
  Readout->SetReadoutHint(1, HintText(22933));
  Readout->TriggeredLed->setToolTip(HintText(24154));
  Ch2Btn->setToolTip(HintText(21823));
  VoltBtn->setToolTip(HintText(21934));
  OhmBtn->setToolTip(HintText(22045));
  AmpBtn->setToolTip(HintText(22156));
  TimebaseFullViewButton->setToolTip(HintText(22267));
  HoldRunButton->setToolTip(HintText(24487));
  OneShotButton->setToolTip(HintText(24709));
  CopyToRefButton->setToolTip(HintText(24820));
  ReadWavButton->setToolTip(HintText(25042));
  SaveWavButton->setToolTip(HintText(24931));
  MathButton->setToolTip(HintText(25264));
  PrintButton->setToolTip(HintText(25153));
  ZoomButton->setToolTip(HintText(25375));
  Display->ZoomBox->SetHintFirst(HintText(25486));
  Display->ZoomBox->SetHintSecond(HintText(25597));
  InterpolationButton->setToolTip(HintText(25708));
  EnvelopeButton->setToolTip(HintText(25819));
  AutoSetupButton->setToolTip(HintText(25930));
  // Two texts are joined and then cut, before decoding, to 220 bytes of the stored string; a
  // shorter one is kept whole.
  AverageButton->setToolTip(LangText::Decode((LangText::App(27151) + LangText::App(20158)).substr(0, 220)));
  TriggerPosBar1->SetHintTotal(HintText(23821));
  TriggerPosBar1->SetHintSlider(HintText(23932));
  TriggerPosBar1->SetHintBtn(HintText(24043));
  TriggerButton->setToolTip(HintText(24265));
  CommentButton->setToolTip(HintText(26263));
  // The values window may not have been made yet. Its title is built on this window's title, which
  // must therefore be up to date before this runs.
  if (ScopeValuesWindow && ScopeValuesWindow->Form()) {
    ScopeValuesWindow->Form()->setWindowTitle(windowTitle() + LangText::AppQ(34810));
    ScopeValuesWindow->FillCaptions();
  }
}
