#include "platform/SimAcquisition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
const double kPrescalers[16] = {0, 5, 10, 20, 40, 80, 160, 320, 640, 1280, 5120, 20480,
                                81920, 1310720, 20971520, 335544320};
// Samples between a trigger condition and the address the box records for
// it, by generation, trigger path and clock (slow: up to 100 kHz).
const int kLambdaLarge[4][2] = {{2, 7}, {2, 6}, {2, 2}, {7, 6}};   // [class][slow]
const int kLambdaSmall[4][2] = {{6, 11}, {7, 11}, {1, 1}, {14, 12}};
// Offset of the first sample read after positioning, the direct path (the
// pointer reset to 0 first) and the positioned one.
const int kLeadDirectLarge[4][2] = {{-7, -7}, {-7, -6}, {-1, -1}, {-5, -6}};
const int kLeadDirectSmall[4][2] = {{-8, -7}, {-8, -7}, {0, 0}, {-8, -8}};
const int kLeadPositionedLarge = -10;
const int kLeadPositionedSmall = -8;
constexpr int64_t kScanLimit = 1 << 17;
}  // namespace

TSimAcquisition::TSimAcquisition(const TSimConfig &config, TClock &clock, TSimFrontEnd &frontEnd,
                                 TSimSerialDevices &devices, TSimGenerator &generator, double clockPpm)
    : config_(config), clock_(clock), frontEnd_(frontEnd), devices_(devices),
      generator_(generator), noise_(config.Seed * 31 + 7), clockScale_(1 + clockPpm * 1e-6) {
  mem_[0].assign(65536, 128);
  mem_[1].assign(65536, 128);
}

bool TSimAcquisition::TComparator::Step(double x) {
  bool on = State;
  switch (Kind) {
    case ckRising: on = x >= High ? true : (x < Low ? false : State); break;
    case ckFalling: on = x <= High ? true : (x > Low ? false : State); break;
    case ckInWindow: on = x >= High && x <= Low; break;
    case ckOutWindow: on = x < Low || x > High; break;
    case ckNone: return false;
  }
  // The first sample only sets the output: no edge before it.
  const bool edge = Known && on && !State;
  Known = true;
  State = on;
  return edge;
}

// Rising and in-window share a code; the order of the two levels tells them
// apart (in-window has the higher one first).
TSimAcquisition::TComparatorKind TSimAcquisition::KindOf(int code, double low, double high) {
  switch (code) {
    case 1: return low <= high ? ckRising : ckInWindow;
    case 2: return ckFalling;
    case 4: return ckOutWindow;
    default: return ckNone;
  }
}

double TSimAcquisition::ComputeFrequency() const {
  const int code = regs_[37] & 0x3F;
  switch (code) {
    case 15: return 50e6;
    case 16: return 25e6;
    case 17: return 10e6;
    case 18: return 5e6;
    default: break;
  }
  const int k = code >= 48 ? code - 48 : code - 32;
  if (k < 1 || k > 15) return 50e6;
  int d = 65537 - divider_;
  if (d < 2) d = 2;
  return 25e6 / kPrescalers[k] / d;
}

void TSimAcquisition::Anchor(bool now) {
  // The next sample comes now (a record starts with one) or one period of
  // the present clock later (a clock whose divider was just loaded).
  anchorNs_ = clock_.NowNs() + (now ? 0 : static_cast<int64_t>(std::ceil(1e9 / (fs_ * clockScale_))));
  anchorCount_ = written_;
  ++anchors_;
}

