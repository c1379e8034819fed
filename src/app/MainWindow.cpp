// Creation, start-up tick and end of the main window.
#include "app/MainWindow.h"
#include "controls/DialogPlacement.h"
#include "controls/GreyedControls.h"
#include "controls/ScreenHold.h"
#include "controls/ControlHelpers.h"

#include <QPushButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QMessageBox>
#include <QStringList>
#include <QScopeGuard>
#include <QSessionManager>
#include <QTimer>
#include <QToolButton>
#include <cstring>

#include "app/AppGlobals.h"
#include "app/AppHosts.h"
#include "app/AppMenuHost.h"
#include "app/CrashReport.h"
#include "app/IntroScreen.h"
#include "app/LangText.h"
#include "app/ShownFaults.h"
#include "app/LanguageLibrary.h"
#include "app/MainGlyphs.h"
#include "app/MissingInstrumentDlg.h"
#include "app/ProgramPaths.h"
#include "menus/MenuContext.h"
#include "menus/MenuSmall.h"
#include "shared/Global.h"
#include "shared/IniFile.h"
#include "app/AppHint.h"
#include "app/AppMemoDialogs.h"
#include "app/DialogHelp.h"
#include "controls/MemoColorDlg.h"
#include "controls/MemoTextDlg.h"
#include "driver/PortAccess.h"
#include "shared/MessageWaits.h"

TMainWindow *MainWindow = nullptr;
int TMainWindow::StartupDelayMs = 1000;

TMainWindow::TMainWindow(QWidget *parent, TIntroScreen *intro) : QWidget(parent) {
  MainWindow = this;
  IntroScreen = intro;
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  CreateControls();
  AskYesNo = [this](const QString &q) {
    return QMessageBox::critical(this, QString(), q, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  ShowError = [this](const QString &m) { QMessageBox::critical(this, QString(), m, QMessageBox::Ok); };
  TellBeforeEnd = [this](const QString &m) {
    QMessageBox box(QMessageBox::Critical, QString(), m, QMessageBox::Ok, this);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    while (box.isVisible()) ProcessMessagesFor(LookMs);
  };
  AskRetry = [this](const QString &text, const QString &giveUp) {
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Retry, this);
    QPushButton *no = box.addButton(giveUp, QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() != no;
  };
  // The desktop ending the session asks as Exit does, where it lets the
  // user answer; staying cancels the end.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
    if (!manager.allowsInteraction()) return;
    const bool mayEnd = MayEndSession();
    manager.release();
    if (!mayEnd) manager.cancel();
  });
  FormCreate();
  // Title and stay-on-top are known now; deciding them before the first
  // showing spares a window that appears untitled and is re-created at the
  // start-up tick when the flag changes.
  if (!Terminated) {
    UpdateCaption();
    setWindowFlag(Qt::WindowStaysOnTopHint, asApplicationSetting->bTaskbarOnTop());
  }
}

TMainWindow::~TMainWindow() {
  FormDestroy();
  if (MainWindow == this) MainWindow = nullptr;
}

