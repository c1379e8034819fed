// A settings file opened as another program opens it, then applied to every
// instrument window: the whole program on the simulated instrument. Boxes are
// closed at once. The windows are made once and reused. Each input runs the
// whole opening path, the plots included (they draw into their own buffers as
// the file changes them). The file closes the open instruments and opens the
// one it names; showing the others again and Qt's painting of all windows,
// which cost more than the file and read the same state, happen for the
// first input and every kRefreshEvery-th after it.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <memory>

#include "FuzzSupport.h"
#include "app/AppFileHost.h"
#include "app/AppFiles.h"
#include "app/AppHardcopy.h"
#include "app/AppHosts.h"
#include "app/MainWindow.h"
#include "app/NumberInputDlg.h"
#include "app/ProgramPaths.h"
#include "app/StringInputDlg.h"
#include "app/TextInfoDlg.h"
#include "generator/FunctionGenerator.h"
#include "generator/SweepSetDlg.h"
#include "recorder/Trans.h"
#include "scope/Scope.h"
#include "shared/Settings.h"
#include "spectrum/ui/Spectrum.h"
#include "voltmeter/VoltMeter.h"

namespace {

constexpr int kRefreshEvery = 16;

TMainWindow *gMain = nullptr;
std::vector<QWidget *> gWindows;
int gInputs = 0;

void Settle(int rounds) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Qt paints the windows only here: each is drawn whole, now.
void DrawWindows() {
  for (QWidget *w : gWindows) {
    w->setUpdatesEnabled(true);
    w->repaint();
    w->setUpdatesEnabled(false);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("TRAVUNE_PORT", "sim", 1);
  // Never destroyed: the program's windows live until the process ends.
  auto *app = new QApplication(*argc, *argv);
  // The language files beside the program; "Quorel.ini" in the fuzz directory.
  ProgramPaths::OverrideConfigDir(FuzzDir());
  TMainWindow::StartupDelayMs = 5;
  // Every box or dialog a file brings up is answered at once.
  auto *closer = new QTimer(app);
  QObject::connect(closer, &QTimer::timeout, [] {
    if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) d->reject();
  });
  closer->start(5);
  auto *main = new TMainWindow();
  if (main->Terminated) std::abort();
  main->ShowError = [](const QString &) {};
  main->AskYesNo = [](const QString &) { return false; };
  auto *scope = new TScope(main);
  main->ScopeWindow = scope;
  auto *volt = new TVoltMeter(main);
  main->VoltMeterWindow = volt;
  auto *spectrum = new TSpectrum(main);
  main->SpectrumWindow = spectrum;
  auto *generator = new TFunctionGenerator(main);
  main->GeneratorWindow = generator;
  main->Hosts->Files->Owners.FunctionGenerator = generator;
  auto *trans = new TTrans(main);
  main->TransWindow = trans;
  StringInputDlg = new TStringInputDlg(main);
  NumberInputDlg = new TNumberInputDlg(main);
  TextInfoDlg = new TTextInfoDlg(main);
  main->Hardcopy = new TAppHardcopy(*main);
  generator->SweepDialog = new TSweepSetDlg(main, generator);
  main->show();
  while (!main->StartupComplete && !main->Terminated) Settle(1);
  gMain = main;
  gWindows = {scope, volt, spectrum, trans, generator};
  for (QWidget *w : gWindows) w->show();
  Settle(3);
  gWindows.push_back(main);
  for (QWidget *w : gWindows) w->setUpdatesEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const std::string path = FuzzFile("fuzz.SET", data, size);
  gMain->DataFiles->OpenParameterFile(path);
  // A recording started by the file would run on without end here.
  gMain->Setting->SetTransAutoStart(false);
  Settle(1);
  if (gInputs++ % kRefreshEvery == 0) {
    // The windows the file closed or hid are shown again, then all drawn.
    for (QWidget *w : gWindows)
      if (!w->isVisible()) w->show();
    Settle(1);
    DrawWindows();
  }
  return 0;
}
