/*
 * Moves window placements between INI sections and records. Both writers share one helper, so live
 * windows and stored records yield the same keys, and the reader turns the state words back into
 * numbers. Holding a record to the screen area is a separate step, which reading does not perform.
 */
#include "shared/Winset.h"

#include <algorithm>

#include "shared/IniFile.h"
#include "shared/KeyTable.h"
#include "shared/Rtl.h"

namespace {

// Null marks a number without a word, and WriteGeometry then skips the key.
const char *StateWord(uint8_t state) {
  switch (state) {
    case 0: return "Normal";
    case 1: return "Minimized";
    case 2: return "Maximized";
    default: return nullptr;
  }
}

void WriteGeometry(TIniFile &ini, std::string_view section, int32_t left, int32_t top,
                   int32_t width, int32_t height, uint8_t state) {
  ini.WriteInteger(section, "Left", left);
  ini.WriteInteger(section, "Top", top);
  ini.WriteInteger(section, "Width", width);
  ini.WriteInteger(section, "Height", height);
  if (const char *w = StateWord(state)) ini.WriteString(section, "State", w);
}

}  // namespace

void WriteFormPlacement(TIniFile &ini, const TFormPlacement *form, std::string_view section) {
  if (!form) return;
  const QRect &g = form->NormalGeometry;
  // A window reports no state beyond the three; anything else counts as normal.
  WriteGeometry(ini, section, g.left(), g.top(), g.width(), g.height(),
                form->State <= 2 ? form->State : 0);
}

void WritePlacement(TIniFile &ini, const TWindowPositionRec &rec, std::string_view section) {
  WriteGeometry(ini, section, rec.Left, rec.Top, rec.Width, rec.Height, rec.State);
}

void ReadPlacement(const TKeyReader &in, TWindowPositionRec &rec, std::string_view section) {
  // Each field's current value serves as its own default, so rec must be filled beforehand.
  for (auto [key, value] : {std::pair{"Left", &rec.Left}, {"Top", &rec.Top}, {"Width", &rec.Width},
                            {"Height", &rec.Height}})
    *value = in.Integer(section, key, *value);
  const std::string state = in.Text(section, "State");
  rec.State = SameText(state, "Maximized") ? 2 : SameText(state, "Minimized") ? 1 : 0;
}

void HoldPlacementToArea(TWindowPositionRec &rec, const QRect &area) {
  if (area.width() <= 0 || area.height() <= 0) return;
  rec.Width = std::clamp(rec.Width, 0, area.width());
  rec.Height = std::clamp(rec.Height, 0, area.height());
  // Summed in 64 bits because an edge can lie beyond the int32_t range.
  const int64_t right = int64_t(area.left()) + area.width(), bottom = int64_t(area.top()) + area.height();
  // Width is held first so that the upper bound cannot fall below the lower, as std::clamp
  // requires. In an area from 0 to 1920, a Left of 1500 with Width 800 becomes 1120; with Width 0
  // the limit is 1919.
  rec.Left = int32_t(std::clamp<int64_t>(rec.Left, area.left(), right - std::max(rec.Width, 1)));
  rec.Top = int32_t(std::clamp<int64_t>(rec.Top, area.top(), bottom - std::max(rec.Height, 1)));
}
