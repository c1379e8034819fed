// The program body: splash screen, the forms in their order, the message loop.
#include "app/ProgramBody.h"

#include <QApplication>
#include <QPainter>
#include <QCoreApplication>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QScreen>
#include <QMessageBox>
#include <QTimer>
#include <cerrno>
#include <algorithm>
#include <chrono>
#include <unistd.h>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/AppFiles.h"
#include "app/AppGlobals.h"
#include "app/AppHosts.h"
#include "app/CrashReport.h"
#include "app/GuardedApplication.h"
#include "app/IntroScreen.h"
#include "app/MainWindow.h"
#include "app/ProgramPaths.h"
#include "app/ProgramSettingsDlg.h"
#include "app/StringInputDlg.h"
#include "app/NumberInputDlg.h"
#include "app/LangText.h"
#include "app/LanguageLibrary.h"
#include "shared/AppSet.h"
#include "app/OutsideMessages.h"
#include "texts/TOwnStrings.h"
#include "driver/ui/CalReportPainter.h"
#include "app/TextInfoDlg.h"
#include "app/AppHardcopy.h"
#include "app/AppCalibration.h"
#include "app/HardwarePage.h"
#include "driver/ui/CalibrationDialog.h"
#include "generator/FunctionGenerator.h"
#include "generator/SweepSetDlg.h"
#include "recorder/Trans.h"
#include "scope/Scope.h"
#include "spectrum/ui/Spectrum.h"
#include "shared/Global.h"
#include "voltmeter/VoltMeter.h"

namespace {

void InitSharedTables() {
  int dpi = 96, depth = 24;
  TRect area{0, 0, 1024, 768};
  if (QScreen *s = QGuiApplication::primaryScreen()) {
    dpi = int(s->logicalDotsPerInch());
    depth = s->depth();
    area = ToTRect(s->availableGeometry());
  }
  InitGlobal(dpi, depth, area);
}

}  // namespace

namespace {

// The name as the file system has it, made absolute: its bytes, whatever
// the locale makes of them.
std::string AbsoluteName(const std::string &name) {
  if (name.empty() || name.front() == '/') return name;
  std::vector<char> here(4096);
  while (!::getcwd(here.data(), here.size())) {
    if (errno != ERANGE || here.size() > (1u << 20)) return name;
    here.resize(here.size() * 2);
  }
  std::string dir = here.data();
  if (dir.back() != '/') dir += '/';
  return dir + (name.rfind("./", 0) == 0 ? name.substr(2) : name);
}

// Each step of a hand-over (connect, send, answer) has this limit: ten
// seconds, unless the caller gives its own (a script on a slow machine, a
// test).
int StepLimitMs() {
  int waitMs = 10000;
  if (const char *v = std::getenv("TRAVUNE_SEND_WAIT_MS")) {
    char *end = nullptr;
    const long ms = std::strtol(v, &end, 10);
    if (end != v && *end == '\0' && ms > 0 && ms <= 3600000) waitMs = int(ms);
  }
  return waitMs;
}

// How long a start waits for a program that is ending to end.
int EndingLimitMs() { return 6 * StepLimitMs(); }

bool IsEnding(const std::string &answer) { return answer == OutsideMessages::EndingAnswer; }

// Asks again while the program that answered is ending: a program that
// takes it (the next one, or one whose end was called off) answers it; none
// left is srNoProgram. Each ask has the step's limits; the whole wait, the
// limit for an ending program.
OutsideMessages::TSendResult AskPastTheEnd(const std::string &body, std::string &answer, std::string *error) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(EndingLimitMs());
  for (;;) {
    const auto result = OutsideMessages::Send(body, answer, StepLimitMs(), error);
    if (result != OutsideMessages::srAnswered || !IsEnding(answer) || std::chrono::steady_clock::now() >= until)
      return result;
    ::usleep(50000);
  }
}

}  // namespace

