// Vocabulary shared by every part of the program: ordinals are stored in
// settings, used as bit patterns and as indexes, so their order is fixed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "shared/Rtl.h"

// Ordinals count from 0 in the order listed, so a new enumerator in the middle renumbers those
// after it, and values already stored would then mean something else.
enum TCh2MeasureMode : uint8_t { VoltMeasure, OhmMeasure, AmpMeasure, ScopeMeasure };
enum TOhmRanges : uint8_t {
  OhmRange0R, OhmRange200R, OhmRange1K, OhmRange2K, OhmRange10K, OhmRange20K,
  OhmRange100K, OhmRange200K, OhmRange1M, OhmRange2M
};
enum TAmpRanges : uint8_t { AmpRange0m, AmpRange20m, AmpRange200m, AmpRange400m };
enum TOnOff : uint8_t { bOff, bOn };
enum TInvertType : uint8_t { itInvertOff, itInvertOn };
enum TTrigKind : uint8_t {
  tkRising, tkFalling, tkInWindow, tkOutWindow, tkTVLine, tkTVFieldOdd, tkTVFieldEven,
  tkNet, tkNthPulse, tkPulseLargerM, tkPulseSmallerM, tkGlitch
};
enum TTrigSource : uint8_t {
  tsCh1, tsCh2, tsCh3, tsCh4, tsExternal, tsAnaExt, tsAnd, tsOr, tsXor, tsNoTrig,
  tsNeverTrig, tsPxiExt, tsGenStart, tsGenStop, tsGenNew, tsUnknown
};
enum TPreTrigKind : uint8_t { ptTime, ptPercentage, ptSamples };
// Bit pattern of channels (bit 0 = channel 1); mXY follows the patterns.
enum TMeasureMode : uint8_t {
  // The position is the pattern: mCh13 is 5, bits 0 and 2, and mCh1234 is 15. mXY is 16 and has
  // none of the four channel bits set, so code that tests bits has to treat it apart.
  mNone, mCh1, mCh2, mCh12, mCh3, mCh13, mCh23, mCh123, mCh4, mCh14, mCh24, mCh124,
  mCh34, mCh134, mCh234, mCh1234, mXY
};
// Same bit order as the channel patterns, with bit 0 for reference 1: rmRef24 is 10, bits 1 and 3.
enum TReferenceMode : uint8_t {
  rmNone, rmRef1, rmRef2, rmRef12, rmRef3, rmRef13, rmRef23, rmRef123, rmRef4, rmRef14,
  rmRef24, rmRef124, rmRef34, rmRef134, rmRef234, rmRef1234
};
enum TDisplayMode : uint8_t { dmYt, dmXY };
enum TAcquisitionMode : uint8_t { amContinuous, amHold, amOneShot };
enum TTransferMode : uint8_t { tmBlock, tmStream };
// Sums list each pair once, as their order does not matter, while differences list both orders.
enum TMathMode : uint8_t {
  mmNone, mmCh1plusCh2, mmCh1plusCh3, mmCh1plusCh4, mmCh2plusCh3, mmCh2plusCh4,
  mmCh3plusCh4, mmCh1MinCh2, mmCh1MinCh3, mmCh1MinCh4, mmCh2MinCh1, mmCh2MinCh3,
  mmCh2MinCh4, mmCh3MinCh1, mmCh3MinCh2, mmCh3MinCh4, mmCh4MinCh1, mmCh4MinCh2,
  mmCh4MinCh3, mmCh1MulCh2, mmCh1DivCh2, mmCh2DivCh1
};
enum TTransMode : uint8_t { tmScan, tmRoll };
enum TCursor2Type : uint8_t { ctNoCursors, ctLargeCursors, ctSmallCursors };
enum TFileType : uint8_t { ftASCII, ftBinary };
enum TAxisType : uint8_t { atLin, atLog };
enum TSpectrumAxisType : uint8_t { atLinear, atLogarithmic, atOctaves, atThirdOctaves };
enum TTHDPresentationType : uint8_t { tpdB, tpPercentage };
enum THorAxisFormat : uint8_t { afSampleTime, afRealTime };
enum TWindowType : uint8_t {
  wtRectangle, wtBlackmanHarris, wtBlackman, wtHanning, wtHamming, wtBartlett, wtParzen,
  wtWelch, wtCosineTaper
};
// The first and last enumerators are bounds, not languages; the language tables are dimensioned by
// them. A new language needs an entry at the same position in each of those tables.
enum TLanguage : uint8_t {
  lFirstLanguage, lEnglish, lNederlands, lDeutsch, lFrancais, lItaliano, lEspanol,
  lRussian, lChinese, lJapanese, lYugoslavian, lCzech, lDanish, lNorwegian, lBahasa,
  lLastLanguage
};
enum TDeviceType : uint8_t { dtNone, dtScope, dtVolt, dtTrans, dtSpectrum, dtGenerator };
enum TInterpolationType : uint8_t { itNone, itStep, itLinear, itQuadratic };
enum TSweepMode : uint8_t { smSpectrum, smManual };

struct TMenuItemContent {
  Extended Value = 0;
  std::string Caption;
};

struct TUnitMenuItemContent {
  ShortString<5> UnitSymbol{};
  std::string Caption;
};

// With Vertical set, a line keeps its x in Slope. IntersectLines uses the same record for a point,
// where Vertical means that one was found.
struct TLineRec {
  Extended Slope = 0;
  Extended Intercept = 0;
  bool Vertical = false;
};

// Coefficients of A * x * x + B * x + C.
struct TParabolaRec {
  Extended A = 0, B = 0, C = 0;
};

// Set of model codes 0..31, one bit per code; codes above 31 are never members.
struct TModelSet {
  uint32_t bits = 0;
  constexpr bool contains(int code) const {
    // The range test comes first, because shifting by a negative count or by 32 and more is
    // undefined.
    return code >= 0 && code < 32 && ((bits >> code) & 1u);
  }
};
// Codes outside 0..31 are left out silently and duplicates do no harm. {5, 13, 14} gives 0x6020.
constexpr TModelSet MakeModelSet(std::initializer_list<int> codes) {
  uint32_t b = 0;
  for (int c : codes)
    if (c >= 0 && c < 32) b |= 1u << c;
  return TModelSet{b};
}
