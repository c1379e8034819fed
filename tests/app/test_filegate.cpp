// Every file the program writes goes through one gate, and every file it
// reads from a user's folder through one bounded reader. Walked over every
// writer and every reader of the running program, in German: a link (to a
// file, to nothing, or to a sparse file of tens of gigabytes), a FIFO or a
// folder at any name a writer writes (its temporaries too) is never written
// through, into or over, its size never sizes what is written, nothing is left
// half-written and the box says why in the language; a sparse file of tens of
// gigabytes at any name a reader reads (an interrupted save's journal and
// temporaries too), or a link to one, is refused before its bytes are read.
#include "program_fixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SetJournal.h"
#include "TestSupport.h"
#include "TestWork.h"
#include "app/AppFileHost.h"
#include "app/AppFiles.h"
#include "app/CrashReport.h"
#include "app/HardwarePage.h"
#include "app/LangText.h"
#include "app/LanguageLibrary.h"
#include "app/OutsideMessages.h"
#include "app/QueuedPrint.h"
#include "driver/ui/CalibrationDialog.h"
#include "shared/AppSet.h"
#include "shared/FileReplace.h"
#include "shared/IniFile.h"

namespace {

namespace fs = std::filesystem;

class FileGateTest : public WholeProgramTest {
 protected:
  // The program in German: every box the walks see speaks it.
  void StartInGerman() {
    for (const char *f : {"lexi001.dll", "lexi049.dll"})
      ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir() + "/" + f), progDir.path() + "/" + f));
    WriteIni("[Languages]\r\nApplicationLanguage=Deutsch\r\n");
    MakeProgramWindows();
    ASSERT_EQ(main->asApplicationSetting->lAppLanguage(), lDeutsch);
    // Small records, so that what a whole set costs to read is far below
    // what a refused file would.
    main->MeasurementSetting->SetRecordLength(1000);
  }
  // Every box and every message hook of the program, in one list.
  void Listen(QStringList &told) {
    TAppFileHost &host = *main->Hosts->FileHost;
    host.OnError = host.OnMessage = [&told](const std::string &t) { told << QString::fromStdString(t); };
    main->ShowError = [&told](const QString &t) { told << t; };
    main->AskRetry = [&told](const QString &t, const QString &) { return told << t, false; };
    main->TellBeforeEnd = [&told](const QString &t) { told << t; };
    realVolt->ShowMessage = [&told](const std::string &, const std::string &t) { told << QString::fromStdString(t); };
    realVolt->RunModal = [](QDialog &) { return int(QDialog::Rejected); };  // a log stopped at once
    generator->ShowMessage = [&told](const QString &t) { told << t; };
  }
};

std::string DirOf(const std::string &path) { return path.substr(0, path.find_last_of('/')); }
std::string BaseOf(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }
std::string Canonical(const std::string &path) { return fs::weakly_canonical(path).string(); }

std::vector<std::string> Hidden(const std::string &dir) {
  std::vector<std::string> hidden;
  for (const auto &e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with('.')) hidden.push_back(e.path().filename().string());
  std::sort(hidden.begin(), hidden.end());
  return hidden;
}

// What stands at a path, to tell whether anything changed it.
std::string What(const std::string &path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(path).string();
  if (S_ISFIFO(st.st_mode)) return "FIFO";
  if (S_ISDIR(st.st_mode)) return "folder of " + std::to_string(std::distance(fs::directory_iterator(path), {}));
  return "file of " + std::to_string(st.st_size) + " bytes";
}

constexpr long long kHuge = 40LL << 30;  // sparse: no disk taken

enum class TPlant { LinkToFile, LinkToNothing, LinkToHugeFile, Fifo, Folder };
constexpr TPlant kPlants[] = {TPlant::LinkToFile, TPlant::LinkToNothing, TPlant::LinkToHugeFile, TPlant::Fifo,
                              TPlant::Folder};