void TSimAcquisition::WriteRegister(uint8_t reg, uint8_t v) {
  const bool clockChange = reg == 37 || reg == 40 || (reg == 36 && v == 1);
  if (clockChange || reg == 41 || reg == 61 || reg == 36) CatchUp();
  regs_[reg & 63] = v;
  if (reg == 36 && v == 1) divider_ = regs_[38] | (regs_[39] << 8);
  if (clockChange) {
    // Earlier samples keep their times; a clock written with what it already
    // runs at goes on undisturbed, a new one starts its first period now.
    const double fs = ComputeFrequency();
    if (fs != fs_) {
      fs_ = fs;
      if (running_) Anchor(false);
    }
  }
  switch (reg) {
    case 36:
      if (v == 2) pointerReset_ = true;
      if (v == 4) readIndex_ = 0;
      // 126 clears the address counter whenever it comes; the start sequence
      // moves on only with its strobes in their order.
      if (v == 126) {
        written_ = 0;
        if (running_) Anchor(true);
      }
      if (v == 126) stage_ = (stage_ == 1 || stage_ == 11) ? stage_ + 1 : 0;
      else if (v == 32) stage_ = (stage_ == 2 || stage_ == 12) ? stage_ + 1 : 0;
      else stage_ = 0;
      break;
    case 41:
      if (v == 3 && running_ && !triggered_) Trigger(written_);
      break;
    case 61:
      if (v == 173 || v == 12) {
        // Prepare a record: the previous one ends, the next is not complete.
        running_ = false;
        busy_ = true;
        stage_ = v == 173 ? 1 : 11;
      } else if (v == 174 || v == 14) {
        if (stage_ == (v == 174 ? 3 : 13)) Start(v == 14);
        stage_ = 0;
      } else {
        stage_ = 0;
        if (v == 163) positionCount_ = std::max(1, regs_[58] | (regs_[59] << 8));
        else if (v == 71) {
          readIndex_ = positionCount_ + ReadLead();
          pointerReset_ = false;
        }
      }
      break;
    default:
      break;
  }
}

int TSimAcquisition::Lambda() const {
  const bool large = !config_.SmallEeprom;
  return (large ? kLambdaLarge : kLambdaSmall)[pathClass_][slowClock_ ? 1 : 0];
}

int TSimAcquisition::ReadLead() const {
  const bool large = !config_.SmallEeprom;
  if (pointerReset_) return (large ? kLeadDirectLarge : kLeadDirectSmall)[pathClass_][slowClock_ ? 1 : 0];
  return large ? kLeadPositionedLarge : kLeadPositionedSmall;
}

void TSimAcquisition::Start(bool transient) {
  transient_ = transient;
  running_ = true;
  busy_ = true;
  triggered_ = false;
  written_ = 0;
  status_ = 0;
  post_ = std::max(1, regs_[58] | (regs_[59] << 8));
  // The memory holds a pre-trigger part as long as the post-trigger one
  // before a trigger may fire (no register gives the box the record's own
  // pre-trigger part): a record triggered earlier than its pre-trigger part
  // fills comes back short. A transient recording starts at once.
  holdoff_ = transient ? 0 : post_;
  logic_ = false;
  pulseStart_ = -1;
  fs_ = ComputeFrequency();
  Anchor(true);
  slowClock_ = fs_ <= 100000;
  if (regs_[41] == 3) pathClass_ = pcNoTrig;
  else if (regs_[42] == 4 && (regs_[56] == 8 || regs_[56] == 9)) pathClass_ = pcExternal;
  else if (regs_[42] == 4 && (regs_[56] == 1 || regs_[56] == 2 || regs_[56] == 6)) pathClass_ = pcAnaExt;
  else pathClass_ = pcOther;
  // Comparators: channel 1 from registers 43, 44 with 47, 48; channel 2 from 54, 55 with 57.
  // Channel 1: registers 47 (5 edge or in-window, 4 out-window, 1 glitch on
  // the rising output) and 48 (1 rising or in-window; 2 or 10 falling).
  comp_[0] = {};
  comp_[0].Low = regs_[43];
  comp_[0].High = regs_[44];
  if (regs_[47] == 5) comp_[0].Kind = KindOf(regs_[48] == 1 ? 1 : 2, regs_[43], regs_[44]);
  else if (regs_[47] == 4) comp_[0].Kind = ckOutWindow;
  else if (regs_[47] == 1) comp_[0].Kind = ckRising;
  if (comp_[0].Kind == ckOutWindow && comp_[0].Low > comp_[0].High) std::swap(comp_[0].Low, comp_[0].High);
  // Channel 2: register 57 (1 rising or in-window, 2 falling, 5 out-window).
  comp_[1] = {};
  comp_[1].Low = regs_[54];
  comp_[1].High = regs_[55];
  comp_[1].Kind = KindOf(regs_[57] == 5 ? 4 : regs_[57], regs_[54], regs_[55]);
  if (comp_[1].Kind == ckOutWindow && comp_[1].Low > comp_[1].High) std::swap(comp_[1].Low, comp_[1].High);
  // Analog external: channel 1's input against the two trigger-DAC words.
  // A word w stands for (2047 - w) / 2048 of the span its latch selects
  // (8: 0.8 V, 4: 8 V, 2: 80 V); register 56 gives the kind (1, 2, 6).
  analog_ = {};
  {
    const int group = devices_.TriggerDacLatch & 0x0E;
    const double span = group == 2 ? 80 : (group == 4 ? 8 : 0.8);
    const double a = (2047.0 - devices_.TriggerDac[0]) / 2048 * span;
    const double c = (2047.0 - devices_.TriggerDac[1]) / 2048 * span;
    analog_.Low = a;
    analog_.High = c;
    analog_.Kind = KindOf(regs_[56] == 6 ? 4 : regs_[56], a, c);
    if (analog_.Kind == ckOutWindow && analog_.Low > analog_.High) std::swap(analog_.Low, analog_.High);
  }
  setup_[0] = frontEnd_.Setup(devices_, 0);
  setup_[1] = frontEnd_.Setup(devices_, 1);
  // Forced at start (no trigger wanted, and every transient recording).
  if (transient_ || regs_[41] == 3) Trigger(0);
}

