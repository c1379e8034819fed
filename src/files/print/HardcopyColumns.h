// One vertical stroke per graticule column for a trace of the page: the
// ends as pixel offsets from the graticule's vertical centre, positive
// downwards, limited to half the graticule height.
#pragma once

#include <cstdint>
#include <vector>

#include "files/print/HardcopyLayout.h"
#include "files/print/HardcopyView.h"
#include "shared/ChannelScale.h"

struct THardcopyColumns {
  std::vector<int32_t> Ends;  // entries 2i and 2i + 1 for column i (1-based), index 0..1 unused
  // Column i (1-based) shows no measured place: nothing is drawn there.
  std::vector<uint8_t> Blank;
  int LeftTimeCursorX = -1, RightTimeCursorX = -1;
  int32_t Lo(int i) const { return Ends[size_t(2 * i)]; }
  int32_t Hi(int i) const { return Ends[size_t(2 * i + 1)]; }
  bool Drawn(int i) const { return size_t(i) >= Blank.size() || !Blank[size_t(i)]; }
};

// Time trace n (1..4 channels, 5..8 references, 9 math) of the scope or recorder page.
void PrepareTraceColumns(const THardcopyLayout &l, const THardcopyView &v, int n, THardcopyColumns &out);
// Spectrum trace n (1..8).
void PrepareSpectrumColumns(const THardcopyLayout &l, const THardcopyView &v, int n, THardcopyColumns &out);

// The page's XY curve, live or of references 1 (across) and 2 (up): point k
// stands X.Row(across[k]) right of and Y.Row(up[k]) below the graticule's
// centre; a sample past a record's last (LastX, LastY) takes that last one.
struct THardcopyXYRows {
  TCodeRows X, Y;
  int32_t LastX = 0, LastY = 0;
};
THardcopyXYRows PrepareXYRows(const THardcopyLayout &l, const THardcopyView &v, bool reference);