const char *Named(TPlant p) {
  switch (p) {
    case TPlant::LinkToFile: return "a link to the user's file";
    case TPlant::LinkToNothing: return "a link to no file";
    case TPlant::LinkToHugeFile: return "a link to a huge sparse file";
    case TPlant::Fifo: return "a FIFO";
    case TPlant::Folder: return "a folder";
  }
  return "";
}
void Plant(const std::string &path, TPlant p, const std::string &outside) {
  switch (p) {
    case TPlant::LinkToFile: fs::create_symlink(outside + "/own.txt", path); break;
    case TPlant::LinkToNothing: fs::create_symlink(outside + "/none.txt", path); break;
    case TPlant::LinkToHugeFile: fs::create_symlink(outside + "/huge.bin", path); break;
    case TPlant::Fifo: ::mkfifo(path.c_str(), 0600); break;
    case TPlant::Folder: fs::create_directory(path); break;
  }
}

// A writer: the folder it writes into, the final names it writes in groups
// that are written whole or not at all, the temporaries it makes that the
// gate does not see being made (a dying process's), and the write itself.
struct TWriter {
  const char *what;
  std::string folder;
  std::vector<std::vector<std::string>> units;
  std::vector<std::string> unseenTemporaries;
  std::function<void()> write;
  // What the user is told of a write that was done, and of one that was
  // refused at a final name (none: the fault, a link or no regular file).
  QString done, refused;
  bool tells = true;  // a user is there to be told
};

}  // namespace