void TMainWindow::Terminate() {
  Terminated = true;
  if (StartupTimer) StartupTimer->stop();
  // Ends the message loop once it runs; the program body does not enter it
  // when this happens during creation.
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

std::string TMainWindow::AppText(size_t offset) const { return LangText::Field(AppStrings, AppStringsSize, offset); }
std::string TMainWindow::MenuText(size_t offset) const {
  return LangText::Field(MenuStrings, MenuStringsSize, offset);
}

void TMainWindow::FormCreate() {
  StartupLog.push_back("create");
  // The driver (its constructor checks port access, creates its disabled
  // poll timer and buffers, sets its defaults).
  Hardware = new TKV520(this);
  setWindowTitle(QString(ApplicationTitle) + " v2.87");
  // The program's title; a display name would be added to every window caption.
  qApp->setApplicationName(windowTitle());
  FirstActivation = true;
  PrinterPresent = false;  // the print issue reports the printer list
  Exiting = false;
  StartingUp = true;
  StartupWindowOpened = false;
  ScopeButtonBusy = false;
  ScopeAverageIndex = 1;
  SpectrumAverageIndex = 1;

  // Records zeroed at allocation: a field no language file wrote reads as
  // an empty text, and nothing is read with a garbage length after a
  // language failure.
  MenuStrings = new uint8_t[MenuStringsSize]();
  AppStrings = new uint8_t[AppStringsSize]();
  LangText::Bind(AppStrings, AppStringsSize, MenuStrings, MenuStringsSize);
  OwnStrings = new TOwnStrings();
  FillOwnTextsInEnglish(*OwnStrings, lEnglish);
  LangText::BindOwn(OwnStrings);
  for (int r = 1; r <= 4; ++r) RefData[r] = new uint16_t[SampleBufferLength]();
  for (int s = 1; s <= 3; ++s) SpareData[s] = new uint16_t[SampleBufferLength]();

  Setting = new TSettings();
  asApplicationSetting = new TApplicationSettings();
  MeasurementSetting = new TSettings();
  ReferenceSetting = new TSettings();
  for (int r = 1; r <= 4; ++r) RefFrames[r] = TRecordFrame::Of(*ReferenceSetting);
  Setting->OnSettingChanged = [this](TSettings *s) { SettingSettingChanged(s); };
  Hosts = std::make_unique<TAppHosts>(*this);
  // The comment-label dialogs, created once and shared by the screens.
  auto *memoColor = new TMemoColorDlg(this);
  auto *memoText = new TMemoTextDlg(this);
  MemoColorDlg = memoColor;
  MemoTextDlg = memoText;
  new TMemoDialogFiller(memoColor, memoText, *asApplicationSetting, this);

  setWindowTitle(QString());
  SetMainButtonGlyphs(ScopeButton, VoltButton, TransButton);
  StartupComplete = false;
  QFont f = font();
  f.setPointSize(ScaledFontSize(9));
  setFont(f);
  for (QToolButton *b : {ScopeButton, VoltButton, TransButton, SpectrumButton, GeneratorButton, SettingsButton,
                         InfoButton, ExitButton})
    b->setFixedSize(60, 50);
  // The application's hint goes to the hint bar of the window under the pointer.
  auto *appHint = new TAppHint(this);
  appHint->OnHint = [this](const QString &h) { RouteHint(h); };
  qApp->installEventFilter(appHint);
  // A window that sizes itself stays on the screen it was held to.
  qApp->installEventFilter(new ctl::TScreenHold(this));
  // Every box and dialog opens over its own window and above the bar.
  DialogPlacement = new ctl::TDialogPlacement(this, this);
  qApp->installEventFilter(DialogPlacement);
  // F1 in a dialog with a help topic opens the help there.
  auto *dialogHelp = new TDialogHelpKey(this);
  dialogHelp->ShowHelp = [this](const std::string &topic) { ShowHelp(topic); };
  qApp->installEventFilter(dialogHelp);
  // Installed last, so seen first: a greyed control opens no menu.
  qApp->installEventFilter(new ctl::TGreyedControls(this));
  PortDriverPresent = ::PortDriverPresent();
  SavedDecimalSeparator = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = '.';

  Hardware->OnMeasurementReady = [this](auto &&...) { HardwareMeasurementReady(); };
  Hardware->OnSettingsChanged = [this](auto &&...) { HardwareSettingsChanged(); };
  Hardware->OnTransientUpdate = [this](auto &&...) { HardwareTransientUpdate(); };
  Hardware->OnTriggered = [this](auto &&...) { HardwareTriggered(); };

  switch (Hardware->nAdcResolution) {
    case 8: MaxAxisGain = 4; break;
    case 12: MaxAxisGain = 10; break;
    case 14: MaxAxisGain = 160; break;
    case 16: MaxAxisGain = 2560; break;
    default: MessageBeep(); break;
  }
  Setting->SetResolutionBits(Hardware->wTriggerResolution);
  Setting->wHardwareResolution = static_cast<uint16_t>(Hardware->nAdcResolution);
  if (Hardware->nChannels == 1) asApplicationSetting->SetReadCurrentSignals(false);
  Hardware->StopMeasurements();
  asApplicationSetting->SetStartupWindows(0);
  asApplicationSetting->SetSlowIo(false);
  asApplicationSetting->SetScopeInterpolation(itStep);
  asApplicationSetting->SetTransInterpolation(itStep);
  asApplicationSetting->SetSpectrumInterpolation(itStep);
  ScopeFirstShow = true;
  SpectrumFirstShow = true;
  GeneratorButton->setVisible(Hardware->bHasSquareWaveGenerator || Hardware->bHasFunctionGenerator);

  StartupTimer = new QTimer(this);
  StartupTimer->setSingleShot(false);
  StartupTimer->setInterval(StartupDelayMs);
  connect(StartupTimer, &QTimer::timeout, this, [this] { StartupTimerTick(); });

  MeasurementReceived = false;
  ProgramDir = ProgramPaths::ProgramDir();
  for (int i = wpMainWindow; i <= wpGenerator; ++i) asApplicationSetting->WindowPositions[i].Pending = true;

  StartupLog.push_back("read ini");
  ReadIniFile();
  StartupLog.push_back("language");
  ScanLanguageFiles();
  if (!Terminated && !LoadLanguageFile()) Terminate();
  // Nothing below may run on unfilled records: the start ends here.
  if (Terminated) return;

  FillIntroTexts();
  // A print an earlier run left queued for the port would take it back.
  ReportQueuedPrintOfLastRun();
  if (KV520Models.contains(Hardware->byInstrumentType)) {
    StartupLog.push_back("search");
    Hardware->InitInstrument();
    FillIntroTexts();
  }
  asApplicationSetting->SetRealisticLogRange(false);
  // Modes chosen for more channels than this box has (a file's) take effect on its own.
  Setting->SetBoxChannels(Hardware->nChannels);
  for (int c = 1; c <= 4; ++c) Setting->SetUnits(c, AppText(6469));
  const TWindowPositionRec &own = asApplicationSetting->WindowPositions[0];
  move(own.Left, own.Top);
  HelpFile = ProgramDir + AppText(136);
  Hardware->StopMeasurements();
  ScopeStore = {.Valid = true, .TrigTimeOut = 0.1L, .PreTrigKind = ptPercentage, .PreTrigValue = 50,
                .SampleFrequency = Hardware->GetFixedSampleFrequency(1), .RecordLength = 1000};
  VoltStore = {.SampleFrequency = 10000};
  for (int c = 1; c <= 4; ++c) Hardware->SetChannelSensitivity(c, Hardware->GetSensitivityRange(Hardware->nRanges));
  StartupLog.push_back("created");
}

void TMainWindow::FillIntroTexts() {
  if (!IntroScreen) return;
  TIntroTexts t;
  t.InstrumentName = Hardware->sInstrumentName;
  t.Version = LangText::AppQ(31);
  t.Notice = LangText::AppQ(62);
  t.FontName = FontFamilyForLanguage(asApplicationSetting->lAppLanguage());
  t.UseCalFile = asApplicationSetting->bUseCalFile();
  t.CalFileLine = LangText::AppQ(8392) + QString::fromStdString(asApplicationSetting->sCalibrationFileName());
  t.MainClientWidth = width();
  IntroScreen->FillTexts(t);
}

void TMainWindow::ReadIniFile() {
  try {
    asApplicationSetting->LoadFromIniFile(ProgramPaths::IniFileName());
  } catch (const std::exception &e) {
    // Nothing was taken from the file: the run goes on with the defaults.
    IniUnreadable = true;
    if (ShowError) ShowError(ShownQ(e) + QLatin1Char('\n') + LangText::OwnQ(&TOwnStrings::DefaultSettingsUsed));
  }
  // A hand-edited or foreign file must not put a window out of reach.
  for (int w = wpMainWindow; w <= wpGenerator; ++w)
    HoldPlacementToArea(asApplicationSetting->WindowPositions[w], ctl::ScreenArea());
  Setting->ftDataFileType = asApplicationSetting->ftDataFileType();
  const std::string a = asApplicationSetting->sHardwareAddress();
  int32_t address = 0;
  if (a.find("LPT1") != std::string::npos)
    address = Lpt1Base;
  else if (a.find("LPT2") != std::string::npos)
    address = Lpt2Base;
  else if (a.find("LPT3") != std::string::npos)
    address = Lpt3Base;
  else if (a.find("USB") != std::string::npos || a.find("Bus") != std::string::npos)
    address = 0;
  else if (!TryStrToInt(a, address))
    address = 0;
  Hardware->nHardwareAddress = address;
  Hardware->bSlowIO = asApplicationSetting->bSlowIo();
}

namespace {

// A settings folder that cannot be made is the cause to name, not the file
// missing in it.
void ThrowSettingsFolderProblem() {
  if (const ProgramPaths::TFolderProblem p = ProgramPaths::ConfigDirProblem(); p.Fault)
    throw EIniFileError(p.Folder, p.Fault, true, p.Folder + ": " + EnglishText(p.Fault, p.Folder));
}

// What the user can do about such a folder, after what is not saved: mend it
// and try again.
QString WithSettingsFolderAdvice(const QString &notSaved) {
  const ProgramPaths::TFolderProblem p = ProgramPaths::ConfigDirProblem();
  // Another user's folder is not the user's to mend.
  if (!p.Fault || !ProgramPaths::MayOwn(p.Folder)) return notSaved;
  return notSaved + QLatin1Char('\n') +
         LangText::OwnQ(&TOwnStrings::SettingsFolderAdvice).arg(QString::fromStdString(p.Folder));
}

}  // namespace

TMainWindow::TRetriedWrite TMainWindow::IniFileWrite() {
  asApplicationSetting->SetHardwareAddress(Hardware->sPortName);
  // Replacing a file that could not be read writes it anew: reading it first
  // would fail again, and so would every later exit.
  bool replace = false;
  if (IniUnreadable && !KeepUnreadableIni) {
    const QString name = QString::fromStdString(ProgramPaths::IniFileName());
    if (AskYesNo && !AskYesNo(LangText::OwnQ(&TOwnStrings::ReplaceUnreadableIni).arg(name)))
      KeepUnreadableIni = true;
    else
      replace = true;
  }
  if (KeepUnreadableIni) return {};
  return {[this, replace] {
            ThrowSettingsFolderProblem();
            asApplicationSetting->SaveToIniFile(ProgramPaths::IniFileName(), replace);
            IniUnreadable = false;
          },
          LangText::OwnQ(&TOwnStrings::ProgramSettingsNotSaved)};
}

TMainWindow::TRetriedWrite TMainWindow::GeneratorPresetsWrite() {
  // A file the user chose to keep as it was gets no presets either.
  if (!GeneratorWindow || KeepUnreadableIni) return {};
  return {[this] {
            ThrowSettingsFolderProblem();
            return GeneratorWindow->WritePreSets();
          },
          LangText::OwnQ(&TOwnStrings::PresetsNotSaved)};
}

bool TMainWindow::WriteIniFile() { return WriteWithRetry({IniFileWrite()}); }
bool TMainWindow::WriteGeneratorPresets() { return WriteWithRetry({GeneratorPresetsWrite()}); }
bool TMainWindow::WriteIniFileAndPresets() { return WriteWithRetry({IniFileWrite(), GeneratorPresetsWrite()}); }

bool TMainWindow::WriteWithRetry(std::vector<TRetriedWrite> writes) {
  std::erase_if(writes, [](const TRetriedWrite &w) { return !w.Write; });
  for (;;) {
    // Each failed write's cause once (two writes into one file fail alike),
    // then everything that is not saved.
    QStringList causes, notSaved;
    std::vector<TRetriedWrite> failed;
    for (TRetriedWrite &w : writes) {
      QString c;
      try {
        w.Write();
        continue;
      } catch (const std::exception &e) {
        // The file and the system's reason in the language's own sentence.
        c = ShownQ(e);
      }
      if (!causes.contains(c)) causes << c;
      notSaved << w.NotSaved;
      failed.push_back(std::move(w));
    }
    if (failed.empty()) return true;
    writes = std::move(failed);
    // A full disk or a read-only directory: the user may make room and retry.
    const QString text =
        WithSettingsFolderAdvice(causes.join(QLatin1Char('\n')) + QLatin1Char('\n') + notSaved.join(QLatin1Char('\n')));
    if (!AskRetry || !AskRetry(text, Exiting ? LangText::OwnQ(&TOwnStrings::ExitWithoutSaving) : LangText::OwnQ(&TOwnStrings::GoOn)))
      return false;
  }
}

void TMainWindow::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // An offscreen platform may never activate the window: the first showing
  // counts as its first activation.
  if (!firstShowDone_) {
    firstShowDone_ = true;
    // The splash screen stays in front until the start-up tick ends it.
    if (IntroScreen) IntroScreen->raise();
    FormActivate();
  }
}

