// A data file set read into the scope: its cursors come back where they were
// written, wherever the cursors on screen stood before.
#include <QTemporaryDir>

#include "controls/CompleteDisplay.h"
#include "scope/ScopeWindowFixture.h"
#include "shared/Settings.h"

TEST_F(ScopeWindowTest, DataFileCursorsComeBackWhereverTheOldOnesStood) {
  Start();
  TSettings &s = *main->Setting;
  s.SetRecordLength(1000);
  s.SetSampleFrequency(50000);
  s.SetScopeCursorType(ctLargeCursors);
  Pump(2);
  s.SetAcquisitionMode(amHold);
  QCoreApplication::processEvents();
  TVoltSampleCursors *cur = scope->Display->Cursors;
  // Left, right, left: each cursor stays on its side of the other.
  auto place = [&](int32_t left, int32_t right) {
    cur->SetLeftCursorSampleNr(left);
    cur->SetRightCursorSampleNr(right);
    cur->SetLeftCursorSampleNr(left);
    scope->StoreCursorValues();
  };
  place(600, 900);
  ASSERT_EQ(cur->LeftCursorSampleNr(), 600);
  ASSERT_EQ(cur->RightCursorSampleNr(), 900);
  QTemporaryDir dir;
  const std::string name = (dir.path() + "/cur.DAT").toStdString();
  main->ChooseFile = [&](const QString &, const std::string &, const QString &, const QString &, bool) { return name; };
  main->SaveDataFile(1);
  // Both cursors left of the written left one.
  place(51, 101);
  ASSERT_EQ(cur->RightCursorSampleNr(), 101);
  main->OpenDataFile(1, mCh1, rmNone);
  QCoreApplication::processEvents();
  EXPECT_EQ(cur->LeftCursorSampleNr(), 600);
  EXPECT_EQ(cur->RightCursorSampleNr(), 900);
}
