#include "main_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "driver/PortAccess.h"
#include "platform/PortBackend.h"
#include "platform/PpdevPort.h"
#include "app/LangText.h"
#include "app/ProgramSettingsDlg.h"
#include "shared/Global.h"
#include "shared/AppSet.h"
#include "shared/Colors.h"
#include "shared/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include <csignal>
#include <cstddef>
#include <elf.h>
#include <cstring>

// No instrument: the dialog offers search again, ignore and exit.
TEST_F(MainWindowTest, MissingInstrumentIgnoreGoesOnWithoutInstrument) {
  AddLanguageFile();
  unsetenv("TRAVUNE_PORT");
  ModalAnswerer answer;
  answer.answer = [](QWidget *m) {
    if (auto *d = qobject_cast<TMissingInstrumentDlg *>(m)) d->IgnoreBtn->click();
  };
  StartAndWait();
  ASSERT_EQ(answer.seen, std::vector<std::string>{"TMissingInstrumentDlg"});
  EXPECT_FALSE(main->Terminated);
  EXPECT_FALSE(main->Hardware->bInstrumentPresent);
  EXPECT_TRUE(main->windowTitle().contains("(not found)")) << main->windowTitle().toStdString();
  EXPECT_TRUE(main->ScopeButton->isEnabled());
  EXPECT_FALSE(Logged("start acquisition"));
}

TEST_F(MainWindowTest, MissingInstrumentSearchAgainKeepsTheDialogWhileAbsent) {
  AddLanguageFile();
  unsetenv("TRAVUNE_PORT");
  ModalAnswerer answer;
  int searches = 0;
  answer.answer = [&](QWidget *m) {
    auto *d = qobject_cast<TMissingInstrumentDlg *>(m);
    if (!d) return;
    // First search: still absent, the dialog stays and its button works.
    d->AgainBtn->click();
    ++searches;
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->AgainBtn->isEnabled());
    EXPECT_EQ(d->AgainBtn->text(), "Search again");
    // The port backend is chosen once per process: the box cannot be
    // plugged in here, so the dialog is left with Ignore.
    if (d->isVisible()) d->IgnoreBtn->click();
  };
  StartAndWait();
  EXPECT_EQ(searches, 1);
  EXPECT_FALSE(main->Terminated);
}

// The Close button, and the dialog's close box alike, end the program:
// nothing started, "Quorel.ini" left byte for byte as it was and none made.
// The program's own event loop runs, so the quit that closes the main window
// is seen too.
TEST_F(MainWindowTest, MissingInstrumentExitEndsWithoutWritingTheIni) {
  AddLanguageFile();
  unsetenv("TRAVUNE_PORT");
  const std::function<void(TMissingInstrumentDlg *)> ways[] = {
      [](TMissingInstrumentDlg *d) { d->ExitBtn->click(); },
      [](TMissingInstrumentDlg *d) { d->close(); },
  };
  const QByteArray stored = "[Common]\r\nInterface=LPT2\r\n";
  for (const bool withIni : {false, true})
    for (const auto &way : ways) {
      QFile::remove(IniPath());
      if (withIni) WriteIni(stored.toStdString());
      ModalAnswerer answer;
      answer.answer = [&way](QWidget *m) {
        if (auto *d = qobject_cast<TMissingInstrumentDlg *>(m)) way(d);
      };
      Create();
      main->show();
      // A program that does not end is given up on after a limit that
      // follows the machine's load, looked at ten times a second.
      TWaitLimit wait(std::chrono::seconds(20));
      QTimer limit;
      QObject::connect(&limit, &QTimer::timeout, [&wait] {
        if (wait.Passed()) QCoreApplication::exit(2);
      });
      limit.start(100);
      EXPECT_EQ(QApplication::exec(), 0) << "the program did not end";
      EXPECT_TRUE(main->Terminated);
      EXPECT_FALSE(Logged("started"));
      main.reset();
      QFile ini(IniPath());
      if (withIni) {
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_EQ(ini.readAll().toStdString(), stored.toStdString());
      } else {
        EXPECT_FALSE(ini.exists());
      }
    }
}