void TSimAcquisition::Trigger(int64_t crossing) {
  triggered_ = true;
  stopAt_ = std::max(crossing, holdoff_) + Lambda() + post_;
}

double TSimAcquisition::SampleTime(int64_t n, double phase) const {
  return anchorNs_ * 1e-9 + (static_cast<double>(n - anchorCount_) + phase) / (fs_ * clockScale_);
}

uint8_t TSimAcquisition::ConvertAt(int k, double t, double *volts) {
  double v = 0;
  InputBlock(k, t, 0, 1, &v);
  if (volts) *volts = v;
  return TSimFrontEnd::Convert(setup_[k], v);
}

// The volts at converter k's input for count samples from t0, dt apart.
void TSimAcquisition::InputBlock(int k, double t0, double dt, int count, double *out) {
  const TSimConverterSetup &s = setup_[k];
  const TSimSignal &sig = config_.Signals[s.Input];
  if (s.Meter == smOhm || s.Meter == smAmp) {
    const double v = s.Meter == smOhm ? config_.Resistance * s.TestCurrent
                                      : (s.DcCoupled ? config_.Current * TSimFrontEnd::kShunt : 0);
    for (int i = 0; i < count; ++i) out[i] = v;
    return;
  }
  sig.CleanBlock(t0, dt, count, out);
  if (!s.DcCoupled && sig.Shape != ssOff) {
    const double mean = sig.Mean();
    for (int i = 0; i < count; ++i) out[i] -= mean;
  }
  if (sig.Noise > 0 || sig.Shape == ssNoise) noise_.AddGauss(sig.Shape == ssNoise ? sig.Amplitude : sig.Noise, count, out);
  // AC coupling keeps the generator's DC part out as it does the input's.
  if (config_.Loopback == s.Input + 1)
    generator_.AddBlock(t0, dt, count, s.DcCoupled ? 0 : generator_.Mean(), out);
}

// True when no value in lo .. hi can change the comparator's output.
bool TSimAcquisition::TComparator::Quiet(double lo, double hi) const {
  if (Kind == ckNone) return true;
  if (!Known) return false;
  switch (Kind) {
    case ckRising: return State ? lo >= Low : hi < High;
    case ckFalling: return State ? hi <= Low : lo > High;
    case ckInWindow: return State ? (lo >= High && hi <= Low) : (hi < High || lo > Low);
    case ckOutWindow: return State ? (hi < Low || lo > High) : (lo >= Low && hi <= High);
    case ckNone: break;
  }
  return true;
}

