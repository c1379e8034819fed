// The button bar: opening, switching and closing the instruments with their
// acquisition presets, the simple interface and the window caption.
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QShortcut>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <array>

#include "app/AppGlobals.h"
#include "app/HelpPages.h"
#include "app/HelpWindow.h"
#include "app/LangText.h"
#include "app/MainGlyphs.h"
#include "app/MainWindow.h"
#include "controls/ControlHelpers.h"
#include "controls/DialogPlacement.h"
#include "controls/ScreenHold.h"
#include "shared/MessageWaits.h"
#include "texts/TAppStrings.h"

namespace {

QToolButton *MakeButton(QWidget *parent, const char *name, bool checkable) {
  auto *b = new QToolButton(parent);
  b->setObjectName(name);
  b->setCheckable(checkable);
  b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  b->setAutoRaise(false);
  return b;
}

}  // namespace

void TMainWindow::CreateControls() {
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Bevel2 = new QFrame(this);
  Bevel2->setFrameStyle(QFrame::Box | QFrame::Sunken);
  ScopeButton = MakeButton(this, "ScopeButton", true);
  VoltButton = MakeButton(this, "VoltButton", true);
  TransButton = MakeButton(this, "TransButton", true);
  SpectrumButton = MakeButton(this, "SpectrumButton", true);
  GeneratorButton = MakeButton(this, "GeneratorButton", true);
  SettingsButton = MakeButton(this, "SettingsButton", true);
  InfoButton = MakeButton(this, "InfoButton", false);
  ExitButton = MakeButton(this, "ExitButton", false);
  SpectrumButton->setIcon(SpectrumGlyph());
  SpectrumButton->setIconSize(QSize(40, 32));
  GeneratorButton->setIcon(GeneratorGlyph());
  GeneratorButton->setIconSize(QSize(40, 32));
  SettingsButton->setIcon(SettingsGlyph());
  SettingsButton->setIconSize(QSize(32, 32));
  InfoButton->setText("?");
  InfoButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QFont fi("Liberation Serif");
  fi.setBold(true);
  fi.setPointSize(ScaledFontSize(31) * 2 / 3);
  InfoButton->setFont(fi);
  InfoButton->setStyleSheet("color: #00ff00;");
  ExitButton->setText("Exit");
  ExitButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QFont fe("Liberation Sans");
  fe.setBold(true);
  fe.setPointSize(ScaledFontSize(24) / 2);
  ExitButton->setFont(fe);
  for (QToolButton *b : {ScopeButton, VoltButton, TransButton, SpectrumButton, GeneratorButton, SettingsButton}) {
    b->setEnabled(false);
    b->installEventFilter(this);
  }
  for (QToolButton *b : {ScopeButton, VoltButton, TransButton, SpectrumButton})
    connect(b, &QToolButton::clicked, this, [this, b] { InstrumentButtonClicked(b); });
  connect(GeneratorButton, &QToolButton::clicked, this, [this] { GeneratorButtonClick(); });
  connect(SettingsButton, &QToolButton::clicked, this, [this] { SettingsButtonClick(); });
  connect(InfoButton, &QToolButton::clicked, this, [this] { InfoButtonClick(); });
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [this] { InfoButtonClick(); });
  connect(ExitButton, &QToolButton::clicked, this, [this] { ExitButtonClick(); });
  // Every instrument window's close box, whichever way it comes (the
  // window's own, the task bar, a key), meets the runs in that window here.
  struct TCloseBoxGate : QObject {
    TMainWindow &main;
    explicit TCloseBoxGate(TMainWindow &m) : QObject(&m), main(m) { qApp->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *e) override {
      return e->type() == QEvent::Close && watched->isWidgetType() &&
             main.CloseBoxWaitsForRuns(static_cast<QWidget *>(watched), static_cast<QCloseEvent *>(e));
    }
  };
  new TCloseBoxGate(*this);
  resize(455, 68);
}

bool TMainWindow::ButtonDown(QToolButton *b) const { return b && b->isChecked(); }

