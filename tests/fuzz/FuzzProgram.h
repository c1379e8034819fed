// The whole program on the simulated instrument for the targets that read
// files into its windows: the windows are made once and reused, and every
// box or dialog a file brings up is answered at once.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <vector>

#include "FuzzSupport.h"
#include "FuzzWidgets.h"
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
#include "spectrum/ui/Spectrum.h"
#include "voltmeter/VoltMeter.h"

inline void FuzzSettle(int rounds) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct TFuzzProgram {
  TMainWindow *Main = nullptr;
  // The instrument windows, then the main window; shown, their updates off.
  std::vector<QWidget *> Windows;
};

// From LLVMFuzzerInitialize.
inline TFuzzProgram StartFuzzProgram(int &argc, char **argv) {
  setenv("TRAVUNE_PORT", "sim", 1);
  QApplication *app = &FuzzWidgetApplication(argc, argv);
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
  while (!main->StartupComplete && !main->Terminated) FuzzSettle(1);
  TFuzzProgram p{main, {scope, volt, spectrum, trans, generator}};
  for (QWidget *w : p.Windows) w->show();
  FuzzSettle(3);
  p.Windows.push_back(main);
  for (QWidget *w : p.Windows) w->setUpdatesEnabled(false);
  return p;
}
