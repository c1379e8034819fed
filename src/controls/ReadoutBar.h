// The strip above a measurement screen: short texts of the current settings,
// a glyph of the trigger kind and the triggered lamp, centred over the width
// of the screen below.
#pragma once

#include <QFrame>
#include <array>

#include "controls/ControlTypes.h"
#include "controls/Led.h"
#include "shared/GlobalTypes.h"

class QLabel;
class QMenu;

// The trigger-kind glyph (8 x 11).
class TTrigKindGlyph : public QWidget {
  Q_OBJECT
 public:
  explicit TTrigKindGlyph(QWidget *parent = nullptr);
  TTrigKind Kind = tkRising;
  TColor BackColor = clWindowText;

 protected:
  void paintEvent(QPaintEvent *) override;
};

class TScopeReadoutBar : public QFrame {
  Q_OBJECT
 public:
  explicit TScopeReadoutBar(QWidget *parent = nullptr);

  void SetReadoutText(int index, const QString &text);
  QString GetReadoutText(int index) const;
  // Hint of a field's label (the windows set those of fields 0 and 1).
  void SetReadoutHint(int index, const QString &hint);

  TColor clBackColor() const { return FBackColor; }
  void SetBackColor(TColor c);
  TTrigKind tkTriggerKind() const { return FTriggerKind; }
  void SetTriggerKind(TTrigKind k);
  int nDisplayWidth() const { return FDisplayWidth; }
  void SetDisplayWidth(int w);
  bool Triggered() const { return TriggeredLed->bLedOn(); }
  void SetTriggered(bool b);
  QMenu *HorPopupMenu() const { return FHorMenu; }
  void SetHorPopupMenu(QMenu *m);
  QMenu *TrigPopupMenu() const { return FTrigMenu; }
  void SetTrigPopupMenu(QMenu *m);
  QMenu *MathPopupMenu() const { return FMathMenu; }
  void SetMathPopupMenu(QMenu *m);
  QMenu *AveragingPopupMenu() const { return FAvgMenu; }
  void SetAveragingPopupMenu(QMenu *m);

  TLed *TriggeredLed;
  TTrigKindGlyph *TriggerKindGlyph;
  // Frames in order: lamp, horizontal, trigger, averaging.
  std::array<QFrame *, 4> Frames{};
  QFrame *TopLine;
  std::array<QLabel *, 6> Labels{};

  void UpdateLayout();
  // How much taller than designed the frames are: their two rows follow the
  // fields' font, whose lines are taller in some languages (a window that
  // gives the bar its height adds this).
  int ExtraHeight() const { return Frames[0]->height() - kFrameHeight; }

 protected:
  bool eventFilter(QObject *o, QEvent *e) override;
  void changeEvent(QEvent *e) override;
  void resizeEvent(QResizeEvent *) override {}

 private:
  static constexpr int kFrameHeight = 30;
  // Places the frames' rows for the fields' line height; true when the
  // frames' height changed.
  bool LayoutRows();

  std::array<QString, 6> FTexts;
  std::array<int, 4> FMinWidths{30, 117, 126, 117};
  TColor FBackColor = clWindowText;
  TTrigKind FTriggerKind = tkRising;
  int FDisplayWidth = 235;
  QMenu *FHorMenu = nullptr, *FTrigMenu = nullptr, *FMathMenu = nullptr, *FAvgMenu = nullptr;
};
