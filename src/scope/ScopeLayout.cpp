/*
 * Computes the positions of the scope window's parts as plain boxes, without touching a widget.
 * ScopeDisplayBox comes first, since the display's own geometry, measured in that box, is an input
 * of ArrangeScopeLayout. That function stacks the bars, places the channel groups at the window
 * edges, and derives from them the left and right limits between which the middle buttons are
 * centred. ScopeSimpleModeVisibility separately decides which buttons show when the simple
 * interface is switched.
 */
#include "scope/ScopeLayout.h"

#include <algorithm>

// The loop relies on tbRef1 to tbRef4 being consecutive in the enum.
std::array<int, tbCount> DefaultToolWidths() {
  std::array<int, tbCount> w{};
  w.fill(21);
  w[tbTrigger] = 19;
  for (int r = tbRef1; r <= tbRef4; ++r) w[r] = 19;
  return w;
}

// Chooses the second row for channels whose group would otherwise share a row with another in this
// mode. Buttons are 21 high, so a row at 2 ends at 23 and the one at 24 clears it.
int ChannelGroupTop(TMeasureMode mode, int n) {
  bool second = false;
  switch (mode) {
    case mCh123: case mCh124: second = n == 2; break;
    case mCh134: case mCh234: second = n == 3; break;
    case mCh1234: second = n == 2 || n == 4; break;
    case mXY: second = n == 3 || n == 4; break;
    default: break;  // one row; also for no channel at all
  }
  return second ? 24 : 2;
}

namespace {

// Sums the enum range tbComment to tbAutoSetup, so a tool inserted there widens the group. With
// the default widths the 19 tools take 14 * 21 + 5 * 19 = 389, plus 26 = 415; two channels drop 40
// and give 375, one channel drops 83 and gives 332. Product variant 1 returns early, without
// regard to the channel count: 351 + 24 = 375.
int MiddleWidth(const TScopeLayoutInput &in) {
  const auto &w = in.ToolWidths;
  if (in.SimpleMode) return w[tbComment] + w[tbHoldRun] + w[tbOneShot] + w[tbMath] + w[tbAutoSetup] + 7;
  int sum = 0;
  for (int t = tbComment; t <= tbAutoSetup; ++t) {
    if (in.ProductVariant == 1 && (t == tbRef3 || t == tbRef4)) continue;
    sum += w[t];
  }
  if (in.ProductVariant == 1) return sum + 24;
  sum += 26;
  if (in.nChannels == 1)
    sum -= (w[tbMath] + 2) + (w[tbRef2] + 1) + (w[tbRef3] + 1) + (w[tbRef4] + 1);
  else if (in.nChannels == 2)
    sum -= (w[tbRef3] + 1) + (w[tbRef4] + 1);
  return sum;
}

void MinimumSize(const TScopeLayoutInput &in, TScopeLayout &out) {
  if (in.VrkSimpleMode) {
    out.MinWidth = in.Screen96Dpi ? 913 : 868;
    out.MinHeight = 300;
  } else if (in.Screen96Dpi) {
    // Other channel counts take the widest layout.
    out.MinWidth = in.nChannels == 1 ? 452 : in.nChannels == 2 ? 641 : 666;
    out.MinHeight = in.InstrumentType == 22 ? 269 : 247;
  } else {
    out.MinWidth = 724;
    out.MinHeight = 300;
  }
  out.FormMinWidth = in.FrameWidth + out.MinWidth;
  out.FormMinHeight = in.FrameHeight + out.MinHeight;
}

// A box placed after `a` + gap, or before `a` sharing its left border.
TBox After(const TBox &a, int width, int gap, int top) { return {a.Left + a.Width + gap, top, width, 21}; }
// The + 1 makes neighbouring borders overlap by one pixel: before a box at 100, a button 21 wide
// starts at 80 and covers 80 to 100. After does the same with a gap of -1.
TBox Before(const TBox &a, int width, int top) { return {a.Left - width + 1, top, width, 21}; }

}  // namespace

TBox ScopeDisplayBox(const TScopeLayoutInput &in) {
  const int bar = in.VrkSimpleMode ? in.VrkBarHeight : in.ButtonBarHeight;
  int h = in.ClientHeight - (in.HintBarHeight + in.ReadoutHeight + bar);
  // The simple interface gives the scroll bar panel's height to the display. With the default
  // input the height is 516 - 64 - 36 = 416, or 452 in simple mode.
  if (!in.SimpleMode) h -= in.ScrollBarPanelHeight;
  return {0, in.ReadoutTop + in.ReadoutHeight, in.ClientWidth, h};
}

