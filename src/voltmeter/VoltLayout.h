// Where each channel goes in the voltmeter window by measure mode: two
// columns A and B with an upper and a lower place each.
#pragma once

#include <array>

#include "shared/GlobalTypes.h"

struct TVoltPlaces {
  // Channel at A1, B1, A2, B2 (displays), and the channels whose range label
  // and lamp stand there.
  std::array<int, 4> Displays{1, 2, 3, 4};
  std::array<int, 4> Labels{1, 2, 3, 4};
  // Top of each channel's button group (index 1..4): 2 or 24.
  std::array<int, 5> ButtonTop{2, 2, 2, 2, 2};
};

// Measured channels first in ascending number, then the others; mXY as
// mCh1234; mNone keeps channel order.
TVoltPlaces VoltPlacesFor(TMeasureMode mode, int nChannels);