void TMainWindow::SetButtonDown(QToolButton *b, bool down) {
  // Setting the state programmatically does not run the click handler.
  if (b) b->setChecked(down);
}

bool TMainWindow::Showing(TInstrumentForm *w) const {
  return w && !destroying_ && w->Form() && w->Form()->isVisible();
}

void TMainWindow::ShowForm(TInstrumentForm *w) {
  if (!w || !w->Form()) return;
  w->Form()->show();
  // A window opened comes up over the others, also where no window manager
  // raises what is mapped.
  w->Form()->raise();
}

void TMainWindow::HideForm(TInstrumentForm *w) {
  if (w && w->Form()) w->Form()->hide();
}

bool TInstrumentForm::Showing() {
  QWidget *f = Form();
  return f && f->isVisible();
}

void TMainWindow::LayoutButtonBar() {
  const int clientHeight = 68;
  Bevel2->move(5, 4);
  QToolButton *chain[5] = {ScopeButton, VoltButton, TransButton, SpectrumButton, GeneratorButton};
  ScopeButton->move(Bevel2->x() + 5, Bevel2->y() + 5);
  for (int i = 1; i < 5; ++i) {
    QToolButton *prev = chain[i - 1];
    const int left = prev->isVisibleTo(this) ? prev->x() + prev->width() : prev->x();
    chain[i]->move(left, ScopeButton->y());
  }
  const int settingsLeft =
      GeneratorButton->isVisibleTo(this) ? GeneratorButton->x() + GeneratorButton->width() + 5 : GeneratorButton->x() + 5;
  SettingsButton->move(settingsLeft, ScopeButton->y());
  InfoButton->move(SettingsButton->x() + SettingsButton->width() + 5, ScopeButton->y());
  ExitButton->move(InfoButton->x() + InfoButton->width() + 5, ScopeButton->y());
  const int w = ExitButton->x() + ExitButton->width() + 12;
  setFixedSize(w, clientHeight);
  Bevel1->setGeometry(0, 0, w, clientHeight);
  Bevel2->resize(Bevel1->width() - 10, Bevel1->height() - 8);
}

void TMainWindow::ScopeButtonClick() {
  if (ScopeButtonBusy) return;
  ScopeButtonBusy = true;
  if (ButtonDown(ScopeButton)) {
    Hardware->StartMeasurements();
    ShowForm(ScopeWindow);
    if (ScopeFirstShow && !asApplicationSetting->bSimpleMode()) {
      if (!StartupWindowOpened && ScopeWindow) ScopeWindow->TimebaseFullView(5);
      if (ScopeWindow) ScopeWindow->UpdateButtons();
      ScopeFirstShow = false;
    }
  } else {
    if (!ButtonDown(VoltButton) && !ButtonDown(SpectrumButton)) Hardware->StopMeasurements();
    HideForm(ScopeWindow);
    SwitchInstrument(0, true);
    if (ButtonDown(VoltButton) && !ButtonDown(SpectrumButton) && VoltMeterWindow) {
      VoltMeterWindow->PresetAcquisition();
      VoltMeterWindow->SetFrequencyRangeAuto(true);
    }
  }
  ScopeButtonBusy = false;
}

void TMainWindow::SpectrumButtonClick() {
  if (SpectrumButtonBusy) return;
  SpectrumButtonBusy = true;
  if (ButtonDown(SpectrumButton)) {
    Hardware->StartMeasurements();
    ShowForm(SpectrumWindow);
    if (SpectrumFirstShow) {
      if (SpectrumWindow) {
        SpectrumWindow->TimebaseFullView();
        SpectrumWindow->UpdateFromSettings();
      }
      SpectrumFirstShow = false;
    }
  } else {
    if (!ButtonDown(ScopeButton) && !ButtonDown(VoltButton)) Hardware->StopMeasurements();
    HideForm(SpectrumWindow);
    SwitchInstrument(0, true);
    if (ButtonDown(VoltButton) && !ButtonDown(ScopeButton) && VoltMeterWindow) {
      VoltMeterWindow->PresetAcquisition();
      VoltMeterWindow->SetFrequencyRangeAuto(true);
    }
  }
  SpectrumButtonBusy = false;
}

