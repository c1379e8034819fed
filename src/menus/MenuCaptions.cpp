/*
 * Puts the texts of the current language into menus that already exist, addressing items by
 * position and texts by numeric offset. FillScopeMenuTexts captions the scope's popups first and
 * ends with the scope's main menu, which copies most of its captions from those popups. The
 * recorder and spectrum menus copy from the popups too, and from the scope's main menu once that
 * is built, so the scope has to be captioned before them. Value lists come from the main window's
 * tables under three list rules that keep item i standing for table entry i, which the click
 * handlers and check marks depend on.
 */
#include "menus/MenuCaptions.h"

#include <algorithm>

#include "menus/MenuContext.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/Settings.h"

namespace {

constexpr std::size_t kCut54 = 54, kCut39 = 39, kCut34 = 34, kCut220 = 220;

// Key hints of the channel menus (menu texts): range, AC, DC, invert, spectrum axis type.
struct TChannelHints { std::size_t Range, AC, DC, Invert, Axis; };
// Callers pass channels 1 to 4, and channel 4 is served by the default branch. Only channel 2's
// range hint depends on the instrument: with two channels it is text 110, with four it is text
// 370.
TChannelHints HintsOf(int ch, int nChannels) {
  switch (ch) {
    case 1: return {90, 150, 170, 210, 230};
    // The conditional yields an int that is not a constant, and brace initialisation rejects
    // narrowing it to size_t, hence the cast.
    case 2: return {static_cast<std::size_t>(nChannels <= 2 ? 110 : 370), 290, 310, 330, 350};
    case 3: return {390, 430, 450, 470, 490};
    default: return {410, 510, 530, 550, 570};
  }
}

// Writes only the listed positions and leaves the others alone. FillScopeMenuTexts relies on that
// for item 7 of the file menu, which is missing from its list.
void SetCaptions(TMenuItem &menu, std::initializer_list<std::pair<int, std::string>> captions) {
  for (const auto &[i, c] : captions) menu[i].Caption = c;
}

// Caption of a view popup item from a button hint "name|text, right mouse button for menu".
std::string ViewCaption(const TMenuContext &ctx, std::size_t offset, bool hashToTwo) {
  // If text 20158 is ", right mouse button for menu", the hint "name|text, right mouse button for
  // menu" yields "text". With hashToTwo the number put in is 2, whichever channel the popup later
  // opens for.
  std::string hint = ctx.AText(offset);
  if (hashToTwo) hint = ReplaceHashByNumber(hint, 2);
  const std::size_t bar = hint.find('|');
  // A hint without a bar gives an empty caption, not the whole hint.
  std::string text = bar == std::string::npos ? std::string() : hint.substr(bar + 1);
  const std::string tail = ctx.AText(20158);
  // The tail is cut out only where it occurs; a hint that lacks it keeps everything after the bar.
  if (!tail.empty()) {
    const std::size_t at = text.find(tail);
    if (at != std::string::npos) text.erase(at, tail.size());
  }
  return text;
}

// Copies captions (and optionally visibility) of src's items and sub-items to dst.
void CopyCaptions(TMenuItem &dst, const TMenuItem &src, bool subItems, bool visibility = false) {
  // The shorter menu sets the limit, so the two trees may differ in length. Surplus items of dst
  // keep the captions they had.
  const int n = std::min(dst.Count(), src.Count());
  for (int i = 0; i < n; ++i) {
    dst[i].Caption = src[i].Caption;
    if (!subItems) continue;
    const int m = std::min(dst[i].Count(), src[i].Count());
    for (int j = 0; j < m; ++j) {
      dst[i][j].Caption = src[i][j].Caption;
      // Visibility is carried over for sub-items only; items of the first level keep their own
      // state even when visibility is requested.
      if (visibility) dst[i][j].Visible = src[i][j].Visible;
    }
  }
}

// One routine serves both the scope's and the recorder's comment popup, so the two menus must have
// the same layout.
void CaptionCommentPopup(TMenuContext &ctx, TMenuItem &p) {
  auto m = [&](std::size_t o) { return ctx.MText(o); };
  p[0].Caption = JoinCut(m(7817), m(5), kCut34);
  p[1].Caption = m(7848);
  SetCaptions(p[1], {{0, m(7879)}, {1, m(7910)}, {2, m(7941)}});
  p[2].Caption = m(7972);
  p[3].Caption = m(8003);
  // The offsets do not rise with the position: item 3 takes 8127 and item 4 takes 8096, so a
  // running step of 31 would swap the two.
  SetCaptions(p[3], {{0, m(8034)}, {1, m(0)}, {2, m(8065)}, {3, m(8127)}, {4, m(8096)}, {5, m(8158)}});
  p[4].Caption = JoinCut(m(8189), m(5), kCut34);
  p[5].Caption = m(0);
  p[6].Caption = m(8220);
}

// Items 2 to 5 are the channel menus in each of the main menus captioned here, and their number is
// i - 1: item 2 shows 1 and item 5 shows 4. Inserting a header before them would shift this
// numbering.
void CaptionHeaders(TMenuContext &ctx, TMenuItem &main, std::initializer_list<std::size_t> offsets) {
  int i = 0;
  for (std::size_t o : offsets) {
    main[i].Caption = (i >= 2 && i <= 5) ? ReplaceHashByNumber(ctx.MText(o), i - 1) : ctx.MText(o);
    ++i;
  }
}

// "Channel 1" .. "Channel 4" on the first four items.
void CaptionChannelItems(const TMenuContext &ctx, TMenuItem &menu) {
  for (int k = 0; k < 4; ++k) menu[k].Caption = ReplaceHashByNumber(ctx.MText(2000), k + 1);
}

// The file menu of a trace window: the scope's captions, and the waveform
// export entry, which stays hidden.
void CaptionTraceFileMenu(TMenuItem &main, const TMenuItem &scopeFileMenu) {
  CopyCaptions(main[0], scopeFileMenu, true);
  // Written after the copy, which would otherwise replace this caption with that of item 7 in the
  // scope's file menu.
  main.At({0, 7}).Caption = "Export waveform";
  main.At({0, 7, 0}).Caption = "DasyLab .ASC";
  main.At({0, 7}).Visible = false;
}

// k is a position in AveragingCounts, not a count. A count of 1 takes text 734 and other counts
// take text 770, so the two can be worded differently.
std::string AveragingCaption(const TMenuContext &ctx, int k) {
  const int32_t count = AveragingCounts[k];
  return std::to_string(count) + ctx.MText(count == 1 ? 734 : 770);
}

}  // namespace

