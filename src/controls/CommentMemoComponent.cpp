/*
 * Keeps memos on their piece of signal while offset, gain, sample count, sensitivity or screen
 * size change. Each setter stores the old value beside the new one and calls the rescale of its
 * axis, which takes every memo from pixels to signal coordinates under the old mapping and back to
 * pixels under the new one. Afterwards the previous values equal the current ones, so each call
 * accounts for just one change. Loading relies on the same path: memos are read at the saved
 * screen size, then the size is set back.
 */
#include "controls/CommentMemoComponent.h"

#include <algorithm>
#include <cmath>

#include "shared/IniFile.h"

namespace {
// A mapping that cannot be inverted (a layer 2 pixels wide or high, a zero
// gain, record length or sensitivity) cannot place memos: they keep their
// pixels rather than collapse or go to infinity.
bool Usable(Extended x) { return std::isfinite(x) && std::fabs(x) > 1e-30L; }
}  // namespace

TCommentMemoComponent::TCommentMemoComponent(QObject *owner) : QObject(owner) {}

// A negative old offset counts as not yet set. The previous value then takes the new one as well,
// so old and new mapping agree and the first offset given leaves the shapes in place.
void TCommentMemoComponent::SetHorizontalOffset(int v) {
  if (v == FHorOffset) return;
  FPrevHorOffset = FHorOffset < 0 ? v : FHorOffset;
  FHorOffset = v;
  RescaleHorizontal();
}

void TCommentMemoComponent::SetHorizontalGain(Extended v) {
  if (v == FHorGain) return;
  FPrevHorGain = FHorGain > 0 ? FHorGain : v;
  FHorGain = v;
  RescaleHorizontal();
}

void TCommentMemoComponent::SetTotalSamples(int v) {
  if (v == FTotalSamples) return;
  FPrevTotalSamples = FTotalSamples <= 0 ? v : FTotalSamples;
  FTotalSamples = v;
  RescaleHorizontal();
}

void TCommentMemoComponent::SetScreenWidth(int v) {
  if (v == FScreenWidth) return;
  FPrevScreenWidth = FScreenWidth <= 0 ? v : FScreenWidth;
  FScreenWidth = v;
  RescaleHorizontal();
}

// The start mark lies far below zero because, unlike a gain or a size, a vertical offset may well
// be negative.
void TCommentMemoComponent::SetVerticalOffset(Extended v) {
  FPrevVertOffset = FVertOffset <= -99999999 ? v : FVertOffset;
  FVertOffset = v;
  RescaleVertical();
}

void TCommentMemoComponent::SetVerticalGain(Extended v) {
  if (v == FVertGain) return;
  FPrevVertGain = FVertGain > 0 ? FVertGain : v;
  FVertGain = v;
  RescaleVertical();
}

void TCommentMemoComponent::SetSensitivity(Extended v) {
  if (v == FSensitivity) return;
  FPrevSensitivity = FSensitivity > 0 ? FSensitivity : v;
  FSensitivity = v;
  RescaleVertical();
}

void TCommentMemoComponent::SetScreenHeight(int v) {
  if (v == FScreenHeight) return;
  FPrevScreenHeight = FScreenHeight <= 0 ? v : FScreenHeight;
  FScreenHeight = v;
  RescaleVertical();
}

// Undoes the old mapping to get a sample, then applies the new one. With 1000 samples, width 502,
// offset 0 and gain 1, a shape at 100 is on sample 200; at gain 2 it moves to pixel 200.
void TCommentMemoComponent::RescaleHorizontal() {
  const Extended N0 = FPrevTotalSamples, Sw0 = FPrevScreenWidth - 2, G0 = FPrevHorGain, O0 = FPrevHorOffset;
  const Extended N = FTotalSamples, Sw = FScreenWidth - 2, G = FHorGain, O = FHorOffset;
  if (Usable(Sw0) && Usable(G0) && Usable(N0) && Usable(Sw) && Usable(G) && Usable(N)) {
    for (int i = 1; i <= MemoCount(); ++i) {
      TSampleCommentMemo *m = Memos(i);
      const Extended x0 = m->PreciseShapeLeft();
      const Extended s = N0 * x0 / Sw0 / G0 + O0;
      m->SetPreciseShapeLeft((s - O) * G * Sw / N);
      Extended c = m->LineLeft() - m->ShapeLeft();
      if (std::fabs(m->PreciseLineWidth()) <= 0.000001L) c *= G;
      // The pointer's end is mapped on its own, so it stays on its sample although the shape keeps
      // its pixel size. In the example above, a pointer starting 25 pixels into the shape and 50
      // wide ends at 175, sample 350; its new end is 350 and its width 350 - 225 = 125.
      const Extended e = x0 + c + m->PreciseLineWidth();
      const Extended se = N0 * e / Sw0 / G0 + O0;
      m->SetPreciseLineWidth((se - O) * G * Sw / N - (c + m->PreciseShapeLeft()));
    }
  }
  // Done even when the loop was skipped; otherwise the next change would start from a mapping the
  // memos are no longer in.
  FPrevTotalSamples = FTotalSamples;
  FPrevScreenWidth = FScreenWidth;
  FPrevHorGain = FHorGain;
  FPrevHorOffset = FHorOffset;
}

