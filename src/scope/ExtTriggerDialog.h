// External trigger lines dialog: which of the eight PXI trigger lines take
// part in the external trigger and on which edge each triggers, drawn as a
// schematic of switches, edge boxes and an OR gate; a click on a switch or
// an edge box toggles it.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QPainter;
class QPushButton;
class QWidget;
class TSettings;

class TPxiExtTrigDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TPxiExtTrigDlg(QWidget *parent = nullptr);

  std::array<bool, 8> Switches{};
  std::array<bool, 8> Slopes{};  // True: rising edge
  int DrawOffset = 0;

  void SetSwitches(uint8_t Mask);
  void SetSlopes(uint8_t Mask);
  uint8_t GetSwitches() const;
  uint8_t GetSlopes() const;
  void ToggleSwitch(int Line);
  void ToggleSlope(int Line);

  // Hit test of a press in paint-box pixels (any mouse button).
  void PaintBox1MouseDown(int X, int Y);
  // The schematic onto a painter over the paint box.
  void FormPaint(QPainter &p) const;

  // The opener's two halves: masks from the settings, and on OK the
  // trigger source and both masks into them.
  void LoadFromSettings(const TSettings &Setting);
  void StoreToSettings(TSettings &Setting) const;

  QWidget *PaintBox1;
  QLabel *Label1;
  QPushButton *OKBtn, *CancelBtn;

  static int DrawOffsetFor(int pixelsPerInch);
};
