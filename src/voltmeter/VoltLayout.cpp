#include "voltmeter/VoltLayout.h"

TVoltPlaces VoltPlacesFor(TMeasureMode mode, int nChannels) {
  TVoltPlaces p;
  const int bits = mode == mXY ? 15 : static_cast<int>(mode) & 15;
  int k = 0, measured = 0;
  for (int ch = 1; ch <= 4; ++ch)
    if (bits & (1 << (ch - 1))) {
      p.Displays[static_cast<size_t>(k++)] = ch;
      ++measured;
    }
  for (int ch = 1; ch <= 4; ++ch)
    if (!(bits & (1 << (ch - 1)))) p.Displays[static_cast<size_t>(k++)] = ch;
  p.Labels = p.Displays;
  // With two channels measuring channel 2 alone, the labels keep their order.
  if (mode == mCh2 && nChannels == 2) p.Labels = {1, 2, 3, 4};
  // With three or four measured channels the lower ones get the second button row.
  if (measured >= 3)
    for (int i = 2; i < measured; ++i) p.ButtonTop[static_cast<size_t>(p.Displays[static_cast<size_t>(i)])] = 24;
  return p;
}