void TMainWindow::VoltButtonClick() {
  if (ButtonDown(VoltButton)) {
    Hardware->StartMeasurements();
    ShowForm(VoltMeterWindow);
    if (!Showing(ScopeWindow) && VoltMeterWindow) {
      VoltMeterWindow->PresetAcquisition();
      VoltMeterWindow->SetFrequencyRangeAuto(true);
    }
  } else {
    if (!ButtonDown(ScopeButton) && !ButtonDown(VoltButton) && !ButtonDown(SpectrumButton))
      Hardware->StopMeasurements();
    HideForm(VoltMeterWindow);
    SwitchInstrument(0, true);
  }
}

void TMainWindow::TransButtonClick() {
  if (destroying_) return;
  TApplicationSettings &as = *asApplicationSetting;
  if (ButtonDown(TransButton)) {
    Hardware->StopMeasurements();
    as.SetActiveInstruments(static_cast<uint8_t>((ButtonDown(ScopeButton) ? 1 : 0) + (ButtonDown(VoltButton) ? 2 : 0) +
                                                 (ButtonDown(SpectrumButton) ? 4 : 0)));
    HideForm(ScopeWindow);
    HideForm(VoltMeterWindow);
    HideForm(SpectrumWindow);
    for (QToolButton *b : {ScopeButton, VoltButton, SpectrumButton}) b->setEnabled(false);
    if (SpectrumLengthContents[0].Value < Setting->lRecordLength())
      Setting->SetRecordLength(static_cast<int32_t>(SpectrumLengthContents[0].Value));
    Setting->SetPreTrigKind(ptPercentage);
    Setting->SetPreTrigValue(0);
    Setting->SetPostSamples(Setting->lRecordLength());
    // Its records start at their Start whatever pre-trigger a file, a data
    // set, a key or a menu chooses while it is open.
    Setting->SetRecordFromStart(true);
    Hardware->StopMeasurements();
    ShowForm(TransWindow);
  } else {
    // Its button up (a click, a key, a menu or a file): a recording not
    // saved is asked about first, and staying keeps the window open.
    if (!MayReplaceRecorderRecord(false, [this] {
          if (!ButtonDown(TransButton)) return;
          SetButtonDown(TransButton, false);
          TransButtonClick();
        })) {
      SetButtonDown(TransButton, true);
      return;
    }
    if (Showing(TransWindow)) Hardware->bAbortTransient = true;
    HideForm(TransWindow);
    Setting->SetRecordFromStart(false);
    for (QToolButton *b : {ScopeButton, VoltButton, SpectrumButton}) {
      b->setEnabled(true);
      SetButtonDown(b, false);
    }
    MessageWaits::Process();
    const uint8_t active = as.byActiveInstruments();
    if (active & 1) {
      SetButtonDown(ScopeButton, true);
      ShowForm(ScopeWindow);
    }
    if (active & 2) {
      SetButtonDown(VoltButton, true);
      ShowForm(VoltMeterWindow);
    }
    if (active & 4) {
      SetButtonDown(SpectrumButton, true);
      ShowForm(SpectrumWindow);
    }
    if (active & 8) {
      SetButtonDown(TransButton, true);
      ShowForm(TransWindow);
    }
    if (ButtonDown(ScopeButton) || ButtonDown(VoltButton) || ButtonDown(SpectrumButton)) Hardware->StartMeasurements();
  }
}

void TMainWindow::GeneratorButtonClick() {
  if (!GeneratorWindow || !GeneratorWindow->Form()) return;
  QWidget *f = GeneratorWindow->Form();
  if (ButtonDown(GeneratorButton)) {
    f->show();
    f->setWindowState(Qt::WindowNoState);
  } else {
    f->hide();
  }
}

