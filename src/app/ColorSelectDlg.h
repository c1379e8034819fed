// The colour selection dialog of the trace windows: twenty colour panels, a
// tab per item, a miniature screen. Opened by the program settings dialog,
// which takes the colours after OK; Cancel discards every change.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "app/ColorSelection.h"

class QLabel;
class QPushButton;
class QTabBar;
class TColorPanel;

class TSelectColorDlg : public QDialog {
  Q_OBJECT
 public:
  // channels: the instrument's channel count; colours: those to start from.
  TSelectColorDlg(int channels, const TDisplayColors &colours, QWidget *owner = nullptr);

  TDisplayColors ItemColors;
  TColor CurrentColor = 0;
  QLabel *Label1 = nullptr;
  QLabel *Preview = nullptr;
  QTabBar *TabSet1 = nullptr;
  QPushButton *DefaultBtn = nullptr, *OKBtn = nullptr, *CancelBtn = nullptr;
  std::array<TColorPanel *, 20> Panels{};

  void ColorClick(int panel);
  void DefaultBtnClick();
  void TabSet1Change(int tab);
  void FocusColor();
  void HandleDisabledColors();
  // Ctrl+Tab and Ctrl+Shift+Tab: the next and previous tab, round.
  void StepTab(int step);
  TColorItem CurrentItem() const;
  // The refusal message of the last refused click (tests read it).
  QString LastRefusal;
  // Shows the refusal; replaceable where no user answers.
  std::function<void(const QString &)> ShowRefusal;

 private:
  void FillTexts();
  void DrawPreview();
  QString ItemName(TColorItem item) const;
  QString TabCaption(TColorItem item) const;
  int channels_;
  std::vector<TColorItem> tabs_;
  std::array<int, 20> tags_{};
};
