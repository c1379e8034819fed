// The scope window's own state that its display update, keyboard, zoom, auto
// setup and layout share. Kept apart from the widgets so that the logic can be
// run and checked without a window.
#pragma once

#include <cstdint>
#include <memory>

#include "scope/ScopeHost.h"
#include "shared/GlobalTypes.h"
#include "shared/Rtl.h"

struct TAutoSetupRange {
  Extended rCurrent = 0;
  Extended rPrevious = 0;
};

// One undo step of zooming: the display scaling and the time view before it.
struct TZoomStep {
  TRangeArray<Extended, 1, 4> Gains{};
  TRangeArray<Extended, 1, 4> Offsets{};
  Extended rHorGain = 1;
  int32_t lHorOffset = 0;
};

struct TScopeState {
  TScopeState() {
    for (int c = 1; c <= 4; ++c) {
      UserViewOffset[c] = 0;
      UserViewGain[c] = 1;
    }
  }
  TScopeState(const TScopeState &) = delete;
  TScopeState &operator=(const TScopeState &) = delete;

  bool bTraceColorsPending = true;
  bool bAdjustRedraw = false;
  int32_t nEnvelopeCount = 0;
  bool bFirstActivation = true;
  bool bMenusBuilt = false;
  bool &MenusBuilt = bMenusBuilt;
  uint16_t nCursorChannel = 1;
  uint16_t &CursorChannel = nCursorChannel;
  bool CursorsUnplaced = true;
  int32_t MenuChannel = 0;
  int32_t nMinWidth = 623;
  int32_t nMinHeight = 300;
  bool bEnvelopeRestart = true;
  bool bAutoSetupActive = false;
  bool bAutoTimebase = false;
  Extended rSavedTrigTimeOut = 0;
  // The user's pre-trigger point while the setup searches at one that lets
  // the box fill the record before a trigger (past the middle it may not).
  bool bPreTrigLowered = false;
  // The search counts periods on the whole screen, not only on the part the
  // box measures at the user's pre-trigger point (see ScopeAutoSetup.cpp).
  bool bScreenCounts = false;
  bool bPeriodSeen = false;  // some record of the search showed a steady period
  // Every setting as it was before the setup: a cancel gives them back.
  std::shared_ptr<TSettings> SettingsBefore;
  TPreTrigKind SavedPreTrigKind = ptPercentage;
  Extended rSavedPreTrigValue = 0;
  TRangeArray<TAutoSetupRange, 1, 4> AutoSetupRanges{};
  Extended rAutoSetupFreq = 0;
  Extended rPrevAutoSetupFreq = 0;
  // The time-base search takes a period only when a second rate shows it
  // too: a slow rate may show an alias of a faster signal.
  Extended rFoundFreq = 0;      // the rate a period was found at; 0: none waits
  Extended rFoundPeriod = 0;    // seconds
  int32_t nConfirmRecords = 0;  // records taken at the confirming rate
  Extended rConfirmedFreq = 0;  // a rate whose period a second rate showed
  Extended rTooManyFreq = 0;    // the fastest rate that showed too many periods on screen
  Extended rTooManyPeriods = 0; // the periods on screen there
  Extended rUnconfirmedFreq = 0; // a rate whose period the confirming rate showed no period for
  bool bSearchEnded = false;    // no rate shows the signal's period: the rate stays
  bool bTimebaseRests = false;  // the last record's rate is the one to end on
  TAutoSetupHint nAutoSetupHint = ahNone;  // what the end of the setup says
  int32_t nAutoSetupRecords = 0;
  int32_t nEmptyAtTop = 0;      // records in a row at the fastest rate that showed no period
  int32_t nShapelessRates = 0;  // slower rates in a row whose long records showed no shape
  TRangeArray<TZoomStep, 0, 9> ZoomHistory{};
  int32_t nZoomIndex = 0;
  int32_t &ZoomStepCount = nZoomIndex;
  TRangeArray<Extended, 1, 4> UserViewOffset{};
  TRangeArray<Extended, 1, 4> UserViewGain{};
  Extended rUserHorGain = 2.0L;
  Extended rUserPreTrigValue = 50.0L;
  int32_t lUserHorOffset = 500;
  TAcquisitionMode amSavedAcquisitionMode = amContinuous;
};