void TMainWindow::InstrumentButtonClicked(QToolButton *b) {
  const std::array<QToolButton *, 5> buttons{nullptr, ScopeButton, VoltButton, TransButton, SpectrumButton};
  const std::array<void (TMainWindow::*)(), 5> clicks{nullptr, &TMainWindow::ScopeButtonClick, &TMainWindow::VoltButtonClick,
                                                      &TMainWindow::TransButtonClick, &TMainWindow::SpectrumButtonClick};
  const auto at = std::find(buttons.begin() + 1, buttons.end(), b);
  if (at == buttons.end()) return;
  const int kind = int(at - buttons.begin());
  const bool down = ButtonDown(b);
  // Up, a button closes its own window; the recorder's down closes the others.
  uint8_t closes = 0;
  if (!down) closes = uint8_t(1u << kind);
  else if (kind == 3) closes = uint8_t((1u << 1) | (1u << 2) | (1u << 4));
  if (closes && !Exiting && ArrivalWaitsForRuns(TArrival::InstrumentButton, closes)) {
    // The click comes back once the runs have ended; till then the button
    // shows what is open.
    SetButtonDown(b, !down);
    QueueOutsideAction([this, b, down, click = clicks[size_t(kind)]] {
      if (ButtonDown(b) == down || !b->isEnabled()) return;
      SetButtonDown(b, down);
      (this->*click)();
    });
    return;
  }
  (this->*clicks[size_t(kind)])();
}

void TMainWindow::InstrumentButtonMouseDown(QToolButton *button, Qt::MouseButton mouse) {
  TInstrumentForm *w = nullptr;
  if (button == ScopeButton) w = ScopeWindow;
  else if (button == VoltButton) w = VoltMeterWindow;
  else if (button == TransButton) w = TransWindow;
  else if (button == SpectrumButton) w = SpectrumWindow;
  else if (button == GeneratorButton) w = GeneratorWindow;
  if (mouse == Qt::RightButton) {
    if (Showing(w)) {
      ShowForm(w);
      w->Form()->raise();
    } else if (button->isEnabled()) {
      SetButtonDown(button, true);
      if (button == GeneratorButton) GeneratorButtonClick();
      else InstrumentButtonClicked(button);
    }
  }
  if (Showing(w) && w->Form()->isMinimized()) w->Form()->setWindowState(Qt::WindowNoState);
}

bool TMainWindow::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto *me = static_cast<QMouseEvent *>(event);
    auto *b = qobject_cast<QToolButton *>(watched);
    if (b && b != SettingsButton && me->button() == Qt::RightButton) {
      InstrumentButtonMouseDown(b, Qt::RightButton);
      return true;
    }
    if (b && b != SettingsButton) InstrumentButtonMouseDown(b, me->button());
  }
  return QWidget::eventFilter(watched, event);
}

void TAcquisitionStore::Take(const TSettings &s) {
  RecordLength = s.lRecordLength();
  SampleFrequency = s.rSampleFrequency();
  PreTrigKind = s.ptPreTrigKind();
  PreTrigValue = s.rPreTrigChoice();
  TrigTimeOut = s.rTrigTimeOut();
  Valid = true;
}

void TAcquisitionStore::RestoreTo(TSettings &s) const {
  s.SetRecordLength(RecordLength);
  s.SetSampleFrequency(SampleFrequency);
  s.SetPreTrigKind(PreTrigKind);
  s.SetPreTrigValue(PreTrigValue);
  s.SetTrigTimeOut(TrigTimeOut);
}

