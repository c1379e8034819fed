// The program body: splash screen, the forms in their order, the message loop.
#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "app/AppGlobals.h"
#include "app/CrashReport.h"
#include "app/IntroScreen.h"
#include "app/MainWindow.h"
#include "app/ProgramPaths.h"
#include "app/StringInputDlg.h"
#include "app/NumberInputDlg.h"
#include "app/TextInfoDlg.h"
#include "recorder/Trans.h"
#include "scope/Scope.h"
#include "spectrum/ui/Spectrum.h"
#include "shared/Global.h"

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

int main(int argc, char *argv[]) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  QApplication app(argc, argv);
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
  // The spectrum analyser, fourth: after the voltmeter, before the generator.
  TSpectrum *spectrum = main->Terminated ? nullptr : new TSpectrum(main);
  main->SpectrumWindow = spectrum;
  // The recorder, sixth: after the voltmeter, spectrum analyser and
  // generator as they arrive.
  TTrans *trans = main->Terminated ? nullptr : new TTrans(main);
  main->TransWindow = trans;
  StringInputDlg = new TStringInputDlg(main);
  NumberInputDlg = new TNumberInputDlg(main);
  TextInfoDlg = new TTextInfoDlg(main);
  if (main->Terminated) {
    delete intro;
    delete trans;
    delete spectrum;
    delete scope;
    delete main;
    return 0;
  }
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
  delete trans;
  delete spectrum;
  delete scope;
  delete main;
  return rc;
}
