// Comment-label sections read into a display's labels, rescaled, hit-tested
// and written back.
#include <QApplication>
#include <QWidget>

#include "FuzzSupport.h"
#include "FuzzWidgets.h"
#include "controls/CommentMemoComponent.h"
#include "controls/SampleCommentMemo.h"

// Runs before the first input, so the application is there when the widgets below are made.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  FuzzWidgetApplication(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const uint8_t scale = TakeByte(data, size);
  const std::string path = FuzzFile("memo.geg", data, size);
  // Made at the first input and kept for the later ones; it outlives each run's component.
  static QWidget box;
  box.resize(500, 300);
  TCommentMemoComponent comp;
  comp.SetHorizontalOffset(0);
  comp.SetHorizontalGain(1);
  comp.SetVerticalOffset(0);
  comp.SetVerticalGain(1);
  comp.SetTotalSamples(1000);
  comp.SetSensitivity(8);
  comp.SetScreenHeight(300);
  comp.SetScreenWidth(500);
  try {
    comp.LoadFromIniFile("Oscilloscope", path, nullptr, &box, "ScopeMemo ");
  } catch (const std::exception &) {
    return 0;
  }
  // Changed only after the read, so that labels placed at width 500 and gain 1 have to be
  // rescaled. A byte of 0 gives width 100 and gain 1, a byte of 255 width 2140 and gain 4.
  comp.SetScreenWidth(100 + scale * 8);
  comp.SetHorizontalGain(1 + scale % 7);
  // Labels are numbered from 1, so the count itself is the last valid number.
  for (int i = 1; i <= comp.MemoCount(); ++i) {
    TSampleCommentMemo *m = comp.Memos(i);
    m->SetDrawingCanvas(&box);
    m->SetVisible(true);
    (void)m->HitTest(m->ShapeLeft() + 1, m->ShapeTop() + 1);
  }
  comp.SaveToIniFile("Oscilloscope", FuzzDir() + "back.geg", "ScopeMemo ");
  return 0;
}
