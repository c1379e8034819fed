/*
 * Adapts the main window and a trace window's cursors to the narrow interfaces that the
 * cursor-values window and the cursor routines work with. The scope's constructor gathers its
 * parts and delegates to the general one, which builds the adapters, then the window, then fills
 * link_. After that control runs both ways: hooks placed in the trace window call the cursor
 * routines with link_, and the window's events call the trace window's handlers. The callbacks
 * hold plain pointers, so the trace window, the main window and this object must all be alive
 * whenever one of them runs.
 */
#include "scope/ScopeValuesLink.h"

#include <QLabel>

#include "app/LangText.h"
#include "app/MainWindow.h"
#include "app/NumberInputDlg.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/SizableScrollBar.h"
#include "scope/Scope.h"
#include "scope/ValuesWindow.h"

// Looks each text up in the main window at the moment of the call and keeps no copy, so a changed
// language shows up at the next request.
class TScopeValuesLink::TTexts : public IScopeTexts {
 public:
  explicit TTexts(TMainWindow &m) : m_(m) {}
  std::string App(std::size_t offset) const override { return m_.AppText(offset); }
  std::string Menu(std::size_t offset) const override { return m_.MenuText(offset); }
  TLanguage Language() const override { return m_.asApplicationSetting->lAppLanguage(); }

 private:
  TMainWindow &m_;
};

// Answers the window's questions from the main window's live objects. It keeps a reference to the
// texts adapter, which must therefore be built earlier and destroyed later than the host.
class TScopeValuesLink::THost : public IValuesWindowHost {
 public:
  THost(TMainWindow &m, const IScopeTexts &t, std::function<const TSettings &()> record)
      : m_(m), t_(t), record_(std::move(record)) {}
  // Evaluated at each call, so a switch between a held record and the live one is followed at
  // once. An empty record_ means the live settings.
  const TSettings &Setting() override { return record_ ? record_() : *m_.Setting; }
  const IScopeTexts &Texts() const override { return t_; }
  uint16_t DateTimeFormatIndex() const override { return m_.asApplicationSetting->wDateTimeFormatIndex(); }
  int nChannels() const override { return m_.Hardware->nChannels; }
  // Channels count from 1. A number outside 1..4 or a channel without a buffer gives an empty
  // view, so callers need no check of their own. The length passed is that of the whole buffer,
  // not of the record.
  TSampleView Samples(int ch) const override {
    if (ch < 1 || ch > 4 || !m_.Hardware->pSamples[size_t(ch)]) return {};
    return TSampleView({m_.Hardware->pSamples[size_t(ch)], SampleBufferLength}, m_.Hardware->FirstRead[size_t(ch)],
                       m_.Hardware->NotMeasured[size_t(ch)]);
  }
  int32_t MaxSampleCode(int ch) const override { return ch >= 1 && ch <= 4 ? m_.Hardware->MaxSampleCodes[size_t(ch)] : 0; }
  int32_t MinSampleCode(int ch) const override { return ch >= 1 && ch <= 4 ? m_.Hardware->MinSampleCodes[size_t(ch)] : 0; }
  bool ChannelOverflow(int ch) const override {
    return ch >= 1 && ch <= 4 && m_.Hardware->ChannelOverflow[size_t(ch)];
  }
  // The figures of the range the record shown was taken with.
  uint8_t NrSignificantFigures(int ch) const override {
    // The limit here is the instrument's channel count, not 4 as in the sample methods: on a
    // two-channel instrument channel 3 gets the default of 2 figures.
    if (ch < 1 || ch > m_.Hardware->nChannels) return 2;
    const TSettings &shown = record_ ? record_() : *m_.Setting;
    return m_.Hardware->SignificantFiguresOf(shown.GetSensitivity(ch));
  }
  bool NormalDutyCycle() const override { return true; }
  std::string PowerUnit() const override { return Unit("W"); }
  std::string FrequencyUnit() const override { return Unit("Hz"); }
  std::string PercentUnit() const override { return Unit("%"); }
  bool InputNumber(QWidget *near, const QString &caption, const QString &label, Extended lowest,
                   Extended highest, Extended &value) override {
    // The dialog is shared, so title, label, limits and start value are all set before it opens;
    // one left out would still hold the previous caller's. The caller's value is written only
    // after acceptance: a missing or cancelled dialog returns false and leaves it as it was.
    TNumberInputDlg *d = NumberInputDlg;
    if (!d) return false;
    d->setWindowTitle(caption);
    d->Label1->setText(label);
    d->rMinValue = lowest;
    d->rMaxValue = highest;
    d->rValue = value;
    d->bUseUncheckedValue = false;
    // Centres the dialog on the widget. With the widget's centre at (400, 300) on screen and a
    // dialog of 200 by 100, whose own centre is (99, 49), the top left corner goes to (301, 251).
    // Without a widget the position is left alone.
    if (near) d->move(near->mapToGlobal(near->rect().center()) - d->rect().center());
    if (d->exec() != QDialog::Accepted) return false;
    value = d->rValue;
    return true;
  }

