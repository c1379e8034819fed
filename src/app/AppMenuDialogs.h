// The menus' dialogs on the main window's shared dialogs: the small input
// dialogs, the file dialogs, automatic saving, and the scope's trigger
// dialogs (made on first use, kept for the run, refilled before each use).
#pragma once

#include <functional>

#include "menus/MenuHost.h"

class QWidget;
class TMainWindow;
class IScopeTexts;
class TTrigLevHysDlg;
class TPreTrigPosDlg;
class TPxiExtTrigDlg;

class TAppMenuDialogs : public IMenuDialogs {
 public:
  // openAutoDisk shows the automatic-saving dialog over a window, modally.
  TAppMenuDialogs(TMainWindow &main, std::function<void(QWidget *over, bool recorderMode)> openAutoDisk,
                  const IScopeTexts &texts);
  ~TAppMenuDialogs() override;

  // The window a dialog is centred over; the main window answers mwNone and
  // the windows that are not there.
  std::function<QWidget *(TMenuWindow)> WindowOf;

  bool NumberInput(TNumberInputRequest &r) override;
  bool StringInput(TStringInputRequest &r) override;
  bool CommentInput(TCommentInputRequest &r) override;
  bool Confirm(const std::string &text, TMenuWindow over) override;
  bool SaveFile(TFileDialogRequest &r) override;
  bool OpenFile(TFileDialogRequest &r) override;
  void AutoDisk(TMenuWindow over, bool recorderMode) override;
  bool TrigLevHys(TTrigLevHysRequest &r) override;
  bool PxiExtTrig(uint8_t &switches, uint8_t &slopes) override;
  bool PreTrigPos(TPreTrigRequest &r) override;
  // The recorder's and the spectrum analyser's dialogs come with them.
  bool TransFreq(TTransFreqRequest &r) override { return TransFreqDialog ? TransFreqDialog(r) : false; }
  // The recorder's measure-speed dialog, plugged in by the recorder window.
  std::function<bool(TTransFreqRequest &)> TransFreqDialog;
  bool FFTWindow(TWindowType &wt) override { return FFTWindowDialog ? FFTWindowDialog(wt) : false; }
  // The spectrum analyser's window-function dialog, plugged in by its window.
  std::function<bool(TWindowType &)> FFTWindowDialog;
  void About(TMenuWindow over) override;

 private:
  QWidget *Over(TMenuWindow w) const;
  // Runs a modal dialog with the main window's stay-on-top lifted meanwhile.
  int Exec(QWidget *dialog, TMenuWindow over);
  bool FileDialog(TFileDialogRequest &r, bool save);

  TMainWindow &main_;
  std::function<void(QWidget *, bool)> openAutoDisk_;
  const IScopeTexts &texts_;
  TTrigLevHysDlg *levelDlg_ = nullptr;
  TPreTrigPosDlg *preTrigDlg_ = nullptr;
  TPxiExtTrigDlg *pxiDlg_ = nullptr;
};
