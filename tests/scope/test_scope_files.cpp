// The scope's values window and comment labels in data file sets and
// settings files, saved by one program and opened by a fresh one.
#include <QTemporaryDir>

#include "ScopeWindowFixture.h"
#include "app/AppFileHost.h"
#include "app/AppFiles.h"
#include "app/AppHosts.h"
#include "controls/CompleteDisplay.h"
#include "controls/SampleCommentMemo.h"
#include "scope/ScopeValuesLink.h"
#include "scope/ValuesWindow.h"
#include "shared/IniFile.h"

namespace {

class ScopeFilesTest : public ScopeWindowTest {
 protected:
  QTemporaryDir files;
  // Messages and errors both land here, and a restart does not empty it, so an empty list means
  // neither program reported anything.
  std::vector<std::string> shown;

  void Restart() {
    // The scope goes first because its teardown clears the owner slots held by main, which must
    // still exist then. References taken from either one are dead after this.
    scope.reset();
    main.reset();
    SetPortBackend(nullptr);
    Start();
    // The handlers sat on the old main's file host, so the new one needs them again.
    Quiet();
  }
  void Quiet() {
    TAppFileHost &h = *main->Hosts->FileHost;
    h.OnMessage = h.OnError = [this](const std::string &t) { shown.push_back(t); };
  }
  TVoltmeterValuesWindow &Values() { return *scope->ValuesLink()->Window(); }
  // A label with two lines at a known place, and a values window with a
  // non-default impedance and background on channel 1.
  void Decorate() {
    // A fresh window has 600 here, so a 50 after a restart can only have come from the file.
    Values().ChannelOptions[1].Impedance = 50;
    Values().ChannelOptions[1].BackgroundColor = 0x123456;
    TCompleteDisplay &d = *scope->Display;
    TSampleCommentMemo *m = d.MemoComponent->AddMemo(d.MemoPaintBox);
    ASSERT_NE(m, nullptr);
    m->SetCaption({"first line", "second"});
    m->SetShapeLeft(40);
    m->SetShapeTop(30);
  }
  void ExpectRestored(bool memos) {
    EXPECT_EQ(Values().ChannelOptions[1].Impedance, 50);
    EXPECT_EQ(Values().ChannelOptions[1].BackgroundColor, 0x123456);
    TCommentMemoComponent &c = *scope->Display->MemoComponent;
    // With no label expected the check ends here, since Memos counts from 1 and Memos(1) needs a
    // label to exist.
    if (!memos) {
      EXPECT_EQ(c.MemoCount(), 0);
      return;
    }
    ASSERT_EQ(c.MemoCount(), 1);
    EXPECT_EQ(c.Memos(1)->Caption(), QStringList({"first line", "second"}));
  }
};

TEST_F(ScopeFilesTest, TheScopeRegistersItsOwnersAndLeavesTheSlotsWhenItGoes) {
  Start();
  // The owners belong to main, so this reference stays good after the scope is gone and shows the
  // cleared slots.
  TSettingsFileOwners &o = main->Hosts->Files->Owners;
  EXPECT_NE(o.ScopeValues, nullptr);
  EXPECT_NE(o.ScopeMemos, nullptr);
  scope.reset();
  EXPECT_EQ(o.ScopeValues, nullptr);
  EXPECT_EQ(o.ScopeMemos, nullptr);
}

TEST_F(ScopeFilesTest, DataSetKeepsTheValuesWindowAndTheCommentLabels) {
  Start();
  Quiet();
  Decorate();
  main->Hardware->StopMeasurements();
  main->HardwareMeasurementReady();
  const std::string name = (files.path() + "/set.DAT").toStdString();
  ASSERT_TRUE(main->Hosts->Files->WriteDataFile(1, name)) << (shown.empty() ? "" : shown.front());
  {
    // The settings part of the set lies beside the .DAT under the same base name. The block closes
    // it before the restart.
    const TIniFile geg((files.path() + "/set.GEG").toStdString());
    EXPECT_TRUE(geg.SectionExists("ScopeMemo 1"));
    EXPECT_TRUE(geg.SectionExists("Oscilloscope"));
  }

  Restart();
  // Shows that the new program starts from the default, so the later match proves the read.
  EXPECT_EQ(Values().ChannelOptions[1].Impedance, 600);
  main->Hosts->Files->ReadDataFile(1, name, mCh12, rmNone);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(shown.empty()) << shown.front();
  ExpectRestored(true);
}

TEST_F(ScopeFilesTest, SettingsFileKeepsTheValuesWindowButNoLabels) {
  Start();
  Quiet();
  Decorate();
  const std::string name = (files.path() + "/setup.SET").toStdString();
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(name));

  Restart();
  TCompleteDisplay &d = *scope->Display;
  // A label is put in before loading, so a count of zero afterwards shows that loading removed it.
  ASSERT_NE(d.MemoComponent->AddMemo(d.MemoPaintBox), nullptr);
  ASSERT_TRUE(main->Hosts->Files->LoadSettingsFile(name));
  EXPECT_TRUE(shown.empty()) << shown.front();
  ExpectRestored(false);  // a settings file clears the labels
}

}  // namespace