// The main window activated, and a start-up tick come, while the box about
// the missing instrument waits: the start-up goes on only after the box,
// once, and is not reported started before.
TEST_F(MainWindowTest, NothingEndsTheStartUpWhileTheMissingInstrumentBoxWaits) {
  AddLanguageFile();
  unsetenv("TRAVUNE_PORT");
  bool timerRestarted = true, startedInside = true;
  ModalAnswerer answer;
  answer.answer = [&](QWidget *m) {
    auto *d = qobject_cast<TMissingInstrumentDlg *>(m);
    if (!d) return;
    main->FormActivate();
    timerRestarted = main->StartupTimer && main->StartupTimer->isActive();
    main->StartupTimerTick();
    startedInside = Logged("started");
    d->IgnoreBtn->click();
  };
  StartAndWait();
  ASSERT_EQ(answer.seen, std::vector<std::string>{"TMissingInstrumentDlg"});
  EXPECT_FALSE(timerRestarted);
  EXPECT_FALSE(startedInside);
  EXPECT_EQ(std::count(main->StartupLog.begin(), main->StartupLog.end(), "started"), 1);
  EXPECT_TRUE(Logged("startup windows"));
}

// An unknown model code leaves the model name empty: the captions then
// start without a blank.
TEST_F(MainWindowTest, UnknownModelCaptionsStartWithoutABlank) {
  AddLanguageFile();
  setenv("TRAVUNE_SIM_MODEL", "99", 1);
  QString dialogTitle;
  ModalAnswerer answer;
  answer.answer = [&](QWidget *m) {
    if (auto *d = qobject_cast<TMissingInstrumentDlg *>(m)) {
      dialogTitle = d->windowTitle();
      d->IgnoreBtn->click();
    }
  };
  StartAndWait();
  EXPECT_EQ(dialogTitle.toStdString(), "v2.87 Hardware problem");
  EXPECT_EQ(main->windowTitle().toStdString(), "(not found) version 2.87");
}

TEST_F(MainWindowTest, NoLanguageFileEndsCleanlyWithItsMessage) {
  ModalAnswerer answer;
  answer.answer = [](QWidget *m) { ClickMessageBox(m, QMessageBox::Ok); };
  Create();
  EXPECT_TRUE(main->Terminated);
  EXPECT_EQ(answer.seen, std::vector<std::string>{"The language DLLs are missing. De taal DLLs ontbreken"});
  // Nothing reads the unfilled records: they are zero.
  EXPECT_EQ(main->AppText(31), "");
  EXPECT_FALSE(Logged("search"));
  main.reset();
  EXPECT_FALSE(QFile::exists(IniPath()));
}

TEST_F(MainWindowTest, WrongLanguageFileAsksAndNoEndsTheProgram) {
  AddLanguageFile("lexi049.dll");  // names itself lexi001.dll
  WriteIni("[Languages]\r\nApplicationLanguage=Deutsch\r\n");
  ModalAnswerer answer;
  answer.answer = [](QWidget *m) { ClickMessageBox(m, QMessageBox::No); };
  Create();
  EXPECT_TRUE(main->Terminated);
  ASSERT_EQ(answer.seen.size(), 1u);
  EXPECT_NE(answer.seen[0], "Wrong DLL, load other language?");  // asked in German
  EXPECT_EQ(main->AppText(31), "");
}

TEST_F(MainWindowTest, WrongLanguageFileYesFallsBackToEnglish) {
  AddLanguageFile("lexi049.dll");
  AddLanguageFile("lexi001.dll");
  WriteIni("[Languages]\r\nApplicationLanguage=Deutsch\r\n");
  ModalAnswerer answer;
  answer.answer = [](QWidget *m) { ClickMessageBox(m, QMessageBox::Yes); };
  Create();
  EXPECT_FALSE(main->Terminated);
  EXPECT_EQ(main->asApplicationSetting->lAppLanguage(), lEnglish);
  EXPECT_EQ(main->AppText(6469), "V");
  EXPECT_EQ(FormatSettings().LongMonthNames[0], "January");
}