void TSimAcquisition::Generate(int64_t upTo, bool scanTrigger) {
  const bool large = !config_.SmallEeprom;
  if (triggered_ && upTo > stopAt_) upTo = stopAt_;
  const double dt = 1 / (fs_ * clockScale_);
  constexpr int kChunk = 4096, kBlock = 64;
  double v1[kChunk], v2[kChunk];
  uint8_t c1[kChunk], c2[kChunk];
  const double genFrequency = generator_.Frequency();
  while (written_ < upTo) {
    const int64_t n0 = written_;
    const int count = static_cast<int>(std::min<int64_t>(kChunk, upTo - n0));
    InputBlock(0, SampleTime(n0, 0), dt, count, v1);
    // An interleaved converter samples half a period apart.
    InputBlock(1, SampleTime(n0, setup_[1].Interleaved ? (large ? -0.5 : 0.5) : 0), dt, count, v2);
    const TSimFrontEnd::TConverter convert1(setup_[0]), convert2(setup_[1]);
    for (int i = 0; i < count; ++i) c1[i] = convert1(v1[i]);
    for (int i = 0; i < count; ++i) c2[i] = convert2(v2[i]);
    int done = count;
    if (scanTrigger && !config_.FaultNoTrigger) {
      for (int b = 0; b < count && b < done; b += kBlock) {
        const int e = std::min(b + kBlock, count);
        if (BlockQuiet(n0 + b, e - b, c1 + b, c2 + b, v1 + b, genFrequency)) continue;
        // Period starts of the generator (external trigger) and of the mains.
        double before = SampleTime(n0 + b - 1, 0);
        for (int i = b; i < e && n0 + i < upTo; ++i) {
          const double t = SampleTime(n0 + i, 0);
          const bool ext = genFrequency > 0 && std::floor(genFrequency * before) != std::floor(genFrequency * t);
          const bool net = std::floor(50 * before) != std::floor(50 * t);
          before = t;
          ScanSample(n0 + i, c1[i], c2[i], v1[i], ext, net);
          if (triggered_ && upTo > stopAt_) upTo = stopAt_;
        }
        done = static_cast<int>(std::min<int64_t>(count, upTo - n0));
      }
    }
    done = static_cast<int>(std::min<int64_t>(done, upTo - n0));
    // Into the circular memories, in two pieces where the address wraps.
    const int at = static_cast<int>(n0 & 0xFFFF);
    const int first = std::min(done, 65536 - at);
    std::memcpy(mem_[0].data() + at, c1, first);
    std::memcpy(mem_[1].data() + at, c2, first);
    std::memcpy(mem_[0].data(), c1 + first, done - first);
    std::memcpy(mem_[1].data(), c2 + first, done - first);
    written_ = n0 + done;
  }
}

// Nothing in count samples from n can set a status bit or fire: no
// comparator changes its output, no generator period and no mains period
// starts. Such a stretch needs no look at each sample.
bool TSimAcquisition::BlockQuiet(int64_t n, int count, const uint8_t *c1, const uint8_t *c2,
                                 const double *v1, double genFrequency) const {
  const auto codesQuiet = [count](const TComparator &c, const uint8_t *x) {
    if (c.Kind == ckNone) return true;
    uint8_t lo = 255, hi = 0;
    for (int i = 0; i < count; ++i) {
      lo = x[i] < lo ? x[i] : lo;
      hi = x[i] > hi ? x[i] : hi;
    }
    return c.Quiet(lo, hi);
  };
  if (!codesQuiet(comp_[0], c1) || !codesQuiet(comp_[1], c2)) return false;
  if (analog_.Kind != ckNone) {
    double lo = v1[0], hi = v1[0];
    for (int i = 1; i < count; ++i) {
      lo = v1[i] < lo ? v1[i] : lo;
      hi = v1[i] > hi ? v1[i] : hi;
    }
    if (!analog_.Quiet(lo, hi)) return false;
  }
  const double tp = SampleTime(n - 1, 0), tl = SampleTime(n + count - 1, 0);
  if (std::floor(50 * tp) != std::floor(50 * tl)) return false;
  return !(genFrequency > 0 && std::floor(genFrequency * tp) != std::floor(genFrequency * tl));
}

