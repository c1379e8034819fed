#include "menus/VoltMenus.h"

#include <string>

namespace {

void AddIndexed(TMenuItem &parent, int n, THandlerId onClick) {
  for (int i = 0; i < n; ++i) parent.Add(onClick).Caption = std::to_string(parent.Count() - 1);
}

}  // namespace

void BuildVoltInputRangeMenu(TMenuSet &m, int menuIndex, int nRanges, TCh2MeasureMode avoMode) {
  int n = nRanges;
  if (menuIndex == 3 && avoMode == OhmMeasure) n = 9;
  if (menuIndex == 3 && avoMode == AmpMeasure) n = 3;
  TMenuItem &ranges = m.Volt.MainMenu.At({menuIndex, 0});
  ranges.Clear();
  AddIndexed(ranges, n + 1, hVoltInputRangePopupClicked);
}

void BuildVoltMenus(TMenuSet &m, int nChannels, int nRanges, TCh2MeasureMode avoMode) {
  TMenuItem &main = m.Volt.MainMenu;
  for (int mi = 2; mi <= 5; ++mi) {
    TMenuItem &ch = main[mi];
    ch.Clear();
    AddIndexed(ch, 10, hNone);
    BuildVoltInputRangeMenu(m, mi, nRanges, avoMode);
    AddIndexed(ch[1], 2, hVoltCouplingSpeedButtonClick);
    ch[2].OnClick = hChannelAdjustMenuItemClick;
    for (int k = 0; k < 4; ++k) {
      TMenuItem &sel = ch[3].Add(hVoltChModeClick);
      sel.Caption = std::to_string(k);
      sel.Tag = 1 << k;
    }
    ch[3].Visible = false;
    ch[5].OnClick = hVoltResetMinMaxBtnClick;
    for (int d = 7; d <= 9; ++d) {
      AddIndexed(ch[d], 13, hVoltDisplaySettingsClick);
      AddIndexed(ch[d][0], 11, hVoltMeasurementChangeClick);
      AddIndexed(ch[d][1], 18, hVoltDisplayValueChangeClicked);
      AddIndexed(ch[d][2], 13, hVoltUnitsOfMeasureChangeClick);
      AddIndexed(ch[d][3], 7, hVoltNumbersPrecisionChangedClick);
    }
  }
  // Displayed values "Ch2".."Ch4" the instrument lacks.
  const int lastChannelMenu = nChannels == 1 ? 2 : nChannels == 2 ? 3 : 1;
  const int firstHidden = nChannels == 1 ? 1 : 2;
  for (int mi = 2; mi <= lastChannelMenu; ++mi)
    for (int d = 7; d <= 9; ++d)
      for (int v = firstHidden; v <= 3; ++v) main.At({mi, d, 1, v}).Visible = false;
}
