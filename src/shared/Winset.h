// Position, size and state of a window in a section of an INI file.
#pragma once

#include <QRect>

#include <cstdint>
#include <string_view>

class TIniFile;
class TKeyReader;

struct TWindowPositionRec {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t State = 0;     // 0 normal, 1 minimized, 2 maximized
  bool Startup = false;  // kept by the application settings
  bool Pending = false;  // not yet taken over by its window
};

// The live placement of a window as the window layer reports it: the normal
// (restored) geometry, which a minimized or maximized window returns to.
struct TFormPlacement {
  QRect NormalGeometry;
  uint8_t State = 0;  // 0 normal, 1 minimized, 2 maximized
};

// Writes "Left", "Top", "Width", "Height" and "State" of a live window;
// nothing when there is no window.
void WriteFormPlacement(TIniFile &ini, const TFormPlacement *form, std::string_view section);
// Writes a record; a State other than 0..2 writes no "State" key.
void WritePlacement(TIniFile &ini, const TWindowPositionRec &rec, std::string_view section);
// Reads a section through the program INI file's table: a missing key keeps
// the record's field, a number beyond its entry is held to it; "State"
// defaults to "Normal" and any unknown word reads as 0. Startup and Pending
// are untouched.
void ReadPlacement(const TKeyReader &in, TWindowPositionRec &rec, std::string_view section);

// The normal geometry a window applies from its record.
inline QRect PlacementGeometry(const TWindowPositionRec &rec) {
  return QRect(rec.Left, rec.Top, rec.Width, rec.Height);
}

// A record read from a file held to the screens' area: no wider or taller
// than the area, moved inside it. A record without a size keeps its corner
// inside the area. An empty area changes nothing.
void HoldPlacementToArea(TWindowPositionRec &rec, const QRect &area);
