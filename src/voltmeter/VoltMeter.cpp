/*
 * Runs the voltmeter window: it builds the controls and menus, then turns clicks into changes of
 * the shared settings, the instrument and the measuring state in Meter. Commands for a display
 * work on MenuChannel and MenuDisplay, so whatever opens or routes a menu must set these two
 * first. Range choices from the popup use RangePopupChannel in the same way. After a change the
 * commands recompute ranges, texts or views as far as the change reaches. The menu context is
 * present only when the main window has a menu host, and several methods test for that.
 */
#include "voltmeter/VoltMeter.h"
#include "files/print/LogPrintJob.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/AppHosts.h"
#include "app/AppMenuHost.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "app/SectionOwners.h"
#include "controls/BitmapProgressBar.h"
#include "controls/ColorResolve.h"
#include "controls/Led.h"
#include "controls/OwnSpeedButton.h"
#include "controls/VoltDisplay.h"
#include "menus/MenuContext.h"
#include "menus/MenuFileMeasure.h"
#include "menus/QtMenuAdapter.h"
#include "menus/VoltMenus.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/IniFile.h"
#include "shared/Settings.h"
#include "voltmeter/VoltDialogs.h"
#include "voltmeter/VoltSettingsDialogs.h"
#include "voltmeter/VoltLog.h"
#include "voltmeter/VoltSoundAlsa.h"

