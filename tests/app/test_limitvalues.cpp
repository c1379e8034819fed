// Settings files holding limit values, opened from outside as another program
// would open them: the window they name shows its trigger markers and cursors
// on the plot, and nothing converts an out-of-range real to an integer (the
// sanitizer build would stop on it). What a file holds comes back as it was
// saved, whatever was shown before.
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include <QToolButton>

#include "KeyTableWalk.h"
#include "app/AppFileHost.h"
#include "app/OutsideMessages.h"
#include "controls/CommentMemo.h"
#include "controls/CommentMemoComponent.h"
#include "controls/CompleteDisplay.h"
#include "controls/GraphDisplay.h"
#include "controls/VoltDisplay.h"
#include "files/DataSetCheck.h"
#include "files/ParameterFile.h"
#include "generator/FuncGenSettings.h"
#include "program_fixture.h"
#include "scope/ScopeKeys.h"
#include "scope/ValuesWindow.h"
#include "shared/AppSet.h"
#include "shared/IniFile.h"
#include "shared/KeyTable.h"
#include "shared/Settings.h"
#include "spectrum/SpectrumValues.h"
#include "voltmeter/VoltSettingsFile.h"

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

namespace {

// Opens a settings file as another program does (the answer, then the work
// once the queue is run) or from a window's File menu.
enum TOpenPath { opOutside, opFileMenu };

void OpenByPath(TMainWindow &main, const std::string &path, TOpenPath how) {
  if (how == opOutside) {
    ASSERT_EQ(main.HandleOutsideMessage({ocOpenFile, path}), "OK");
    QCoreApplication::processEvents();
  } else {
    main.DataFiles->LoadSettingsFile(path);
  }
}

}  // namespace

// Every instrument window shown and drawn after each file, by each path:
// the program is up and the horizontal settings fit the box.
class WindowsAfterFilesTest : public WholeProgramTest {
 protected:
  void ShowAndDrawEveryWindow() {
    for (QWidget *w : std::initializer_list<QWidget *>{realScope.get(), realVolt.get(), realSpectrum.get(),
                                                       realTrans.get(), generator.get()}) {
      w->show();
      QCoreApplication::processEvents();
      EXPECT_FALSE(w->grab().isNull());
      w->hide();
    }
    ASSERT_FALSE(main->Terminated);
    const TSettings &s = *main->Setting;
    EXPECT_GE(s.lRecordLength(), kMinFileRecordLength);
    EXPECT_LE(s.lRecordLength(), main->Hardware->lMaxRecordLength);
    EXPECT_GE(s.lPostSamples(), 0);
    EXPECT_LE(s.lPostSamples(), s.lRecordLength());
    EXPECT_EQ(s.lPreSamples(), s.lRecordLength() - s.lPostSamples());
  }
  void OpenAndShow(const std::string &text) {
    std::vector<std::string> errors;
    main->ShowError = [&](const QString &e) { errors.push_back(e.toStdString()); };
    const std::string path = dir.path().toStdString() + "/limit.SET";
    std::ofstream(path, std::ios::trunc | std::ios::binary) << text;
    for (TOpenPath how : {opOutside, opFileMenu}) {
      SCOPED_TRACE(how == opOutside ? "outside" : "file menu");
      OpenByPath(*main, path, how);
      ShowAndDrawEveryWindow();
    }
    // Each file is of use, whatever its numbers.
    EXPECT_EQ(errors, std::vector<std::string>{});
  }
  QTemporaryDir dir;
};

// Record lengths and trigger positions far beyond any box, and a sample rate
// below any long double's normal range.
TEST_F(WindowsAfterFilesTest, FarOutOfRangeHorizontalKeysLeaveEveryWindowWorking) {
  AddLanguageFile();
  MakeProgramWindows();
  for (const char *lines : {"PostSamples=1000000", "RecordLength=1000000", "RecordLength=100000000",
                            "PostSamples=2147483647", "SampleFrequency=1e-4000",
                            "RecordLength=10\r\nPostSamples=132000\r\nPreTrigKind=Samples\r\nPreTrigValue=1e9"}) {
    SCOPED_TRACE(lines);
    OpenAndShow(std::string("[Common]\r\nActive device=Spectrum analyzer\r\n[Horizontal]\r\n") + lines + "\r\n");
  }
}