TScopeLayout ArrangeScopeLayout(const TScopeLayoutInput &in, const TDisplayGeometry &g) {
  TScopeLayout out;
  out.MiddleWidth = in.VrkSimpleMode ? 0 : MiddleWidth(in);
  MinimumSize(in, out);
  const int cw = in.ClientWidth, ch = in.ClientHeight;
  const int nch = std::clamp(in.nChannels, 0, 4);

  // Vertical stack.
  out.HintBar = {0, ch - in.HintBarHeight, cw, in.HintBarHeight};
  out.ScrollBarPanel = {0, out.HintBar.Top - in.ScrollBarPanelHeight, cw, in.ScrollBarPanelHeight};
  out.Display = ScopeDisplayBox(in);
  out.ButtonBar = {0, 0, cw, in.ButtonBarHeight};
  out.Readout = {g.PlotLeft, in.ReadoutTop, g.PlotWidth, in.ReadoutHeight};
  if (!in.VrkSimpleMode) out.Readout.Top = in.ButtonBarHeight;
  out.ReadoutDisplayWidth = g.PlotWidth - 4;

  // Scroll bar and trigger-position bar; the scroll bar's width is even.
  const int sbh = in.ScrollBarHeight;
  // The bar reaches past both ends of the plot by about its own height. For a plot 700 wide and a
  // bar 16 high, 700 + 32 - 1 = 731 is rounded up to 732, and the trigger-position bar becomes
  // 735.
  int sbw = g.PlotWidth + 2 * sbh - 1;
  if (sbw % 2 != 0) ++sbw;
  out.ScrollBar = {g.PlotLeft - sbh + 1, 0, sbw, sbh};
  out.TriggerPosBar = {out.ScrollBar.Left - 2, in.TriggerPosBarTop, sbw + 3, in.TriggerPosBarHeight};

  for (int n = 1; n <= 4; ++n)
    out.UnitLabels[n] = {g.VerticalAxes[n].Left, out.Readout.Top, g.VerticalAxes[n].Width, in.ReadoutHeight};

  // Channel groups.
  const auto &cw4 = in.ChannelToolWidths;
  if (!in.VrkSimpleMode) {
    for (int n = 1; n <= nch; ++n) {
      const int top = ChannelGroupTop(in.MeasureMode, n);
      auto &t = out.ChannelTools[n];
      // The side follows from where the display put the channel's axis, not from the channel
      // number.
      const bool right = g.VerticalAxes[n].Left > g.PlotLeft;
      out.ChannelGroupRight[n] = right;
      if (right) {
        // Built from the window edge inwards, so each box needs the one before it. At a client
        // width of 892 the default widths give left edges 841, 821, 801 and 781, and a right limit
        // of 778. Groups on one side have equal widths, so a later channel overwrites the limit
        // with the same value.
        t[ctAuto] = {cw - cw4[ctAuto] - 3, top, cw4[ctAuto], 21};
        t[ctInvert] = Before(t[ctAuto], cw4[ctInvert], top);
        t[ctCoupling] = Before(t[ctInvert], cw4[ctCoupling], top);
        t[ctFullView] = Before(t[ctCoupling], cw4[ctFullView], top);
        out.RightLimit = t[ctFullView].Left - 3;
      } else {
        t[ctAuto] = {2, top, cw4[ctAuto], 21};
        t[ctInvert] = After(t[ctAuto], cw4[ctInvert], -1, top);
        t[ctCoupling] = After(t[ctInvert], cw4[ctCoupling], -1, top);
        t[ctFullView] = After(t[ctCoupling], cw4[ctFullView], -1, top);
        out.LeftLimit = t[ctFullView].Right() + 3;
      }
      // With one or two channels a group stays visible even when its axis is hidden.
      out.ChannelToolsVisible[n] = nch < 3 ? true : g.AxisVisible[n];
    }
    if (in.MeasureMode == mXY) out.ChannelToolsVisible[1] = out.ChannelToolsVisible[2] = true;

    // Edge groups.
    auto &tools = out.Tools;
    const auto &w = in.ToolWidths;
    if (in.SimpleMode) {
      // Each probe button joins its channel's group on the side the group
      // stands (channel 1 left, channel 2 right on a two-channel set).
      int left = 0, right = cw;
      bool anyLeft = false, anyRight = false;
      for (int n = 1; n <= nch; ++n) {
        const TBox &fv = out.ChannelTools[size_t(n)][ctFullView];
        TBox &p = out.ChannelTools[size_t(n)][ctProbe];
        if (out.ChannelGroupRight[size_t(n)]) {
          p = Before(fv, cw4[ctProbe], fv.Top);
          right = std::min(right, p.Left - 3);
          anyRight = true;
        } else {
          p = After(fv, cw4[ctProbe], -1, fv.Top);
          left = std::max(left, p.Right() + 3);
          anyLeft = true;
        }
      }
      // The meter buttons extend leftwards from the probe button of channel 2, or of channel 1
      // when there is no second channel.
      const TBox &p2 = out.ChannelTools[nch >= 2 ? 2 : 1][ctProbe];
      tools[tbOhm] = Before(p2, w[tbOhm], p2.Top);
      tools[tbAmp] = Before(tools[tbOhm], w[tbAmp], p2.Top);
      tools[tbVolt] = Before(tools[tbAmp], w[tbVolt], p2.Top);
      tools[tbCh2] = Before(tools[tbVolt], w[tbCh2], p2.Top);
      if (anyLeft) out.LeftLimit = left;
      if (anyRight) out.RightLimit = right;
      if (in.ModelGroupA) out.RightLimit = tools[tbCh2].Left - 3;
    } else {
      const TBox &fv2 = out.ChannelTools[2][ctFullView];
      tools[tbOhm] = Before(fv2, w[tbOhm], fv2.Top);
      tools[tbAmp] = Before(tools[tbOhm], w[tbAmp], fv2.Top);
      tools[tbVolt] = Before(tools[tbAmp], w[tbVolt], fv2.Top);
      tools[tbCh2] = Before(tools[tbVolt], w[tbCh2], fv2.Top);
      // The four meter buttons are placed in either case, but narrow the middle area only for
      // ModelGroupA. With the full view button at 781 and widths of 21, tbCh2 starts at 701 and
      // the limit becomes 698.
      if (in.ModelGroupA) out.RightLimit = tools[tbCh2].Left - 3;
    }

    // Middle group.
    const int top = 2;
    TBox &comment = tools[tbComment];
    // The rest of the group hangs on this box. With two channels, default widths and limits 113
    // and 778, the centre is 445 and the start 445 - 187 = 258.
    comment = {nch == 1 ? out.LeftLimit + 6 : (out.LeftLimit + out.RightLimit) / 2 - out.MiddleWidth / 2, top,
               w[tbComment], 21};
    // Each call needs its predecessor already placed, so the order of the calls is the order on
    // screen.
    auto chain = [&](TScopeTool t, const TBox &prev, int gap) -> TBox & {
      tools[t] = After(prev, w[t], gap, top);
      return tools[t];
    };
    if (!in.SimpleMode) {
      chain(tbHoldRun, comment, 3);
      chain(tbOneShot, tools[tbHoldRun], -1);
      chain(tbTimebaseFullView, tools[tbOneShot], 3);
      chain(tbTrigger, tools[tbTimebaseFullView], 3);
      chain(tbCopyToRef, tools[tbTrigger], 3);
      const int refs = nch == 1 ? 1 : nch == 2 ? 2 : 4;
      // A copy on purpose: through a reference, the assignments in the loop would overwrite the
      // box of tbRef1.
      TBox last = chain(tbRef1, tools[tbCopyToRef], -1);
      for (int r = 2; r <= refs; ++r) last = chain(static_cast<TScopeTool>(tbRef1 + r - 1), last, -1);
      chain(tbReadWav, last, -1);
      chain(tbSaveWav, tools[tbReadWav], -1);
      // Without a second channel there is no math button, and zoom closes up to the save button.
      const TBox &beforeZoom = nch >= 2 ? chain(tbMath, tools[tbSaveWav], 3) : tools[tbSaveWav];
      chain(tbZoom, beforeZoom, 3);
      chain(tbPrint, tools[tbZoom], 3);
      chain(tbEnvelope, tools[tbPrint], 3);
      chain(tbInterpolation, tools[tbEnvelope], -1);
      chain(tbAverage, tools[tbInterpolation], -1);
      chain(tbAutoSetup, tools[tbAverage], 3);
    } else {
      chain(tbHoldRun, comment, 3);
      chain(tbOneShot, tools[tbHoldRun], -1);
      const TBox &beforeAuto = nch >= 2 ? chain(tbMath, tools[tbOneShot], 3) : tools[tbOneShot];
      chain(tbAutoSetup, beforeAuto, 3);
    }
  }

  // Show buttons under their axes.
  const int sbTop = out.ScrollBar.Top, tpBottom = out.TriggerPosBar.Top + out.TriggerPosBar.Height;
  const int showH = (tpBottom - sbTop) * 2 / 3;
  for (int n = 1; n <= 4; ++n) {
    TBox b{g.VerticalAxes[n].Left, tpBottom - in.ShowButtonHeight, in.ShowButtonWidth, showH};
    // An axis right of the plot gets its button flush with the axis's right edge, the others flush
    // with the left.
    if (b.Left > g.PlotLeft) b.Left += g.VerticalAxes[n].Width - in.ShowButtonWidth;
    out.ShowButtons[n] = b;
  }
  return out;
}

TSimpleModeVisibility ScopeSimpleModeVisibility(bool on, int nChannels, bool scrollBarPanelVisible,
                                                const std::array<bool, 5> &refVisibleNow) {
  TSimpleModeVisibility v;
  // The scroll bar panel is visible in the normal interface, so a visible panel while turning on,
  // or a hidden one while turning off, means a real switch.
  v.Changed = scrollBarPanelVisible == on;
  v.Probe[1] = on && nChannels >= 1;
  v.Probe[2] = on && nChannels >= 2;
  v.Probe[3] = v.Probe[4] = on && nChannels == 4;
  v.Advanced = !on;
  v.RefButtons = refVisibleNow;
  switch (nChannels) {
    case 1: v.RefButtons = {false, !on, false, false, false}; break;
    case 2: v.RefButtons = {false, !on, !on, false, false}; break;
    case 4: v.RefButtons = {false, !on, !on, !on, !on}; break;
    // Other channel counts keep the reference buttons as they are now.
    default: break;
  }
  return v;
}