void TMainWindow::changeEvent(QEvent *e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && firstShowDone_) FormActivate();
}

void TMainWindow::FormActivate() {
  if (FirstActivation) {
    auto live = [](QWidget *w) -> TWindowObject {
      if (!w) return {};
      return [w] {
        TFormPlacement p;
        p.NormalGeometry = w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
        p.State = w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
        return p;
      };
    };
    auto form = [](TInstrumentForm *f) { return f ? f->Form() : nullptr; };
    TWindowObjects &o = asApplicationSetting->WindowObjects;
    o.MainWindow = live(this);
    o.Scope = live(form(ScopeWindow));
    o.Voltmeter = live(form(VoltMeterWindow));
    o.Spectrum = live(form(SpectrumWindow));
    o.Transient = live(form(TransWindow));
    o.Generator = live(form(GeneratorWindow));
    FirstActivation = false;
  }
  GeneratorButton->setVisible(Hardware->bHasSquareWaveGenerator || Hardware->bHasFunctionGenerator);
  LayoutButtonBar();
  // Until its first tick: an activation later (a start-up box closing, a
  // window coming to the front) must not tick it again while that tick runs.
  if (StartupTimer && !StartupTickDone && !Terminated) StartupTimer->start(StartupDelayMs);
}

bool TMainWindow::SearchInstrumentAgain() {
  Lpt1Base = 888;
  Lpt2Base = 632;
  Lpt3Base = 956;
  Hardware->InitInstrument();
  if (!Hardware->bInstrumentPresent) return false;
  Hardware->StartMeasurements();
  return true;
}