// Every key of the settings files at once at each limit value (a label's or
// line's number as 1).
TEST_F(WindowsAfterFilesTest, EveryKeyAtEachLimitValueLeavesEveryWindowWorking) {
  AddLanguageFile();
  MakeProgramWindows();
  for (const char *value : {"0", "-1", "-2147483648", "2147483647", "1e308", "-1e308", "nan", "inf", "1e-4000", "",
                            "garbage"}) {
    SCOPED_TRACE(value);
    std::map<std::string, std::string> sections;
    for (TKeyTable table : {SettingsFileKeys(), VoltmeterSectionKeys(), CommentMemoKeys(), GeneratorSectionKeys()})
      for (auto [section, key] : KeyNames(table)) {
        for (std::string *name : {&section, &key})
          for (std::size_t at; (at = name->find('*')) != std::string::npos;) name->replace(at, 1, "1");
        sections[section] += key + "=" + value + "\r\n";
      }
    std::string text;
    for (const auto &[section, lines] : sections) text += "[" + section + "]\r\n" + lines;
    OpenAndShow(text);
  }
}

// A settings file the program wrote, opened by each path: every key looked
// up has an entry in a table (a translated section prefix before a table's
// section name counts).
TEST_F(WindowsAfterFilesTest, EveryKeyReadOnOpeningASettingsFileHasAnEntry) {
  AddLanguageFile();
  MakeProgramWindows();
  const std::string path = dir.path().toStdString() + "/full.SET";
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(path));
  const TKeyTable tables[] = {SettingsFileKeys(),    VoltmeterSectionKeys(),   CommentMemoKeys(),
                              GeneratorSectionKeys(), GenPresetKeys(),          ValuesWindowKeys(),
                              SpectrumValuesKeys(),   SettingsFileTargetKeys(), ProgramIniKeys(),
                              DataSetCheckKeys()};
  auto hasEntry = [&](const std::string &section, const std::string &key) {
    for (TKeyTable t : tables)
      for (std::size_t i = 0; i <= section.size(); ++i)
        if (FindKeyEntry(t, std::string_view(section).substr(i), key)) return true;
    return false;
  };
  for (TOpenPath how : {opOutside, opFileMenu}) {
    SCOPED_TRACE(how == opOutside ? "outside" : "file menu");
    TReadRecorder recorder;
    OpenByPath(*main, path, how);
    ShowAndDrawEveryWindow();
    EXPECT_TRUE(recorder.read.contains({"Voltmeter display 1,1", "Measurement"}));
    EXPECT_TRUE(recorder.read.contains({"Function generator", "Signal type"}));
    for (const auto &[section, key] : recorder.read) EXPECT_TRUE(hasEntry(section, key)) << section << "/" << key;
  }
}

namespace {

// Counts the full drawings of the plot it lies over.
struct TPlotDrawings : QWidget, TPlotOverlay {
  using QWidget::QWidget;
  int Pictures = 0;
  void PlotRepainted() override { ++Pictures; }
};

}  // namespace

// A settings file draws the shown scope's and recorder's plots once, the
// picture a repaint after it gives: memos cleared where there are none leave
// the picture as it is. A memo that goes takes its picture with it.
TEST_F(WholeProgramTest, ASettingsFileDrawsEachShownPlotOnce) {
  AddLanguageFile();
  MakeProgramWindows();
  std::vector<std::pair<TGraphDisplay *, TPlotDrawings *>> plots;
  for (TCompleteDisplay *d : {realScope->Display, realTrans->Display}) {
    d->window()->show();
    TGraphDisplay *plot = d->GraphDisplay;
    plots.emplace_back(plot, new TPlotDrawings(plot));
    plots.back().second->show();
  }
  QCoreApplication::processEvents();
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/once.SET";
  std::ofstream(path, std::ios::binary) << "[Common]\r\nActive device=Oscilloscope\r\n[Ch1]\r\nGain=2\r\n";
  for (auto &[plot, counter] : plots) counter->Pictures = 0;
  ASSERT_TRUE(main->DataFiles->LoadSettingsFile(path));
  for (auto &[plot, counter] : plots) {
    EXPECT_EQ(counter->Pictures, 1) << plot->window()->objectName().toStdString();
    const QImage once = plot->BackBuffer().copy();
    plot->Repaint();
    EXPECT_EQ(plot->BackBuffer(), once) << plot->window()->objectName().toStdString();
  }

  TCompleteDisplay &scope = *realScope->Display;
  ASSERT_NE(scope.MemoComponent->AddMemo(scope.MemoPaintBox), nullptr);
  plots.front().second->Pictures = 0;
  main->Hosts->FileHost->ClearAllMemos();
  EXPECT_EQ(scope.MemoComponent->MemoCount(), 0);
  EXPECT_EQ(plots.front().second->Pictures, 1);
}

