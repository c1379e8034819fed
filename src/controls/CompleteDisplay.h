// The measurement screen of the scope, spectrum analyser and recorder: plot,
// four vertical axes, horizontal axis, four trigger markers, cursors, zoom
// box and comment-memo layer, laid out together whenever the size or the
// shown axes change. It forwards the parts' events through its own.
#pragma once

#include <QWidget>
#include <array>

#include "controls/ControlTypes.h"
#include "controls/GraphDisplay.h"
#include "controls/HorizontalAxis.h"
#include "controls/MemoLayer.h"
#include "controls/MouseEvents.h"
#include "controls/TrigSymbol.h"
#include "controls/VerticalAxis.h"
#include "controls/VoltSampleCursors.h"
#include "controls/ZoomBox.h"

class QMenu;

class TCompleteDisplay : public QWidget {
  Q_OBJECT
 public:
  static constexpr int MinWidth = 311, MinHeight = 134, BottomPanelHeight = 14;
  explicit TCompleteDisplay(QWidget *parent = nullptr);
  ~TCompleteDisplay() override;

  TGraphDisplay *GraphDisplay;
  std::array<TVerticalAxis *, 5> VerticalAxes{};  // [1..4]
  THorizontalAxis *HorizontalAxis = nullptr;
  std::array<TTrigSymbol *, 5> TrigSymbols{};  // [1..4]
  TVoltSampleCursors *Cursors;
  TZoomBox *ZoomBox;
  TMemoLayer *MemoLayer;
  TMemoPaintBox *MemoPaintBox;
  TCommentMemoComponent *MemoComponent;
  TCommentMemo *MemoTemplate;
  QMenu *MemoPopupMenu;
  QWidget *BottomPanel;
  int ChannelCount = 2;
  // Where the last press on the screen fell (0 none, 1 left, 2 right of the
  // plot); kept by the windows' own mouse handlers under their names.
  int ClickedAxisSide = 0;
  int &ClickedSide = ClickedAxisSide;
  int &ClickZone = ClickedAxisSide;

  TMemoColorDlg *MemoColorDialog() const { return MemoLayer->MemoColorDialog; }
  void SetMemoColorDialog(TMemoColorDlg *d) { MemoLayer->MemoColorDialog = d; }
  TMemoTextDlg *MemoTextDialog() const { return MemoLayer->MemoTextDialog; }
  void SetMemoTextDialog(TMemoTextDlg *d) { MemoLayer->MemoTextDialog = d; }

  TColor clBackColor() const { return FBackColor; }
  void SetBackColor(TColor c);
  TColor clGridColor() const { return FGridColor; }
  void SetGridColor(TColor c);
  TColor clMathColor() const { return FMathColor; }
  void SetMathColor(TColor c);
  TColor clHorColor() const { return FHorColor; }
  void SetHorColor(TColor c);
  TColor clTrigColor() const { return FTrigColor; }
  void SetTrigColor(TColor c);
  TColor clCursorColor() const { return FCursorColor; }
  void SetCursorColor(TColor c);
  TColor clZoomboxColor() const { return FZoomboxColor; }
  void SetZoomboxColor(TColor c);
  // Channels 1..4 and reference traces 5..8; another index is a range error.
  TColor ChannelColor(int i) const;
  void SetChannelColor(int i, TColor c);
  void SetReferenceColor(int i, TColor c);

  QMenu *VertPopupMenu(int i) const { return FVertMenus.at(size_t(i)); }
  void SetVertPopupMenu(int i, QMenu *m);
  QMenu *HorPopupMenu() const { return FHorMenu; }
  void SetHorPopupMenu(QMenu *m);
  QMenu *TrigPopupMenu(int i) const { return FTrigMenus.at(size_t(i)); }
  void SetTrigPopupMenu(int i, QMenu *m);
  QMenu *CursorPopupMenu() const { return FCursorMenu; }
  void SetCursorPopupMenu(QMenu *m);
  // The menu the plot opens on a right click (the cursor menu while no memos exist).
  QMenu *PlotPopupMenu() const { return FPlotMenu; }

  QString hDblClickHint;
  QString hMemosHint() const { return MemoLayer->hMemosHint; }
  void SetMemosHint(const QString &h) { MemoLayer->hMemosHint = h; }

  TNotifyEvent OnVertAxisChange, OnTrigChange, OnCursorsChange, OnStartAdjust, OnStopAdjust, OnStartZoom,
      OnStopZoom;
  TNotifyEvent OnVertAxis1Change, OnVertAxis2Change, OnTrig1Change, OnTrig2Change;  // stored only
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;

  // The layout; the windows call it after changing the shown axes, the XY
  // mode or the label format.
  void Resize();
  void RepaintAll();

 protected:
  void resizeEvent(QResizeEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;

 private:
  void ApplyBackColor();
  // The strip under the plot that holds the horizontal axis.
  int BottomHeight() const;
  TColor FBackColor = clBlack, FGridColor = clGray, FMathColor = clFuchsia, FHorColor = clYellow,
         FTrigColor = clWhite, FCursorColor = clBlack, FZoomboxColor = clWhite;
  std::array<TColor, 9> FTraceColors{};  // [1..8]
  std::array<QMenu *, 5> FVertMenus{}, FTrigMenus{};
  QMenu *FHorMenu = nullptr, *FCursorMenu = nullptr, *FPlotMenu = nullptr;
  bool FLayoutBusy = false;
};
