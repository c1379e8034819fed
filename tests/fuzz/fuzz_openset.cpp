// A settings file opened into the whole program on the simulated instrument:
// the windows are made once and reused, and boxes are closed at once.
// Most inputs are restored as the File menu restores them, into the hidden
// instrument windows, whose plots are then drawn into their buffers. Chosen
// by an input's bytes, so that a finding replays alone: one input in
// kWholeEvery takes the path of a file another program opens (the named
// instrument's window opened, the others closed), and one in kPaintEvery of
// those then has every window shown and painted by Qt. Showing and painting
// cost more than the file, nearly all of it in Qt's own widgets, and read
// the same state.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "app/AppFileHost.h"
#include "app/AppFiles.h"
#include "app/AppHardcopy.h"
#include "app/AppHosts.h"
#include "app/AppMenuHost.h"
#include "app/MainWindow.h"
#include "app/NumberInputDlg.h"
#include "app/ProgramPaths.h"
#include "app/StringInputDlg.h"
#include "app/TextInfoDlg.h"
#include "generator/FunctionGenerator.h"
#include "generator/SweepSetDlg.h"
#include "menus/MenuContext.h"
#include "recorder/Trans.h"
#include "scope/Scope.h"
#include "shared/Settings.h"
#include "spectrum/ui/Spectrum.h"
#include "voltmeter/VoltMeter.h"

namespace {

constexpr std::size_t kWholeEvery = 32;
constexpr std::size_t kPaintEvery = 4;

TMainWindow *gMain = nullptr;
std::vector<QWidget *> gWindows;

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

// The hidden windows' plots drawn into their buffers, as showing them would.
void DrawPlots() {
  TMenuContext &ctx = gMain->Hosts->Menus->Context();
  ctx.Scope.RepaintAll();
  if (ctx.Trans) ctx.Trans->RepaintAll();
  if (ctx.Spectrum) ctx.Spectrum->RepaintAll();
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
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const std::size_t hash = std::hash<std::string_view>{}(bytes);
  const bool whole = hash % kWholeEvery == 0;
  const bool painted = whole && hash / kWholeEvery % kPaintEvery == 0;
  if (whole) {
    gMain->DataFiles->OpenParameterFile(path);
  } else {
    for (QWidget *w : gWindows)
      if (w->isVisible()) w->hide();
    gMain->DataFiles->LoadSettingsFile(path);
  }
  // A recording started by the file would run on without end here.
  gMain->Setting->SetTransAutoStart(false);
  Settle(1);
  if (painted) {
    for (QWidget *w : gWindows)
      if (!w->isVisible()) w->show();
    Settle(1);
    DrawWindows();
  } else {
    DrawPlots();
  }
  return 0;
}