void TSimAcquisition::ScanSample(int64_t n, uint8_t c1, uint8_t c2, double v1, bool ext, bool net) {
  const bool f1 = comp_[0].Step(c1);
  const bool f2 = comp_[1].Step(c2);
  const bool ana = analog_.Step(v1);
  // A glitch: channel 1 above its level for fewer samples than register 49.
  bool glitch = false;
  if (f1) pulseStart_ = n;
  if (!comp_[0].State && pulseStart_ >= 0) {
    glitch = n - pulseStart_ < regs_[49];
    pulseStart_ = -1;
  }
  // And, or, xor of the two comparator outputs (register 41: 0, 1, 2).
  const bool a = comp_[0].State, b = comp_[1].State;
  const bool combined = regs_[41] == 0 ? (a && b) : (regs_[41] == 1 ? (a || b) : (a != b));
  const bool logicEdge = combined && !logic_;
  logic_ = combined;
  if (f1) status_ |= 1;
  if (f2) status_ |= 2;
  if ((net && regs_[47] == 2) || (glitch && regs_[47] == 1) || (ana && regs_[42] == 4)) status_ |= 4;
  if (ext) status_ |= 8;
  if (triggered_ || n < holdoff_) return;
  bool fire = false;
  switch (regs_[42]) {
    case 1:
      fire = regs_[47] == 2 ? net : (regs_[47] == 1 ? glitch : f1);
      break;
    case 2: fire = f2; break;
    case 3: fire = logicEdge; break;
    case 4:
      // External (56: 8, 9) and analog external (1, 2, 6); the TV sync
      // separator (the other codes) has no signal here.
      if (regs_[56] == 8 || regs_[56] == 9) fire = ext;
      else if (regs_[56] == 1 || regs_[56] == 2 || regs_[56] == 6) fire = ana;
      break;
    default: break;
  }
  if (fire) Trigger(n);
}

void TSimAcquisition::CatchUp() {
  if (!running_) return;
  if (!Enabled()) {  // converters held: time passes without samples
    Anchor(false);
    return;
  }
  const int64_t sinceAnchor = clock_.NowNs() - anchorNs_;
  if (sinceAnchor < 0) return;  // the first period after a clock change runs
  const double elapsed = sinceAnchor * 1e-9 * fs_ * clockScale_;
  int64_t due = anchorCount_ + static_cast<int64_t>(std::floor(elapsed)) + 1;
  if (triggered_ && due > stopAt_) due = stopAt_;
  if (due <= written_) return;
  if (!triggered_ && due - written_ > 2 * kScanLimit) {
    // A long wait for a trigger: look for it in the first stretch only; the
    // memory holds just the last turn anyway.
    Generate(written_ + kScanLimit, true);
    if (!triggered_) written_ = due - kScanLimit;
  }
  Generate(due, true);
  if (triggered_ && written_ >= stopAt_) {
    running_ = false;
    busy_ = false;
  }
}

uint8_t TSimAcquisition::Status() {
  CatchUp();
  uint8_t s = status_;
  if (written_ >= 65536) s |= 0x40;
  if (busy_) s |= 0x80;
  return s;
}

uint16_t TSimAcquisition::AddressCounter() {
  CatchUp();
  return static_cast<uint16_t>(written_ & 0xFFFF);
}

uint8_t TSimAcquisition::PresentSample(int select) {
  const int k = select == 1 ? 0 : 1;
  CatchUp();
  // The converter's present value: the sample about to be stored.
  TPresent &p = present_[k];
  if (p.At != written_ || p.Time != anchors_) p = {written_, anchors_, ConvertAt(k, SampleTime(written_, 0))};
  return p.Code;
}