namespace {

// Buttons take no keyboard focus, so a click on one leaves the keys with the window, which handles
// them itself.
TOwnSpeedButton *Button(QWidget *parent, int w, int h, const QString &text = QString()) {
  auto *b = new TOwnSpeedButton(parent);
  b->resize(w, h);
  b->setText(text);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

// The order of the calls matters. The menu bar must exist before AttachMenus fills it, and
// AttachMenus must have added the Scope and Auto entries before SetFrequencyRangeAuto can mark the
// last one. The main window and its settings are dereferenced before the body starts, so neither
// may be null.
TVoltMeter::TVoltMeter(TMainWindow *main, std::unique_ptr<ISoundBackend> sound, QWidget *parent)
    : QWidget(parent), main_(main), set_(*main->Setting), sound_(std::move(sound)) {
  setObjectName("VoltMeter");
  setWindowTitle("Voltmeter");
  // Closing this window, even as the last visible one, does not end the application.
  setAttribute(Qt::WA_QuitOnClose, false);
  QFont f("Arial");
  f.setPointSize(8);
  setFont(f);
  resize(570, 310);
  TKV520 &hw = *main_->Hardware;
  // A caller can pass its own sound backend; otherwise ALSA is used. The window owns the backend
  // and Meter.Tones only borrows the pointer, so sound_ must not be replaced without updating it
  // there.
  if (!sound_) sound_ = std::make_unique<TAlsaSoundBackend>(main_->ProgramDir);
  Meter.Tones.Backend = sound_.get();
  Meter.Tones.ProgramDir = main_->ProgramDir;
  Meter.bNormalDutyCycle = hw.sInstrumentName != "VRK218";
  LayoutMeasureMode = set_.mMeasureMode();
  SyncInstrument();
  CreateControls();
  DetermineSampleFrequencies();
  AttachMenus();
  SetFrequencyRangeAuto(true);
  FillTexts();
  ownerSlot_ = RegisterSectionOwner(main_->DataFiles, &TSettingsFileOwners::VoltMeter, *this);
  // The form takes the keyboard itself: on the menu bar a plain letter would
  // open the menu it underlines.
  setFocusPolicy(Qt::StrongFocus);
}

// The dialogs go first, while the window they belong to is still whole. The tones are silenced in
// the body because the backend is a member and is destroyed only after it.
TVoltMeter::~TVoltMeter() {
  destroying_ = true;
  HysteresisDialog.reset();
  DisplaySettingsDialog.reset();
  ChannelSettingsDialog.reset();
  Meter.Tones.SilenceAll();
  // The main window's pointer is cleared only if it still points here; a newer voltmeter window
  // may already have taken its place.
  if (main_ && main_->VoltMeterWindow == this) main_->VoltMeterWindow = nullptr;
}

// Copies what the measuring code needs to know of the instrument. UpdateDisplayRanges calls this
// again each time, so it has to be repeatable: the frequency list is emptied before it is filled,
// or it would grow with each call.
void TVoltMeter::SyncInstrument() {
  const TKV520 &hw = *main_->Hardware;
  Meter.Instrument.nChannels = std::clamp<int>(hw.nChannels, 1, 4);
  Meter.Instrument.AdcBits = hw.nAdcResolution;
  // The hardware is asked for its significant figures on channels 1 and 2 only; channels 3 and 4
  // get a fixed 2.
  for (int ch = 1; ch <= 4; ++ch)
    Meter.Instrument.SignificantFigures[ch] = ch <= 2 ? hw.GetNrSignificantFigures(ch) : 2;
  Meter.Stats.nAutoFrequencyCount = std::min(SampleFreqCount, 24);
  Meter.Stats.SampleFrequencies.clear();
  for (const TMenuItemContent &c : main_->SampleFreqContents) Meter.Stats.SampleFrequencies.push_back(c.Value);
}

void TVoltMeter::CreateControls() {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  MenuBar = new QMenuBar(this);
  MenuBar->setNativeMenuBar(false);
  layout->addWidget(MenuBar);
  auto *client = new QWidget(this);
  client->setObjectName("VoltClient");
  client->setAutoFillBackground(true);
  layout->addWidget(client, 1);
  client->installEventFilter(this);

  SpeedButtonPanel = new QWidget(client);
  SpeedButtonPanel->setGeometry(0, 0, 570, 25);
  for (int ch = 1; ch <= 4; ++ch) {
    const size_t i = size_t(ch);
    InputRangeButtons[i] = Button(SpeedButtonPanel, 52, 21, "Auto");
    CouplingButtons[i] = Button(SpeedButtonPanel, 21, 21, "AC");
    ResetMinMaxButtons[i] = Button(SpeedButtonPanel, 21, 21, "R");
    ProbeGainButtons[i] = Button(SpeedButtonPanel, 23, 21, "1:10");
    // The channel is captured by value, since the loop variable is gone by the time a button is
    // clicked.
    InputRangeButtons[i]->OnClick = [this, ch](QObject *) { InputRangeSpeedButtonClick(ch); };
    CouplingButtons[i]->OnClick = [this, ch](QObject *) { CouplingClick(ch); };
    ResetMinMaxButtons[i]->OnClick = [this, ch](QObject *) { ResetMinMax(ch); };
    ProbeGainButtons[i]->OnClick = [this, ch](QObject *) { ToggleVoltProbe(ch); };
    ProbeGainButtons[i]->hide();
    // Range, coupling and probe buttons show their state: each latches in a
    // group of its own and may be up.
    const int group = 100 + 10 * ch;
    for (TOwnSpeedButton *b : {InputRangeButtons[i], CouplingButtons[i], ProbeGainButtons[i]}) {
      // Channel 2 uses groups 120, 121 and 123 for range, coupling and probe, and channel 4 ends
      // at 143. The steps of ten keep the channels apart, and 150 and 160 below stay free for the
      // hold button and the input selection.
      b->SetGroupIndex(group + (b == CouplingButtons[i] ? 1 : b == ProbeGainButtons[i] ? 3 : 0));
      b->SetAllowAllUp(true);
    }
    RangeLabels[i] = new QLabel(client);
    RangeLabels[i]->installEventFilter(this);
    ChannelLeds[i] = new TLed(client);
    ChannelLeds[i]->SetWidth(18);
    ChannelLeds[i]->SetHeight(18);
    ChannelLeds[i]->SetLedOn(false);
    InputRangeButtons[i]->installEventFilter(this);
  }
  HoldRunBtn = Button(SpeedButtonPanel, 21, 21, "H");
  OneShotBtn = Button(SpeedButtonPanel, 21, 21, "1");
  PrintAquisitionBtn = Button(SpeedButtonPanel, 21, 21, "P");
  SaveAquisitionBtn = Button(SpeedButtonPanel, 21, 21, "D");
  HoldRunBtn->SetGroupIndex(150);
  HoldRunBtn->SetAllowAllUp(true);
  OneShotBtn->setEnabled(false);
  HoldRunBtn->OnClick = [this](QObject *) { HoldRunBtnClick(); };
  OneShotBtn->OnClick = [this](QObject *) { OneShotBtnClick(); };
  SaveAquisitionBtn->OnClick = [this](QObject *) { SaveAquisitionClick(); };
  PrintAquisitionBtn->OnClick = [this](QObject *) { PrintAquisitionClick(); };
  VoltBtn = Button(SpeedButtonPanel, 23, 21, "V");
  AmpBtn = Button(SpeedButtonPanel, 23, 21, "A");
  OhmBtn = Button(SpeedButtonPanel, 23, 21, "R");
  Ch2Btn = Button(SpeedButtonPanel, 23, 21, "B");
  for (TOwnSpeedButton *b : {VoltBtn, AmpBtn, OhmBtn, Ch2Btn}) b->SetGroupIndex(160);  // the input selection
  for (TOwnSpeedButton *b : {VoltBtn, AmpBtn, OhmBtn, Ch2Btn}) b->setVisible(ModelGroupA.contains(main_->Hardware->byInstrumentType));

  for (int ch = 1; ch <= 4; ++ch)
    for (int d = 1; d <= 3; ++d) {
      TVoltDisplayControls &c = DisplayControls[ch][d];
      c.Display = new TVoltDisplay(client);
      c.Display->SetCalculationCaption(QString());
      TDigitSettings &ds = *c.Display->DigitSettings();
      ds.SetDisabledColor(clBlack);
      ds.SetNumberOfDigitsAfterSeparator(2);
      ds.SetTotalNumberOfDigits(6);
      ds.SetEraseLeadingZeros(true);
      ds.SetSlashedZeros(false);
      c.Bar = new TBitmapProgressBar(client);
      c.Bar->resize(100, 8);
      c.Bar->SetFullRange(false);
      c.MinLabel = new QLabel(client);
      c.MaxLabel = new QLabel(client);
      for (QLabel *l : {c.MinLabel, c.MaxLabel}) {
        l->setFont(QFont("Arial", 7));
        l->resize(90, 13);
      }
      c.MinLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The list type is spelled out because pointers to different widget classes give the
      // compiler no common type to deduce.
      for (QWidget *w : std::initializer_list<QWidget *>{c.Display, c.Bar, c.MinLabel, c.MaxLabel})
        w->installEventFilter(this);
      // The channel and display are noted before the popup opens, because PrepareDisplayPopup and
      // the commands behind the menu read them from there. Without a menu host there is no popup
      // and the click only notes them.
      c.Display->OnMouseDown = [this, ch, d](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
        if (b != Qt::RightButton) return;
        MenuChannel = ch;
        MenuDisplay = d;
        if (DisplaySettingsMenu) DisplaySettingsMenu->popup(QCursor::pos());
      };
    }
  HintBar = new QLabel(client);
  HintBar->setStyleSheet("color: blue; font-weight: bold;");
  NumberOfSamplesToSmallPanel = new QLabel(client);
  NumberOfSamplesToSmallPanel->setAlignment(Qt::AlignCenter);
  NumberOfSamplesToSmallPanel->setAutoFillBackground(true);
  NumberOfSamplesToSmallPanel->hide();
}

// ---- menus ------------------------------------------------------------------------------

TMenuItem &TVoltMeter::MainMenuModel() { return ctx_->Menus.Volt.MainMenu; }

// Adds only what is missing, so a menu that is already filled stays as it is. The first two counts
// match the command ranges: 11 entries for MeasurementChange (0 to 10) and 18 for
// DisplayValueChange (0 to 17).
void TVoltMeter::FillDisplayMenu(TMenuItem &menu) {
  if (menu.Count() == 0)
    for (int i = 0; i < 13; ++i) menu.Add();
  const int counts[4] = {11, 18, 13, 7};
  for (int k = 0; k < 4; ++k)
    while (menu[k].Count() < counts[k]) menu[k].Add();
}

// Without a menu host the window works on with a null context, which the frequency range setters
// and the dialog commands allow for. The menus must be built before the positions below are
// addressed, since At walks the finished tree.
void TVoltMeter::AttachMenus() {
  if (!main_->Hosts || !main_->Hosts->Menus) return;
  TAppMenuHost &host = *main_->Hosts->Menus;
  ctx_ = &host.Context();
  const TKV520 &hw = *main_->Hardware;
  BuildVoltMenus(ctx_->Menus, hw.nChannels, hw.nRanges, set_.AVOMeasureMode());
  // As designed: mean values checked, fast measuring off while the range is
  // Auto, hysteresis only for times below 0.5 s.
  MainMenuModel().At({7, 5}).Checked = true;
  MainMenuModel().At({7, 4}).Enabled = false;
  MainMenuModel().At({6, 1}).Enabled = false;
  TMenuItem &freq = MainMenuModel().At({7, 3});
  if (freq.Count() == 0) {
    freq.Add();  // frScope
    freq.Add();  // frAuto
  }
  FillDisplayMenu(DisplaySettingsPopup);
  adapter_ = std::make_unique<TQtMenuAdapter>(*ctx_, [](std::string_view s) { return LangText::Decode(s); });
  adapter_->OnAfterClick = [this](TMenuItem &item) { MenuItemClicked(item); };
  adapter_->FillMenuBar(MenuBar, mwVolt);
  DisplaySettingsMenu = adapter_->CreatePopup(DisplaySettingsPopup, this);
  InputRangeMenu = adapter_->CreatePopup(InputRangeItems, this);
  DisplaySettingsPopup.OnPopup = [this] { PrepareDisplayPopup(); };
  InputRangeItems.OnPopup = [this] { PrepareRangePopup(); };
  // The check marks of the voltmeter's menus as they open; other windows'
  // openings go on to whoever served them before.
  auto previous = ctx_->ForeignInitPopup;
  ctx_->ForeignInitPopup = [this, previous](TMenuWindow w, TMenuItem &item) {
    if (w == mwVolt)
      UpdateVoltMenuChecks(item);
    else if (previous)
      previous(w, item);
  };
}

void TVoltMeter::FillFrequencyRangeMenu() {
  if (!ctx_) return;
  TMenuItem &freq = MainMenuModel().At({7, 3});
  // Frequency items first, then Scope and Auto; a range the instrument
  // cannot reach ends the list.
  while (freq.Count() > 2) freq.Delete(0);
  std::vector<int> items;
  // An entry's position is also its index in FrequencyRangeRates, which SampleFrequencyClick
  // relies on. The loop therefore stops at the first rate below 1 instead of skipping it. Five
  // usable rates give seven entries, with Scope at 5 and Auto at 6.
  for (int i = 0; i < 12 && FrequencyRangeRates[size_t(i)] >= 1; ++i) items.push_back(i);
  // The model appends only: rebuild the list in order.
  const bool autoOn = Meter.bAutoFrequencyRange, scopeOn = Meter.bScopeFrequencyRange;
  // Clearing the list loses the check marks, so those of Scope and Auto are set again from the
  // Meter flags. A mark on a fixed rate is not restored here.
  freq.Clear();
  for (size_t i = 0; i < items.size() + 2; ++i) freq.Add();
  freq[freq.Count() - 1].Checked = autoOn;
  freq[freq.Count() - 2].Checked = scopeOn;
  FillTexts();
}

// Marks one entry and clears the others; an index outside the list, such as -1, clears them all.
// The Scope and Auto flags in Meter are left alone.
void TVoltMeter::CheckFrequencyRangeItem(int index) {
  if (!ctx_) return;
  TMenuItem &freq = MainMenuModel().At({7, 3});
  for (int i = 0; i < freq.Count(); ++i) freq[i].Checked = i == index;
}

// Scope and Auto exclude each other, and each setter switches the other off. The flag is stored
// before that call, and switching off calls nothing back, so the two cannot recurse without end.
// Both may be off at once: then a fixed rate is in force.
void TVoltMeter::SetFrequencyRangeScope(bool on) {
  if (on == Meter.bScopeFrequencyRange) return;
  Meter.bScopeFrequencyRange = on;
  if (!ctx_) {
    if (on) SetFrequencyRangeAuto(false);
    return;
  }
  TMenuItem &freq = MainMenuModel().At({7, 3});
  const int n = freq.Count();
  if (on) {
    SetFrequencyRangeAuto(false);
    for (int i = 0; i < n; ++i) freq[i].Checked = false;
    if (n >= 2) freq[n - 2].Checked = true;
  } else if (n >= 2) {
    freq[n - 2].Checked = false;
  }
}

void TVoltMeter::SetFrequencyRangeAuto(bool on) {
  // When the flag already has the value, the menu is not touched either. Code that changes check
  // marks by itself, as SampleFrequencyClick does, must leave them consistent with the flags.
  if (on == Meter.bAutoFrequencyRange) return;
  Meter.bAutoFrequencyRange = on;
  if (!ctx_) {
    if (on) SetFrequencyRangeScope(false);
    return;
  }
  TMenuItem &freq = MainMenuModel().At({7, 3});
  const int n = freq.Count();
  if (on) {
    SetFrequencyRangeScope(false);
    // Auto is the range in force: a frequency item chosen earlier (while the
    // scope was open, say) loses its check mark.
    for (int i = 0; i < n; ++i) freq[i].Checked = false;
    if (n >= 1) freq[n - 1].Checked = true;
  } else if (n >= 1) {
    freq[n - 1].Checked = false;
  }
}

// Handles a choice from the frequency list. The last two positions are tested before the fixed
// rates because the list can be shorter than 12: with seven entries, position 5 is Scope and must
// not be taken as rate 5.
void TVoltMeter::SampleFrequencyClick(int i) {
  TMenuItem &freq = MainMenuModel().At({7, 3});
  const int n = freq.Count();
  for (int k = 0; k < n; ++k) freq[k].Checked = k == i;
  TMenuItem &fast = MainMenuModel().At({7, 4});
  // Fast measuring is switched off through SettingsToggle before its entry is disabled. Clearing
  // only the check mark would leave bFastMeasuring on and the mean values entry disabled.
  auto fastOff = [&] {
    if (fast.Checked) SettingsToggle(4);
    fast.Enabled = false;
  };
  if (i == n - 1) {
    SetFrequencyRangeAuto(true);
    SetFrequencyRangeScope(false);
    const auto &t = main_->SampleFreqContents;
    // Auto starts from the first table entry when channel 1 measures alone and from the second in
    // the other modes, so the table needs at least two entries.
    set_.SetSampleFrequency(set_.mMeasureMode() == mCh1 ? t[0].Value : t[1].Value);
    fastOff();
  } else if (i == n - 2) {
    SetFrequencyRangeAuto(false);
    SetFrequencyRangeScope(true);
    fastOff();
  } else if (i >= 0 && i < 12) {
    SetFrequencyRangeAuto(false);
    SetFrequencyRangeScope(false);
    set_.SetSampleFrequency(FrequencyRangeRates[size_t(i)]);
    fast.Enabled = true;
  }
}

// Position 4 toggles fast measuring and position 5 the mean values. Fast measuring suspends mean
// values but leaves their check mark, so switching it off again brings back what the user had
// chosen.
void TVoltMeter::SettingsToggle(int position) {
  TMenuItem &fast = MainMenuModel().At({7, 4});
  TMenuItem &mean = MainMenuModel().At({7, 5});
  auto takeMean = [&] {
    // Switching on fills all three history slots with the current readings, so that the history
    // does not begin with values left from an earlier time.
    Meter.bMeanValues = mean.Checked;
    if (mean.Checked)
      for (int ch = 1; ch <= 4; ++ch)
        for (int h = 1; h <= 3; ++h) Meter.Stats.ValueHistory[h][ch] = Meter.ChannelValues[ch];
  };
  if (position == 4) {
    fast.Checked = !fast.Checked;
    if (fast.Checked) {
      mean.Enabled = false;
      Meter.bMeanValues = false;
      // These settings belong together and are changed inside one hold; each hold needs its
      // release. With 0 samples before the trigger and 1000 after it, the post samples make up the
      // whole record of 1000.
      set_.HoldNotification();
      set_.SetRecordLength(1000);
      set_.SetPreTrigKind(ptSamples);
      set_.SetPreTrigValue(0);
      set_.SetTrigTimeOut(0);
      set_.SetPostSamples(1000);
      set_.ReleaseNotification();
    } else {
      takeMean();
      mean.Enabled = true;
    }
    Meter.bFastMeasuring = fast.Checked;
  } else if (position == 5) {
    mean.Checked = !mean.Checked;
    takeMean();
  }
}

// With one or two channels, the first two positions select a channel alone. With more, each
// position adds or removes its channel from the current mode. Position 6 goes to hold only from
// continuous; from hold or one shot it returns to continuous.
void TVoltMeter::MeasureMenuClick(int pos) {
  if (pos >= 0 && pos <= 3) {
    if (NumberOfChannels <= 2 && pos <= 1)
      set_.SetMeasureMode(pos == 0 ? mCh1 : mCh2);
    else
      set_.SetMeasureMode(ToggleMeasureChannel(set_.mMeasureMode(), pos));
  } else if (pos == 4) {
    set_.SetMeasureMode(mCh12);
  } else if (pos == 6) {
    const TAcquisitionMode m = set_.amAcquisitionMode();
    set_.SetAcquisitionMode(m == amContinuous ? amHold : amContinuous);
  } else if (pos == 7) {
    set_.SetAcquisitionMode(amOneShot);
  }
}

// Finds out which menu an entry belongs to and passes its position on. The two popups are
// recognised by their address; an entry of the main menu is located by walking up its parents. An
// item without a parent, or from another menu tree, is ignored.
void TVoltMeter::MenuItemClicked(TMenuItem &item) {
  TMenuItem *parent = item.Parent();
  if (!parent) return;
  const int pos = item.MenuIndex();
  // Display settings: the popup, or a display submenu of a channel menu.
  auto displayCommand = [&](TMenuItem *list, TMenuItem *displayMenu) {
    // An entry inside one of the four lists picks a value for that list. An entry directly in the
    // display menu has no list and is a command of its own.
    if (list && list->Parent() == displayMenu) {
      switch (list->MenuIndex()) {
        case 0: MeasurementChange(pos); break;
        case 1: DisplayValueChange(pos); break;
        case 2: UnitsChange(pos); break;
        case 3: PrecisionChange(pos); break;
        default: break;
      }
    } else {
      DisplaySettingsCommand(pos);
    }
  };
  if (parent == &InputRangeItems) {
    InputRangeChoice(RangePopupChannel, pos);
    return;
  }
  if (parent == &DisplaySettingsPopup) return displayCommand(nullptr, &DisplaySettingsPopup);
  if (parent->Parent() == &DisplaySettingsPopup) return displayCommand(parent, &DisplaySettingsPopup);
  // Walk up to the top item of the main menu.
  std::vector<int> path;
  // The path holds the positions below the top entry, outermost first. For channel 2, display 2,
  // second list, fifth entry, the top position is 3 and the path is 8, 1, 4, which ends in
  // DisplayValueChange(4).
  TMenuItem *top = &item;
  while (top->Parent() && top->Parent() != &MainMenuModel()) {
    path.insert(path.begin(), top->MenuIndex());
    top = top->Parent();
  }
  if (top->Parent() != &MainMenuModel()) return;
  const int t = top->MenuIndex();
  if (path.empty()) return;
  if (t >= 2 && t <= 5) {
    const int c = t - 1;
    MenuChannel = c;
    switch (path[0]) {
      case 0: if (path.size() == 2) InputRangeChoice(c, path[1]); break;
      case 1: if (path.size() == 2) CouplingClick(c); break;
      case 5: ResetMinMax(c); break;
      case 7: case 8: case 9:
        // Entries 7 to 9 are displays 1 to 3. MenuDisplay must be set before the command runs,
        // because the command takes its target from there.
        MenuDisplay = path[0] - 6;
        if (path.size() == 3) displayCommand(parent, parent->Parent());
        else if (path.size() == 2) DisplaySettingsCommand(path[1]);
        break;
      default: break;
    }
    return;
  }
  switch (t) {
    case 0:
      if (pos == 0 || pos == 1) HandleFileMenu(*ctx_, item);
      else if (pos == 3) ctx_->Files.SaveDeviceImage(mwVolt);
      else if (pos == 5) ctx_->Main.ShowMainWindow();
      break;
    case 1: MeasureMenuClick(pos); break;
    case 6:
      if (path.size() == 1 && pos == 0) AskVoltMeasureTime();
      else if (path.size() == 1 && pos == 1) ShowVoltHysteresisDialog();
      else if (path.size() == 2 && path[0] == 2 && path[1] == 0) SaveAquisitionClick();
      else if (path.size() == 2 && path[0] == 2 && path[1] == 1) PrintAquisitionClick();
      break;
    case 7:
      if (path.size() == 2 && path[0] == 3) SampleFrequencyClick(path[1]);
      else if (path.size() == 1 && pos == 0) ShowChannelSettings();
      else if (path.size() == 1 && pos == 1) ShowDisplaySettings();
      else if (path.size() == 1 && pos == 2) ShowSoundSettings();
      else if (path.size() == 1 && (pos == 4 || pos == 5)) SettingsToggle(pos);
      break;
    case 8:
      if (pos == 0) main_->ShowHelp("VoltmeterTag");
      else if (pos == 2) ctx_->Dialogs.About(mwVolt);
      break;
    default: break;
  }
  if (t != 7 || pos > 3) raise();
}

// Refreshes check marks just before a menu shows. The menu is recognised by its address, and only
// the one being opened is handled. Opening a channel menu also marks the lists of its three
// displays.
void TVoltMeter::UpdateVoltMenuChecks(TMenuItem &menu) {
  if (!ctx_) return;
  TMenuItem &m = MainMenuModel();
  if (&menu == &m[1]) {
    for (int k = 0; k < 4; ++k) menu[k].Checked = set_.TraceActive[k + 1];
    return;
  }
  for (int c = 1; c <= 4; ++c) {
    TMenuItem &cm = m[c + 1];
    if (&menu == &cm) {
      MenuChannel = c;
      TMenuItem &ranges = cm[0];
      const int n = ranges.Count();
      for (int i = 0; i < n; ++i) ranges[i].Checked = false;
      // Auto is the last range entry. Otherwise volt and scope ranges are found by comparing
      // values with the sensitivity table, while the ohm and amp ranges of channel 2 are numbered
      // from 1 and so sit one position lower in the list.
      if (set_.GetAutoRanging(c)) {
        if (n > 0) ranges[n - 1].Checked = true;
      } else if (c != 2 || set_.AVOMeasureMode() == VoltMeasure || set_.AVOMeasureMode() == ScopeMeasure) {
        for (int i = 0; i < n && size_t(i) < main_->SensitivityContents.size(); ++i)
          ranges[i].Checked = set_.GetSensitivity(c) == main_->SensitivityContents[size_t(i)].Value;
      } else if (set_.AVOMeasureMode() == OhmMeasure) {
        const int k = int(set_.OhmMeterSens()) - 1;
        if (k >= 0 && k < n) ranges[k].Checked = true;
      } else {
        const int k = int(set_.AmpMeterSens()) - 1;
        if (k >= 0 && k < n) ranges[k].Checked = true;
      }
      const uint8_t coupling = set_.GetCoupling(c);
      if (coupling <= 1) {
        cm[1][0].Checked = coupling == 0;
        cm[1][1].Checked = coupling == 1;
      }
      if (c == 2) {
        for (int k = 0; k < 4; ++k) cm[3][k].Checked = false;
        // The menu lists the input modes in another order than their numbers, so the table
        // translates: mode 1 marks entry 3.
        const int sel[4] = {1, 3, 2, 0};  // volt, ohm, amp, scope
        cm[3][sel[set_.AVOMeasureMode()]].Checked = true;
      }
      for (int d = 1; d <= 3; ++d) {
        TMenuItem &dm = cm[6 + d];
        const TVoltDisplayRec &r = Meter.Displays[c][d];
        // A negative unit stands for the user's own text, which is the last entry: with 13 units,
        // -1 marks position 12.
        const int chosen[4] = {r.byMeasurement, r.byDisplayMeasureValue,
                               r.nUnitsOfMeasure < 0 ? dm[2].Count() - 1 : r.nUnitsOfMeasure,
                               r.nNumbersPrecision};
        for (int k = 0; k < 4; ++k)
          for (int i = 0; i < dm[k].Count(); ++i) dm[k][i].Checked = i == chosen[k];
        dm[9].Checked = r.bRelativeMeasuring;
        dm[11].Checked = r.bShowDisplay;
        dm[12].Checked = r.bShowIndicator;
      }
      return;
    }
    // For a display submenu only the target is noted. Its marks were already set when the channel
    // menu above it opened.
    for (int d = 1; d <= 3; ++d)
      if (&menu == &cm[6 + d]) {
        MenuChannel = c;
        MenuDisplay = d;
      }
  }
}

void TVoltMeter::PrepareDisplayPopup() {
  TMenuItem &p = DisplaySettingsPopup;
  const TVoltDisplayRec &r = Meter.Displays[MenuChannel][MenuDisplay];
  // Frequency or duty cycle on a display of another channel disables both relative entries. The
  // displays of the chosen channel itself do not count.
  bool otherFrequency = false;
  for (int c = 1; c <= 4; ++c)
    for (int d = 1; d <= 3; ++d)
      if (c != MenuChannel &&
          (Meter.Displays[c][d].byMeasurement == vmFrequency || Meter.Displays[c][d].byMeasurement == vmDutyCycle))
        otherFrequency = true;
  p[8].Enabled = p[9].Enabled = !otherFrequency;
  const int chosen[4] = {r.byMeasurement, r.byDisplayMeasureValue,
                         r.nUnitsOfMeasure < 0 ? p[2].Count() - 1 : r.nUnitsOfMeasure, r.nNumbersPrecision};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < p[k].Count(); ++i) p[k][i].Checked = i == chosen[k];
  p[9].Checked = r.bRelativeMeasuring;
  p[11].Checked = r.bShowDisplay;
  p[12].Checked = r.bShowIndicator;
}

void TVoltMeter::PrepareRangePopup() {
  TMenuItem &p = InputRangeItems;
  for (int i = 0; i < p.Count(); ++i) p[i].Checked = false;
  // Opened on another window's range button: that button's channel. The
  // opener is forgotten, so that the voltmeter's own controls (which set
  // the channel themselves) are not taken for it next time.
  if (InputRangeMenu) {
    if (const QObject *opener = InputRangeMenu->property("PopupComponent").value<QObject *>()) {
      // A missing property reads as 0, which fails the range test, so an opener without a channel
      // leaves RangePopupChannel as it was.
      const int n = opener->property(RangeChannelProperty).toInt();
      if (n >= 1 && n <= 4) RangePopupChannel = n;
    }
    InputRangeMenu->setProperty("PopupComponent", QVariant());
  }
  const int c = RangePopupChannel;
  // InputRangeChoice resets the channel to 0 after each choice. If nothing has set it since, the
  // popup opens without any mark.
  if (c < 1 || c > 4 || p.Count() == 0) return;
  if (set_.GetAutoRanging(c)) {
    p[p.Count() - 1].Checked = true;
    return;
  }
  const Extended r = set_.GetSensitivity(c);
  for (int i = 0; i < p.Count() - 1; ++i) {
    const Extended g = main_->Hardware->GetSensitivityRange(i + 1);
    // Compared with a small tolerance, since equal ranges may differ slightly as floating point
    // numbers. The hardware counts ranges from 1, so entry 0 is range 1; the loop leaves out the
    // last entry, which is Auto.
    if (g - 1e-6L <= r && r <= g + 1e-6L) {
      p[i].Checked = true;
      break;
    }
  }
}

// Serves both the channel menu and the popup, but always takes the number of entries from the main
// menu. Both lists must therefore keep the same length and order, with Auto last.
void TVoltMeter::InputRangeChoice(int c, int i) {
  if (c < 1 || c > 4) return;
  TMenuItem &list = MainMenuModel().At({c + 1, 0});
  const int n = list.Count();
  if (i < 0 || i >= n) return;
  if (i == n - 1) {
    set_.SetAutoRanging(c, true);
  } else {
    // Auto is switched off and the range set inside one hold, because the two changes make up one
    // choice.
    set_.HoldNotification();
    set_.SetAutoRanging(c, false);
    set_.SetSensitivity(c, main_->Hardware->GetSensitivityRange(i + 1));
    set_.ReleaseNotification();
  }
  RangePopupChannel = 0;
  UpdateVoltmeter(true);
}

// ---- display commands --------------------------------------------------------------------

void TVoltMeter::MeasurementChange(int k) {
  // The bounds also protect the read from MeasureDefaultUnits below, which k indexes directly.
  if (k < 0 || k > 10) return;
  TVoltDisplayRec &d = Meter.Displays[MenuChannel][MenuDisplay];
  // All of this looks at the old measurement and so has to run before the new one is stored. A
  // running minimum or maximum restarts if the display shows it, and leaving crest, frequency or
  // duty cycle puts the precision back to 2.
  if (k != d.byMeasurement) {
    d.bResetBarRange = true;
    if (d.byDisplayMeasureValue == dvMin) d.rMinValue = VoltResetMin;
    if (d.byDisplayMeasureValue == dvMax) d.rMaxValue = VoltResetMax;
    if (d.byMeasurement == vmCrest || d.byMeasurement == vmFrequency || d.byMeasurement == vmDutyCycle)
      d.nNumbersPrecision = 2;
  }
  d.byMeasurement = static_cast<uint8_t>(k);
  d.nUnitsOfMeasure = MeasureDefaultUnits[k];
  if (d.nUnitsOfMeasure == -1)
    d.sUnitsOfMeasure = LangText::App(k == vmDbm ? 28039 : 28150).substr(0, VoltUnitTextMax);
  UpdateVoltmeter(true);
  FillTexts();
  RefreshDisplays();
}

void TVoltMeter::DisplayValueChange(int v) {
  if (v < 0 || v > 17) return;
  TVoltTones &t = Meter.Tones;
  // Stops the tone before the display gets another value. With MIDI several notes may sound, so
  // ownership passes to the first one found from channel 4 downwards: with notes on channel 3
  // display 2 and channel 1 display 1, the first of these becomes owner. An owner display of 0
  // means none.
  if (t.OwnerDisplay == MenuDisplay || bySoundDevice == sdMidiDevice) {
    t.OwnerDisplay = 0;
    t.StopTone(MenuChannel, MenuDisplay);
    if (bySoundDevice == sdMidiDevice)
      for (int c = 4; c >= 1 && t.OwnerDisplay == 0; --c)
        for (int d = 1; d <= 3; ++d)
          if (t.MidiNotes[c][d] != 0) {
            t.OwnerChannel = c;
            t.OwnerDisplay = d;
            break;
          }
  }
  Meter.Displays[MenuChannel][MenuDisplay].byDisplayMeasureValue = static_cast<uint8_t>(v);
  // These values combine channels 1 and 2 or show the other channel's reading, so both must be
  // measured. Channel 1 showing its own value changes no mode.
  const bool needsBoth = (v == dvCh1 && MenuChannel == 2) || (v == dvCh2 && MenuChannel == 1) ||
                         (v >= dvProduct && v <= dvSum) || v == dvLog12 || v == dvLog21;
  if (needsBoth && set_.mMeasureMode() != mCh12) set_.SetMeasureMode(mCh12);
  UpdateDisplayRanges();
  FillTexts();
  RefreshDisplays();
}

void TVoltMeter::UnitsChange(int position) {
  TVoltDisplayRec &d = Meter.Displays[MenuChannel][MenuDisplay];
  const int n = DisplaySettingsPopup[2].Count();
  // The last entry asks for a unit text of the user's own. If the dialog is cancelled, or there is
  // no menu context to show it, the previous unit comes back and the text stays unchanged.
  if (position == n - 1) {
    const int previous = d.nUnitsOfMeasure;
    d.nUnitsOfMeasure = -1;
    TStringInputRequest r;
    r.Prompt = LangText::App(8836);
    r.MaxLength = 5;
    r.Text = d.sUnitsOfMeasure;
    r.Over = mwVolt;
    if (ctx_ && ctx_->Dialogs.StringInput(r))
      d.sUnitsOfMeasure = r.Text.substr(0, VoltUnitTextMax);
    else
      d.nUnitsOfMeasure = previous;
  } else if (position >= 0 && position < n) {
    d.nUnitsOfMeasure = position;
  }
  UpdateVoltmeter(true);
  FillTexts();
  RefreshDisplays();
  raise();
}

void TVoltMeter::PrecisionChange(int i) {
  if (i < 0 || i > VoltAutoPrecision) return;
  Meter.Displays[MenuChannel][MenuDisplay].nNumbersPrecision = i;
  // A fixed number of decimals goes into the record, the decimals table and the current view, so
  // it shows at once. The automatic setting has no number yet and needs the ranges computed again.
  if (i < VoltAutoPrecision) {
    Meter.DisplayDecimals[MenuChannel][MenuDisplay] = static_cast<uint16_t>(i);
    Meter.Views[MenuChannel][MenuDisplay].Decimals = i;
    ShowViews();
  } else {
    UpdateDisplayRanges();
  }
}

void TVoltMeter::DisplaySettingsCommand(int position) {
  TVoltDisplayRec &d = Meter.Displays[MenuChannel][MenuDisplay];
  // Asks for a number and stores it only when the dialog is confirmed. Without a menu context it
  // returns false and the field keeps its value; the window is raised in either case.
  auto ask = [&](size_t prompt, Extended lo, Extended hi, Extended &field) {
    TNumberInputRequest r;
    r.Prompt = LangText::App(prompt);
    r.Min = lo;
    r.Max = hi;
    r.Value = field;
    r.Over = mwVolt;
    const bool ok = ctx_ && ctx_->Dialogs.NumberInput(r);
    if (ok) field = r.Value;
    raise();
    return ok;
  };
  switch (position) {
    case 4:
      if (ask(9280, -10000, 10000, d.rUnitsGain)) {
        UpdateDisplayRanges();
        RefreshDisplays();
      }
      break;
    case 5: if (ask(31147, -1e7L, 1e7L, d.rLowValue)) RefreshDisplays(); break;
    case 6: if (ask(31258, -1e7L, 1e7L, d.rHighValue)) RefreshDisplays(); break;
    // The lower limit keeps the impedance above zero.
    case 7: if (ask(30925, 0.00001L, 20000, d.rImpedance)) RefreshDisplays(); break;
    case 8:
      if (ask(31036, -1e7L, 1e7L, d.rRelativeValue)) RefreshDisplays();
      UpdateDisplayRanges();
      break;
    case 9:
      d.bRelativeMeasuring = !d.bRelativeMeasuring;
      UpdateDisplayRanges();
      RefreshDisplays();
      break;
    case 11:
      d.bShowDisplay = !d.bShowDisplay;
      ApplyDisplayVisibility();
      ArrangeDisplays();
      break;
    case 12:
      d.bShowIndicator = !d.bShowIndicator;
      ApplyDisplayVisibility();
      ArrangeDisplays();
      break;
    default: break;
  }
}

// ---- buttons ------------------------------------------------------------------------------

void TVoltMeter::HoldRunBtnClick() {
  if (set_.amAcquisitionMode() == amContinuous) {
    set_.SetAcquisitionMode(amHold);
  } else {
    Meter.bHoldAtActivation = false;
    set_.SetAcquisitionMode(amContinuous);
  }
  FillTexts();
  UpdateVoltmeter(true);
}

void TVoltMeter::OneShotBtnClick() {
  Meter.bHoldAtActivation = false;
  // The hold counter is set before the mode, so that it is ready when the acquisition mode
  // changes.
  Meter.nHoldCount = Meter.HoldStartCount();
  set_.SetAcquisitionMode(amOneShot);
  OneShotBtn->SetDown(false);
}

void TVoltMeter::CouplingClick(int channel) {
  if (channel < 1 || channel > 4) return;
  // Only 0 switches to 1; any other coupling value goes back to 0.
  set_.SetCoupling(channel, set_.GetCoupling(channel) == 0 ? 1 : 0);
}

void TVoltMeter::InputRangeSpeedButtonClick(int channel) {
  set_.SetAutoRanging(channel, !set_.GetAutoRanging(channel));
}

void TVoltMeter::ToggleVoltProbe(int channel) {
  set_.SetProbeX10(channel, !set_.GetProbeX10(channel));
  main_->ApplyProbeFactor(channel);
  // Probe button states are updated here for channels 1 and 2 only, and read back from the
  // settings instead of being assumed.
  if (channel <= 2) ProbeGainButtons[size_t(channel)]->SetDown(set_.GetProbeX10(channel));
}

void TVoltMeter::ResetMinMax(int channel) {
  if (channel < 1 || channel > 4) return;
  Meter.ResetMinMax(channel);
  UpdateDisplayRanges();
}

// Multiplies the gain of all three displays, so a factor of 10 takes a gain of 1 to 10. Nothing is
// recomputed here; the views follow with the next UpdateDisplayRanges.
void TVoltMeter::ScaleDisplayRanges(int channel, Extended factor) {
  if (channel < 1 || channel > 4) return;
  for (int d = 1; d <= 3; ++d) Meter.Displays[channel][d].rUnitsGain *= factor;
}

// The instrument data is refreshed first because the range calculation builds on it, and the views
// are shown last, once their new values stand.
void TVoltMeter::UpdateDisplayRanges() {
  SyncInstrument();
  Meter.UpdateDisplayRanges(set_);
  ShowViews();
}

void TVoltMeter::SetHintBarText(const QString &text) { HintBar->setText(text); }

void TVoltMeter::PresetAcquisition() {
  set_.SetRecordLength(1000);
  set_.SetPreTrigValue(0);
  set_.SetPostSamples(1000);
  set_.SetSampleFrequency(main_->VoltSampleFrequency);
}

// Finds the usable rates by trying them on the instrument: each candidate is set and the rate
// actually taken is read back. Settings events are off meanwhile, so the trials are not reported
// as changes. Afterwards the instrument stands at its maximum rate, not at the one it had before.
void TVoltMeter::DetermineSampleFrequencies() {
  TKV520 &hw = *main_->Hardware;
  hw.DisableSettingsEvents();
  FrequencyRangeRates = VoltFrequencyRangeRates(
      hw.rMaxSampleFreq,
      [](void *p, Extended r) {
        auto *h = static_cast<TKV520 *>(p);
        h->SetSampleFreq(r);
        return h->rSampleFreq();
      },
      &hw);
  hw.SetSampleFreq(hw.rMaxSampleFreq);
  hw.EnableSettingsEvents();
}

bool TVoltMeter::LogBeingWritten() const { return Meter.byLogTarget == 2 && LogDialog; }

void TVoltMeter::StopLog() {
  // Goes through the dialog's own cancel button, so stopping from here takes the same path as a
  // click by the user. Without a dialog nothing happens.
  if (LogDialog) LogDialog->CancelButton->click();
}