// With the values 100, 50, 0, 0 and four items, items 0 and 1 are shown with their captions, item
// 2 becomes the user-defined one and item 3 is hidden. Without a 0 among the entries read there is
// no user-defined item. The table needs at least as many entries as the list has items.
void ApplyHideRule(TMenuItem &list, std::span<const TMenuItemContent> table, const std::string &userDefined) {
  bool past = false;
  for (int i = 0; i < list.Count(); ++i) {
    const TMenuItemContent &e = table[static_cast<size_t>(i)];
    list[i].Caption = e.Caption;
    if (past) {
      // Hiding instead of deleting lets a later run with more used entries show the item again, as
      // the other two branches set Visible back to true.
      list[i].Visible = false;
    } else if (e.Value == 0) {
      list[i].Caption = userDefined;
      list[i].Visible = true;
      past = true;
    } else {
      list[i].Visible = true;
    }
  }
}

// With from 0 and the values 1000, 2000, 0 the search stops at k = 2, and the list is grown or cut
// to three items with the last one user-defined. The start position from must lie inside the
// table.
void ApplyRemoveRule(TMenuItem &list, std::span<const TMenuItemContent> table, int from,
                     const std::string &userDefined, THandlerId onClick) {
  int k = from;
  while (table[static_cast<size_t>(k)].Value != 0) {
    ++k;
    // Tested right after the increment and before the loop condition reads the entry, so a table
    // without a 0 ends in an exception and not in a read past its end. The list is still untouched
    // at this point.
    if (k >= static_cast<int>(table.size())) throw ERangeError("menu table without an unused entry");
  }
  while (list.Count() <= k) list.Add(onClick);
  while (list.Count() > k + 1) list.Delete(list.Count() - 1);
  // Added items are blank and kept ones may hold the previous language, so captions and visibility
  // are written for the whole list.
  for (int i = 0; i < list.Count(); ++i) {
    list[i].Caption = table[static_cast<size_t>(i)].Caption;
    list[i].Visible = true;
  }
  // This has to follow the loop, which has just given item k the caption of the unused entry.
  list[k].Caption = userDefined;
}