// (But for "Quorel.ini" linked by the user to a file of the user's own.)
TEST_F(FileGateTest, EveryWriterLeavesALinkFifoOrFolderAtEveryNameItWritesAsItWasAndSaysWhy) {
  StartInGerman();
  TScratchDir data, outside;
  const std::string d = data.Path(), config = Canonical(configDir.path().toStdString());
  const std::string own = "the user's own file\n";
  std::ofstream(outside / "own.txt") << own;
  std::ofstream(outside / "huge.bin").close();
  ASSERT_EQ(::truncate((outside / "huge.bin").c_str(), kHuge), 0);
  // What a huge file a link leads to holds on the disk: nothing, and so it stays.
  auto hugeUntouched = [&] {
    struct stat st {};
    return ::stat((outside / "huge.bin").c_str(), &st) == 0 && st.st_size == kHuge && st.st_blocks * 512LL < (1 << 20);
  };
  QStringList told;
  Listen(told);
  ModalAnswerer boxes;
  boxes.answer = [](QWidget *m) { ClickMessageBox(m, QMessageBox::Ok); };
  // Outlives the page, which unbinds itself from it when it goes.
  const auto ownCalibration = std::make_unique<TCalibrationDialog>(*main->Hardware, main.get());
  TCalibrationDialog *calibration = ownCalibration.get();
  THardwarePage page(*main, *calibration);
  page.FillTexts();
  calibration->ShowMessage = [&told](const QString &t) { told << t; };
  main->LastPrintJobs = [] { return TQueuedPrint{"Drucker", {TOwnJob{"Drucker", 7, "Seite #0123456789abcdef", "nutzer", 1}}}; };
  const std::string pid = std::to_string(::getpid()), report = "travune-crash-" + pid + ".txt";

  const TWriter writers[] = {
      {"data set", d, {{"set.DAT", "set.REF", "set.GEG"}}, {}, [&] { main->DataFiles->WriteDataFile(1, d + "/set.DAT"); }},
      {"spectrum set with its table", d, {{"sweep.DAT", "sweep.REF", "sweep.FFT", "sweep.GEG"}}, {},
       [&] { main->DataFiles->WriteDataFile(4, d + "/sweep.DAT"); }},
      {"settings file", d, {{"bench.SET"}}, {}, [&] { main->Hosts->Files->SaveSettingsFile(d + "/bench.SET"); }},
      {"image", d, {{"shot.bmp"}}, {}, [&] { hardcopy->WriteDeviceImage(1, 0, d + "/shot.bmp", true); }},
      {"print into a PDF file", d, {{"page.pdf"}}, {},
       [&] {
         hardcopy->Setup()->File = d + "/page.pdf";
         hardcopy->MakeHardcopy(1, false);
       }},
      {"voltmeter log, its reserve and its companions", d, {{"log.DAT"}, {"log.REF", "log.GEG"}}, {},
       [&] {
         realVolt->ChooseLogFile = [&] { return d + "/log.DAT"; };
         realVolt->SaveAquisitionClick();
       }},
      {"calibration file", d, {{"unit.CAL"}}, {}, [&] { calibration->SaveCalibrationFile(d + "/unit.CAL"); }},
      {"program settings", config, {{"Quorel.ini"}}, {}, [&] { main->WriteIniFile(); }},
      {"generator presets", config, {{"Quorel.ini"}}, {}, [&] { main->WriteGeneratorPresets(); }},
      // The user is told whether the next start looks for the print.
      {"remembered print", config, {{"travune-queued-print.txt"}}, {}, [&] { main->LeavePrintQueued(); },
       LangText::OwnQ(&TOwnStrings::PrintLookedForAtStart), LangText::OwnQ(&TOwnStrings::PrintCancelItYourself)},
      // Written by a process on its way down: no one to tell.
      {"crash report", config, {{report}}, {"." + report + ".~tv" + pid + "-report"},
       [&] {
         CrashReport::Install(config);
         const pid_t child = ::fork();
         if (child == 0) {
           ::raise(SIGSEGV);
           ::_exit(0);
         }
         CrashReport::Uninstall();
         int status = 0;
         ::waitpid(child, &status, 0);
       },
       {}, {}, false},
  };
  const QString linkWhy = LangText::OwnQ(&TOwnStrings::FileIsLink), oddWhy = LangText::OwnQ(&TOwnStrings::NotRegularFile);
  ASSERT_TRUE(linkWhy.contains(QStringLiteral("Verknüpfung"))) << linkWhy.toStdString();

  for (const TWriter &w : writers) {
    SCOPED_TRACE(w.what);
    const std::string folder = Canonical(w.folder);
    auto reset = [&] {
      for (const auto &unit : w.units)
        for (const std::string &n : unit) fs::remove_all(folder + "/" + n);
      for (const std::string &h : Hidden(folder)) fs::remove_all(folder + "/" + h);
    };
    long long wrote = 0;  // by the last run
    auto run = [&] {
      told.clear();
      boxes.seen.clear();
      boxes.last = nullptr;
      const long long before = ThreadBytesWritten();
      w.write();
      wrote = ThreadBytesWritten() - before;
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      for (const std::string &s : boxes.seen) told << QString::fromStdString(s);
      return told.join('\n');
    };
    // Each group is whole or not there, the planted name aside.
    auto wholeOrNone = [&](const std::string &planted) {
      for (const auto &unit : w.units) {
        std::size_t files = 0, others = 0;
        for (const std::string &n : unit) {
          if (folder + "/" + n == planted) continue;
          ++others;
          if (fs::is_regular_file(fs::symlink_status(folder + "/" + n))) ++files;
        }
        EXPECT_TRUE(files == 0 || files == others) << files << " of " << others << " files";
      }
    };

    // Written where nothing stands: every final name a file, nothing said,
    // and the temporaries it makes on the way.
    reset();
    std::vector<std::string> temporaries;
    FileReplace::SetCreateWatch([&](const std::string &p) {
      if (Canonical(DirOf(p)) == folder) temporaries.push_back(BaseOf(p));
    });
    const QString clean = run();
    // Whatever stands at a name, a writer writes what it writes there.
    const long long cleanWrote = wrote;
    FileReplace::SetCreateWatch({});
    if (w.done.isEmpty()) EXPECT_TRUE(clean.isEmpty()) << clean.toStdString();
    else EXPECT_TRUE(clean.contains(w.done)) << clean.toStdString();
    for (const auto &unit : w.units)
      for (const std::string &n : unit) EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/" + n))) << n;
    EXPECT_EQ(Hidden(folder), std::vector<std::string>{});
    const std::size_t seen = temporaries.size();
    temporaries.insert(temporaries.end(), w.unseenTemporaries.begin(), w.unseenTemporaries.end());
    EXPECT_FALSE(temporaries.empty());

    for (const auto &unit : w.units)
      for (const std::string &n : unit)
        for (const TPlant p : kPlants) {
          SCOPED_TRACE(n + " is " + Named(p));
          reset();
          const std::string at = folder + "/" + n;
          Plant(at, p, outside.Path());
          const std::string before = What(at);
          const QString said = run();
          EXPECT_EQ(What(at), before);
          // A "Quorel.ini" the user linked to a file of the user's own, in
          // folders only the user can change (a dotfiles folder), is written
          // through: the link stays and its file gets the settings, unasked.
          if (n == "Quorel.ini" && p == TPlant::LinkToFile) {
            if (std::string(w.what) == "program settings")
              EXPECT_NE(ReadWholeFile(outside / "own.txt").find("[Common]"), std::string::npos);
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
            EXPECT_EQ(Hidden(folder), std::vector<std::string>{});
            std::ofstream(outside / "own.txt", std::ios::trunc) << own;
            continue;
          }
          EXPECT_EQ(ReadWholeFile(outside / "own.txt"), own);
          EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "none.txt")));
          EXPECT_TRUE(hugeUntouched());
          EXPECT_LE(wrote, cleanWrote + (1 << 20));
          const bool link = p == TPlant::LinkToFile || p == TPlant::LinkToNothing || p == TPlant::LinkToHugeFile;
          // Followed to a huge file of the user's own, that file is the reason.
          const bool huge = n == "Quorel.ini" && p == TPlant::LinkToHugeFile;
          if (w.tells)
            EXPECT_TRUE(said.contains(!w.refused.isEmpty() ? w.refused
                                      : huge               ? QStringLiteral("huge.bin")
                                      : link               ? linkWhy
                                                           : oddWhy))
                << said.toStdString();
          EXPECT_EQ(Hidden(folder), std::vector<std::string>{});
          wholeOrNone(at);
        }

    // The k-th temporary it makes finds something there first: it makes
    // another or gives up and says so, and nothing is left half-written.
    for (std::size_t k = 0; k < temporaries.size(); ++k)
      for (const TPlant p : kPlants) {
        SCOPED_TRACE("its temporary " + temporaries[k] + " is " + Named(p));
        reset();
        std::string at;
        if (k >= seen) {
          at = folder + "/" + temporaries[k];
          Plant(at, p, outside.Path());
        }
        std::size_t made = 0;
        FileReplace::SetCreateWatch([&](const std::string &path) {
          if (Canonical(DirOf(path)) != folder || made++ != k) return;
          at = folder + "/" + BaseOf(path);
          Plant(at, p, outside.Path());
        });
        const std::string before = p == TPlant::Fifo ? "FIFO" : p == TPlant::Folder ? "folder of 0" : "";
        const QString said = run();
        FileReplace::SetCreateWatch({});
        ASSERT_FALSE(at.empty());
        EXPECT_TRUE(hugeUntouched());
        EXPECT_LE(wrote, cleanWrote + (1 << 20));
        if (!before.empty()) EXPECT_EQ(What(at), before);
        else EXPECT_EQ(What(at).rfind("link to " + outside.Path(), 0), 0u) << What(at);
        EXPECT_EQ(ReadWholeFile(outside / "own.txt"), own);
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "none.txt")));
        EXPECT_EQ(Hidden(folder), std::vector<std::string>{BaseOf(at)}) << said.toStdString();
        wholeOrNone(at);
      }
    reset();
  }
}