void TMainWindow::SwitchInstrument(uint8_t kind, bool leaving) {
  TSettings &s = *Setting;
  // The values set below reach the windows and the driver in one round at
  // the end. The hold is a flag, not a count: a caller's own hold (a settings
  // file being read) stays in place and its release sends the round.
  const bool callerHolds = !s.NotifyEnabled;
  s.HoldNotification();
  const auto release = qScopeGuard([&s, callerHolds] {
    if (!callerHolds) s.ReleaseNotification();
  });
  int down = (ButtonDown(ScopeButton) ? 1 : 0) | (ButtonDown(VoltButton) ? 4 : 0) | (ButtonDown(SpectrumButton) ? 16 : 0);
  auto storeLeft = [&](uint8_t left) {
    if (left == 1 || left == 4) ScopeStore.Take(s);
    if (left == 2) VoltStore.Take(s);
  };
  // Qt tells the windows of an activation in no set order: the window left
  // may hear of it after the one entered. Its values are stored before the
  // entered window's are restored, and its late leave stores nothing more.
  if (leaving) {
    const bool leftAlready = kind != 0 && EnteredInstrument != 0 && EnteredInstrument != kind;
    if (!leftAlready) {
      storeLeft(kind);
      if (kind != 0) {
        AwayFromInstrument = kind;
        EnteredInstrument = 0;
      }
    }
    if ((down & (1 | 4 | 16)) == 0) Hardware->StopMeasurements();
  } else {
    if (EnteredInstrument != 0 && EnteredInstrument != kind) storeLeft(EnteredInstrument);
    EnteredInstrument = kind;
    AwayFromInstrument = 0;
    auto restoreAll = [&s](const TAcquisitionStore &st) {
      if (st.Valid) st.RestoreTo(s);
    };
    auto rangeScope = [this](bool on) {
      if (VoltMeterWindow) VoltMeterWindow->SetFrequencyRangeScope(on);
    };
    if (kind == 1 && (down & 1)) {
      down |= 2;
      restoreAll(ScopeStore);
      rangeScope(true);
    } else if (kind == 2 && (down & 4)) {
      down |= 8;
      if ((down & (1 | 16)) == 0) {
        s.SetRecordLength(1000);
        if (VoltStore.Valid) s.SetSampleFrequency(VoltStore.SampleFrequency);
        s.SetPreTrigValue(0);
        s.SetTrigTimeOut(0);
      } else {
        restoreAll(ScopeStore);
      }
      rangeScope(false);
    } else if (kind == 4 && (down & 16)) {
      down |= 32;
      if ((down & 1) == 0) {
        if (ScopeStore.Valid) {
          s.SetRecordLength(ScopeStore.RecordLength);
          s.SetSampleFrequency(ScopeStore.SampleFrequency);
        }
        s.SetPreTrigValue(0);
        s.SetTrigTimeOut(0);
      } else {
        restoreAll(ScopeStore);
      }
      rangeScope(true);
    }
  }
  // Interleaved sampling serves channel 1 alone.
  if (Hardware->bHasDoubleRate && s.mMeasureMode() != mCh1 && s.rSampleFrequency() == 2 * Hardware->rMaxSampleFreq)
    s.SetSampleFrequency(Hardware->rMaxSampleFreq);
  SetSimpleMode(asApplicationSetting->bSimpleMode());
}

bool TMainWindow::IsInstrumentWindow(const QWidget *w) const {
  if (!w) return false;
  if (w == this) return true;
  for (TInstrumentForm *f : {static_cast<TInstrumentForm *>(ScopeWindow), static_cast<TInstrumentForm *>(VoltMeterWindow),
                             static_cast<TInstrumentForm *>(TransWindow), static_cast<TInstrumentForm *>(SpectrumWindow),
                             static_cast<TInstrumentForm *>(GeneratorWindow)})
    if (f && f->Form() == w) return true;
  return false;
}

void TMainWindow::KeepAcquisitionChangedWhileAway() {
  TSettings &s = *Setting;
  TAcquisitionStore *st = AwayFromInstrument == 2 ? &VoltStore : AwayFromInstrument ? &ScopeStore : nullptr;
  if (st && st->Valid) st->Take(s);
}