 private:
  // The symbol as the language's units table holds it.
  std::string Unit(const std::string &symbol) const {
    for (const auto &u : m_.UnitsContents)
      if (std::string(u.UnitSymbol.str()) == symbol) return symbol;
    return symbol;
  }
  TMainWindow &m_;
  const IScopeTexts &t_;
  std::function<const TSettings &()> record_;
};

// Passes each call straight to the display's cursor object. The pointer is not owned, so the
// display's cursors must outlive this adapter.
class TScopeValuesLink::TCursors : public IScopeCursors {
 public:
  explicit TCursors(TVoltSampleCursors *c) : c_(c) {}
  int Width() const override { return c_->width(); }
  int Height() const override { return c_->height(); }
  int LeftCursorPosHor() const override { return c_->LeftCursorPosHor(); }
  int RightCursorPosHor() const override { return c_->RightCursorPosHor(); }
  int LeftCursorPosVert() const override { return c_->LeftCursorPosVert(); }
  int RightCursorPosVert() const override { return c_->RightCursorPosVert(); }
  int32_t LeftCursorSampleNr() const override { return c_->LeftCursorSampleNr(); }
  void SetLeftCursorSampleNr(int32_t n) override { c_->SetLeftCursorSampleNr(n); }
  int32_t RightCursorSampleNr() const override { return c_->RightCursorSampleNr(); }
  void SetRightCursorSampleNr(int32_t n) override { c_->SetRightCursorSampleNr(n); }
  void SetCursorSampleNrs(int32_t left, int32_t right) override { c_->SetCursorSampleNrs(left, right); }
  int32_t LeftCursorPlace() const override { return c_->LeftCursorPlace(); }
  int32_t RightCursorPlace() const override { return c_->RightCursorPlace(); }
  Extended LeftCursorVoltValue() const override { return c_->LeftCursorVoltValue(); }
  void SetLeftCursorVoltValue(Extended v) override { c_->SetLeftCursorVoltValue(v); }
  Extended RightCursorVoltValue() const override { return c_->RightCursorVoltValue(); }
  void SetRightCursorVoltValue(Extended v) override { c_->SetRightCursorVoltValue(v); }
  void SetGainFactorHor(Extended g) override { c_->SetGainFactorHor(g); }
  void SetSamplesOffsetHor(int32_t n) override { c_->SetSamplesOffsetHor(n); }
  void SetSamplesTotalHor(int32_t n) override { c_->SetSamplesTotalHor(n); }
  void SetGainFactorVert(Extended g) override { c_->SetGainFactorVert(g); }
  void SetVoltOffsetVert(Extended v) override { c_->SetVoltOffsetVert(v); }
  Extended Sensitivity() const override { return c_->Sensitivity(); }
  void SetSensitivity(Extended v) override { c_->SetSensitivity(v); }
  void DisableOnChange() override { c_->DisableOnChange(); }
  void EnableOnChange() override { c_->EnableOnChange(); }
  void SetAutoTracking(bool on) override { c_->AutoTracking = on; }
  void SetVisible(bool on) override { c_->SetVisible(on); }

 private:
  TVoltSampleCursors *c_;
};

namespace {

// CursorChannel and Hooks point into the scope itself, so what the constructor writes through them
// lands directly in the scope's state.
TValuesWindowParts ScopeParts(TScope &scope, TMainWindow &main) {
  TValuesWindowParts p;
  p.Display = scope.Display;
  p.Bar = scope.SizableScrollBar1;
  p.CursorChannel = &scope.State.nCursorChannel;
  p.Hooks = &scope.CursorHooks;
  p.Block = cbScope;
  p.Tag = 1;
  // Prefix and title are each joined from two texts. The constructor decodes the title before
  // showing it, while the prefix goes to the window as it is.
  p.SectionPrefix = main.AppText(6442) + main.AppText(34699);
  p.Title = main.AppText(627) + main.AppText(34810);
  TScope *sc = &scope;
  p.ChannelChange = [sc](QObject *s) { sc->CursorChannelChange(s); };
  p.TrackingChange = [sc](QObject *s) { sc->CursorTrackingChange(s); };
  p.Close = [sc](QObject *s) { sc->ValuesWindowClose(s); };
  p.KeyDown = [sc](uint16_t k, uint8_t shift) { sc->FormKeyDown(k, shift); };
  // The return type has to be spelled out: without it the lambda would return a copy of the
  // settings, and the function object would hand out a reference to a temporary.
  p.Record = [m = &main]() -> const TSettings & { return m->HeldRecordSetting(); };
  p.Showing = [sc] { return sc->isVisible(); };
  return p;
}

}  // namespace