// A settings file is read from disk once, and every reader of a load reads
// that one version: rewritten by another program while the values windows
// let events run, it leaves no mix of the two.
TEST_F(WholeProgramTest, ASettingsFileIsReadOnceAndLoadedAsOneVersion) {
  AddLanguageFile();
  MakeProgramWindows();
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/one.SET", other = dir.path().toStdString() + "/other.SET";
  for (const auto &[file, length, hertz] : {std::tuple{path, 5000, 1000.0L}, std::tuple{other, 2000, 300.0L}}) {
    main->Setting->SetRecordLength(length);
    generator->GenSettings.SetFrequency(hertz);
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(file));
  }
  bool rewritten = false;
  QTimer::singleShot(0, [&] {
    std::filesystem::rename(other, path);
    rewritten = true;
  });
  const uint64_t before = TIniFile::FilesRead();
  ASSERT_TRUE(main->DataFiles->LoadSettingsFile(path));
  EXPECT_EQ(TIniFile::FilesRead() - before, 1u);
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(main->Setting->lRecordLength(), 5000);
  EXPECT_EQ(generator->GenSettings.rFrequency, 1000.0L);
}

// A settings file is one settings round however the scope's trigger markers
// take it (a level far beyond the screen, a kind no marker shows, the
// automatic level), whichever instrument it names, and each shown plot is
// drawn once. What the file leaves is settled: a further round over every
// area changes no setting, the box is programmed with the trigger codes the
// settings hold, and a repaint gives the same pictures.
TEST_F(WholeProgramTest, ASettingsFileIsOneRoundAndOneDrawingPerShownPlot) {
  AddLanguageFile();
  MakeProgramWindows();
  std::vector<std::pair<TGraphDisplay *, TPlotDrawings *>> plots;
  for (TCompleteDisplay *d : {realScope->Display, realTrans->Display, realSpectrum->Display}) {
    plots.emplace_back(d->GraphDisplay, new TPlotDrawings(d->GraphDisplay));
    plots.back().second->show();
  }
  TSettings &s = *main->Setting;
  int rounds = 0;
  s.OnSettingChanged = [&, round = s.OnSettingChanged](TSettings *x) {
    ++rounds;
    round(x);
  };
  QTemporaryDir dir;
  auto settingsText = [&] {
    const std::string path = dir.path().toStdString() + "/now.SET";
    EXPECT_TRUE(s.SaveToFile(path));
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The moment of the last record is no setting.
    if (const std::size_t at = text.find("MeasureMoment="); at != std::string::npos)
      text.erase(at, text.find('\n', at) - at);
    return text;
  };
  std::vector<std::string> paths;
  for (Extended level : {0.75L, -0.25L}) {
    s.SetTrigLevel(1, level);
    paths.push_back(dir.path().toStdString() + "/saved" + std::to_string(paths.size()) + ".SET");
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(paths.back()));
  }
  for (const char *device : {"Oscilloscope", "Voltmeter", "Transient recorder", "Spectrum analyzer"})
    for (const char *trigger : {"Ch1 Level=1e23\r\nCh1 rHysteresis=-1e23\r\nCh2 Level=-0.3\r\n",
                                "Kind=Glitch\r\nCh1 Level=-40\r\nCh2 Level=AutoLevelPeakPeak\r\n",
                                "Ch1 Level=0.5\r\nCh1 rHysteresis=0.1\r\n[Ch1]\r\nSensitivity=0.8\r\n"}) {
      paths.push_back(dir.path().toStdString() + "/f" + std::to_string(paths.size()) + ".SET");
      std::ofstream(paths.back(), std::ios::binary)
          << "[Common]\r\nActive device=" << device << "\r\n[Trigger]\r\n" << trigger;
    }
  // The scope and the recorder are not open at once.
  for (QToolButton *trace : {main->ScopeButton, main->TransButton}) {
    for (QToolButton *b : {trace, main->SpectrumButton, main->VoltButton})
      if (!b->isChecked()) b->click();
    QCoreApplication::processEvents();
    // A measurement that ends while the file is read (its values windows let
    // events through) is a round of its own, sooner on a slower machine: the
    // acquisition rests so that only the file's rounds are counted.
    main->Hardware->StopMeasurements();
    for (const std::string &path : paths) {
      SCOPED_TRACE(path.substr(path.rfind('/') + 1) + (trace == main->ScopeButton ? " scope" : " recorder"));
      for (auto &[plot, counter] : plots) counter->Pictures = 0;
      rounds = 0;
      ASSERT_TRUE(main->DataFiles->LoadSettingsFile(path));
      EXPECT_EQ(rounds, 1);
      std::vector<QImage> pictures;
      for (auto &[plot, counter] : plots) {
        EXPECT_EQ(counter->Pictures, plot->window()->isVisible() ? 1 : 0) << plot->window()->objectName().toStdString();
        pictures.push_back(plot->BackBuffer().copy());
      }
      for (const TTrigSymbol *marker : realScope->Display->TrigSymbols)
        if (marker) pictures.push_back(marker->Picture().copy());
      const std::string settled = settingsText();
      for (int a = 0; a <= 6; ++a) s.ChangedAreas[a] = true;
      s.Changed = true;
      s.NotifySettingChanged();
      EXPECT_EQ(settingsText(), settled);
      for (int c = 1; c <= main->Hardware->nChannels; ++c) {
        EXPECT_EQ(main->Hardware->TrigLevel[c], s.GetTrigLevelCode(c));
        EXPECT_EQ(main->Hardware->TrigHysteresis[c], s.GetTrigHystCode(c));
      }
      EXPECT_EQ(main->Hardware->byTriggerKind, s.tkTriggerKind());
      for (std::size_t i = 0; i < plots.size(); ++i) {
        plots[i].first->Repaint();
        EXPECT_EQ(plots[i].first->BackBuffer(), pictures[i]) << plots[i].first->window()->objectName().toStdString();
      }
      std::size_t i = plots.size();
      for (const TTrigSymbol *marker : realScope->Display->TrigSymbols)
        if (marker) EXPECT_EQ(marker->Picture(), pictures[i++]) << "trigger marker " << i - plots.size();
    }
  }
}