// With three units and a list of five, items 0 to 2 get unit captions, item 3 the user-defined
// text, and item 4 is deleted. The list is never grown, so its present length is the upper limit.
// It must hold at least one item, and the table needs as many entries as the list has items,
// because the entry is read before the list bound is tested.
void ApplyUnitsRule(TMenuItem &list, std::span<const TUnitMenuItemContent> table, const std::string &userDefined) {
  int i = 0;
  while (table[static_cast<size_t>(i)].UnitSymbol.len != 0 && i < list.Count() - 1) {
    list[i].Caption = table[static_cast<size_t>(i)].Caption;
    ++i;
  }
  list[i].Caption = userDefined;
  while (list.Count() > i + 1) list.Delete(list.Count() - 1);
}

void FillScopeMenuTexts(TMenuContext &ctx) {
  TScopeMenus &s = ctx.Menus.Scope;
  TMenuTableRefs t = ctx.Main.Tables();
  auto m = [&](std::size_t o) { return ctx.MText(o); };
  auto m5 = [&](std::size_t o, std::size_t cut) { return JoinCut(ctx.MText(o), ctx.MText(5), cut); };
  const std::string user = ctx.AText(11389);
  TMenuItem &hor = s.HorizontalMenu;

  // The rules work on the sub-items only; the captions of these three items themselves are set
  // further down.
  ApplyHideRule(hor[0], t.SampleFreqContents, user);
  ApplyRemoveRule(hor[1], t.RecordLengthContents, 0, user, hRecLenMenuItemClick);
  // The search starts at entry 1, so a value of 0 in entry 0 counts as a real pre-trigger value
  // and does not end the list.
  ApplyRemoveRule(hor[2], t.PreTrigContents, 1, user, hPreTrigMenuItemClick);

  CaptionHeaders(ctx, s.MainMenu, {914, 950, 986, 986, 986, 986, 1022, 1094, 1130, 1166, 1202, 1238, 1274});

  TMenuItem &f = s.FileMenu;
  SetCaptions(f, {{0, m5(1310, kCut54)}, {1, m5(1361, kCut54)}, {2, m(0)}, {3, m(1412)}, {4, m(1520)},
                  {5, m5(1708, kCut54)}, {6, m5(1759, kCut54)}, {8, m(0)}, {9, m(1810)},
                  {10, m5(1846, kCut39)}, {11, m(0)}, {12, m(1882)}});
  SetCaptions(f[3], {{0, m(1484)}, {1, m(1448)}});
  SetCaptions(f[4], {{0, m(1632)}, {1, m(1556)}});
  // The export entry has no caption of its own and stays hidden here as in the menu bars.
  f[7].Visible = false;

  TMenuItem &c = s.ChannelAdjustMenu;
  c[0].Caption = m(2483);
  // This list ends in text 2519 instead of the user-defined text. CaptionTransMenus finds the item
  // by that very caption in order to hide it, so both places must use the same offset.
  ApplyRemoveRule(c[0], t.SensitivityContents, 0, m(2519), hSensitivityMenuClick);
  c[1].Caption = m(2555);
  SetCaptions(c[1], {{0, m(2591)}, {1, m(2627)}});
  SetCaptions(c, {{2, m5(2663, kCut39)}, {3, m5(2699, kCut39)}, {4, m5(2735, kCut39)}, {5, m(2771)},
                  {6, m(2879)}, {7, m5(3347, kCut39)}, {8, m5(3383, kCut39)}, {9, m(0)}, {10, m(3419)},
                  {12, m(3614)}});
  SetCaptions(c[5], {{0, m(2807)}, {1, m(2843)}});
  ApplyUnitsRule(c[6], t.UnitsContents, user);
  for (int i = 0; i < c[10].Count() && i < static_cast<int>(t.MouseSensContents.size()); ++i)
    c[10][i].Caption = t.MouseSensContents[static_cast<size_t>(i)].Caption;

  // Items 6 to 8 get fixed captions here, but CaptionScopeMenus hides them both in this popup and
  // in the main menu.
  SetCaptions(hor, {{0, m(3650)}, {1, m(3722)}, {2, m(3758)}, {3, m5(3794, kCut54)}, {4, m5(3845, kCut54)},
                    {5, "-"}, {6, "Set speed of sound..."}, {7, "Set distance axis"}, {8, "-"}, {9, m(7741)}});
  SetCaptions(hor[9], {{0, m(4076)}, {1, m(4112)}, {2, m(4148)}, {3, m(4184)}});

  TMenuItem &tr = s.TriggerMenu;
  tr[0].Caption = m(4220);
  CaptionChannelItems(ctx, tr[0]);
  // Entry k - 4 belongs to item k. Item 13 takes 4472, which lies between the offsets of items 9
  // and 10 (4436 and 4508), so the offsets are listed and not computed. The item order must match
  // SourceItem, which maps trigger sources to positions.
  const std::size_t src[10] = {1964, 4292, 4328, 4364, 4400, 4436, 4508, 4544, 4580, 4472};
  for (int k = 4; k < 14; ++k) tr[0][k].Caption = m(src[k - 4]);
  tr[0][4].Visible = false;
  tr[1].Caption = m(4616);
  // The texts lie 36 apart, from 4652 for item 0 to 4940 for item 8.
  for (int k = 0; k < 9; ++k) tr[1][k].Caption = m(4652 + 36 * static_cast<std::size_t>(k));
  tr[1][8].Visible = false;
  for (int ch = 1; ch <= 4; ++ch)
    tr[ch + 1].Caption = JoinCut(ReplaceHashByNumber("Ch# Level and Hysteresis", ch), m(5), 255);
  tr[6].Caption = m(5048);

  SetCaptions(s.MathMenu, {{0, m(5228)}, {1, m(0)}, {2, m(5264)}, {3, m(5300)}, {4, m(5336)}});
  SetCaptions(s.CursorsMenu, {{0, m(5120)}, {1, m(0)}, {2, m(5156)}, {3, m(5192)}});
  TMenuItem &r = s.ReferenceMenu;
  SetCaptions(r, {{0, m(5480)}, {1, m(0)}, {6, m5(5567, 255)}, {7, m(5603)}});
  // Items 2 to 5 pass the numbers 5 to 8, the same indices under which MenuChecks looks up these
  // traces in TraceActive.
  for (int k = 2; k <= 5; ++k) r[k].Caption = ReplaceHashByReferenceNumber(m(5531), k + 3);

  const std::size_t vert[4] = {21157, 21268, 21379, 21490};
  for (int k = 0; k < 4; ++k) s.VertViewMenu[k].Caption = ViewCaption(ctx, vert[k], true);
  // Listed in the order of the menu's items, not of the offsets, because ScopeHorViewMenuPopup
  // checks these items by position.
  const std::size_t horv[5] = {22378, 22267, 22600, 22711, 22489};
  for (int k = 0; k < 5; ++k) s.HorViewMenu[k].Caption = ViewCaption(ctx, horv[k], false);

  TMenuItem &e = s.EnvelopeMenu;
  e[0].Caption = m(590);
  SetCaptions(e[0], {{0, m(806)}, {1, m(842)}});
  e[1].Caption = m(626);
  // The table must have an entry for each item of this list, as only the item count limits the
  // loop.
  for (int k = 0; k < e[1].Count(); ++k)
    e[1][k].Caption = t.EnvelopeNumberContents[static_cast<size_t>(k)].Caption + m(770);

  // The popups are complete by now. An exception from the main menu or the comment popup is
  // dropped so that it cannot undo or block them, which means a failure here goes unreported.
  try {
    CaptionScopeMainMenu(ctx);
  } catch (...) {
  }
}