TEST_F(MainWindowTest, GarbageLanguageFileCountsAsWrong) {
  QFile f(progDir.path() + "/lexi001.dll");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a library");
  f.close();
  ModalAnswerer answer;
  answer.answer = [](QWidget *m) { ClickMessageBox(m, QMessageBox::Yes); };
  Create();
  EXPECT_TRUE(main->Terminated);
  EXPECT_EQ(answer.seen, std::vector<std::string>{"Wrong DLL, load other language?"});
}

// A language file without the program's own texts (one made before they existed): its
// own language for every text it writes, English for the program's own alone.
TEST_F(MainWindowTest, LanguageFileWithoutOwnTextsGivesThemInEnglish) {
  QFile built(QString::fromStdString(BinDir()) + "/lexi049.dll");
  ASSERT_TRUE(built.open(QIODevice::ReadOnly));
  QByteArray bytes = built.readAll();
  const qsizetype name = bytes.indexOf(QByteArray("LanguageOwnTexts") + '\0');
  ASSERT_GT(name, 0);
  bytes[name + 15] = 'X';  // the export is no longer found
  QFile f(progDir.path() + "/lexi049.dll");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  AddLanguageFile();
  WriteIni("[Languages]\r\nApplicationLanguage=Deutsch\r\n");
  Create();
  EXPECT_FALSE(main->Terminated);
  EXPECT_EQ(main->asApplicationSetting->lAppLanguage(), lDeutsch);
  EXPECT_EQ(main->AppText(44661), "Bildtyp") << "the file's own texts";
  EXPECT_EQ(LangText::Own(&TOwnStrings::NoWaveformLoaded), "No waveform loaded: ");
  main.reset();

  // The file as built: the program's own texts in German too.
  ASSERT_TRUE(QFile::remove(progDir.path() + "/lexi049.dll"));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/lexi049.dll", progDir.path() + "/lexi049.dll"));
  Create();
  EXPECT_EQ(LangText::Own(&TOwnStrings::NoWaveformLoaded), "Keine Kurve geladen: ");
}

namespace {

// A real language file damaged as an interrupted copy, a disk or another
// machine leaves it; `loads` for damage its texts and their table survive.
struct TDamagedLanguageFile {
  const char *what;
  QByteArray bytes;
  bool loads;
};

std::vector<TDamagedLanguageFile> DamagedLanguageFiles(const std::string &binDir) {
  QFile f(QString::fromStdString(binDir) + "/lexi001.dll");
  const QByteArray whole = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  if (whole.size() < qsizetype(sizeof(Elf64_Ehdr))) return {};
  Elf64_Ehdr h;
  std::memcpy(&h, whole.constData(), sizeof h);
  auto segment = [&](uint32_t type) {
    for (int i = 0; i < h.e_phnum; ++i) {
      Elf64_Phdr p;
      std::memcpy(&p, whole.constData() + h.e_phoff + i * sizeof p, sizeof p);
      if (p.p_type == type) return std::pair<qsizetype, qsizetype>(p.p_offset, p.p_filesz);
    }
    return std::pair<qsizetype, qsizetype>(0, 0);
  };
  auto garbled = [&whole](qsizetype from, qsizetype size) {
    QByteArray b = whole;
    for (qsizetype i = from; i < from + size && i < b.size(); ++i) b[i] = char(i * 7919 % 251);
    return b;
  };
  // Pre-sized and never filled past the ELF and program headers.
  const qsizetype headers = qsizetype(h.e_phoff + h.e_phnum * sizeof(Elf64_Phdr));
  QByteArray zeroed = whole.left(headers) + QByteArray(whole.size() - headers, '\0');
  QByteArray foreign = whole;
  const uint16_t aarch64 = EM_AARCH64;
  std::memcpy(foreign.data() + offsetof(Elf64_Ehdr, e_machine), &aarch64, 2);
  // The section table with the export table in it.
  const auto [dynamicAt, dynamicSize] = segment(PT_DYNAMIC);
  // Its texts' layout whole, but no field written in either record.
  QByteArray empty = whole;
  const qsizetype texts = empty.indexOf("LEXITXT1\x0blexi001.dll");
  if (texts >= 0) std::memset(empty.data() + texts + 20, 0, 8);
  return {{"zeros after the headers", zeroed, false},
          {"cut short", whole.left(whole.size() / 2), false},
          {"section table garbled", garbled(qsizetype(h.e_shoff), h.e_shnum * qsizetype(sizeof(Elf64_Shdr))), false},
          {"built for another machine", foreign, false},
          {"no library at all", QByteArray("not a library"), false},
          {"writes no text", empty, false},
          {"dynamic section garbled", garbled(dynamicAt, dynamicSize), true}};
}

}  // namespace

