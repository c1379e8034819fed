#include "scope/ScopeAutoSetup.h"

void RunScopeAutoSetup(TScopeState &st, TSettings &s, IScopeHost &host) {
  if (st.bAutoSetupActive) {
    s.SetTrigTimeOut(st.rSavedTrigTimeOut);
    st.bAutoTimebase = false;
    st.bAutoSetupActive = false;
    s.SetAutoLevelMode(1, 0);
    s.SetAutoLevelMode(2, 0);
    return;
  }
  host.SetAutoSetupButtonDown(true);
  st.bAutoTimebase = true;
  st.bAutoSetupActive = true;
  st.rSavedTrigTimeOut = s.rTrigTimeOut();
  st.rFoundFreq = st.rFoundPeriod = st.rConfirmedFreq = 0;
  st.nConfirmRecords = st.nAutoSetupRecords = 0;
  st.bTooFast = false;
  s.SetAcquisitionMode(amContinuous);
  s.SetTrigLevel(1, 0);
  s.SetTrigLevel(2, 0);
  s.SetAutoRanging(1, true);
  s.SetAutoRanging(2, true);
  s.SetSampleFrequency(host.bHasDoubleRate() ? 2 * host.rMaxSampleFreq() : host.rMaxSampleFreq());
  s.SetTrigTimeOut(0);
  if (s.mMeasureMode() == mCh1 && s.tsTriggerSource() != tsCh1) s.SetTriggerSource(tsCh1);
  if (s.mMeasureMode() == mCh2 && s.tsTriggerSource() != tsCh2) s.SetTriggerSource(tsCh2);
  switch (s.tsTriggerSource()) {
    case tsCh1: s.SetAutoLevelMode(1, 1); break;
    case tsCh2: s.SetAutoLevelMode(2, 1); break;
    case tsCh3: s.SetAutoLevelMode(3, 1); break;
    case tsCh4: s.SetAutoLevelMode(4, 1); break;
    case tsAnd:
    case tsOr:
    case tsXor:
      s.SetAutoLevelMode(1, 1);
      s.SetAutoLevelMode(2, 1);
      break;
    default:
      break;
  }
}