void TMainWindow::StartupTimerTick() {
  // Its one-time part runs boxes with loops of their own: a tick inside
  // them would end the start-up before it is done.
  if (startupTickRunning_) return;
  if (!StartupTickDone) {
    StartupTickDone = true;
    startupTickRunning_ = true;
    const auto ran = qScopeGuard([this] { startupTickRunning_ = false; });
    StartupLog.push_back("tick");
    if (StartupTimer) StartupTimer->stop();
    if (IntroScreen) {
      IntroScreen->hide();
      IntroScreen->deleteLater();
      IntroScreen = nullptr;
    }
    Hardware->StopMeasurements();
    if (!KV520Models.contains(Hardware->byInstrumentType)) Hardware->InitInstrument();
    if (!Hardware->bInstrumentPresent) {
      StartupLog.push_back("missing instrument");
      auto *dlg = new TMissingInstrumentDlg(this);
      dlg->InstrumentName = Hardware->sInstrumentName;
      dlg->SearchInstrument = [this] { return SearchInstrumentAgain(); };
      dlg->TerminateApplication = [this] { Terminate(); };
      dlg->PortNotice = [] { return ShownQ(PortDriverFault() ? PortDriverFault() : PortClaimFault()); };
      PlaceDialogNearControl(this, dlg);
      MissingInstrumentDialog = dlg;
      dlg->exec();
      MissingInstrumentDialog = nullptr;
      delete dlg;
      if (Terminated) return;
    }
    if (Hardware->bInstrumentPresent && !Hardware->bIsaBus)
      asApplicationSetting->SetSerialNumber(static_cast<uint32_t>(Hardware->nSerialNumber));
    UpdateCaption();
    delete StartupTimer;
    StartupTimer = nullptr;
    Hardware->DisableSettingsEvents();

    StartupLog.push_back("menus");
    if (VoltMeterWindow) VoltMeterWindow->DetermineSampleFrequencies();
    // The menu model of every window (the tables first), then the windows'
    // own menu hooks.
    Hosts->Menus->BuildAndCaptionAll();
    if (VoltMeterWindow) VoltMeterWindow->FillFrequencyRangeMenu();
    RebuildInstrumentMenus();
    if (SpectrumWindow) {
      SpectrumWindow->CreateMenus();
      SpectrumWindow->FillMenuContents();
    }
    if (VoltMeterWindow) VoltMeterWindow->FillTexts();
    if (ScopeWindow && ScopeWindow->ValuesWindow()) ScopeWindow->ValuesWindow()->FillCaptions();

    ClearSampleBuffers();
    ScopeStore.SampleFrequency = Hardware->GetFixedSampleFrequency(1);
    Setting->SetSampleFrequency(Hardware->rMaxSampleFreq);
    for (QToolButton *b : {ScopeButton, VoltButton, GeneratorButton, TransButton, SpectrumButton, SettingsButton})
      b->setEnabled(true);
    for (QToolButton *b : {ScopeButton, VoltButton, GeneratorButton, TransButton, SpectrumButton})
      SetButtonDown(b, false);

    // The start-up settings file and the command line.
    StartupLog.push_back("startup file");
    SettingsLoaded = false;
    {
      std::string name;
      try {
        name = ReadStartupSettingsFileName(ProgramPaths::IniFileName());
      } catch (const std::exception &) {
        // Reported when the program settings were read.
      }
      if (!name.empty() && name.find('/') == std::string::npos) name = ProgramDir + name;
      if (!name.empty() && QFile::exists(QString::fromStdString(name)) && DataFiles) {
        DataFiles->LoadSettingsFile(name);
        SettingsLoaded = true;
      }
    }
    StartupLog.push_back("command line");
    if (CommandLine.size() == 1) {
      if (DataFiles) DataFiles->OpenParameterFile(CommandLine[0]);
      SettingsLoaded = true;
    } else if (CommandLine.size() > 1) {
      std::string joined;
      for (const auto &p : CommandLine) joined += (joined.empty() ? "" : " ") + p;
      QString j = QString::fromStdString(joined).trimmed();
      if (QFile::exists(j)) {
        if (DataFiles) DataFiles->OpenParameterFile(j.toStdString());
        SettingsLoaded = true;
      }
    }
    // "QUIT.SET" on the command line: the exit follows this tick, and no
    // window is opened for it meanwhile.
    if (EndTaken()) return;
    for (int c = Hardware->nChannels + 1; c <= 4; ++c) Setting->TraceActive[c] = false;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != asApplicationSetting->bTaskbarOnTop()) {
      // Changing the flag hides the window; one a loaded file hid stays hidden.
      const bool visible = isVisible();
      setWindowFlag(Qt::WindowStaysOnTopHint, asApplicationSetting->bTaskbarOnTop());
      if (visible && !isVisible() && !Terminated) show();
    }

    StartupLog.push_back("startup windows");
    StartupWindows();

    StartupComplete = true;
    if (Hardware->bHasSquareWaveGenerator && GeneratorWindow) {
      GeneratorWindow->SetOutput(asApplicationSetting->GeneratorState() == bOn);
      GeneratorWindow->SetFrequency(asApplicationSetting->GeneratorFreq());
    }
    StartupLog.push_back("settings push");
    for (int a = 0; a <= 6; ++a) Setting->ChangedAreas[a] = true;
    // The settings hold their notification from creation until here; the
    // release pushes once when anything changed, else the push runs now.
    pushCount_ = 0;
    Setting->ReleaseNotification();
    if (pushCount_ == 0) SettingSettingChanged(Setting);
    if (Hardware->bInstrumentPresent &&
        (ButtonDown(ScopeButton) || ButtonDown(VoltButton) || ButtonDown(SpectrumButton))) {
      StartupLog.push_back("start acquisition");
      Hardware->StartMeasurements();
    } else {
      Hardware->StopMeasurements();
    }
    StartupLog.push_back("calibration");
    LoadCalibrationFile();
    if (!asApplicationSetting->bCalFileRead()) asApplicationSetting->SetUseCalFile(false);
  }
  UpdateCaption();
  for (TTraceForm *w : std::initializer_list<TTraceForm *>{ScopeWindow, TransWindow, SpectrumWindow})
    if (w) w->SetMemoDialogs(MemoColorDlg, MemoTextDlg);
  StartingUp = false;
  if (Hosts && Hosts->Menus) HideSimpleInterfaceItems(Hosts->Menus->Context().Menus);
  StartupLog.push_back("started");
}

