// A bank of 4 to 10 DIP switches as on a circuit board; a click flips the
// switch under the pointer. The state is one character per switch.
#pragma once

#include <QWidget>
#include <array>

#include "controls/ControlTypes.h"
#include "shared/Rtl.h"

using TSwitchString = ShortString<10>;

class TDipSwitch : public QWidget {
  Q_OBJECT
 public:
  explicit TDipSwitch(QWidget *parent = nullptr);

  int32_t nNrOfSwitches() const { return FCount; }
  void SetNrOfSwitches(int32_t v);
  std::string strSwitchSetting() const { return FSetting.str(); }
  void SetSwitchSetting(std::string_view s);
  bool SwitchOn(int k) const { return k >= 1 && k <= 10 && FOn[size_t(k)]; }
  // A mouse press at (x, y), any button.
  void Click(int x, int y);

  TNotifyEvent OnChange;

 protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;

 private:
  void ForceSize();
  int32_t FCount = 7;
  TSwitchString FSetting{};
  std::array<bool, 11> FOn{};
  std::array<int, 11> FLeft{}, FRight{};
  bool FSizing = false;
};
