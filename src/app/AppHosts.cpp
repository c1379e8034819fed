/*
 * Makes the objects that serve the main window's files, menus and values windows, each after those
 * it is given by reference, then hands the main window plain pointers to two of them.
 */
#include "app/AppHosts.h"

#include "app/AppAutoDisk.h"
#include "app/AppFileHost.h"
#include "app/AppFiles.h"
#include "app/AppGlobals.h"
#include "app/AppMenuDialogs.h"
#include "app/AppMenuHost.h"
#include "app/AppValuesHost.h"
#include "app/MainWindow.h"

TAppHosts::TAppHosts(TMainWindow &main) {
  FileHost = std::make_unique<TAppFileHost>(main);
  Files = std::make_unique<TAppFiles>(main, *FileHost);
  AutoDisk = std::make_unique<TAppAutoDisk>(main, *Files, *FileHost);
  Values = std::make_unique<TAppValuesHost>(main);
  // The lambda reads AutoDisk through this when it is called, so the struct must stay at its
  // address.
  Dialogs = std::make_unique<TAppMenuDialogs>(
      main, [this](QWidget *over, bool recorder) { AutoDisk->Open(over, recorder); }, Values->Texts());
  Menus = std::make_unique<TAppMenuHost>(main, *Files, *Dialogs);
  main.DataFiles = Files.get();
  main.AutoDisk = AutoDisk.get();
}

TAppHosts::~TAppHosts() = default;

void TAppHosts::LanguageLoaded() {
  Files->RefreshTexts();
  Values->SetLanguage(ProgramLanguage());
}