int SendMode(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  const std::string word = argc > 2 ? argv[2] : "";
  std::string body;
  if ((word == "pause" || word == "resume" || word == "identify") && argc == 3) {
    body = word;
  } else if (word == "open" && argc == 4) {
    // The name travels as the file system's bytes.
    const std::string name = AbsoluteName(argv[3]);
    std::string why;
    if (!OutsideMessages::Parse("open\n" + name, &why)) {
      std::fprintf(stderr, "travune: cannot send %s: %s\n", name.c_str(), why.c_str());
      return 1;
    }
    body = "open\n" + name;
  } else {
    std::fprintf(stderr, "usage: travune --send pause|resume|identify|open FILE\n");
    return 2;
  }
  const int waitMs = StepLimitMs();
  std::string answer, error;
  auto result = OutsideMessages::Send(body, answer, waitMs, &error);
  if (result == OutsideMessages::srAnswered && IsEnding(answer)) {
    // It would never be carried out there: asked again until the program has
    // gone (said so), or a program takes it.
    result = AskPastTheEnd(body, answer, &error);
    if (result == OutsideMessages::srNoProgram || result == OutsideMessages::srEnded) {
      std::fprintf(stderr, "travune: the running program has ended before it took the message\n");
      return 1;
    }
  }
  switch (result) {
    case OutsideMessages::srAnswered:
      std::printf("%s\n", answer.c_str());
      return OutsideMessages::IsRefusal(answer) ? 1 : 0;
    case OutsideMessages::srNoProgram:
      if (!error.empty())
        std::fprintf(stderr, "travune: cannot reach a running program: %s\n", error.c_str());
      else if (!OutsideMessages::SocketPath(nullptr, false).empty() &&
               QFileInfo::exists(QString::fromStdString(OutsideMessages::SocketPath(nullptr, false))))
        // Its socket is still there, nobody at it: the program ended (or was ended).
        std::fprintf(stderr, "travune: the running program has ended\n");
      else
        std::fprintf(stderr, "travune: no running program answered\n");
      return 1;
    case OutsideMessages::srNoAnswer:
      std::fprintf(stderr, "travune: the running program did not answer within %d ms\n", waitMs);
      return 1;
    case OutsideMessages::srEnded:
      std::fprintf(stderr, "travune: the running program ended before it answered\n");
      return 1;
    case OutsideMessages::srForeign:
      std::fprintf(stderr, "travune: %s\n", error.c_str());
      return 1;
  }
  return 1;
}