void TMainWindow::SetSimpleMode(bool on) {
  TSettings &s = *Setting;
  asApplicationSetting->SetSimpleMode(on);
  if (on) {
    const int open = (Showing(ScopeWindow) || ButtonDown(ScopeButton) ? 1 : 0) |
                     (Showing(VoltMeterWindow) || ButtonDown(VoltButton) ? 2 : 0) |
                     (Showing(SpectrumWindow) || ButtonDown(SpectrumButton) ? 4 : 0) |
                     (Showing(TransWindow) || ButtonDown(TransButton) ? 8 : 0);
    if (!(open & 8)) {
      switch (open) {
        case 1:
        case 3:
          s.SetRecordLength(1000);
          s.SetPreTrigValue(0);
          s.SetHorOffset(0);
          s.SetHorGain(1);
          break;
        case 2:
          if (VoltMeterWindow) {
            VoltMeterWindow->SetFrequencyRangeScope(false);
            VoltMeterWindow->SetFrequencyRangeAuto(false);
            VoltMeterWindow->CheckFrequencyRangeItem(1);
          }
          s.SetMeasureMode(mCh2);
          s.SetRecordLength(1000);
          s.SetPreTrigValue(0);
          s.SetSampleFrequency(6666.66L);
          break;
        case 4:
        case 6:
          s.SetRecordLength(1024);
          s.SetPreTrigValue(0);
          s.SetSpectrumHorOffset(0);
          s.SetSpectrumHorGain(1);
          break;
        case 5:
        case 7:
          s.SetRecordLength(1000);
          s.SetPreTrigValue(0);
          s.SetHorOffset(0);
          s.SetHorGain(1);
          s.SetSpectrumHorOffset(0);
          s.SetSpectrumHorGain(1);
          break;
        default: break;
      }
    }
  }
  if (!destroying_) {
    if (Showing(ScopeWindow)) ScopeWindow->SetSimpleMode(on);
    if (Showing(VoltMeterWindow)) VoltMeterWindow->SetSimpleMode(on);
    if (Showing(SpectrumWindow)) SpectrumWindow->SetSimpleMode(on);
    if (TransWindow) TransWindow->SetSimpleMode(on);
  }
}

void TMainWindow::UpdateCaption() {
  const std::string port = Hardware->bInstrumentPresent ? Hardware->sPortName : AppText(7726);
  // An unknown model has no name: the caption then starts at the port.
  const QString name = QString::fromStdString(Hardware->sInstrumentName);
  const QString caption =
      (name.isEmpty() ? QString() : name + " ") + "(" + LangText::Decode(port) + ") " + LangText::AppQ(31);
  qApp->setApplicationDisplayName(QString());
  qApp->setApplicationName(caption);
  QString full = caption;
  if (asApplicationSetting->bCalFileRead())
    full += "  (" + LangText::AppQ(8281) + " " +
            QString::fromStdString(asApplicationSetting->sCalibrationFileName()) + ")";
  setWindowTitle(full);
}

void TMainWindow::ShowIfNoInstrumentOpen() {
  if (!ButtonDown(ScopeButton) && !ButtonDown(VoltButton) && !ButtonDown(SpectrumButton) && !ButtonDown(TransButton) &&
      !isVisible()) {
    show();
    showMinimized();
  }
}

void TMainWindow::SettingsButtonClick() {
  SetButtonDown(SettingsButton, false);
  const TAcquisitionMode saved = Setting->amAcquisitionMode();
  const bool onTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  // The dialog's box shows the state from before the style is dropped below.
  SettingsOpenedOnTop = onTop;
  if (onTop) {
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
  }
  // The program settings dialog arrives with its own issue; it reports the
  // start-up boxes and the taskbar box through the application settings.
  if (ExecuteProgramSettings && ExecuteProgramSettings()) {
    setWindowFlag(Qt::WindowStaysOnTopHint, asApplicationSetting->bTaskbarOnTop());
    show();
    const uint8_t w = asApplicationSetting->byStartupWindows();
    asApplicationSetting->WindowPositions[1].Startup = w & 1;
    asApplicationSetting->WindowPositions[2].Startup = w & 2;
    asApplicationSetting->WindowPositions[3].Startup = w & 4;
    asApplicationSetting->WindowPositions[4].Startup = w & 8;
  } else if (onTop) {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
  }
  UpdateCaption();
  if (GeneratorWindow) {
    // A function generator keeps the frequency and output its user set (the
    // stored start values would reset them on every visit to the settings);
    // they go to the box again in full, as the hardware page may have
    // started it afresh.
    if (Hardware->bHasFunctionGenerator) {
      GeneratorWindow->ApplyAllSettings();
    } else if (Hardware->bHasSquareWaveGenerator) {
      GeneratorWindow->SetOutput(asApplicationSetting->GeneratorState() == bOn);
      GeneratorWindow->SetFrequency(asApplicationSetting->GeneratorFreq());
    }
  }
  WriteIniFile();
  Setting->SetAcquisitionMode(saved);
}