void TMainWindow::StartupWindows() {
  TApplicationSettings &as = *asApplicationSetting;
  as.SetStartupWindows(0);
  auto &pos = as.WindowPositions;  // main, scope, voltmeter, recorder, spectrum, generator
  uint8_t startup = 0;
  const bool present = Hardware->bInstrumentPresent;
  if (present && pos[4].Startup) {
    StartupWindowOpened = true;
    startup += 8;
    SetButtonDown(SpectrumButton, true);
    ShowForm(SpectrumWindow);
    if (!SettingsLoaded) {
      Setting->SetSpectrumHorGain(1);
      Setting->SetHorOffset(0);
    }
    if (SpectrumWindow) SpectrumWindow->UpdateFromSettings();
    if (VoltMeterWindow) VoltMeterWindow->SetFrequencyRangeAuto(false);
  }
  if (present && pos[2].Startup) {
    StartupWindowOpened = true;
    startup += 2;
    SetButtonDown(VoltButton, true);
    ShowForm(VoltMeterWindow);
    if (!pos[1].Startup && VoltMeterWindow) {
      VoltMeterWindow->PresetAcquisition();
      VoltMeterWindow->SetFrequencyRangeAuto(true);
    }
  }
  if (present && pos[1].Startup) {
    StartupWindowOpened = true;
    startup += 1;
    SetButtonDown(ScopeButton, true);
    ShowForm(ScopeWindow);
    if (!SettingsLoaded && ScopeWindow) ScopeWindow->TimebaseFullView(5);
    if (ScopeWindow) ScopeWindow->UpdateButtons();
    if (VoltMeterWindow) VoltMeterWindow->SetFrequencyRangeAuto(false);
  }
  as.SetStartupWindows(startup);
  if (StartupWindowOpened) {
    // The recorder never starts together with another instrument.
    pos[3].Startup = false;
  } else if (present && pos[3].Startup) {
    StartupWindowOpened = true;
    if (Setting->bTransAutoStart()) StartingUp = false;
    as.SetStartupWindows(as.byStartupWindows() + 4);
    SetButtonDown(TransButton, true);
    TransButtonClick();
  }
}