namespace {

// The box of a start that failed; said on stderr once it is up.
void ShowStartBox(const QString &shown) {
  QMessageBox box(QMessageBox::Warning, QString::fromLatin1(ApplicationTitle), shown, QMessageBox::Ok);
  box.setObjectName(QStringLiteral("StartFailed"));
  QTimer::singleShot(0, &box, [] {
    std::fprintf(stderr, "travune: said on the desktop\n");
    std::fflush(stderr);
  });
  box.exec();
}

// A start that can neither run nor reach the program tells the user where
// the user looks, on the desktop, in the program's language and with what to
// do, besides stderr; a start with a file says that the file was not opened.
int TellStartFailed(int argc, char *argv[], const std::string &english, const std::string &name,
                    ShortString<255> TOwnStrings::*text, const std::string &folder = {}) {
  std::fprintf(stderr, "travune: %s%s\n", english.c_str(), name.empty() ? "" : ("; " + name + " was not opened").c_str());
  const char *platform = std::getenv("QT_QPA_PLATFORM");
  if (!(platform && *platform) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return 1;
  QApplication app(argc, argv);
  // The language the program runs in, from its settings; English without them.
  TApplicationSettings settings;
  try {
    settings.LoadFromIniFile(ProgramPaths::IniFileName());
  } catch (...) {
  }
  TLanguage lang = settings.lAppLanguage();
  if (lang <= lFirstLanguage || lang >= lLastLanguage) lang = lEnglish;
  static TOwnStrings own{};
  FillOwnTextsInEnglish(own, lang);
  if (const auto library = TLanguageLibrary::Open(ProgramPaths::ProgramDir(), std::string(LanguageDllNames[lang])))
    library->CopyOwnStringsToRecord(&own);
  else
    FillOwnTextsInEnglish(own, lang = lEnglish);
  SetProgramLanguage(lang);
  LangText::BindOwn(&own);
  // Without a text of its own, the file not opened is what there is to say.
  QString shown = text ? LangText::OwnQ(text) : QString();
  if (shown.contains(QLatin1String("%1"))) shown = shown.arg(QString::fromLocal8Bit(folder.c_str()));
  if (!name.empty())
    shown += (shown.isEmpty() ? QString() : QStringLiteral("\n\n")) +
             LangText::OwnQ(&TOwnStrings::StartFileNotOpened).arg(QString::fromLocal8Bit(name.c_str()));
  ShowStartBox(shown);
  LangText::BindOwn(nullptr);
  return 1;
}

// One program per user: the start that takes the program lock is the program
// (-1). Any other hands its file name to the program that holds the lock,
// reached at the socket the holder made as it took the lock, and ends with 0
// when the name was taken, 1 otherwise, each step within its limit. A program
// that is ending is waited for (within a limit): then this start runs with its
// file, or hands it to the program that started meanwhile.
int OneProgramPerUser(int argc, char *argv[], TProgramLock &lock) {
  std::string name;
  if (argc >= 2) {
    std::string joined;
    for (int i = 1; i < argc; ++i) joined += (i > 1 ? " " : "") + std::string(argv[i]);
    name = AbsoluteName(joined);
  }
  const int stepMs = StepLimitMs();
  const auto endingUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(EndingLimitMs());
  bool ending = false;
  for (;;) {
    std::string why;
    // The holder puts its socket in place as it takes the lock; one that
    // holds the lock file but cannot make its socket is waited for a step.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(stepMs);
    for (;;) {
      // A program of this user that listens is asked first: taking the lock
      // writes in its folder, which may take no writing while the program
      // is reached all the same.
      if (std::string error, socket = OutsideMessages::SocketPath(&error, false);
          !socket.empty() && TProgramLock::ProgramListens(socket))
        break;
      switch (lock.Take(&why)) {
        case TProgramLock::plTaken:
          if (!why.empty())
            std::fprintf(stderr, "travune: no message socket yet (%s); trying again while the program runs\n",
                         why.c_str());
          return -1;
        case TProgramLock::plFailed:
          // The box names the folder; the system's reason is on stderr.
          if (const std::string squatted = OutsideMessages::StandInNote(); !squatted.empty()) why += " (" + squatted + ")";
          return TellStartFailed(argc, argv, "cannot make sure that no other program of yours runs: " + why + "; not started",
                                 name, &TOwnStrings::StartNotStarted,
                                 (OutsideMessages::HomeFolder() == "/" ? "" : OutsideMessages::HomeFolder()) +
                                     "/.cache/travune");
        case TProgramLock::plHeldByOther:
          break;
      }
      std::string error;
      const std::string socket = OutsideMessages::SocketPath(&error, false);
      if (!socket.empty() && TProgramLock::ProgramListens(socket)) break;
      const auto now = std::chrono::steady_clock::now();
      if (now >= (ending ? endingUntil : limit)) {
        return TellStartFailed(argc, argv,
                               ending ? std::string("the running program is ending but has not ended")
                                      : "the program already runs but cannot be reached from here (its lock is held and "
                                        "nothing of yours listens at " +
                                            (socket.empty() ? error : socket) + ")",
                               name, &TOwnStrings::StartNotReached);
      }
      ::usleep(20000);
    }
    if (argc < 2) {
      std::fprintf(stderr, "travune: the program already runs\n");
      return 1;
    }
    // The rules of --send: the running program would take only the first
    // line of a name with a line break in it.
    if (!OutsideMessages::AcceptableFileName(name, &why))
      return TellStartFailed(argc, argv, "cannot hand " + name + " to the running program: " + why, name, nullptr);
    std::string answer, error;
    const auto result = OutsideMessages::Send("lines\n" + name, answer, stepMs, &error, [&name] {
      std::fprintf(stderr, "travune: waiting for the running program to take %s\n", name.c_str());
    });
    switch (result) {
      case OutsideMessages::srAnswered:
        if (answer == "OK" || answer.rfind("OK\n", 0) == 0) return 0;
        if (IsEnding(answer)) break;
        std::fprintf(stderr, "travune: the running program answered: %s\n", answer.c_str());
        return 1;
      case OutsideMessages::srForeign:
        return TellStartFailed(argc, argv, error, name, &TOwnStrings::StartNotReached);
      case OutsideMessages::srNoAnswer:
        return TellStartFailed(argc, argv,
                               "the running program did not answer within " + std::to_string(stepMs) + " ms", name,
                               &TOwnStrings::StartNotReached);
      case OutsideMessages::srEnded:
      case OutsideMessages::srNoProgram:
        break;
    }
    // It is ending, or ended meanwhile: once it has gone, the lock is free
    // for this start, or another program took it and gets the file.
    ending = true;
    if (std::chrono::steady_clock::now() >= endingUntil)
      return TellStartFailed(argc, argv, "the running program is ending but has not ended", name,
                             &TOwnStrings::StartNotReached);
    ::usleep(50000);
  }
}

// The files that starts handed over to a program that ends before it opens
// them, on stderr and on the desktop, in the program's language if it has one.
void TellNotOpened(const std::vector<TOutsideMessage> &taken) {
  QString shown;
  static TOwnStrings english{};
  const bool bound = LangText::OwnRecord() != nullptr;
  if (!bound) {
    FillOwnTextsInEnglish(english, lEnglish);
    LangText::BindOwn(&english);
  }
  for (const TOutsideMessage &m : taken) {
    if (m.Command != ocOpenFile && m.Command != ocOpenLines) continue;
    const std::vector<std::string> lines = OutsideMessages::SplitLines(m.Argument);
    const std::string name = m.Command == ocOpenFile ? m.Argument : lines.empty() ? std::string() : lines.front();
    std::fprintf(stderr, "travune: the program ended before it opened %s; it was not opened\n", name.c_str());
    shown += (shown.isEmpty() ? QString() : QStringLiteral("\n")) +
             LangText::OwnQ(&TOwnStrings::StartFileNotOpened).arg(QString::fromLocal8Bit(name.c_str()));
  }
  if (!shown.isEmpty()) ShowStartBox(shown);
  if (!bound) LangText::BindOwn(nullptr);
}

}  // namespace

int RunProgram(int argc, char *argv[]) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  // Before any window or box: a second start never gets as far.
  TProgramLock lock;
  if (const int handedOver = OneProgramPerUser(argc, argv, lock); handedOver >= 0) return handedOver;
  if (const std::string note = OutsideMessages::HomeNote(); !note.empty())
    std::fprintf(stderr, "travune: %s; its settings are kept in %s\n", note.c_str(), ProgramPaths::ConfigDir().c_str());
  if (const std::string note = ProgramPaths::ConfigNote(); !note.empty())
    std::fprintf(stderr, "travune: %s; the settings are kept in %s\n", note.c_str(), ProgramPaths::ConfigDir().c_str());
  // The program answers from its first moment: the socket the lock made
  // listens already, and a thread of its own answers there while the windows
  // are made ("identify" with no instrument known yet; everything else taken
  // and kept), whatever holds the start up. The messages taken are handed to
  // the main window once it is made, in their order.
  // Only once the display is had: a start that cannot show a window has
  // taken nothing, and the starts it kept waiting take its place.
  TGuardedApplication app(argc, argv);
  auto answers = std::make_unique<TEarlyAnswers>(lock.Listener());
  TMainWindow *ready = nullptr;
  std::vector<TOutsideMessage> early;
  std::unique_ptr<TOutsideMessageServer> outside;
  auto listen = [&] {
    outside = std::make_unique<TOutsideMessageServer>();
    outside->OnMessage = [&ready, &early](const TOutsideMessage &m) -> std::string {
      if (ready) return ready->HandleOutsideMessage(m);
      if (m.Command == ocIdentify) return std::to_string(OutsideMessages::Handshake);
      early.push_back(m);
      return "OK";
    };
    // The socket is tried again every few seconds when it fails now.
    std::string error;
    if (!outside->ListenAsLockHolder(lock, &error))
      std::fprintf(stderr, "travune: no message socket yet: %s; trying again\n", error.c_str());
  };
  // Without a socket yet, the server makes it, and answers from the first
  // event loop on.
  if (lock.Listener() < 0) listen();
  CrashReport::SetTitle(std::string(ApplicationTitle) + " v" + ProgramVersion + " crash report");
  CrashReport::SetReportAddress(CrashReport::DefaultReportAddress);
  CrashReport::Install(ProgramPaths::ConfigDir());
  InitSharedTables();