// Zero volts with no offset is the middle line, and y grows downwards. With height 402,
// sensitivity 8 and gain 1, y 100 is 4 up; at gain 2 it moves to y 0.
void TCommentMemoComponent::RescaleVertical() {
  const Extended h0 = (FPrevScreenHeight - 2) / 2.0L, h = (FScreenHeight - 2) / 2.0L;
  const Extended S0 = FPrevSensitivity, Vo0 = FPrevVertOffset, Vg0 = FPrevVertGain;
  const Extended S = FSensitivity, Vo = FVertOffset, Vg = FVertGain;
  if (Usable(h0) && Usable(Vg0) && Usable(S0) && Usable(h) && Usable(Vg) && Usable(S)) {
    for (int i = 1; i <= MemoCount(); ++i) {
      TSampleCommentMemo *m = Memos(i);
      const Extended y0 = m->PreciseShapeTop();
      const Extended v = ((h0 - y0) / h0 * S0 - Vo0) / Vg0;
      m->SetPreciseShapeTop(h - h * (v * Vg + Vo) / S);
      if (m->LineHeight() != 0) {
        const Extended c = m->LineTop() - m->ShapeTop();
        const Extended e = y0 + c + m->PreciseLineHeight();
        const Extended ve = ((h0 - e) / h0 * S0 - Vo0) / Vg0;
        m->SetPreciseLineHeight(h - h * (ve * Vg + Vo) / S - (c + m->PreciseShapeTop()));
      }
    }
  }
  FPrevSensitivity = FSensitivity;
  FPrevScreenHeight = FScreenHeight;
  FPrevVertGain = FVertGain;
  FPrevVertOffset = FVertOffset;
}

TSampleCommentMemo *TCommentMemoComponent::AddMemo(QObject *owner) {
  TSampleCommentMemo *m = FList.Add(owner);
  if (m) m->SetShapeHeight(1);
  return m;
}

void TCommentMemoComponent::Clear() {
  while (MemoCount() > 0) DeleteMemo(1);
}

void TCommentMemoComponent::SaveToIniFile(const std::string &screenSection, const std::string &fileName,
                                          const std::string &memoPrefix) {
  if (MemoCount() == 0) return;
  TIniFile ini(fileName);
  SaveToIniFile(screenSection, ini, memoPrefix);
  ini.UpdateFile();
}

void TCommentMemoComponent::SaveToIniFile(const std::string &screenSection, TIniFile &ini,
                                          const std::string &memoPrefix) {
  if (MemoCount() == 0) return;
  ini.WriteInteger(screenSection, "Previous width", FScreenWidth);
  ini.WriteInteger(screenSection, "Previous height", FScreenHeight);
  // A section left from an earlier save would be read as one more memo.
  ini.EraseSection(memoPrefix + std::to_string(MemoCount() + 1));
  // Numbers run from 1 without a gap, because loading stops at the first section that is not
  // there.
  for (int n = 1; n <= MemoCount(); ++n) Memos(n)->WriteCompactToIni(ini, memoPrefix + std::to_string(n));
}

void TCommentMemoComponent::LoadFromIniFile(const std::string &screenSection, const std::string &fileName,
                                            const TCommentMemo *memoTemplate, QObject *owner,
                                            const std::string &memoPrefix) {
  LoadFromIniFile(screenSection, TIniFile(fileName), memoTemplate, owner, memoPrefix);
}

void TCommentMemoComponent::LoadFromIniFile(const std::string &screenSection, const TIniFile &ini,
                                            const TCommentMemo *memoTemplate, QObject *owner,
                                            const std::string &memoPrefix) {
  // Cleared first, so that switching to the saved size moves no old memo.
  Clear();
  const int width = FScreenWidth, height = FScreenHeight;
  const TKeyReader in(ini, CommentMemoKeys());
  // A missing key yields the current size, and then nothing is rescaled.
  SetScreenWidth(in.Integer(screenSection, "Previous width", width));
  SetScreenHeight(in.Integer(screenSection, "Previous height", height));
  // Every memo section counts, also one without text: the list ends only
  // where the sections end, so no memo after an empty one is lost.
  for (int n = 1; ini.SectionExists(memoPrefix + std::to_string(n)); ++n) {
    TSampleCommentMemo *m = AddMemo(owner);
    if (!m) break;
    // The template comes first because the section is read over it.
    if (memoTemplate) m->CopyFrom(*memoTemplate);
    m->ReadCompactFromIni(ini, memoPrefix + std::to_string(n));
  }
  // Going back to the current size does the rescaling: a memo at 100 saved at width 502 lands on
  // 200 at width 1002.
  SetScreenWidth(width);
  SetScreenHeight(height);
}