// The popups are the source of most captions here and must be filled before the call. The
// capabilities are applied at the end to the popups as well as to the main menu.
void CaptionScopeMenus(TMenuContext &ctx) {
  TScopeMenus &s = ctx.Menus.Scope;
  if (!s.MenusBuilt) return;
  TMenuItem &main = s.MainMenu;
  const TMenuTableRefs t = ctx.Main.Tables();
  const TMenuCapabilities &caps = ctx.Caps();
  auto m = [&](std::size_t o) { return ctx.MText(o); };

  CaptionTraceFileMenu(main, s.FileMenu);

  TMenuItem &meas = main[1];
  CaptionChannelItems(ctx, meas);
  SetCaptions(meas, {{4, m(2036)}, {5, m(2072)}, {6, m(0)}, {7, m(2216)}, {8, m(2144)}, {9, m(2180)},
                     {10, m(0)}, {11, m(590)}, {12, m(626)}, {13, m(7291)}, {14, m(0)}, {15, m(2252)},
                     {16, m(2303)}});
  SetCaptions(meas[11], {{0, m(806)}, {1, m(842)}});
  for (int k = 0; k < s.EnvelopeMenu[1].Count() && k < meas[12].Count(); ++k)
    meas[12][k].Caption = t.EnvelopeNumberContents[static_cast<size_t>(k)].Caption + m(770);
  for (int k = 0; k < 20; ++k) meas[13][k].Caption = AveragingCaption(ctx, k);

  for (int n = 1; n <= 4; ++n) {
    TMenuItem &ch = main[n + 1];
    // This copy must come first in the loop: it resets the captions to which the key hints are
    // appended below. Without it, each change of language would add another hint to the previous
    // one.
    CopyCaptions(ch, s.ChannelAdjustMenu, true);
    const TChannelHints h = HintsOf(n, caps.nChannels);
    ch[0].Caption += m(h.Range);
    ch[1][0].Caption += m(h.AC);
    ch[1][1].Caption += m(h.DC);
    ch[5].Caption += m(h.Invert);
  }

  TMenuItem &tb = main[6];
  // Visibility is copied as well, since ApplyHideRule hides the unused sample frequencies in the
  // popup and the main menu's list has to hide the same ones.
  CopyCaptions(tb, s.HorizontalMenu, true, true);
  for (int i = 6; i <= 8; ++i) {
    s.HorizontalMenu[i].Visible = false;
    tb[i].Visible = false;
  }

  CopyCaptions(main[7], s.TriggerMenu, true);
  CopyCaptions(main[8], s.CursorsMenu, false);
  CopyCaptions(main[9], s.MathMenu, false);
  CopyCaptions(main[10], s.ReferenceMenu, false);

  TMenuItem &set = main[11];
  SetCaptions(set, {{0, JoinCut(m(7075), m(5), kCut39)}, {1, m(7700)}, {2, m(7219)}, {3, m(5798)}, {4, m(6014)}});
  SetCaptions(set[3], {{0, m(5834)}, {1, m(5870)}, {2, m(5906)}});
  SetCaptions(main[12], {{0, m(5942)}, {1, m(0)}, {2, m(5978)}});

  // What the instrument cannot do, in the popup and the main menu alike.
  TMenuItem &tp = s.TriggerMenu;
  // The DC offset item is only ever hidden here and never shown again, unlike the trigger items
  // below, which are set both ways.
  if (!caps.bHasDCLevel) {
    s.ChannelAdjustMenu[2].Visible = false;
    for (int i = 2; i <= 5; ++i) main.At({i, 2}).Visible = false;
  }
  for (TMenuItem *trig : {&tp, &main[7]}) {
    // In the numbering of SourceItem, positions 7 and 8 are tsAnd and tsOr, 9 is tsXor and 13 is
    // tsPxiExt.
    trig->At({0, 7}).Visible = caps.bHasAndOrTrigger;
    trig->At({0, 8}).Visible = caps.bHasAndOrTrigger;
    trig->At({0, 9}).Visible = caps.bHasXorTrigger;
    trig->At({0, 13}).Visible = caps.bHasPxiExtTrigger;
    trig->At({1, 2}).Visible = caps.bHasWindowTrigger;
    trig->At({1, 3}).Visible = caps.bHasWindowTrigger;
  }
}