  auto *intro = new TIntroScreen();
  intro->show();
  intro->repaint();
  QApplication::setApplicationName(ApplicationTitle);

  // The forms in their order. The instrument windows plug in here as their
  // subsystems arrive: Scope, VoltMeter, Spectrum, FunctionGenerator, Trans,
  // then the shared dialogs.
  auto *main = new TMainWindow(nullptr, intro);
  main->IntroScreen = intro;
  for (int i = 1; i < argc; ++i) main->CommandLine.push_back(argv[i]);
  // The scope, second after the main window.
  TScope *scope = main->Terminated ? nullptr : new TScope(main);
  main->ScopeWindow = scope;
  // The voltmeter, third; it registers its sections of settings and data files.
  TVoltMeter *volt = main->Terminated ? nullptr : new TVoltMeter(main);
  main->VoltMeterWindow = volt;
  // The spectrum analyser, fourth: after the voltmeter, before the generator.
  TSpectrum *spectrum = main->Terminated ? nullptr : new TSpectrum(main);
  main->SpectrumWindow = spectrum;
  // The function generator, after the spectrum analyser; its section
  // "Function generator" travels with settings files and data sets.
  TFunctionGenerator *generator = main->Terminated ? nullptr : new TFunctionGenerator(main);
  main->GeneratorWindow = generator;
  if (generator && main->Hosts && main->Hosts->Files) main->Hosts->Files->Owners.FunctionGenerator = generator;
  // The recorder, sixth.
  TTrans *trans = main->Terminated ? nullptr : new TTrans(main);
  main->TransWindow = trans;
  StringInputDlg = new TStringInputDlg(main);
  main->ExecuteProgramSettings = [main] { return ExecProgramSettings(*main); };
  NumberInputDlg = new TNumberInputDlg(main);
  TextInfoDlg = new TTextInfoDlg(main);
  // The print dialog, the preview and the image export over one printer.
  auto hardcopy = std::make_unique<TAppHardcopy>(*main);
  main->Hardcopy = hardcopy.get();
  // The calibration dialog, once for the run: it holds the calibration
  // values the start-up loads from the calibration file.
  TCalibrationDialog *calibration = main->Terminated ? nullptr : new TCalibrationDialog(*main->Hardware, main);
  std::unique_ptr<TAppCalibration> calibrationHost;
  if (calibration) {
    calibrationHost = std::make_unique<TAppCalibration>(*calibration, *main->Hardware);
    main->Calibration = calibrationHost.get();
    calibration->PrintReport = [hc = hardcopy.get()](const TCalReportInput &in) { return hc->PrintCalibrationReport(in); };
    // The program settings dialog's Hardware tab (and the dialog's F3..F8
    // for the scope); without that dialog the settings button shows the page
    // on its own.
    PlugHardwarePage(*main, *calibration);
    if (!main->ExecuteProgramSettings)
      main->ExecuteProgramSettings = [main, calibration] { return ExecuteHardwarePage(*main, *calibration); };
  }
  // The generator's sweep dialog, the last form.
  if (generator) generator->SweepDialog = new TSweepSetDlg(main, generator);
  // The thread stops once its peer of the moment is answered; the server
  // takes the socket over, and the messages taken go first.
  {
    std::vector<TOutsideMessage> taken = answers->Stop();
    answers.reset();
    taken.insert(taken.end(), early.begin(), early.end());
    early = std::move(taken);
  }
  if (!outside) listen();
  if (main->Terminated) {
    outside.reset();
    // Their starts ended as handed over: the user learns that they were not
    // opened (the next start opens them again).
    TellNotOpened(early);
    delete intro;
    delete trans;
    delete generator;
    delete spectrum;
    delete volt;
    delete scope;
    delete main;
    return 0;
  }
  // What came while the windows were made, in its order.
  ready = main;
  for (const TOutsideMessage &m : early) main->HandleOutsideMessage(m);
  early.clear();
  // Another program of this user took the lock this one lost (its file was
  // removed under it): this one ends in order, with the Exit's questions.
  outside->OnTakenOver = [main] {
    QMetaObject::invokeMethod(
        main,
        [main] {
          if (main->ShowError) main->ShowError(LangText::OwnQ(&TOwnStrings::ProgramTakenOver));
          main->ExitWhenNoDialogWaits();
        },
        Qt::QueuedConnection);
  };
  QObject::connect(&app, &QApplication::lastWindowClosed, main, [main] {
    if (!main->Exiting) main->ExitButtonClick();
  });
  if (std::getenv("TRAVUNE_REPORT_SHOWN")) {
    // For the start-up benchmark: time from process start to the main
    // window shown.
    QMetaObject::invokeMethod(
        main,
        [&sinceStart] {
          std::printf("main window shown after %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
          std::fflush(stdout);
        },
        Qt::QueuedConnection);
  }
  main->show();
  const int rc = app.exec();
  outside.reset();
  if (main->Hosts && main->Hosts->Files) main->Hosts->Files->Owners.FunctionGenerator = nullptr;
  delete trans;
  // The generator writes its presets into "Quorel.ini" as it goes.
  main->GeneratorWindow = nullptr;
  delete generator;
  delete spectrum;
  delete volt;
  delete scope;
  delete main;
  return rc;
}