// A settings file's cursor places come back whatever the cursors showed
// before (off, or on elsewhere), by the File menu and from outside: the plot
// rescaled for the file's range still has the old places, which must not be
// stored over the file's.
TEST_F(WholeProgramTest, ASettingsFileBringsBackItsCursorPlaces) {
  AddLanguageFile();
  MakeProgramWindows();
  TSettings &s = *main->Setting;
  const struct {
    const char *name;
    TCursorBlock block;
    QWidget *window;
    TCompleteDisplay *display;
    void (TSettings::*setType)(TCursor2Type);
    TCursor2Type (TSettings::*type)() const;
    TCursorSetting stored;
  } instruments[] = {
      {"scope", cbScope, realScope.get(), realScope->Display, &TSettings::SetScopeCursorType,
       &TSettings::ctScopeCursorType, {200, 800, 0.05L, -0.05L}},
      {"recorder", cbTrans, realTrans.get(), realTrans->Display, &TSettings::SetTransCursorType,
       &TSettings::ctTransCursorType, {200, 800, 0.05L, -0.05L}},
      // Spectral lines and levels: places within the record's lines.
      {"spectrum", cbSpectrum, realSpectrum.get(), realSpectrum->Display, &TSettings::SetSpectrumCursorType,
       &TSettings::ctSpectrumCursorType, {20, 60, 0.05L, 0.02L}},
  };
  QTemporaryDir dir;
  for (const auto &in : instruments) {
    // The file's range is another than the one shown before: the cursors are
    // rescaled for it.
    auto write = [&](const std::string &name, TCursor2Type type, const TCursorSetting &places, Extended range) {
      const std::string path = dir.path().toStdString() + "/" + in.name + name;
      s.SetAutoRanging(1, false);
      s.SetSensitivity(1, range);
      (s.*in.setType)(type);
      s.CursorBlocks[in.block][1] = places;
      // Saved a day ago: the file's record is no fresh one.
      s.MeasureMoment = Now() - 1;
      EXPECT_TRUE(main->Hosts->Files->SaveSettingsFile(path));
      return path;
    };
    const TCursorSetting stored = in.stored;
    const std::string file = write("stored.SET", ctLargeCursors, stored, 0.1L);
    const std::string off = write("off.SET", ctNoCursors, {600, 900, 2, -2}, 80);
    const std::string elsewhere = write("elsewhere.SET", ctLargeCursors, {600, 900, 2, -2}, 80);
    in.window->show();
    for (const bool outside : {false, true})
      for (const std::string &before : {off, elsewhere}) {
        SCOPED_TRACE(std::string(outside ? "from outside after " : "by the File menu after ") + before);
        auto open = [&](const std::string &path) {
          if (outside)
            ASSERT_EQ(main->HandleOutsideMessage({ocOpenFile, path}), "OK");
          else
            ASSERT_TRUE(main->DataFiles->LoadSettingsFile(path));
          WaitFor([] { return false; }, 100);
        };
        open(before);
        open(file);
        EXPECT_EQ((s.*in.type)(), ctLargeCursors);
        EXPECT_EQ(s.CursorBlocks[in.block][1], stored);
        const TVoltSampleCursors *cursors = in.display->Cursors;
        EXPECT_EQ(cursors->LeftCursorPlace(), stored.LeftSampleNr);
        EXPECT_EQ(cursors->RightCursorPlace(), stored.RightSampleNr);
        EXPECT_EQ(cursors->LeftCursorVoltValue(), stored.LeftVoltValue);
        EXPECT_EQ(cursors->RightCursorVoltValue(), stored.RightVoltValue);
      }
    in.window->hide();
  }
}

