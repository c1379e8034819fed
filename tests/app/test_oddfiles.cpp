// Files a user or another program names may be anything: a FIFO in place of
// the file, or a file far larger than its kind can hold. Every reader refuses
// them at once instead of hanging or reading gigabytes, and says why.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "TestWork.h"
#include "app/AboutBox.h"
#include "app/LanguageLibrary.h"
#include "driver/CalFile.h"
#include "files/VoltDataFile.h"
#include "shared/AppSet.h"
#include "shared/IniFile.h"
#include "shared/Settings.h"

TEST(NamedFiles, AFifoOrAFarTooLargeFileIsRefusedAtOnceWithItsReason) {
  TScratchDir dir;
  TCalShape shape;
  shape.InstrumentName = "KV520";
  // Each reader: the name it reads in dir, and the reason it gives (empty
  // when the file was taken).
  const struct {
    const char *what;
    const char *name;
    std::function<std::string(const std::string &)> read;
    long long hugeBytes;  // the far too large file tried
  } readers[] = {
      {"settings file", "a.set",
       [](const std::string &f) {
         try {
           TIniFile ini(f);
         } catch (const std::exception &e) {
           return std::string(e.what());
         }
         return std::string();
       },
       10LL << 30},
      {"program INI file", "Quorel.ini",
       [](const std::string &f) {
         try {
           TApplicationSettings app;
           app.LoadFromIniFile(f);
         } catch (const std::exception &e) {
           return std::string(e.what());
         }
         return std::string();
       },
       10LL << 30},
      {"calibration file", "a.cal",
       [&shape](const std::string &f) {
         TCalValues v{};
         TFileFault why;
         return ReadCalibrationFile(f, shape, v, &why) == TCalReadResult::ReadError ? EnglishText(why) : std::string();
       },
       100LL << 20},
      {"voltmeter log", "log.dat",
       [](const std::string &f) {
         TSettings s, r;
         TVoltLogReadContext ctx;
         ctx.Setting = &s;
         ctx.ReferenceSetting = &r;
         return ReadVoltLog(1, f, ctx) == vrMissing ? std::string("refused") : std::string();
       },
       0},
      {"language file", "lexi001.dll",
       [&dir](const std::string &) {
         return TLanguageLibrary::Open(dir.Path(), "lexi001.dll") ? std::string() : std::string("refused");
       },
       10LL << 30},
      {"dealer text", "dealer.nfo",
       [](const std::string &f) {
         std::vector<std::string> lines;
         return AboutText::ReadDealerLines(f, lines) ? std::string() : std::string("refused");
       },
       10LL << 30},
  };
  for (const auto &r : readers) {
    SCOPED_TRACE(r.what);
    const std::string path = dir / r.name;
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::string why;
    EXPECT_TRUE(ReturnsWithoutAWriter(path, [&] { why = r.read(path); })) << "waited for a writer";
    EXPECT_FALSE(why.empty());
    if (why != "refused") {
      EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    }
    ::unlink(path.c_str());

    if (r.hugeBytes == 0) continue;
    std::ofstream(path) << "[Common]\r\n";
    ASSERT_EQ(::truncate(path.c_str(), r.hugeBytes), 0);  // sparse: no disk space taken
    // Refused by its size: next to none of its bytes are read.
    const long long before = ThreadBytesRead();
    ASSERT_GE(before, 0);
    why = r.read(path);
    EXPECT_LT(ThreadBytesRead() - before, 64 << 10);
    EXPECT_FALSE(why.empty());
    if (why != "refused") {
      EXPECT_NE(why.find("too large"), std::string::npos) << why;
    }
    ::unlink(path.c_str());
  }
}

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "QtTestApp.h"
#include "app/FileChooser.h"
#include "controls/FileChooserDialog.h"
#include "shared/FolderListing.h"

// Each kind of file dialog starts where a file of its kind was last chosen
// (by its bytes, a folder that is no UTF-8 too), the others in the folder
// their settings name; a folder since removed gives way to the setting's.
TEST(NamedFiles, EachFileDialogStartsWhereItsKindWasLastChosen) {
  EnsureQApp();
  ForgetFileDialogFolders();
  TScratchDir dir;
  const std::string settingsDir = dir.Path() + "/settings", dataDir = dir.Path() + "/data";
  const std::string chosen = dir.Path() + "/\xfc" "ber";
  for (const std::string &d : {settingsDir, dataDir, chosen}) ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
  std::vector<std::string> began;
  // Answers the next chooser: notes where it began, saves "f" in `into`.
  auto answer = [&](const std::string &into) {
    QTimer::singleShot(0, [&began, into] {
      auto *d = dynamic_cast<TFileChooserDialog *>(QApplication::activeModalWidget());
      if (!d) return;
      began.push_back(d->Directory());
      d->SetDirectory(into);
      d->SelectFile("f");
      d->accept();
    });
  };
  answer(chosen);
  EXPECT_EQ(ChooseFileName(nullptr, "x", dataDir, "Data (*.DAT)", "DAT", true), chosen + "/f.DAT");
  answer(dataDir);
  ChooseFileName(nullptr, "x", settingsDir, "Settings (*.SET)", "SET", true);
  answer(chosen);
  ChooseFileName(nullptr, "x", dataDir, "Data (*.DAT)", "DAT", true);
  answer(chosen);
  ChooseFileName(nullptr, "x", settingsDir, "Settings (*.SET)", "SET", true);
  EXPECT_EQ(began, (std::vector<std::string>{dataDir, settingsDir, chosen, dataDir}));
  ASSERT_EQ(::rmdir(chosen.c_str()), 0);
  EXPECT_EQ(FileDialogStartFolder(dataDir, "DAT"), dataDir);
  ForgetFileDialogFolders();
}