// A damaged language file of the chosen language at start: the wrong-file
// question and, after Yes, the next language; its code never runs, so no
// damage kills the program. Damage that leaves its texts whole is read.
TEST_F(MainWindowTest, DamagedLanguageFilesAtStartAskForAnotherLanguage) {
  const auto damaged = DamagedLanguageFiles(BinDir());
  ASSERT_EQ(damaged.size(), 7u);
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/lexi031.dll", progDir.path() + "/lexi031.dll"));
  for (const TDamagedLanguageFile &d : damaged) {
    SCOPED_TRACE(d.what);
    QFile::remove(progDir.path() + "/lexi001.dll");
    QFile f(progDir.path() + "/lexi001.dll");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(d.bytes);
    f.close();
    ModalAnswerer answer;
    answer.answer = [](QWidget *m) { ClickMessageBox(m, QMessageBox::Yes); };
    testing::internal::CaptureStderr();
    Create();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(main->Terminated);
    if (d.loads) {
      EXPECT_TRUE(answer.seen.empty());
      EXPECT_EQ(main->asApplicationSetting->lAppLanguage(), lEnglish);
      EXPECT_EQ(main->AppText(6469), "V");
    } else {
      EXPECT_EQ(answer.seen, std::vector<std::string>{"Wrong DLL, load other language?"});
      EXPECT_EQ(main->asApplicationSetting->lAppLanguage(), lNederlands);
    }
    main.reset();
  }
}

// The same files chosen at run time: the language's wrong-file question; No
// ends the program as Exit does, the language in use kept in its texts and in
// "Quorel.ini"; Yes goes on in the first language that loads.
TEST_F(MainWindowTest, DamagedLanguageFilesAtRunTimeAskAndNoEndsKeepingTheLanguage) {
  const auto damaged = DamagedLanguageFiles(BinDir());
  ASSERT_EQ(damaged.size(), 7u);
  AddLanguageFile();
  for (const TDamagedLanguageFile &d : damaged) {
    if (d.loads) continue;
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(d.what) + (yes ? ", Yes" : ", No"));
      QFile::remove(progDir.path() + "/lexi049.dll");
      QFile f(progDir.path() + "/lexi049.dll");
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(d.bytes);
      f.close();
      QFile::remove(IniPath());
      StartAndWait();
      ASSERT_EQ(main->asApplicationSetting->lAppLanguage(), lEnglish);
      const std::string version = main->AppText(31);
      ModalAnswerer answer;
      answer.answer = [yes](QWidget *m) { ClickMessageBox(m, yes ? QMessageBox::Yes : QMessageBox::No); };
      testing::internal::CaptureStderr();
      EXPECT_EQ(main->ChangeLanguage(lDeutsch), yes);
      testing::internal::GetCapturedStderr();
      ASSERT_EQ(answer.seen.size(), 1u);
      EXPECT_EQ(answer.seen[0], LanguageDllWrongTexts[lDeutsch]);
      EXPECT_EQ(main->asApplicationSetting->lAppLanguage(), lEnglish);
      EXPECT_EQ(main->AppText(31), version);
      if (!yes) {
        // The end takes its turn after what was queued before it.
        EXPECT_TRUE(WaitFor([this] { return main->Terminated; }));
        EXPECT_TRUE(main->Exiting);
        EXPECT_TRUE(Logged("write ini"));
        EXPECT_EQ(TIniFile(IniPath().toStdString()).ReadString("Languages", "ApplicationLanguage", ""), "English");
      } else {
        EXPECT_FALSE(main->Terminated);
      }
      main.reset();
    }
  }
}