void TMainWindow::LoadCalibrationFile() {
  TApplicationSettings &as = *asApplicationSetting;
  if (!Hardware->bInstrumentPresent) {
    as.SetCalFileRead(false);
    return;
  }
  if (!as.bUseCalFile()) return;
  if (!Calibration) {
    as.SetCalFileRead(false);
    return;
  }
  Calibration->SetMessageTexts(AppText(38579), AppText(38994), AppText(38660));
  Calibration->SetMixedMeasureMode((Hardware->wOptions & 4) != 0);
  if (Calibration->LoadCalibrationFile(as.sCalibrationFileName())) {
    Calibration->ApplyLoadedValues();
    as.SetCalFileRead(true);
  } else {
    as.SetCalFileRead(false);
  }
}

void TMainWindow::ClearSampleBuffers() {
  const int32_t last = std::min<int32_t>(Hardware->lMaxRecordLength, SampleBufferLength - 1);
  auto clear = [last](uint16_t *b) {
    if (b)
      for (int32_t i = 0; i <= last; ++i) b[i] = 0x8000;
  };
  clear(Hardware->pSamples[1]);
  clear(RefData[1]);
  if (Hardware->nChannels > 1) {
    clear(Hardware->pSamples[2]);
    clear(RefData[2]);
  }
  if (Hardware->nChannels > 2) {
    clear(Hardware->pSamples[3]);
    clear(Hardware->pSamples[4]);
    clear(RefData[3]);
    clear(RefData[4]);
  }
  for (int s = 1; s <= 3; ++s) clear(SpareData[s]);
  for (int c = 1; c <= 4; ++c) Hardware->NotMeasured[c].clear();
  for (auto &marks : RefNotMeasured) marks.clear();
}