// The stepping keys of the scope and the recorder take the record out of what
// the pre-trigger choice fits and back: the choice is in effect again, the
// split of the record by its samples, whatever was in effect between. The
// recorder keeps the choice too, while its records start at their Start.
TEST_F(WholeProgramTest, ThePreTriggerChoiceComesBackAfterTheStepKeys) {
  AddLanguageFile();
  MakeProgramWindows();
  TSettings &s = *main->Setting;
  const struct {
    const char *name;
    bool recorder;
    TPreTrigKind kind;
    Extended value;
    uint16_t out, back;
    int outSteps;
    int32_t pre;
  } rows[] = {
      {"scope: a time at a higher rate", false, ptTime, 0.001L, VK_F4, VK_F3, 6, 100},
      {"scope: samples on a shorter record", false, ptSamples, 500, VK_F11, VK_F12, 2, 500},
      {"recorder: samples on a shorter record", true, ptSamples, 500, VK_F11, VK_F12, 2, 0},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    QWidget *window = r.recorder ? static_cast<QWidget *>(realTrans.get()) : realScope.get();
    if (r.recorder) {
      main->TransButton->setChecked(true);
      main->TransButtonClick();
    } else {
      window->show();
    }
    auto press = [&](uint16_t key) {
      uint16_t k = key;
      if (r.recorder)
        realTrans->FormKeyDown(k, 0);
      else
        realScope->FormKeyDown(k, 0);
      QCoreApplication::processEvents();
    };
    s.HoldNotification();
    s.SetRecordLength(2000);
    s.SetSampleFrequency(1e5L);
    s.SetPreTrigKind(r.kind);
    s.SetPreTrigValue(r.value);
    s.ReleaseNotification();
    for (int i = 0; i < r.outSteps; ++i) press(r.out);
    ASSERT_EQ(s.lPreSamples(), r.recorder ? 0 : s.lRecordLength()) << "the choice must lie beyond the record";
    for (int i = 0; i < 10 && (s.lRecordLength() != 2000 || s.rSampleFrequency() != 1e5L); ++i) press(r.back);
    ASSERT_EQ(s.lRecordLength(), 2000);
    ASSERT_EQ(s.rSampleFrequency(), 1e5L);
    EXPECT_EQ(s.ptPreTrigKind(), r.kind);
    EXPECT_EQ(s.rPreTrigChoice(), r.value);
    EXPECT_EQ(s.rPreTrigValue(), r.recorder ? 0 : r.value);
    EXPECT_EQ(s.lPreSamples(), r.pre);
    EXPECT_EQ(s.lPostSamples(), 2000 - r.pre);
    if (r.recorder) {
      main->TransButton->setChecked(false);
      main->TransButtonClick();
    } else {
      window->hide();
    }
  }
}

