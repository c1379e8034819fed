/*
 * Fills the channel branches of the voltmeter's main menu with items and click handlers, and
 * separately gives the whole menu its captions. BuildVoltMenus works on entries 2 to 5, which
 * stand for channels 1 to 4, whatever the instrument has. CaptionVoltMenus then replaces the
 * placeholder captions with texts in the current language and hides the channel menus the
 * instrument lacks. The two share nothing but item positions, so an item moved, added or removed
 * in one needs the same change in the other.
 */
#include "menus/VoltMenus.h"

#include <string>

#include "menus/MenuContext.h"
#include "shared/Global.h"

namespace {

// Appends without clearing, so a caller that rebuilds a menu must empty it first.
void AddIndexed(TMenuItem &parent, int n, THandlerId onClick) {
  for (int i = 0; i < n; ++i) parent.Add(onClick).Caption = std::to_string(parent.Count() - 1);
}

}  // namespace

// Index 3 is channel 2, the only one whose measuring kind overrides nRanges. One item more than
// the ranges is added for autoranging: resistance has 9 ranges and so gets 10 items. Rebuilt items
// are new and need their captions set again.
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
    // Must follow the ten items just added, because the range list hangs below item 0 of this
    // channel.
    BuildVoltInputRangeMenu(m, mi, nRanges, avoMode);
    AddIndexed(ch[1], 2, hVoltCouplingSpeedButtonClick);
    ch[2].OnClick = hChannelAdjustMenuItemClick;
    for (int k = 0; k < 4; ++k) {
      TMenuItem &sel = ch[3].Add(hVoltChModeClick);
      sel.Caption = std::to_string(k);
      // One bit for each input: the four items carry 1, 2, 4 and 8.
      sel.Tag = 1 << k;
    }
    // Hidden rather than left out, so that the later items keep their positions.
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
  // With one channel, menu 2 loses values 1 to 3; with two, menus 2 and 3 lose values 2 and 3. For
  // other counts the last menu is 1 and the loop does not run.
  const int firstHidden = nChannels == 1 ? 1 : 2;
  for (int mi = 2; mi <= lastChannelMenu; ++mi)
    for (int d = 7; d <= 9; ++d)
      for (int v = firstHidden; v <= 3; ++v) main.At({mi, d, 1, v}).Visible = false;
}

void CaptionVoltMenus(TMenuContext &ctx, bool continuous) {
  TMenuItem &m = ctx.Menus.Volt.MainMenu;
  const std::string dots = ctx.MText(5), sep = ctx.MText(0);
  const int nChannels = ctx.Caps().nChannels;
  // Text positions of the nine top-level entries. The four channel entries share 986, whose hash
  // becomes the channel number: entry 2 gives 1, entry 5 gives 4.
  const size_t tops[9] = {914, 950, 986, 986, 986, 986, 9559, 1238, 1274};
  for (int i = 0; i < m.Count() && i < 9; ++i)
    m[i].Caption = (i >= 2 && i <= 5) ? ReplaceHashByNumber(ctx.MText(tops[i]), i - 1) : ctx.MText(tops[i]);
  TMenuItem &file = m[0];
  // A submenu with fewer items than expected is skipped as a whole, here and below, so no index
  // runs past its end.
  if (file.Count() >= 6) {
    file[0].Caption = ctx.MText(1310) + dots;
    file[1].Caption = ctx.MText(1361) + dots;
    file[2].Caption = file[4].Caption = sep;
    file[3].Caption = ctx.MText(1846);
    file[5].Caption = ctx.MText(1882);
  }
  TMenuItem &measure = m[1];
  if (measure.Count() >= 8) {
    for (int k = 0; k < 4; ++k) measure[k].Caption = ReplaceHashByNumber(ctx.MText(2000), k + 1);
    measure[4].Caption = ctx.MText(2036);
    measure[5].Caption = sep;
    measure[6].Caption = ctx.MText(continuous ? 2144 : 2108);
    measure[7].Caption = ctx.MText(2180);
  }
  TMenuItem &acq = m[6];
  if (acq.Count() >= 3) {
    acq[0].Caption = ctx.MText(9661) + dots;
    acq[1].Caption = ctx.MText(9610) + dots;
    acq[2].Caption = ctx.MText(9712);
    if (acq[2].Count() >= 2) {
      acq[2][0].Caption = ctx.MText(9763) + dots;
      acq[2][1].Caption = ctx.MText(9814) + dots;
    }
  }
  TMenuItem &set = m[7];
  if (set.Count() >= 7) {
    set[0].Caption = ctx.MText(9967) + dots;
    set[1].Caption = ctx.MText(9865) + dots;
    set[2].Caption = ctx.MText(9916) + dots;
    set[3].Caption = ctx.MText(3686);
    set[4].Caption = ctx.MText(10018);
    set[5].Caption = ctx.MText(10069);
    set[6].Caption = ctx.MText(6014);
    TMenuItem &freq = set[3];
    const int n = freq.Count();
    // The range texts lie 31 apart: item 0 is at 8962, item 1 at 8993. The last two items have
    // fixed positions, whatever the number of ranges before them; with fewer than two items
    // neither part runs.
    for (int i = 0; i < n - 2; ++i) freq[i].Caption = ctx.MText(8962 + 31 * static_cast<size_t>(i));
    if (n >= 2) {
      freq[n - 2].Caption = ctx.MText(9334);
      freq[n - 1].Caption = ctx.MText(9365);
    }
  }
  TMenuItem &help = m[8];
  if (help.Count() >= 3) {
    help[0].Caption = ctx.MText(5942);
    help[1].Caption = sep;
    help[2].Caption = ctx.MText(5978);
  }
  const size_t rangeHints[4] = {90, 370, 390, 410};
  const size_t acHints[4] = {150, 290, 430, 510}, dcHints[4] = {170, 310, 450, 530};
  for (int c = 1; c <= 4; ++c) {
    TMenuItem &ch = m[c + 1];
    // Set before the count check, so that a surplus channel is hidden even when its menu is not
    // filled.
    ch.Visible = c <= nChannels;
    if (ch.Count() < 10) continue;
    ch[0].Caption = ctx.MText(2483) + ctx.MText(rangeHints[c - 1]);
    const int nr = ch[0].Count();
    // The last item is autoranging and gets its own text below. Ranges beyond the end of the
    // sensitivity table keep the caption they have.
    for (int i = 0; i < nr - 1; ++i) {
      const auto &sens = ctx.Main.Tables().SensitivityContents;
      if (static_cast<size_t>(i) < sens.size()) ch[0][i].Caption = sens[static_cast<size_t>(i)].Caption;
    }
    if (nr > 0) ch[0][nr - 1].Caption = ctx.MText(2519);
    ch[1].Caption = ctx.MText(2555);
    ch[1][0].Caption = ctx.MText(2591) + ctx.MText(acHints[c - 1]);
    ch[1][1].Caption = ctx.MText(2627) + ctx.MText(dcHints[c - 1]);
    ch[2].Caption = ctx.MText(2663) + dots;
    ch[2].Visible = ctx.Caps().bHasDCLevel;
    ch[3].Caption = "Gebruik ingang";
    const char *inputs[4] = {"&BNC", "banaan &Volt", "banaan &Ampere", "banaan &Ohm"};
    for (int k = 0; k < 4 && k < ch[3].Count(); ++k) ch[3][k].Caption = inputs[k];
    ch[4].Caption = ch[6].Caption = sep;
    ch[5].Caption = ctx.AText(34588);
    for (int d = 1; d <= 3; ++d) ch[6 + d].Caption = ctx.AText(30037) + " " + std::to_string(d);
  }
}