void CaptionScopeCommentPopup(TMenuContext &ctx) { CaptionCommentPopup(ctx, ctx.Menus.Scope.CommentPopup); }
void CaptionTransCommentPopup(TMenuContext &ctx) { CaptionCommentPopup(ctx, ctx.Menus.Trans.CommentPopup); }

void CaptionScopeMainMenu(TMenuContext &ctx) {
  CaptionScopeMenus(ctx);
  CaptionScopeCommentPopup(ctx);
  TScopeMenus &s = ctx.Menus.Scope;
  // The averaging popup repeats the main menu's list, so it is filled after CaptionScopeMenus, and
  // only if it has exactly the 20 items that list is captioned with.
  if (s.AverageMenu.Count() == 20)
    for (int k = 0; k < 20; ++k) s.AverageMenu[k].Caption = s.MainMenu.At({1, 13, k}).Caption;
}

// Captions the recorder's own horizontal popup. The same record length table and handler are used
// for the main menu's list in CaptionTransMenus, so both lists end up with the same items.
void CaptionTransHorizontalMenu(TMenuContext &ctx) {
  TMenuItem &h = ctx.Menus.Trans.HorizontalMenu;
  auto m = [&](std::size_t o) { return ctx.MText(o); };
  h[0].Caption = JoinCut(m(5762), m(5), kCut39);
  h[1].Caption = m(3722);
  h[3].Caption = JoinCut(m(3794), m(5), kCut54);
  h[4].Caption = JoinCut(m(3845), m(5), kCut54);
  h[2].Visible = h[5].Visible = h[9].Visible = false;
  ApplyRemoveRule(h[1], ctx.Main.Tables().TransRecordLengthContents, 0, ctx.AText(11389),
                  hTransRecLenMenuItemClick);
  // The recorder window need not exist; the menu is captioned either way.
  if (ctx.Trans) {
    ctx.Trans->SetTransCaption();
    ctx.Trans->SetValuesWindowCaption(JoinCut(ctx.AText(15052), ctx.AText(34810), kCut220));
  }
}