// A DC level chosen on a range, then a range that can offset less and back,
// by hand and by a file: the box uses what the smaller range allows, the
// record and the saved file say so, and the choice comes back with a range
// that holds it.
TEST_F(WholeProgramTest, TheDCLevelChoiceComesBackWithARangeThatHoldsIt) {
  AddLanguageFile();
  MakeProgramWindows();
  realScope->show();
  TSettings &s = *main->Setting;
  TKV520 &hw = *main->Hardware;
  QTemporaryDir dir;
  for (const int ch : {1, 2}) {
    for (const Extended level : {1.2L, -1.6L}) {
      SCOPED_TRACE(testing::Message() << "channel " << ch << ", level " << double(level));
      s.HoldNotification();
      s.SetMeasureMode(mCh12);
      s.SetAutoRanging(ch, false);
      s.SetCoupling(ch, 1);
      s.SetSensitivity(ch, 0.8L);
      s.SetDCLevel(ch, level);
      s.ReleaseNotification();
      QCoreApplication::processEvents();
      ASSERT_EQ(hw.GetChannelDCLevel(ch), level);
      s.SetSensitivity(ch, 0.2L);  // offsets 0.4 V at most
      QCoreApplication::processEvents();
      const Extended held = level > 0 ? 0.4L : -0.4L;
      EXPECT_EQ(hw.GetChannelDCLevel(ch), held);
      EXPECT_EQ(s.GetDCLevel(ch), held);
      EXPECT_EQ(s.GetDCLevelChoice(ch), level);
      // A record taken on the smaller range.
      ASSERT_TRUE(WaitFor([&] {
        const TSettings &m = *main->MeasurementSetting;
        return m.GetSensitivity(ch) == 0.2L && m.GetDCLevelChoice(ch) == level;
      }));
      EXPECT_EQ(main->MeasurementSetting->GetDCLevel(ch), held);
      const std::string file = dir.path().toStdString() + "/level" + std::to_string(ch) + (level > 0 ? "up" : "down") + ".SET";
      ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(file));
      EXPECT_EQ(TIniFile(file).ReadFloat("Ch" + std::to_string(ch), "DCLevel", 0), held);
      s.SetSensitivity(ch, 0.8L);
      QCoreApplication::processEvents();
      EXPECT_EQ(s.GetDCLevel(ch), level);
      EXPECT_EQ(hw.GetChannelDCLevel(ch), level);
    }
  }
}

