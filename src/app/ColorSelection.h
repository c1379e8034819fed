// The display colours of the trace windows as the colour dialog edits them:
// the fixed palette, the items and tabs for a channel count, which panels a
// tab refuses, the factory colours and the miniature screen. No widgets; the
// dialog (ColorSelectDlg) and the program settings dialog use it.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "shared/Colors.h"

class QImage;
class TApplicationSettings;

// Every colour by its name, so that nothing depends on the order two lists
// happen to keep.
struct TDisplayColors {
  std::array<TColor, 4> Channel{};    // channels 1..4
  std::array<TColor, 4> Reference{};  // references 1..4
  TColor Math = 0, Background = 0, Grid = 0, TimeBase = 0, Trigger = 0, Cursors = 0;
  bool operator==(const TDisplayColors &) const = default;
};

TDisplayColors ReadDisplayColors(const TApplicationSettings &s);
void WriteDisplayColors(const TDisplayColors &c, TApplicationSettings &s);
TDisplayColors FactoryDisplayColors();

struct TPaletteColor {
  std::string_view Name;
  TColor Color;
};
// Two rows of ten panels, left to right.
extern const std::array<TPaletteColor, 20> ColorPalette;
// Index of the panel of a colour; -1 when the palette lacks it.
int PaletteIndex(TColor c);

enum TColorItemKind : uint8_t { ciChannel, ciReference, ciMath, ciTrigger, ciTimeBase, ciBackground, ciGrid, ciCursors };
struct TColorItem {
  TColorItemKind Kind = ciChannel;
  int Index = 0;  // channel or reference 1..4, else 0
  bool operator==(const TColorItem &) const = default;
};

// The channel counts the dialog handles: 1, 2 and 4 (others as the next one up).
int ColorChannelCount(int channels);
// The tabs, left to right.
std::vector<TColorItem> ColorTabs(int channels);
// The items in item-number order (the background is number 1).
std::vector<TColorItem> ColorItemsByNumber(int channels);
int ColorItemNumber(TColorItem item, int channels);
TColor &ColorOf(TDisplayColors &c, TColorItem item);
TColor ColorOf(const TDisplayColors &c, TColorItem item);

// For each panel the number of the item that makes it refused on the tab
// of `current` (0: free). On the background tab every colour another item
// uses is refused (the last item by number names it); on the others only
// the background colour.
std::array<int, 20> RefusedPanels(const TDisplayColors &c, TColorItem current, int channels);

// The miniature instrument screen in the colours (image of any size, 161 x
// 161 as designed); buttonFace is the colour of the button strips.
void DrawColorPreview(QImage &image, const TDisplayColors &c, int channels, TColor buttonFace);
