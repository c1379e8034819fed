/*
 * Copies the view whole, then redirects its settings, sample and spectrum pointers one by one from
 * the caller's data to copies the snapshot owns. A null pointer stays null, so an absent trace
 * remains absent on the page. The application settings pointer stays shared.
 */
#include "files/print/HardcopySnapshot.h"

#include <algorithm>

#include "shared/Settings.h"

THardcopySnapshot::THardcopySnapshot(const THardcopyView &view) : view_(view) {
  const TSettings *from[3] = {view.Setting, view.Measurement, view.Reference};
  const TSettings **to[3] = {&view_.Setting, &view_.Measurement, &view_.Reference};
  for (size_t i = 0; i < 3; ++i) {
    if (!from[i]) continue;
    settings_[i] = std::make_unique<TSettings>();
    from[i]->CopyTo(*settings_[i]);
    *to[i] = settings_[i].get();
  }
  // As much of each buffer as the page reads.
  const size_t samples = size_t(std::clamp<int32_t>(view.MaxRecordLength, 0, 132000)) + 1;
  for (size_t n = 1; n <= 4; ++n) {
    if (const uint16_t *s = view.Samples[n]) {
      samples_[n].assign(s, s + samples);
      view_.Samples[n] = samples_[n].data();
    }
    if (const uint16_t *r = view.RefData[n]) {
      samples_[n + 4].assign(r, r + samples);
      view_.RefData[n] = samples_[n + 4].data();
    }
  }
  const size_t lines = size_t(std::clamp<int32_t>(view.FFTLineCount, 0, 131071)) + 1;
  auto copy = [&](const int32_t *&line) {
    if (!line) return;
    // Growing the outer vector moves the inner ones without moving their heap buffers, so pointers
    // already handed out for earlier lines stay valid.
    spectrum_.emplace_back(line, line + lines);
    line = spectrum_.back().data();
  };
  for (size_t n = 1; n <= 8; ++n) {
    copy(view_.SpectrumLinear[n]);
    copy(view_.SpectrumDB[n]);
    copy(view_.SpectrumLogAxis[n]);
  }
}

THardcopySnapshot::~THardcopySnapshot() = default;