// Chosen in the program settings dialog: No closes the dialog at once and the
// program ends.
TEST_F(MainWindowTest, RefusingAnotherLanguageInTheSettingsDialogClosesItAndEnds) {
  AddLanguageFile();
  AddLanguageFile("lexi049.dll");  // names itself lexi001.dll
  StartAndWait();
  ModalAnswerer answer;
  answer.answer = [](QWidget *m) {
    if (auto *d = qobject_cast<TProgramSettingsDialog *>(m)) {
      // Chosen once this answer is given: the question that follows is answered too.
      QTimer::singleShot(0, d, [d] {
        d->LanguageComboBox->setCurrentIndex(d->LanguageItemIndex[lDeutsch]);
        emit d->LanguageComboBox->activated(d->LanguageItemIndex[lDeutsch]);
      });
    } else {
      ClickMessageBox(m, QMessageBox::No);
    }
  };
  EXPECT_FALSE(ExecProgramSettings(*main));
  ASSERT_EQ(answer.seen.size(), 2u);
  EXPECT_EQ(answer.seen[1], LanguageDllWrongTexts[lDeutsch]);
  EXPECT_TRUE(WaitFor([this] { return main->Terminated; }));
  EXPECT_EQ(main->asApplicationSetting->lAppLanguage(), lEnglish);
}

TEST(LanguageNumbers, CountryCodesToBits) {
  EXPECT_EQ(LanguageNumberToMask(1), 1);
  EXPECT_EQ(LanguageNumberToMask(49), 4);
  EXPECT_EQ(LanguageNumberToMask(420), 1024);
  EXPECT_EQ(LanguageNumberToMask(62), 8192);
  EXPECT_EQ(LanguageNumberToMask(999), 1);  // unknown codes count as English
}

// Why the ports could not be used reaches the user in the dialog, not only
// "Instrument not found". The ppdev layer runs on a scratch tree whose
// LPT1 device cannot be claimed; the reason it reports is what the dialog
// must show.
TEST_F(MainWindowTest, MissingInstrumentShowsWhyThePortsCouldNotBeUsed) {
  AddLanguageFile();
  QTemporaryDir tree;
  QDir(tree.path()).mkpath("proc/parport0");
  QFile base(tree.path() + "/proc/parport0/base-addr");
  ASSERT_TRUE(base.open(QIODevice::WriteOnly));
  base.write("888\n");
  base.close();
  QFile dev(tree.path() + "/parport0");
  ASSERT_TRUE(dev.open(QIODevice::WriteOnly));
  dev.close();
  SetPortBackend(std::make_unique<TPpdevPort>((tree.path() + "/proc").toStdString(),
                                              (tree.path() + "/parport").toStdString()));
  ModalAnswerer answer;
  std::string shown;
  bool labelShown = false;
  answer.answer = [&](QWidget *m) {
    if (auto *d = qobject_cast<TMissingInstrumentDlg *>(m)) {
      labelShown = d->Label6->isVisible();
      shown = d->Label6->text().toStdString();
      d->IgnoreBtn->click();
    }
  };
  StartAndWait();
  const TPortFault fault = PortDriverFault() ? PortDriverFault() : PortClaimFault();
  std::string reason = EnglishText(fault);
  ASSERT_FALSE(reason.empty());
  // The system's own text is set apart from the program's sentence.
  if (const std::string system = fault.Errno ? std::strerror(fault.Errno) : ""; !system.empty())
    reason = reason.substr(0, reason.size() - system.size()) + "(" + system + ")";
  EXPECT_TRUE(labelShown);
  EXPECT_EQ(shown, reason);
  EXPECT_NE(shown.find("parport0"), std::string::npos) << shown;
  EXPECT_EQ(main->PortDriverPresent, PortDriverPresent());
  main.reset();
  SetPortBackend(nullptr);
}