void TMainWindow::InfoButtonClick() { ShowHelp("ContentsTag"); }

void TMainWindow::ShowHelp(const std::string &keyword) {
  // The help file's stem with ".html" beside the program, opened at the
  // keyword's anchor; a language without its own page gets the English one
  // once the user agreed to it, asked once a run.
  const QString helpFile = QString::fromStdString(HelpFile), own = HelpPageName(helpFile);
  const QString name = HelpPageFile(helpFile, QString::fromStdString(ProgramDir));
  // Asked over the dialog F1 was pressed in, else the bar.
  QWidget *over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
  // The window help was asked in, taken before a question's click counts.
  const QPointer<QWidget> askedIn = DialogPlacement ? DialogPlacement->OwnWindow(this) : nullptr;
  if (name.isEmpty()) {
    QMessageBox::information(over, windowTitle(), LangText::OwnQ(&TOwnStrings::HelpFileMissing).arg(own));
    return;
  }
  const TLanguage language = asApplicationSetting->lAppLanguage();
  QString ownPage = own;
  if (language != lEnglish && language > lFirstLanguage && language < lLastLanguage &&
      QFileInfo(own).fileName() == QLatin1String(EnglishHelpPage)) {
    // Its language file names the English page: its own would be named after
    // the language file ("lexi420.dll" -> "Lexi420.html").
    const std::string_view dll = LanguageDllNames[language];
    if (dll.size() > 8)
      ownPage = QFileInfo(own).path() + QStringLiteral("/Lexi") + QString::fromLatin1(dll.substr(4, dll.size() - 8)) +
                QStringLiteral(".html");
  }
  if (!QFileInfo(ownPage).isFile() && !EnglishHelpAgreedIn.count(int(language))) {
    QMessageBox box(QMessageBox::Question, windowTitle(), LangText::OwnQ(&TOwnStrings::HelpInEnglishQuestion).arg(ownPage),
                    QMessageBox::Yes | QMessageBox::No, over);
    box.setDefaultButton(QMessageBox::Yes);
    if (box.exec() != QMessageBox::Yes) return;
    EnglishHelpAgreedIn.insert(int(language));
  }
  QUrl url = QUrl::fromLocalFile(name);
  url.setFragment(QString::fromStdString(keyword));
  if (OpenHelpUrl) {
    OpenHelpUrl(url);
    return;
  }
  // The desktop's browser when there is an opener that takes the page; else
  // the program's own viewer, so help never does nothing.
  if (!QStandardPaths::findExecutable("xdg-open").isEmpty() && QDesktopServices::openUrl(url)) return;
  // Over a modal dialog the viewer belongs to that dialog, else the dialog
  // would block it; it goes with the dialog.
  QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
  if (!HelpWindow) HelpWindow = new THelpWindow(owner);
  if (HelpWindow->parentWidget() != owner) {
    HelpWindow->hide();
    HelpWindow->setParent(owner, Qt::Window);
  }
  // Opened anew over the window help was asked in, as a dialog opens (the
  // screen's middle for the bar's own button), not at its corner over the bar.
  if (!HelpWindow->isVisible()) ctl::PlaceWindowOver(HelpWindow, askedIn, HelpWindow->DesignSize());
  HelpWindow->setWindowTitle(StripAmpersands(LangText::AppQ(offsetof(TAppStrings, Help))));
  HelpWindow->ShowTopic(url);
}