void CaptionTransMenus(TMenuContext &ctx) {
  TMenuItem &main = ctx.Menus.Trans.MainMenu;
  TScopeMenus &s = ctx.Menus.Scope;
  const TMenuCapabilities &caps = ctx.Caps();
  auto m = [&](std::size_t o) { return ctx.MText(o); };
  auto m5 = [&](std::size_t o, std::size_t cut) { return JoinCut(ctx.MText(o), ctx.MText(5), cut); };

  CaptionHeaders(ctx, main, {914, 950, 986, 986, 986, 986, 1022, 1094, 1130, 1166, 1202, 1238, 1274});
  CaptionTraceFileMenu(main, s.FileMenu);

  TMenuItem &meas = main[1];
  CaptionChannelItems(ctx, meas);
  SetCaptions(meas, {{4, m(2036)}, {5, m(0)}, {6, m(950)}, {7, m(3686)}, {8, m(0)}, {9, m(5690)},
                     {10, m(5726)}, {11, m(0)}, {12, m(2339)}, {13, m(0)}, {14, m(2252)}, {15, m(2303)}});
  const std::size_t kinds[6] = {8563, 8353, 8395, 8374, 8416, 8437};
  for (int k = 0; k < 6; ++k) meas[6][k].Caption = m(kinds[k]);
  SetCaptions(meas[12], {{0, m(2375)}, {1, m(2411)}});

  for (int n = 1; n <= 4; ++n) {
    TMenuItem &ch = main[n + 1];
    // The scope's channel menus already carry their key hints, so nothing is appended here, and
    // HintsOf is not needed.
    if (s.MenusBuilt) CopyCaptions(ch, s.MainMenu[n + 1], true);
    // The last entry of the range list is recognised by its caption, because its position depends
    // on how many ranges the table holds.
    for (int i = 0; i < ch.Count(); ++i)
      for (int j = 0; j < ch[i].Count(); ++j)
        if (ch[i][j].Caption == m(2519)) ch[i][j].Visible = false;
    // HandleChannelAdjustMenu acts on item 12 only when it comes from the scope's popup or main
    // menu.
    ch[11].Visible = ch[12].Visible = false;
    if (!caps.bHasDCLevel) ch[2].Visible = false;
  }

  TMenuItem &tb = main[6];
  tb[0].Caption = m5(5762, kCut39);
  tb[1].Caption = m(3722);
  tb[3].Caption = m5(3794, kCut54);
  tb[4].Caption = m5(3845, kCut54);
  ApplyRemoveRule(tb[1], ctx.Main.Tables().TransRecordLengthContents, 0, ctx.AText(11389),
                  hTransRecLenMenuItemClick);
  for (int i = 5; i <= 9; ++i) {
    tb[i].Caption = s.HorizontalMenu[i].Caption;
    tb[i].Visible = false;
  }

  CopyCaptions(main[7], s.TriggerMenu, true);
  // Runs after the copy and replaces the level captions taken from the scope's popup. The channel
  // number is put in by the second loop, after the text has been joined.
  for (int ch = 1; ch <= 4; ++ch) main.At({7, ch + 1}).Caption = m5(4976, kCut54);
  for (int ch = 1; ch <= 4; ++ch)
    main.At({7, ch + 1}).Caption = ReplaceHashByNumber(main.At({7, ch + 1}).Caption, ch);
  main.At({7, 7}).Caption = m(5084);
  CopyCaptions(main[8], s.CursorsMenu, false);
  CopyCaptions(main[9], s.MathMenu, false);
  CopyCaptions(main[10], s.ReferenceMenu, false);
  main.At({10, 8}).Caption = m(5639);

  TMenuItem &set = main[11];
  SetCaptions(set, {{0, m5(7075, kCut39)}, {1, m(7700)}, {2, m(7219)}, {3, m(7490)}, {4, m(5798)}, {5, m(6014)}});
  SetCaptions(set[3], {{0, m(7572)}, {1, m(7531)}});
  SetCaptions(set[4], {{0, m(5834)}, {1, m(5870)}, {2, m(5906)}});
  SetCaptions(main[12], {{0, m(5942)}, {1, m(0)}, {2, m(5978)}});

  CaptionTransHorizontalMenu(ctx);
  CaptionTransCommentPopup(ctx);
}

