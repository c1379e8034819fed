// The objects that join the main window to the file, menu and values-window
// subsystems, made together with the main window and living as long.
#pragma once

#include <memory>

class TMainWindow;
class TAppFiles;
class TAppFileHost;
class TAppAutoDisk;
class TAppMenuDialogs;
class TAppMenuHost;
class TAppValuesHost;

struct TAppHosts {
  explicit TAppHosts(TMainWindow &main);
  ~TAppHosts();
  std::unique_ptr<TAppFileHost> FileHost;
  std::unique_ptr<TAppFiles> Files;
  std::unique_ptr<TAppAutoDisk> AutoDisk;
  std::unique_ptr<TAppValuesHost> Values;
  std::unique_ptr<TAppMenuDialogs> Dialogs;
  std::unique_ptr<TAppMenuHost> Menus;

  // After each language load: the texts the files and the values windows use.
  void LanguageLoaded();
};