void TMainWindow::ExitButtonClick() {
  // The program already ends without Exit (the missing-instrument dialog's
  // Close, a language failure): the quit closes the windows, and a close
  // must not write "Quorel.ini" then.
  if (Terminated) return;
  // A print still runs (its waits process messages): it ends its wait at
  // once and settles its job with the user watching, then the program ends
  // as "QUIT.SET" ends it. Ending now would close every window while the
  // print service is still being asked.
  if (PrintRunning) {
    ExitWhenNoDialogWaits();
    return;
  }
  if (!MayReplaceRecorderRecord(true, [this] { ExitButtonClick(); })) return;
  // Every other run the end meets ends first; the end comes once none goes on.
  if (ArrivalWaitsForRuns(TArrival::Exit, 0)) {
    ExitWhenNoDialogWaits();
    return;
  }
  Exiting = true;
  if (TransRecording)
    Hardware->bAbortTransient = true;
  else
    Hardware->StopMeasurements();
  // A measurement being dispatched finishes first; the wait sleeps between
  // messages and looks at the flag every 10 ms.
  MessageWaits::Process();
  while (InMeasurementReady) ProcessMessagesFor(10);
  // With two or more channels the voltmeter stands twice as wide; its record
  // keeps the one-channel width. Only a placement the voltmeter took over
  // this run is halved: a record it never showed is kept as read, so the
  // width does not shrink from run to run.
  {
    const TMeasureMode m = Setting->mMeasureMode();
    TWindowPositionRec &volt = asApplicationSetting->WindowPositions[2];
    if (m != mCh1 && m != mCh2 && m != mCh3 && m != mCh4 && !volt.Pending) volt.Width /= 2;
  }
  StartupLog.push_back("write ini");
  WriteIniFileAndPresets();
  Terminate();
}

bool TMainWindow::MayReplaceRecorderRecord(bool programEnds, std::function<void()> again, const std::string &file) {
  if (Exiting || Terminated || destroying_) return true;
  // What each window would lose: the recorder a recording under way or not
  // saved, the voltmeter (at the program's end) the log it writes.
  if (Showing(TransWindow)) {
    if (TransRecording) {
      // The paths run inside the recording's loop, which must end before its
      // samples are a record that can be asked about, saved or kept. The
      // whole run ends: automatic saving would start the next one.
      EndRecorderRun();
      CloseWhenStopped(programEnds, std::move(again));
      return false;
    }
    if (TransWindow->HoldsUnsavedRecord() && !MayDropUnsavedRecord(3, file, programEnds)) return false;
  }
  if (programEnds && VoltMeterWindow && VoltMeterWindow->LogBeingWritten()) {
    // The paths run inside the log's Stop box, whose caller writes the end.
    if (!MayEndLog()) return false;
    VoltMeterWindow->StopLog();
    CloseWhenStopped(programEnds, std::move(again));
    return false;
  }
  return !Terminated;
}

bool TMainWindow::RecorderRunGoesOn() const { return TransRecording || (AutoDisk && AutoDisk->RecorderRunActive()); }

void TMainWindow::EndRecorderRun() {
  if (AutoDisk && AutoDisk->RecorderRunActive()) AutoDisk->EndRun();
  // The recording's loop ends on the flag, as at its Stop button.
  if (TransRecording) Hardware->bAbortTransient = true;
}

void TMainWindow::CloseWhenStopped(bool programEnds, std::function<void()> again) {
  if (!again || (closeAfterStop_ && (!programEnds || closeAfterStopEnds_))) return;
  const bool queued = bool(closeAfterStop_);
  closeAfterStop_ = std::move(again);
  closeAfterStopEnds_ = programEnds;
  // An outside action waits until no recording, dialog or wait runs.
  if (!queued)
    QueueOutsideAction([this] {
      const std::function<void()> path = std::exchange(closeAfterStop_, {});
      closeAfterStopEnds_ = false;
      if (path) path();
    });
}