// "Quorel.ini" that cannot be read: a message naming it and the cause, then
// the defaults; the start goes on.
TEST_F(MainWindowTest, UnreadableIniFileGivesAMessageAndTheDefaults) {
  AddLanguageFile();
  ASSERT_TRUE(QDir().mkpath(IniPath()));  // a directory where the file should be
  ModalAnswerer answer;
  answer.answer = [](QWidget *m) { ClickMessageBox(m, QMessageBox::Ok); };
  StartAndWait();
  EXPECT_FALSE(main->Terminated);
  ASSERT_FALSE(answer.seen.empty());
  EXPECT_NE(answer.seen.front().find("Quorel.ini"), std::string::npos) << answer.seen.front();
  EXPECT_NE(answer.seen.front().find("not a regular file"), std::string::npos) << answer.seen.front();
  EXPECT_NE(answer.seen.front().find("default settings"), std::string::npos) << answer.seen.front();
  EXPECT_EQ(main->asApplicationSetting->WindowPositions[0].Left, TApplicationSettings().WindowPositions[0].Left);
  // The file that could not be read is replaced only when the user agrees.
  ASSERT_TRUE(QDir().rmdir(IniPath()));
  for (bool agree : {false, true}) {
    SCOPED_TRACE(agree);
    {
      QFile f(IniPath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("[Mine]\r\nKey=1\r\n");
    }
    main->IniUnreadable = true;
    main->KeepUnreadableIni = false;
    int asked = 0;
    main->AskYesNo = [&](const QString &q) {
      ++asked;
      EXPECT_TRUE(q.contains(QStringLiteral("could not be read"))) << q.toStdString();
      return agree;
    };
    EXPECT_TRUE(main->WriteIniFile());
    EXPECT_TRUE(main->WriteIniFile());
    EXPECT_EQ(asked, 1);
    QFile f(IniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll() == "[Mine]\r\nKey=1\r\n", !agree);
  }
}

namespace {

// What a user sees of the application settings: colours, generator,
// language, directories and print texts.
std::string SeenSettings(const TApplicationSettings &a) {
  std::ostringstream o;
  for (int t = 1; t <= 9; ++t) o << a.GetChannelColor(t) << " ";
  o << a.clBackGroundColor() << " " << a.clGridColor() << " " << a.clTimeBaseColor() << " " << a.clTriggerColor()
    << " " << a.clCursorColor() << " | " << double(a.GeneratorFreq()) << " " << int(a.GeneratorState()) << " | "
    << int(a.lAppLanguage()) << " | " << a.strSettingsDir() << " " << a.strScopeDataDir() << " "
    << a.strVoltDataDir() << " " << a.strTransDataDir() << " " << a.strSpectrumDataDir() << " | "
    << a.strDefText1() << " | " << int(a.wDateTimeFormatIndex());
  return o.str();
}

}  // namespace

// "Quorel.ini" that cannot be read (a FIFO, a file of 10 GB): the settings
// are those of a first start, every default; "Yes" to replacing it at exit
// writes them with what was changed in the run, and the next start reads that.
TEST_F(MainWindowTest, UnreadableIniFileGivesTheDefaultsAndYesAtExitWritesThem) {
  AddLanguageFile();
  TApplicationSettings firstStart;
  firstStart.LoadFromIniFile(configDir.path().toStdString() + "/none.ini");
  firstStart.SetBackGroundColor(clNavy);  // the user's change in the run
  const std::function<void()> unreadable[] = {
      [this] { ASSERT_EQ(mkfifo(IniPath().toLocal8Bit().constData(), 0600), 0); },
      [this] {
        WriteIni("[Colors]\r\nBackgroundColor=Red\r\n");
        ASSERT_EQ(truncate(IniPath().toLocal8Bit().constData(), 10LL << 30), 0);  // sparse
      },
  };
  for (const auto &make : unreadable) {
    QFile::remove(IniPath());
    make();
    ModalAnswerer answer;
    answer.answer = [](QWidget *m) { ClickMessageBox(m, QMessageBox::Ok); };
    StartAndWait();
    ASSERT_EQ(answer.seen.size(), 1u);
    EXPECT_NE(answer.seen[0].find("default settings"), std::string::npos) << answer.seen[0];
    main->asApplicationSetting->SetBackGroundColor(clNavy);
    EXPECT_EQ(SeenSettings(*main->asApplicationSetting), SeenSettings(firstStart));
    main->AskYesNo = [](const QString &) { return true; };
    main->ExitButtonClick();
    main.reset();
    ASSERT_TRUE(QFileInfo(IniPath()).isFile());
    EXPECT_LT(QFileInfo(IniPath()).size(), 1 << 20);
    StartAndWait();
    EXPECT_EQ(answer.seen.size(), 1u);  // nothing more to say
    EXPECT_EQ(SeenSettings(*main->asApplicationSetting), SeenSettings(firstStart));
    main.reset();
  }
}

namespace {
// Files of more than a few bytes cannot be written while this lives, as on
// a full disk (also for root, whom permissions do not stop).
struct TFileSizeLimit {
  rlimit old{};
  void (*oldHandler)(int);
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = old;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  void Lift() { setrlimit(RLIMIT_FSIZE, &old); }
  ~TFileSizeLimit() {
    Lift();
    std::signal(SIGXFSZ, oldHandler);
  }
};
}  // namespace

// A failed write at exit: the cause is shown and the user may retry (here
// after making room) or exit without saving; the program never aborts.
TEST_F(MainWindowTest, IniWriteFailureAtExitOffersRetryAndExitWithoutSaving) {
  AddLanguageFile();
  StartAndWait();
  for (bool retry : {true, false}) {
    SCOPED_TRACE(retry);
    QFile::remove(IniPath());
    TFileSizeLimit full(16);
    std::vector<std::string> asked;
    main->AskRetry = [&](const QString &text, const QString &giveUp) {
      asked.push_back(text.toStdString() + "|" + giveUp.toStdString());
      if (retry) full.Lift();
      return retry;
    };
    main->Exiting = true;
    EXPECT_EQ(main->WriteIniFile(), retry);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Quorel.ini"), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find(std::strerror(EFBIG)), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("|Exit without saving"), std::string::npos) << asked[0];
    EXPECT_EQ(QFile::exists(IniPath()), retry);
    // No temporary is left beside the file.
    EXPECT_EQ(QDir(configDir.path()).entryList(QDir::Files | QDir::Hidden).size(), retry ? 1 : 0);
  }
  main->Exiting = false;
}

// A read-only "Quorel.ini" is not replaced.
TEST_F(MainWindowTest, ReadOnlyIniFileIsLeftAsItIs) {
  AddLanguageFile();
  StartAndWait();
  {
    QFile f(IniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Mine]\r\nKey=1\r\n");
  }
  QFile::setPermissions(IniPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  std::string asked;
  main->AskRetry = [&](const QString &text, const QString &) {
    asked = text.toStdString();
    return false;
  };
  EXPECT_FALSE(main->WriteIniFile());
  // The language's sentence names the file and the reason in the language's words.
  EXPECT_EQ(asked.rfind("Error writing file ", 0), 0u) << asked;
  EXPECT_NE(asked.find(LangText::Own(&TOwnStrings::LogAccessDenied)), std::string::npos) << asked;
  QFile f(IniPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), "[Mine]\r\nKey=1\r\n");
  QFile::setPermissions(IniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