void CaptionSpectrumMenus(TMenuContext &ctx) {
  TMenuItem &main = ctx.Menus.Spectrum.MainMenu;
  TScopeMenus &s = ctx.Menus.Scope;
  const TMenuTableRefs t = ctx.Main.Tables();
  const TMenuCapabilities &caps = ctx.Caps();
  auto m = [&](std::size_t o) { return ctx.MText(o); };
  auto m5 = [&](std::size_t o, std::size_t cut) { return JoinCut(ctx.MText(o), ctx.MText(5), cut); };
  const std::string user = ctx.AText(11389);

  CaptionHeaders(ctx, main, {914, 950, 986, 986, 986, 986, 1058, 1130, 1202, 1238, 1274});
  CopyCaptions(main[0], s.FileMenu, true);

  TMenuItem &meas = main[1];
  CaptionChannelItems(ctx, meas);
  SetCaptions(meas, {{4, m(2036)}, {5, m(0)}, {6, m(2144)}, {7, m(2180)}, {8, m(0)}, {9, m(7291)}, {10, m(0)},
                     {11, m(878)}, {12, m(0)}, {13, ctx.AText(18382)}, {14, m(7613)}, {15, m(7659)},
                     {16, m(0)}, {17, m(2447)}});
  meas[16].Visible = false;
  meas[17].Visible = true;
  for (int k = 0; k < meas[9].Count(); ++k) meas[9][k].Caption = AveragingCaption(ctx, k);
  // Stays empty without a spectrum window. The loop then writes nothing, and only the user-defined
  // item of the list gets a caption.
  std::span<const TMenuItemContent> harmonics;
  if (ctx.Spectrum) harmonics = ctx.Spectrum->HarmonicsContents();
  for (int k = 0; k < 9 && k < static_cast<int>(harmonics.size()); ++k)
    meas[14][k].Caption = harmonics[static_cast<size_t>(k)].Caption;
  // Written after the loop, so item 8 holds the user-defined text even when the table has nine
  // entries.
  meas[14][8].Caption = user;
  const std::string db = ctx.AText(6610);
  // Drops the first character of the text. The test for empty is required, since substr(1) on an
  // empty string throws.
  meas[15][0].Caption = db.empty() ? db : db.substr(1);
  meas[15][1].Caption = ctx.AText(5237);

  for (int mi = 2; mi <= 5; ++mi) {
    TMenuItem &ch = main[mi];
    const int n = mi - 1;
    // Item 5 is missing from the positions copied: where the scope has invert, this menu has the
    // axis type, captioned below.
    if (s.MenusBuilt)
      for (int k : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}) ch[k].Caption = s.MainMenu.At({mi, k}).Caption;
    for (int i = 0; i < std::min(ch[0].Count(), s.ChannelAdjustMenu[0].Count()); ++i)
      ch[0][i].Caption = s.ChannelAdjustMenu[0][i].Caption;
    const TChannelHints h = HintsOf(n, caps.nChannels);
    // Composed anew from the plain texts rather than appended to, so repeated runs do not collect
    // hints.
    ch[1][0].Caption = JoinCut(m(2591), m(h.AC), kCut54);
    ch[1][1].Caption = JoinCut(m(2627), m(h.DC), kCut54);
    ch[5].Caption = JoinCut(m(3506), m(h.Axis), kCut54);
    ch[5][0].Caption = m(3542);
    ch[5][1].Caption = m(3578);
    ch[6].Caption = m(2879);
    TMenuItem &units = ch[6];
    int i = 0;
    // Ends at the first empty caption or at the last item, whichever comes first. Surplus items
    // are not deleted here, unlike in ApplyUnitsRule.
    while (i < units.Count() - 1 && !t.UnitsContents[static_cast<size_t>(i)].Caption.empty()) {
      units[i].Caption = t.UnitsContents[static_cast<size_t>(i)].Caption;
      ++i;
    }
    units[i].Caption = user;
    for (int j = 0; j < std::min(ch[10].Count(), s.ChannelAdjustMenu[10].Count()); ++j)
      ch[10][j].Caption = s.ChannelAdjustMenu[10][j].Caption;
    ch[11].Visible = ch[12].Visible = false;
  }

  TMenuItem &fa = main[6];
  fa[0].Caption = JoinCut(m(3686), m(70), kCut54);
  fa[1].Caption = m(3722);
  fa[3].Caption = m5(3794, kCut54);
  fa[4].Caption = m5(3845, kCut54);
  fa[5].Caption = m(3896);
  SetCaptions(fa[5], {{0, m(3932)}, {1, m(3968)}, {2, m(4004)}, {3, m(4040)}});
  for (int i = 0; i < fa[0].Count(); ++i) {
    const TMenuItemContent &e = t.SampleFreqContents[static_cast<size_t>(i)];
    if (e.Value == 0) {
      fa[0][i].Caption = user;
      break;
    }
    int32_t exponent = 0;
    // The frequency axis reaches half the sample frequency, so an entry of 100000 is formatted as
    // 50000.
    fa[0][i].Caption = FormatWithSIPrefix(e.Value / 2, 2, exponent) + ctx.AText(6548);
  }
  // A failure costs only the captions of this list; the menus below are still filled.
  try {
    for (int i = 0; i < fa[1].Count(); ++i) fa[1][i].Caption = t.SpectrumLengthContents[static_cast<size_t>(i)].Caption;
  } catch (...) {
  }

  CopyCaptions(main[7], s.CursorsMenu, false);
  CopyCaptions(main[8], s.ReferenceMenu, false);
  TMenuItem &set = main[9];
  SetCaptions(set, {{0, m5(7075, kCut39)}, {1, m(7700)}, {2, m5(7255, kCut39)}, {3, m(7327)}, {4, m(5798)},
                    {5, m(6014)}});
  SetCaptions(set[3], {{0, m(7388)}, {1, m(7449)}});
  SetCaptions(set[4], {{0, m(5834)}, {1, m(5870)}});
  SetCaptions(main[10], {{0, m(5942)}, {1, m(0)}, {2, m(5978)}});
  if (!caps.bHasDCLevel)
    for (int i = 2; i <= 5; ++i) main.At({i, 2}).Visible = false;
}