TScopeValuesLink::TScopeValuesLink(TScope &scope, TMainWindow &main)
    : TScopeValuesLink(main, ScopeParts(scope, main)) {}

// Members are built in the order the class declares them, which this list relies on: the host
// takes the texts and the window takes the host. Destruction runs backwards, so the window goes
// before the adapters it uses. Display is dereferenced here and must be set.
TScopeValuesLink::TScopeValuesLink(TMainWindow &main, const TValuesWindowParts &parts)
    : texts_(std::make_unique<TTexts>(main)),
      host_(std::make_unique<THost>(main, *texts_, parts.Record)),
      cursors_(std::make_unique<TCursors>(parts.Display->Cursors)),
      window_(std::make_unique<TVoltmeterValuesWindow>(host_.get())) {
  TVoltmeterValuesWindow &w = *window_;
  w.Tag = parts.Tag;
  w.SectionPrefix = parts.SectionPrefix;
  w.setWindowTitle(LangText::Decode(parts.Title));
  w.ConfigBtn->setText(LangText::AppQ(35254));
  // The main window's Setting and Hardware must exist by now: the link takes the settings here,
  // and the range lookup below reads the hardware.
  link_.Setting = main.Setting;
  link_.Record = parts.Record;
  link_.Showing = parts.Showing;
  link_.Block = parts.Block;
  link_.Window = window_.get();
  link_.Cursors = cursors_.get();
  link_.nCursorChannel = parts.CursorChannel;
  // Looked up once, with the range count as the index; nothing here refreshes it later.
  link_.LargestRange = main.Hardware->GetSensitivityRange(main.Hardware->nRanges);
  TSizableScrollBar *bar = parts.Bar;
  // Marks set by the cursor routines go to the trace window's own scroll bar. The next statement
  // makes the trace window start on the channel the values window has active.
  link_.SetCursorMark = [bar](int mark, int32_t sample) { bar->SetCursorMark(mark, sample); };
  *parts.CursorChannel = w.ActiveChannel;
  // The hooks capture the address of link_, not a copy, so they see its current contents. That
  // address stays valid for the life of this object, which can be neither copied nor moved because
  // of its unique_ptr members and declared destructor.
  const TScopeCursorLink *L = &link_;
  TScopeCursorHooks &h = *parts.Hooks;
  h.UpdateCursorValues = [L] { UpdateScopeCursorValues(*L); };
  h.ChannelChange = [L] { SetScopeCursorScales(*L); };
  h.TrackingChange = [L] { ApplyScopeCursorTracking(*L); };
  h.ValuesWindowClose = [L] { HideScopeCursors(*L); };
  h.StoreCursorValues = [L] { StoreScopeCursorValues(*L); };
  TVoltmeterValuesWindow *win = window_.get();
  h.ShowXYValueItems = [win](bool xy) { win->SetXYMode(xy); };
  w.OnChannelChange = parts.ChannelChange;
  w.OnTrackingChange = parts.TrackingChange;
  w.OnClose = parts.Close;
  // Copied because parts is a temporary in the scope's case and is gone once construction ends,
  // while the event handler stays in use.
  auto keyDown = parts.KeyDown;
  w.OnOwnerKeyDown = [keyDown](int key, Qt::KeyboardModifiers mods) {
    // A Qt key that converts to 0 is dropped; others reach the trace window as a virtual key with
    // the modifiers as a shift state.
    uint16_t k = VirtualKeyFromQt(key);
    if (k != 0 && keyDown) keyDown(k, ShiftStateFromQt(unsigned(mods.toInt()), 0));
  };
}

// Defined here, not in the header, because the unique_ptr members can only delete the nested
// classes where these are complete types.
TScopeValuesLink::~TScopeValuesLink() = default;

QWidget *TScopeValuesLink::Form() { return window_.get(); }
void TScopeValuesLink::FillCaptions() { window_->FillCaptions(); }

// Keeps the base class and the window's own field in step; setting only one would leave the other
// on the old frequency.
void TScopeValuesLink::SetSampleFrequency(Extended f) {
  IVoltmeterValuesWindow::SetSampleFrequency(f);
  window_->SampleFrequency = f;
}

