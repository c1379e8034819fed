// A settings file opened into the whole program on the simulated instrument:
// the windows are made once and reused, and boxes are closed at once.
// Most inputs are restored as the File menu restores them, into the hidden
// instrument windows, whose plots are then drawn into their buffers. Chosen
// by an input's bytes, so that a finding replays alone: one input in
// kWholeEvery takes the path of a file another program opens (the named
// instrument's window opened, the others closed), and one in kPaintEvery of
// those then has every window shown and painted by Qt. Showing and painting
// cost more than the file, nearly all of it in Qt's own widgets, and read
// the same state.
#include <memory>
#include <string_view>

#include "FuzzProgram.h"
#include "app/AppFileHost.h"
#include "app/AppMenuHost.h"
#include "menus/MenuContext.h"
#include "shared/Settings.h"

namespace {

constexpr std::size_t kWholeEvery = 32;
constexpr std::size_t kPaintEvery = 4;

TMainWindow *gMain = nullptr;
std::vector<QWidget *> gWindows;

// Qt paints the windows only here: each is drawn whole, now.
void DrawWindows() {
  for (QWidget *w : gWindows) {
    w->setUpdatesEnabled(true);
    w->repaint();
    w->setUpdatesEnabled(false);
  }
}

// The hidden windows' plots drawn into their buffers, as showing them would.
void DrawPlots() {
  TMenuContext &ctx = gMain->Hosts->Menus->Context();
  ctx.Scope.RepaintAll();
  if (ctx.Trans) ctx.Trans->RepaintAll();
  if (ctx.Spectrum) ctx.Spectrum->RepaintAll();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  const TFuzzProgram p = StartFuzzProgram(*argc, *argv);
  gMain = p.Main;
  gWindows = p.Windows;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const std::string path = FuzzFile("fuzz.SET", data, size);
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const std::size_t hash = std::hash<std::string_view>{}(bytes);
  const bool whole = hash % kWholeEvery == 0;
  const bool painted = whole && hash / kWholeEvery % kPaintEvery == 0;
  if (whole) {
    gMain->DataFiles->OpenParameterFile(path);
  } else {
    for (QWidget *w : gWindows)
      if (w->isVisible()) w->hide();
    gMain->DataFiles->LoadSettingsFile(path);
  }
  // A recording started by the file would run on without end here.
  gMain->Setting->SetTransAutoStart(false);
  FuzzSettle(1);
  if (painted) {
    for (QWidget *w : gWindows)
      if (!w->isVisible()) w->show();
    FuzzSettle(1);
    DrawWindows();
  } else {
    DrawPlots();
  }
  return 0;
}