// A settings file of a four-channel box (channels 3 and 4, references 3 and
// 4) opened on this two-channel box, naming each window: the windows measure
// and show the channel this box has (channel 1), the file's choice stays for
// a box that has them; saved again here, the file says what is in effect.
TEST_F(WholeProgramTest, AFourChannelSettingsFileShowsTheChannelsThisBoxHas) {
  AddLanguageFile();
  MakeProgramWindows();
  TSettings &s = *main->Setting;
  ASSERT_EQ(main->Hardware->nChannels, 2);
  QTemporaryDir dir;
  const std::string plain = dir.path().toStdString() + "/plain.SET";
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(plain));
  std::string text = ReadWholeFile(plain);
  for (const auto &[from, to] : {std::pair<std::string, std::string>{"MeasureMode=Ch1\r\n", "MeasureMode=Ch34\r\n"},
                                 {"ReferenceMode=None\r\n", "ReferenceMode=Ref34\r\n"}}) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
  const struct {
    const char *device;
    QWidget *window;
    TCompleteDisplay *display;
  } targets[] = {{"Oscilloscope", realScope.get(), realScope->Display},
                 {"Voltmeter", realVolt.get(), nullptr},
                 {"Transient recorder", realTrans.get(), realTrans->Display}};
  for (const auto &t : targets)
    for (TOpenPath how : {opOutside, opFileMenu}) {
      SCOPED_TRACE(std::string(t.device) + (how == opOutside ? " from outside" : " by the File menu"));
      std::string file = text;
      const std::string device = "Active device=";
      const std::size_t at = file.find(device) + device.size();
      file.replace(at, file.find("\r\n", at) - at, t.device);
      const std::string path = dir.path().toStdString() + "/four.SET";
      std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
      if (how == opFileMenu) t.window->show();
      OpenByPath(*main, path, how);
      QCoreApplication::processEvents();
      EXPECT_EQ(s.ChosenMeasureMode(), mCh34);
      EXPECT_EQ(s.mMeasureMode(), mCh1);
      EXPECT_EQ(s.rmReferenceMode(), rmNone);
      EXPECT_TRUE(s.TraceActive[1]);
      EXPECT_EQ(main->Hardware->mMeasureMode(), mCh1);
      ASSERT_TRUE(t.window->isVisible());
      if (t.display) {
        EXPECT_TRUE(t.display->VerticalAxes[1]->isVisible());
        EXPECT_TRUE(t.display->GraphDisplay->TraceShown[1]);
      } else {
        bool shown = false;
        for (int d = 1; d <= 3; ++d) shown = shown || realVolt->DisplayControls[1][d].Display->isVisible();
        EXPECT_TRUE(shown) << "no display of channel 1";
      }
      const std::string again = dir.path().toStdString() + "/again.SET";
      ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(again));
      const TIniFile saved(again);
      EXPECT_EQ(saved.ReadString("Mode", "MeasureMode", ""), "Ch1");
      EXPECT_EQ(saved.ReadString("Mode", "ReferenceMode", ""), "None");
      ASSERT_TRUE(main->DataFiles->LoadSettingsFile(plain));
      t.window->hide();
      for (QToolButton *b : {main->ScopeButton, main->VoltButton, main->TransButton}) b->setChecked(false);
    }
}

// Settings files whose spectrum view lies far beyond the lines of their
// record (short records, zoom and first line near the largest memory): the
// frequency axis stays within the record's band, 0 to half its rate, and
// the view comes back on a record that holds it.
TEST_F(WholeProgramTest, TheSpectrumViewOfAFileIsHeldToItsRecordsLines) {
  AddLanguageFile();
  MakeProgramWindows();
  TSettings &s = *main->Setting;
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/view.SET";
  for (const char *length : {"2", "64", "1000"})
    for (const char *view : {"Gain=131000\r\nOffset=131000", "Gain=1\r\nOffset=131999", "Gain=3000\r\nOffset=0"}) {
      SCOPED_TRACE(std::string(length) + " samples, " + view);
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          << "[Common]\r\nActive device=Spectrum analyzer\r\n[Horizontal]\r\nRecordLength=" << length
          << "\r\nPostSamples=" << length << "\r\nSampleFrequency=1e8\r\nPreTrigKind=Percentage\r\nPreTrigValue=0\r\n"
          << "[Spectrum Analyzer]\r\n" << view << "\r\n";
      OpenByPath(*main, path, opOutside);
      ASSERT_TRUE(WaitFor([&] { return realSpectrum->isVisible() && realSpectrum->Engine().FFTLineCount > 0; }));
      QCoreApplication::processEvents();
      const int32_t lines = realSpectrum->Engine().FFTLineCount;
      const Extended nyquist = s.rSampleFrequency() / 2;
      const TGraphDisplay &plot = *realSpectrum->Display->GraphDisplay;
      EXPECT_GE(plot.rLoFreq(), 0);
      EXPECT_LT(plot.rLoFreq(), plot.rHiFreq());
      EXPECT_LE(plot.rHiFreq(), nyquist * (1 + 1e-9L));
      EXPECT_GE(s.rSpectrumHorGain(), 1);
      EXPECT_LE(s.rSpectrumHorGain(), std::max(1.0L, lines / 2.0L));
      EXPECT_LE(s.lSpectrumHorOffset() + lines / s.rSpectrumHorGain(), lines + 1);
    }
}

