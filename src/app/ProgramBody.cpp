// The program body: splash screen, the forms in their order, the message loop.
#include "app/ProgramBody.h"

#include <QApplication>
#include <QPainter>
#include <QCoreApplication>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QScreen>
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

int SendMode(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  const std::string word = argc > 2 ? argv[2] : "";
  std::string body;
  if ((word == "pause" || word == "resume" || word == "identify") && argc == 3) {
    body = word;
  } else if (word == "open" && argc == 4) {
    const std::string name = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath().toStdString();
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
  // Ten seconds, unless the caller gives its own wait (a script on a slow
  // machine, a test under load).
  int waitMs = 10000;
  if (const char *v = std::getenv("TRAVUNE_SEND_WAIT_MS")) {
    char *end = nullptr;
    const long ms = std::strtol(v, &end, 10);
    if (end != v && *end == '\0' && ms > 0 && ms <= 3600000) waitMs = int(ms);
  }
  std::string answer, error;
  switch (OutsideMessages::Send(body, answer, waitMs, &error)) {
    case OutsideMessages::srAnswered:
      std::printf("%s\n", answer.c_str());
      return OutsideMessages::IsRefusal(answer) ? 1 : 0;
    case OutsideMessages::srNoProgram:
      if (!error.empty())
        std::fprintf(stderr, "travune: cannot reach a running program: %s\n", error.c_str());
      else
        std::fprintf(stderr, "travune: no running program answered\n");
      return 1;
    case OutsideMessages::srNoAnswer:
      std::fprintf(stderr, "travune: the running program did not answer in time\n");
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

// One program per user: the start that takes the program lock is the program
// (-1). Any other hands its file name to the program that holds the lock,
// reached at the socket the holder made as it took the lock, and ends with 0
// when the name was taken, 1 otherwise: also when that program cannot be
// reached from here, said within seconds. It never becomes a second program
// on the port; a program that ends meanwhile leaves the lock to it.
int OneProgramPerUser(int argc, char *argv[], TProgramLock &lock) {
  std::string name;
  for (int attempt = 0;; ++attempt) {
    std::string why;
    // The holder binds its socket in the moment after it took the lock.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      switch (lock.Take(&why)) {
        case TProgramLock::plTaken:
          if (!why.empty())
            std::fprintf(stderr, "travune: no message socket yet (%s); trying again while the program runs\n",
                         why.c_str());
          return -1;
        case TProgramLock::plFailed:
          std::fprintf(stderr, "travune: cannot make sure that no other program of yours runs: %s; not started\n",
                       why.c_str());
          return 1;
        case TProgramLock::plHeldByOther:
          break;
      }
      std::string error;
      const std::string socket = OutsideMessages::SocketPath(&error, false);
      if (!socket.empty() && TProgramLock::ProgramListens(socket)) break;
      if (std::chrono::steady_clock::now() >= limit) {
        std::fprintf(stderr,
                     "travune: the program already runs but cannot be reached from here (its lock is held and nothing "
                     "of yours listens at %s)%s\n",
                     socket.empty() ? error.c_str() : socket.c_str(),
                     name.empty() ? "" : ("; " + name + " was not opened").c_str());
        return 1;
      }
      ::usleep(20000);
    }
    if (argc < 2) {
      std::fprintf(stderr, "travune: the program already runs\n");
      return 1;
    }
    if (name.empty()) {
      std::string joined;
      for (int i = 1; i < argc; ++i) joined += (i > 1 ? " " : "") + std::string(argv[i]);
      name = QFileInfo(QString::fromLocal8Bit(joined.c_str())).absoluteFilePath().toStdString();
      // The rules of --send: the running program would take only the first
      // line of a name with a line break in it.
      if (!OutsideMessages::AcceptableFileName(name, &why)) {
        std::fprintf(stderr, "travune: cannot hand %s to the running program: %s\n", name.c_str(), why.c_str());
        return 1;
      }
    }
    // No limit once connected: a program of this user that listens answers
    // every whole message, from its first moment, and a sender that gave up
    // could not know whether it was taken.
    std::string answer, error;
    const auto result = OutsideMessages::Send("lines\n" + name, answer, -1, &error, [&name] {
      std::fprintf(stderr, "travune: the program is still starting; %s is handed to it once it has started\n",
                   name.c_str());
    });
    switch (result) {
      case OutsideMessages::srAnswered:
        if (answer == "OK" || answer.rfind("OK\n", 0) == 0) return 0;
        std::fprintf(stderr, "travune: the running program answered: %s\n", answer.c_str());
        return 1;
      case OutsideMessages::srForeign:
        std::fprintf(stderr, "travune: %s; %s was not opened\n", error.c_str(), name.c_str());
        return 1;
      case OutsideMessages::srNoAnswer:
        std::fprintf(stderr, "travune: the running program did not answer; %s was not opened\n", name.c_str());
        return 1;
      case OutsideMessages::srEnded:
      case OutsideMessages::srNoProgram:
        // It ended meanwhile: the lock is free for this start, or another
        // program took it.
        if (attempt < 3) continue;
        std::fprintf(stderr, "travune: the running program ended before it took %s\n", name.c_str());
        return 1;
    }
    return 1;
  }
}

}  // namespace

int RunProgram(int argc, char *argv[]) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  // Before any window or box: a second start never gets as far.
  TProgramLock lock;
  if (const int handedOver = OneProgramPerUser(argc, argv, lock); handedOver >= 0) return handedOver;
  TGuardedApplication app(argc, argv);
  // The program answers from its first moment: the socket the lock made
  // listens already, and is served before any window or start-up box. Until
  // the main window is made, "identify" is answered (no instrument known
  // yet) and everything else is taken and queued, to be handed to the main
  // window once it is made.
  TMainWindow *ready = nullptr;
  std::vector<TOutsideMessage> early;
  auto outside = std::make_unique<TOutsideMessageServer>();
  outside->OnMessage = [&ready, &early](const TOutsideMessage &m) -> std::string {
    if (ready) return ready->HandleOutsideMessage(m);
    if (m.Command == ocIdentify) return std::to_string(OutsideMessages::Handshake);
    early.push_back(m);
    return "OK";
  };
  {
    // The socket is tried again every few seconds when it fails now.
    std::string error;
    if (!outside->ListenAsLockHolder(lock, &error))
      std::fprintf(stderr, "travune: no message socket yet: %s; trying again\n", error.c_str());
  }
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
  if (main->Terminated) {
    outside.reset();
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

