// Settings files holding limit values, opened from outside as another program
// would open them: the window they name shows its trigger markers and cursors
// on the plot, and nothing converts an out-of-range real to an integer (the
// sanitizer build would stop on it).
#include <fstream>

#include "app/OutsideMessages.h"
#include "controls/CompleteDisplay.h"
#include "program_fixture.h"

namespace {

struct TLimitFile {
  const char *what;
  const char *device;  // "Active device"
  const char *section, *lines;
};

}  // namespace

TEST_F(WholeProgramTest, LimitValuesOpenedFromOutsideLeaveMarkersAndCursorsOnThePlot) {
  AddLanguageFile();
  MakeProgramWindows();
  const TLimitFile files[] = {
      {"recorder cursor 1e308", "Transient recorder", "Transient Recorder",
       "CursorType=Large\r\nLeftCursorVoltValueCh1=1e308\r\nRightCursorVoltValueCh1=-1e308\r\n"},
      {"spectrum cursor 1e308", "Spectrum analyzer", "Spectrum Analyzer",
       "CursorType=Large\r\nLeftCursorVoltValueCh1=1e308\r\nRightCursorVoltValueCh1=-1e308\r\n"},
      {"sensitivity 0", "Oscilloscope", "Ch1", "Sensitivity=0\r\nAutoRanging=0\r\n"},
      {"trigger level 1e23", "Oscilloscope", "Trigger", "Source=Ch1\r\nCh1 Level=1e23\r\nCh1 rHysteresis=1e23\r\n"},
      {"trigger level -1e23", "Oscilloscope", "Trigger", "Source=Ch1\r\nCh1 Level=-1e23\r\n"},
      {"gain 1e23", "Oscilloscope", "Ch1", "Gain=1e23\r\n"},
  };
  QTemporaryDir dir;
  for (const TLimitFile &f : files) {
    SCOPED_TRACE(f.what);
    const std::string path = dir.path().toStdString() + "/limit.set";
    std::ofstream(path, std::ios::trunc) << "[Common]\r\nActive device=" << f.device << "\r\n[Oscilloscope]\r\n"
                                         << "CursorType=Large\r\n[" << f.section << "]\r\n" << f.lines;
    ASSERT_EQ(main->HandleOutsideMessage({ocOpenFile, path}), "OK");
    TCompleteDisplay *display = f.device[0] == 'T'   ? realTrans->Display
                                : f.device[0] == 'S' ? realSpectrum->Display
                                                     : realScope->Display;
    QWidget *window = display->window();
    ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
    // A few records: the markers and cursors follow each.
    WaitFor([] { return false; }, 500);
    const TVoltSampleCursors *cursors = display->Cursors;
    for (int row : {cursors->LeftCursorPosVert(), cursors->RightCursorPosVert()}) {
      EXPECT_GE(row, 0);
      EXPECT_LT(row, cursors->height());
    }
    if (window == realScope.get()) {
      // A level beyond the screen pins the marker's outer line at its edge.
      const TTrigSymbol *marker = display->TrigSymbols[1];
      auto onPlot = [marker](int row) { return row >= 0 && row < marker->height(); };
      EXPECT_TRUE(onPlot(marker->UpperY()) || onPlot(marker->LowerY()))
          << marker->UpperY() << " " << marker->LowerY() << " of " << marker->height();
    }
    window->hide();
  }
}