namespace {

// A reader: the files it reads made whole, each name it reads (with what must
// change beside a file of that size for the reader to reach it), and the read:
// what the user was told, empty when the files were taken.
struct TReadName {
  std::string name;
  std::function<void()> beside;
};
struct TReader {
  const char *what;
  std::function<void()> make;
  std::vector<TReadName> names;
  std::function<QString()> read;
};

// A key of the check section of a GEG (the set's or one waiting in a save).
void SetCheckKey(const std::string &geg, const std::string &key, long long value) {
  TIniFile ini(geg);
  ini.WriteString("Data file check", key, std::to_string(value));
  ini.UpdateFile();
}

}  // namespace

TEST_F(FileGateTest, EveryNameEveryReaderReadsIsRefusedUnreadWhenFarTooLarge) {
  StartInGerman();
  TScratchDir data, other, outside;
  std::ofstream(outside / "huge.bin").close();
  ASSERT_EQ(::truncate((outside / "huge.bin").c_str(), kHuge), 0);
  const std::string d = Canonical(data.Path()), config = Canonical(configDir.path().toStdString());
  QStringList told;
  Listen(told);
  // Outlives the page, which unbinds itself from it when it goes.
  const auto ownCalibration = std::make_unique<TCalibrationDialog>(*main->Hardware, main.get());
  TCalibrationDialog *calibration = ownCalibration.get();
  THardwarePage page(*main, *calibration);
  page.FillTexts();
  calibration->ShowMessage = [&told](const QString &t) { told << t; };
  uint16_t *ch1 = main->Hardware->pSamples[1];
  ASSERT_NE(ch1, nullptr);

  // A set saved, and a save of another record over it cut after the DAT's
  // rename (its REF and GEG waiting), as the writer leaves it.
  const std::string mark = ".~tvset4194301-abcdef";
  auto cutSave = [&](const std::string &base) {
    ch1[0] = 1000;
    ASSERT_TRUE(main->DataFiles->WriteDataFile(1, d + "/" + base + ".DAT"));
    ch1[0] = 2000;
    ASSERT_TRUE(main->DataFiles->WriteDataFile(1, other / (base + ".DAT")));
    std::vector<std::pair<std::string, std::string>> renames;
    for (const char *ext : {".DAT", ".REF", ".GEG"}) renames.emplace_back(d + "/." + base + ext + mark, d + "/" + base + ext);
    std::ofstream(d + "/" + mark) << SetJournalText({d + "/" + mark}, renames, d + "/" + base + ".DAT");
    fs::copy_file(other / (base + ".DAT"), d + "/" + base + ".DAT", fs::copy_options::overwrite_existing);
    for (const char *ext : {".REF", ".GEG"}) fs::copy_file(other / (base + ext), d + "/." + base + ext + mark);
  };
  auto waiting = [&](const std::string &base) { return d + "/." + base + ".GEG" + mark; };
  // Logged from the voltmeter as the user opens it.
  auto logRun = [&] {
    if (!main->VoltButton->isChecked()) main->VoltButton->click();
    ASSERT_TRUE(WaitFor([&] {
      QCoreApplication::processEvents();
      return main->MeasurementSetting->dtActiveDevice == dtVolt;
    })) << "no measurement of the voltmeter";
    realVolt->ChooseLogFile = [&] { return d + "/log.DAT"; };
    realVolt->SaveAquisitionClick();
  };
  // The names a cut save's opening reads: the DAT in place and the REF
  // waiting, each with its size in the waiting GEG's check; the journal; the GEG.
  auto cutNames = [&](const std::string &base) {
    return std::vector<TReadName>{{base + ".DAT", [=] { SetCheckKey(waiting(base), "Size", kHuge); }},
                                  {mark, {}},
                                  {"." + base + ".REF" + mark, [=] { SetCheckKey(waiting(base), "REF Size", kHuge); }},
                                  {"." + base + ".GEG" + mark, {}}};
  };
  // Opened from a window's File menu: what the user was told.
  auto opened = [&](const std::string &name) {
    return [&, name] {
      main->DataFiles->ReadDataFile(1, d + "/" + name, mCh12, rmRef12);
      return told.join('\n');
    };
  };
  // The log and its REF, each with the size in the check of the GEG named.
  auto logNames = [](const std::string &geg) {
    return std::vector<TReadName>{{"log.DAT", [=] { SetCheckKey(geg, "Size", kHuge); }},
                                  {"log.REF", [=] { SetCheckKey(geg, "REF Size", kHuge); }}};
  };

  const TReader readers[] = {
      {"voltmeter log, opened from a window's File menu", logRun,
       [&] {
         std::vector<TReadName> names = logNames(d + "/log.GEG");
         names.push_back({"log.GEG", {}});
         return names;
       }(),
       opened("log.DAT")},
      {"voltmeter log whose companions' save was cut short",
       [&] {
         logRun();
         // The log's last companions waiting, an earlier GEG in place.
         const std::vector<std::pair<std::string, std::string>> renames = {
             {d + "/.log.REF" + mark, d + "/log.REF"}, {d + "/.log.GEG" + mark, d + "/log.GEG"}};
         std::ofstream(d + "/" + mark) << SetJournalText({d + "/" + mark}, renames, d + "/log.DAT");
         fs::rename(d + "/log.GEG", waiting("log"));
         std::ofstream(d + "/log.GEG") << "[Common]\r\nActive device=Voltmeter\r\n";
       },
       [&] {
         std::vector<TReadName> names = logNames(waiting("log"));
         names.push_back({mark, {}});
         names.push_back({".log.GEG" + mark, {}});
         return names;
       }(),
       opened("log.DAT")},
      {"set, opened from a window's File menu", [&] { ASSERT_TRUE(main->DataFiles->WriteDataFile(1, d + "/plain.DAT")); },
       {{"plain.DAT", [&] { SetCheckKey(d + "/plain.GEG", "Size", kHuge); }},
        {"plain.REF", [&] { SetCheckKey(d + "/plain.GEG", "REF Size", kHuge); }},
        {"plain.GEG", {}}},
       opened("plain.DAT")},
      {"set with a save cut short, opened from a window's File menu", [&] { cutSave("set"); }, cutNames("set"),
       opened("set.DAT")},
      {"set from another program (--send open)", [&] { cutSave("out"); }, cutNames("out"),
       [&] {
         const std::string answer = main->HandleOutsideMessage({ocOpenFile, d + "/out.DAT"});
         return answer == "OK" ? QString() : QString::fromStdString(answer);
       }},
      {"generator waveform with a save cut short", [&] { cutSave("wave"); }, cutNames("wave"),
       [&] {
         generator->LoadArbitraryWaveform(d + "/wave.DAT");
         return told.join('\n');
       }},
      {"settings file", [&] { ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(d + "/bench.SET")); },
       {{"bench.SET", {}}},
       [&] {
         main->DataFiles->LoadSettingsFile(d + "/bench.SET");
         return told.join('\n');
       }},
      {"calibration file", [&] { calibration->SaveCalibrationFile(d + "/unit.CAL"); }, {{"unit.CAL", {}}},
       [&] {
         calibration->LoadCalibrationFile(d + "/unit.CAL");
         return told.join('\n');
       }},
      {"program settings", [&] { ASSERT_TRUE(main->WriteIniFile()); }, {{config + "/Quorel.ini", {}}},
       [&] {
         try {
           TApplicationSettings app;
           app.LoadFromIniFile(config + "/Quorel.ini");
         } catch (const std::exception &e) {
           return QString::fromStdString(e.what());
         }
         return QString();
       }},
      {"language file", [&] { fs::copy_file(BinDir() + "/lexi049.dll", d + "/lexi049.dll"); }, {{"lexi049.dll", {}}},
       [&] { return TLanguageLibrary::Open(d, "lexi049.dll") ? QString() : QStringLiteral("refused"); }},
      {"remembered print", [] { ASSERT_TRUE(QueuedPrint::Remember({"Drucker", {TOwnJob{"Drucker", 7, "Seite #0123456789abcdef", "nutzer", 1}}})); },
       {{QueuedPrint::FileName(), {}}},
       [] { return QueuedPrint::Recall() ? QString() : QStringLiteral("refused"); }},
  };

  for (const TReader &r : readers) {
    SCOPED_TRACE(r.what);
    auto reset = [&] {
      for (const auto &e : fs::directory_iterator(d)) fs::remove_all(e.path());
      for (const TReadName &n : r.names)
        if (n.name.starts_with('/')) fs::remove(n.name);
    };
    // Whole, the files are taken.
    reset();
    r.make();
    told.clear();
    const QString taken = r.read();
    EXPECT_TRUE(taken.isEmpty()) << taken.toStdString();
    for (const TReadName &n : r.names)
      for (const bool link : {false, true}) {
        SCOPED_TRACE(n.name + (link ? " as a link to a huge file" : " grown huge"));
        reset();
        r.make();
        const std::string at = n.name.starts_with('/') ? n.name : d + "/" + n.name;
        ASSERT_TRUE(fs::exists(at));
        if (link) {
          fs::remove(at);
          fs::create_symlink(outside / "huge.bin", at);
        } else {
          ASSERT_EQ(::truncate(at.c_str(), kHuge), 0);
        }
        if (n.beside) n.beside();
        told.clear();
        const long long before = ThreadBytesRead();
        ASSERT_GE(before, 0);
        const QString said = r.read();
        // Refused at once: what a small set costs, not a file of that size.
        EXPECT_LT(ThreadBytesRead() - before, 8LL << 20);
        EXPECT_FALSE(said.isEmpty());
        EXPECT_FALSE(main->Terminated);
      }
  }
}
