// A hard-copy page taken at one moment: the view with copies of the
// settings, samples and spectrum lines it reads, so that a preview shows,
// and a print or an image holds, the page of that moment whatever the
// windows and the instrument do afterwards. The print service takes one
// when the preview opens and when the image export's dialog opens.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "files/print/HardcopyView.h"

class TSettings;

class THardcopySnapshot {
 public:
  explicit THardcopySnapshot(const THardcopyView &view);
  ~THardcopySnapshot();
  THardcopySnapshot(const THardcopySnapshot &) = delete;
  THardcopySnapshot &operator=(const THardcopySnapshot &) = delete;

  // Reads only the snapshot's own copies (and the application settings).
  const THardcopyView &View() const { return view_; }

 private:
  THardcopyView view_;
  std::array<std::unique_ptr<TSettings>, 3> settings_;  // display, measurement, reference
  std::array<std::vector<uint16_t>, 9> samples_;        // channels 1..4, references 5..8
  std::vector<std::vector<int32_t>> spectrum_;
};