bool TMainWindow::MayEndLog() {
  // The lines written are on disk already: the log ends (its end and
  // companions written as its Stop writes them) or goes on.
  QWidget *over = VoltMeterWindow->Form() && VoltMeterWindow->Form()->isVisible() ? VoltMeterWindow->Form() : this;
  QMessageBox box(QMessageBox::Question, QString(), LangText::OwnQ(&TOwnStrings::LogEndQuestion).arg(over->windowTitle()),
                  QMessageBox::NoButton, over);
  box.setObjectName(QStringLiteral("UnsavedRecordQuestion"));
  QPushButton *end = box.addButton(LangText::OwnQ(&TOwnStrings::EndLog), QMessageBox::AcceptRole);
  QPushButton *stay = box.addButton(LangText::OwnQ(&TOwnStrings::StayWithRecord), QMessageBox::RejectRole);
  end->setObjectName(QStringLiteral("EndLog"));
  stay->setObjectName(QStringLiteral("StayWithRecord"));
  box.setDefaultButton(stay);
  box.setEscapeButton(stay);
  box.exec();
  const bool ends = box.clickedButton() == end;
  if (!ends && !exitPending_ && !Exiting) endTaken_ = endReachesWork_ = false;
  return ends && !Terminated;
}

bool TMainWindow::MayEndSession() {
  // The session manager's answer cannot wait for a recording to end: the
  // end is refused, and once the recording is held the program ends as
  // Exit ends it, after its question.
  return MayReplaceRecorderRecord(true, [this] { ExitButtonClick(); });
}

void TMainWindow::closeEvent(QCloseEvent *e) {
  if (!Exiting && !Terminated) {
    e->ignore();
    ExitButtonClick();
    return;
  }
  e->accept();
}

void TMainWindow::FormDestroy() {
  destroying_ = true;
  Hosts.reset();
  if (Hardware) Hardware->StopMeasurements();
  for (int s = 1; s <= 3; ++s) delete[] SpareData[s];
  for (int r = 1; r <= 4; ++r) delete[] RefData[r];
  SpareData = {};
  RefData = {};
  LangText::Bind(nullptr, 0, nullptr, 0);
  LangText::BindOwn(nullptr);
  delete[] MenuStrings;
  delete[] AppStrings;
  MenuStrings = AppStrings = nullptr;
  delete OwnStrings;
  OwnStrings = nullptr;
  LanguageLibrary.reset();
  if (Hardware) Hardware->CloseInstrument();
  FormatSettings().DecimalSeparator = SavedDecimalSeparator;
  delete ReferenceSetting;
  delete MeasurementSetting;
  delete asApplicationSetting;
  delete Setting;
  ReferenceSetting = MeasurementSetting = Setting = nullptr;
  asApplicationSetting = nullptr;
}

void TMainWindow::FillMenuContents() {
  TMenuContentSource src;
  src.nFixedSampleFreqs = Hardware->nFixedSampleFreqs;
  src.GetFixedSampleFrequency = [this](int i) { return Extended(Hardware->GetFixedSampleFrequency(i)); };
  src.lMaxRecordLength = Hardware->lMaxRecordLength;
  src.nRanges = Hardware->nRanges;
  src.GetSensitivityRange = [this](int i) { return Extended(Hardware->GetSensitivityRange(i)); };
  src.lRecordLength = Setting->lRecordLength();
  src.rSampleFrequency = Setting->rSampleFrequency();
  src.ptPreTrigKind = Setting->ptPreTrigKind();
  src.bSimpleMode = asApplicationSetting->bSimpleMode();
  src.AppText = [this](size_t o) { return AppText(o); };
  src.MenuText = [this](size_t o) { return MenuText(o); };
  const int count = FillTables(src);
  if (count >= 0 && VoltMeterWindow) VoltMeterWindow->SampleFreqCount = count;
}

void TMainWindow::FitTriggerMenus() {
  if (ScopeWindow)
    ScopeWindow->FitTriggerMenus(Hardware->bHasTvFrameTrigger, Hardware->bHasTvLineTrigger,
                                 Hardware->bHasExternalTrigger && Hardware->sInstrumentName != "Model 3907",
                                 Hardware->bHasAnalogExternalTrigger);
}

void TMainWindow::RebuildInstrumentMenus() {
  if (ScopeWindow) ScopeWindow->FillMenus();
  FitTriggerMenus();
  if (ScopeWindow) {
    ScopeWindow->BuildMenus();
    ScopeWindow->CaptionMainMenu();
  }
  if (TransWindow) {
    TransWindow->BuildMenus();
    TransWindow->FillMenus();
  }
}