// A settings file's values reach every window whichever window is shown and
// whatever was loaded before (the defaults, or the same file): saved again,
// each value reads as the file gave it. One or more keys of every section
// owner, each other than its default.
TEST_F(WholeProgramTest, EveryWindowTakesEveryValueOfASettingsFile) {
  AddLanguageFile();
  MakeProgramWindows();
  TKV520 &hw = *main->Hardware;
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString();
  const std::string defaults = base + "/defaults.SET", given = base + "/given.SET", again = base + "/again.SET";
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(defaults));
  auto number = [](long double v) {
    TIniFile f;
    f.WriteFloat("s", "k", v);
    return f.ReadString("s", "k", "");
  };
  const std::string range = number(hw.GetSensitivityRange(3));
  const std::vector<std::array<std::string, 3>> values = {
      {"Ch1", "AutoRanging", "0"},
      {"Ch1", "Sensitivity", range},
      {"Ch1", "Offset", number(hw.GetSensitivityRange(3) / 4)},
      {"Ch1", "Gain", "2"},
      {"Ch1", "UnitsGain", "2"},
      {"Ch1", "Units", "A"},
      {"Ch1", "SpectrumGain", "2"},
      {"Horizontal", "RecordLength", "5000"},
      {"Horizontal", "PostSamples", "4000"},
      {"Horizontal", "SampleFrequency", "1000000"},
      {"Horizontal", "PreTrigKind", "Samples"},
      {"Horizontal", "PreTrigValue", "1000"},
      {"Trigger", "TimeOut", "2"},
      {"Oscilloscope", "CursorType", "Large"},
      {"Oscilloscope", "LeftCursorSampleNrCh1", "123"},
      {"Oscilloscope", "RightCursorSampleNrCh1", "456"},
      {"Oscilloscope", "Envelope Number", "4"},
      {"Transient Recorder", "Sampling time", "0.05"},
      {"Transient Recorder", "LeftCursorSampleNrCh1", "11"},
      {"Spectrum Analyzer", "CursorType", "Large"},
      {"Spectrum Analyzer", "LeftCursorSampleNrCh1", "20"},
      {"Spectrum Analyzer", "RightCursorSampleNrCh1", "60"},
      {"Spectrum Analyzer", "LeftCursorVoltValueCh1", "0.05"},
      {"Spectrum Analyzer", "RightCursorVoltValueCh1", "0.02"},
      {"Spectrum Analyzer", "Gain", "2"},
      {"Spectrum Analyzer", "Offset", "10"},
      {"Voltmeter", "Time", "2"},
      {"Voltmeter display 1,1", "Measurement", "Mean"},
      {"Voltmeter display 1,1", "Units gain", "2"},
      {"SCOPE CURSOR READOUT Channel 1", "Impendance", "50"},
      {"SCOPE CURSOR READOUT Common", "Left", "200"},
      {"TRANS CURSOR READOUT Channel 2", "Mean", "1"},
      {"SPECTRUM CURSOR READOUT Channel 1", "Distortion", "1"},
      {"Function generator", "Frequency", "2000"},
      {"Function generator", "Amplitude", "2"},
  };
  {
    TIniFile file(defaults);
    for (const auto &[section, key, value] : values) {
      ASSERT_NE(file.ReadString(section, key, ""), value) << section << "/" << key << " is its default";
      file.WriteString(section, key, value);
    }
    std::ofstream(given, std::ios::binary | std::ios::trunc) << file.Text();
  }
  const struct {
    const char *name;
    QToolButton *button;
    void (TMainWindow::*click)();
  } windows[] = {{"scope", main->ScopeButton, &TMainWindow::ScopeButtonClick},
                 {"voltmeter", main->VoltButton, &TMainWindow::VoltButtonClick},
                 {"spectrum", main->SpectrumButton, &TMainWindow::SpectrumButtonClick},
                 {"recorder", main->TransButton, &TMainWindow::TransButtonClick}};
  for (const auto &w : windows)
    for (const std::string &before : {defaults, given}) {
      SCOPED_TRACE(std::string(w.name) + (before == defaults ? " after the defaults" : " after the same file"));
      w.button->setChecked(true);
      (main.get()->*w.click)();
      ASSERT_TRUE(main->DataFiles->LoadSettingsFile(before));
      ASSERT_TRUE(main->DataFiles->LoadSettingsFile(given));
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(again));
      const TIniFile saved(again);
      for (const auto &[section, key, value] : values)
        EXPECT_EQ(saved.ReadString(section, key, ""), value) << section << "/" << key;
      w.button->setChecked(false);
      (main.get()->*w.click)();
    }
}
