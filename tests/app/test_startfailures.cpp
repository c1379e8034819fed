#include "main_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "driver/PortAccess.h"
#include "platform/PortBackend.h"
#include "platform/PpdevPort.h"

#include <QDir>
#include <QTemporaryDir>
#include <sys/resource.h>

#include <csignal>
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
      QTimer limit;
      limit.setSingleShot(true);
      QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(2); });
      limit.start(int(TimeLimit(std::chrono::seconds(20)).count()));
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

// A language file cut short (a copy that broke off) would kill the loader
// when it touches the missing pages: it is asked about as a wrong one, and
// the program goes on with the next language.
TEST_F(MainWindowTest, CutShortLanguageFileAsksForAnotherLanguage) {
  const QByteArray whole = [] {
    QFile f(QString::fromStdString(BinDir()) + "/lexi001.dll");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_GT(whole.size(), 20000);
  QFile cut(progDir.path() + "/lexi001.dll");
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(whole.left(20000));
  cut.close();
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/lexi049.dll", progDir.path() + "/lexi049.dll"));
  ModalAnswerer answer;
  answer.answer = [](QWidget *m) { ClickMessageBox(m, QMessageBox::Yes); };
  testing::internal::CaptureStderr();
  Create();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(main->Terminated);
  EXPECT_EQ(answer.seen, std::vector<std::string>{"Wrong DLL, load other language?"});
  EXPECT_EQ(main->asApplicationSetting->lAppLanguage(), lDeutsch);
  EXPECT_NE(said.find("cut short"), std::string::npos) << said;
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
  const std::string reason = !PortDriverMessage().empty() ? PortDriverMessage() : PortClaimMessage();
  ASSERT_FALSE(reason.empty());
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
  EXPECT_NE(asked.find("read only"), std::string::npos) << asked;
  QFile f(IniPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), "[Mine]\r\nKey=1\r\n");
  QFile::setPermissions(IniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
