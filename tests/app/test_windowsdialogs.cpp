// The whole program as a user meets it outside the measuring windows: keys
// that the calibration dialog hands to the scope, windows that size
// themselves near the screen's edge, F1 in the dialogs and the help window.
#include "program_fixture.h"
#include "modal_steps.h"
#include "UnsavedAnswers.h"

#include <QDir>
#include <QKeyEvent>
#include <QAbstractButton>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QColorDialog>
#include <QFontDialog>
#include <QWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "app/AboutBox.h"
#include "app/AppAutoDisk.h"
#include "app/AppValuesHost.h"
#include "app/ColorSelectDlg.h"
#include "app/ColorSelection.h"
#include "app/ConfirmDlg.h"
#include "app/InputCommentDlg.h"
#include "app/MissingInstrumentDlg.h"
#include "controls/FileChooserDialog.h"
#include "controls/MemoColorDlg.h"
#include "controls/MemoTextDlg.h"
#include "driver/ui/SetupIOAddressDlg.h"
#include "files/ui/AutoDiskDlg.h"
#include "files/ui/PrintSetupDlg.h"
#include "scope/ExtTriggerDialog.h"
#include "scope/PreTriggerDialog.h"
#include "scope/TriggerLevelDialog.h"
#include "spectrum/ui/DFTProgressForm.h"
#include "spectrum/ui/FFTWindowDlg.h"
#include "spectrum/ui/SpectrumValuesWindow.h"
#include "scope/ScopeValuesLink.h"
#include "scope/ValuesWindow.h"
#include "spectrum/ui/THDDlg.h"
#include "voltmeter/VoltDialogs.h"
#include "voltmeter/VoltSettingsDialogs.h"
#include "app/AppCalibration.h"
#include "app/AppGlobals.h"
#include "app/FileChooser.h"
#include "app/HelpPages.h"
#include "app/LangText.h"
#include "app/HardwarePage.h"
#include "app/HelpWindow.h"
#include "app/ProgramSettingsDlg.h"
#include "controls/ControlHelpers.h"
#include "controls/DialogPlacement.h"
#include "controls/ScreenHold.h"
#include "controls/ReadoutBar.h"
#include "driver/ui/CalibrationDialog.h"
#include "driver/ui/CalibrationGrid.h"
#include "files/ui/HardcopyDlg.h"
#include "files/ui/PreviewForm.h"
#include "files/ui/SaveImageDlg.h"
#include "controls/FolderTree.h"
#include "recorder/TransFreqDlg.h"
#include "scope/Scope.h"
#include "shared/AppSet.h"
#include "texts/TAppStrings.h"
#include "texts/TMenuStrings.h"
#include "voltmeter/VoltMeter.h"

class WindowsDialogsTest : public WholeProgramTest {
 protected:
  TCalibrationDialog *cal = nullptr;
  std::unique_ptr<TAppCalibration> calHost;

  // The program's windows and its calibration dialog, wired as the program
  // body wires them.
  void StartProgram() {
    if (!QFile::exists(progDir.path() + "/lexi001.dll")) AddLanguageFile();
    MakeProgramWindows();
    cal = new TCalibrationDialog(*main->Hardware, main.get());
    calHost = std::make_unique<TAppCalibration>(*cal, *main->Hardware);
    main->Calibration = calHost.get();
    PlugHardwarePage(*main, *cal);
  }
  void TearDown() override {
    if (main) main->Calibration = nullptr;
    calHost.reset();
    WholeProgramTest::TearDown();
  }
  // The instrument windows and their menu bars; the recorder last.
  std::vector<std::pair<QWidget *, QMenuBar *>> WindowsWithMenuBars(bool withRecorder) const {
    std::vector<std::pair<QWidget *, QMenuBar *>> w = {
        {realScope.get(), realScope->MainMenu}, {realVolt.get(), realVolt->MenuBar}, {realSpectrum.get(), realSpectrum->MainMenu}};
    if (withRecorder) w.push_back({realTrans.get(), realTrans->MainMenu});
    return w;
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  static void ShowActive(QWidget *window) {
    window->show();
    window->activateWindow();
    Settle();
  }
  // The menus a user can open from the bar, left to right.
  static QList<QAction *> MenuTitles(QMenuBar *bar) {
    QList<QAction *> titles;
    for (QAction *a : bar->actions())
      if (a->isVisible() && a->isEnabled() && a->menu()) titles << a;
    return titles;
  }
  // The recorder's sampling speed as the recorder asks for it, with a long
  // first choice (the dialog grows with its texts as it shows).
  static TTransFreqRequest SamplingSpeedRequest() {
    TTransFreqRequest r;
    r.Caption = "sampling speed";
    r.Radio1 = "the number of samples and the time between two samples, worded at length";
    r.Radio2 = "the time between two samples";
    r.Radio3 = "the number of samples";
    r.OK = "OK";
    r.Cancel = "Cancel";
    r.SampleTime = 0.01L;
    r.SampleCount = 1000;
    r.TotalTime = 10;
    return r;
  }
  // The recorder open, set to record `length` samples of channel 1, `sampleTime` apart.
  // The program on a screen of this size, its bar at the top left.
  void StartOnScreen(QSize size) {
    ScreenArea = TRect{0, 0, size.width(), size.height()};
    StartProgram();
    main->move(0, 0);
    Settle();
  }
  void OpenRecorder(long double sampleTime, int length) {
    main->TransButton->click();
    ASSERT_TRUE(realTrans->isVisible());
    TSettings &s = *main->Setting;
    s.HoldNotification();
    s.SetMeasureMode(mCh1);
    s.SetTransSampleTime(sampleTime);
    s.SetRecordLength(length);
    s.ReleaseNotification();
  }
  // A right click in a widget's middle as the window system gives it: press,
  // release, then the context-menu event unless a menu is open already.
  static void RightClick(QWidget *w, const std::function<bool()> &menuOpened) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::RightButton, Qt::RightButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::RightButton, Qt::NoButton, {});
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at.toPoint(), w->mapToGlobal(at.toPoint()));
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
    if (!QApplication::activePopupWidget() && !menuOpened()) QCoreApplication::sendEvent(w, &menu);
  }
  static void Press(QWidget *w, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, m);
    QCoreApplication::sendEvent(w, &down);
  }
};

// F3 in the calibration dialog steps the scope's sample frequency while the
// scope is left for the settings; the scope's return keeps the new rate (it
// used to put back the rate it had when it was left).
TEST_F(WindowsDialogsTest, CalibrationDialogKeysOutlastTheDialogs) {
  StartProgram();
  TSettings &s = *main->Setting;
  main->ScopeButton->click();
  Settle();
  realScope->FormActivate();
  s.SetSampleFrequency(10000);
  realScope->FormDeactivate();  // the settings dialog takes the focus
  const Extended before = s.rSampleFrequency();
  Press(cal, Qt::Key_F3);
  const Extended stepped = s.rSampleFrequency();
  ASSERT_LT(stepped, before);
  Press(cal, Qt::Key_F6, Qt::ShiftModifier);  // no row for Shift+F6 on two channels: nothing
  EXPECT_EQ(s.rSampleFrequency(), stepped);
  realScope->FormActivate();  // the dialogs closed
  EXPECT_EQ(s.rSampleFrequency(), stepped);
  // The scope's own store still follows the scope: left and entered again,
  // what it had stays.
  realScope->FormDeactivate();
  s.SetSampleFrequency(before);
  realScope->FormActivate();
  EXPECT_EQ(s.rSampleFrequency(), stepped);
}

// Every window opened at a stored place that reaches past the screen, or
// with no size (0 or less: its design size then), before and after it sizes
// itself: it lies whole on the screen, 800x600 here (the voltmeter used to
// grow past the bottom after its place was held, the scope to open at its
// design size past the screen, and a window grown to the edge to end a pixel
// past it).
TEST_F(WindowsDialogsTest, WindowsThatSizeThemselvesStayOnTheScreen) {
  const char *sections[] = {"ScopeWindow", "VoltmeterWindow", "SpectrumAnalyserWindow", "GeneratorWindow",
                            "TransientRecorderWindow"};
  const char *places[] = {"Left=5000\r\nTop=5000\r\nWidth=99999\r\nHeight=380\r\n",
                          "Left=-5000\r\nTop=5000\r\nWidth=300\r\nHeight=99999\r\n",
                          "Left=5000\r\nTop=5000\r\nWidth=99999\r\nHeight=99999\r\n",
                          "Left=0\r\nTop=0\r\nWidth=0\r\nHeight=0\r\n",
                          "Left=300\r\nTop=200\r\nWidth=-100\r\nHeight=-100\r\n"};
  const TRect screen = ScreenArea;
  ScreenArea = TRect{0, 0, 800, 600};
  for (const char *place : places) {
    SCOPED_TRACE(place);
    std::string ini;
    for (const char *s : sections) ini += std::string("[") + s + "]\r\n" + place + "State=Normal\r\n";
    WriteIni(ini);
    StartProgram();
    const QRect area = ctl::ScreenArea();
    const std::pair<QToolButton *, QWidget *> windows[] = {{main->ScopeButton, realScope.get()},
                                                           {main->VoltButton, realVolt.get()},
                                                           {main->SpectrumButton, realSpectrum.get()},
                                                           {main->GeneratorButton, generator.get()},
                                                           {main->TransButton, realTrans.get()}};
    for (const auto &[button, window] : windows) {
      SCOPED_TRACE(window->metaObject()->className());
      button->click();
      Settle();
      ASSERT_TRUE(window->isVisible());
      // The client lies on the screen; only the frame's border may hang over.
      const QRect g = window->geometry();
      ASSERT_EQ(area, QRect(0, 0, 800, 600));
      if (window->minimumHeight() <= area.height() && window->minimumWidth() <= area.width()) {
        EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << " in "
                                      << area.width() << "x" << area.height();
      }
      if (button != main->TransButton) button->click();
      Settle();
    }
    TearDown();
    SetUp();
  }
  ScreenArea = screen;
}

// F1 in the program settings and calibration dialogs opens their sections of
// the help page; the program's own viewer opened over the modal calibration
// dialog shows the section and outlives the dialog's end.
TEST_F(WindowsDialogsTest, F1InTheDialogsOpensTheirHelp) {
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/Lexi001.html", progDir.path() + "/Lexi001.html"));
  StartProgram();
  std::vector<QString> opened;
  main->OpenHelpUrl = [&opened](const QUrl &u) { opened.push_back(u.fragment()); };
  {
    // Each dialog has the focus, as when the user presses the key.
    TProgramSettingsDialog settings(*main);
    settings.show();
    settings.activateWindow();
    Settle();
    Press(settings.OKBtn, Qt::Key_F1);
    settings.hide();
    cal->show();
    cal->activateWindow();
    Settle();
    Press(cal->CalibrationGrid, Qt::Key_F1);
  }
  EXPECT_EQ(opened, (std::vector<QString>{"SettingsTag", "CalibrationTag"}));
  Press(cal->CalibrationGrid, Qt::Key_F2);  // other keys open nothing
  EXPECT_EQ(opened.size(), 2u);
  cal->hide();

  main->OpenHelpUrl = nullptr;
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "/nonexistent");
  auto *dlg = new TCalibrationDialog(*main->Hardware, main.get());
  QString shown;
  QTimer::singleShot(0, [&] {
    Press(dlg->CalibrationGrid, Qt::Key_F1);
    if (main->HelpWindow && main->HelpWindow->isVisible()) shown = main->HelpWindow->Browser()->source().fragment();
    dlg->reject();
  });
  dlg->exec();
  delete dlg;
  EXPECT_EQ(shown, "CalibrationTag");
  main->ShowHelp("ContentsTag");
  qputenv("PATH", path);
  ASSERT_TRUE(main->HelpWindow);
  EXPECT_TRUE(main->HelpWindow->isVisible());
}

// With a menu open, Right and Left move to the next and previous menu of the
// bar in every instrument window, and reach nothing behind it (the recorder
// used to pan its view instead).
TEST_F(WindowsDialogsTest, ArrowsInAnOpenMenuWalkTheMenuBarInEveryWindow) {
  StartProgram();
  const auto windows = WindowsWithMenuBars(true);
  TSettings &s = *main->Setting;
  for (const auto &[window, bar] : windows) {
    SCOPED_TRACE(window->metaObject()->className());
    ShowActive(window);
    s.SetRecordLength(10000);
    s.SetHorGain(4);
    s.SetHorOffset(1000);
    s.SetSpectrumHorGain(4);
    s.SetSpectrumHorOffset(100);
    Settle();
    const Extended gain = s.rHorGain(), spectrumGain = s.rSpectrumHorGain();
    const int32_t offset = s.lHorOffset(), spectrumOffset = s.lSpectrumHorOffset();
    const QList<QAction *> titles = MenuTitles(bar);
    ASSERT_GE(titles.size(), 2);
    bar->setActiveAction(titles[0]);
    Settle();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    for (int key : {Qt::Key_Right, Qt::Key_Left}) {
      Press(QApplication::activePopupWidget(), key);
      Settle();
      EXPECT_EQ(bar->activeAction(), key == Qt::Key_Right ? titles[1] : titles[0]);
    }
    EXPECT_EQ(s.rHorGain(), gain);
    EXPECT_EQ(s.lHorOffset(), offset);
    EXPECT_EQ(s.rSpectrumHorGain(), spectrumGain);
    EXPECT_EQ(s.lSpectrumHorOffset(), spectrumOffset);
    if (QWidget *p = QApplication::activePopupWidget()) Press(p, Qt::Key_Escape);
    Press(bar, Qt::Key_Escape);
    Settle();
    window->hide();
  }
}

// A menu closed with Escape hands the keyboard back to the window: a plain S
// then stops or starts the measurement and opens no menu.
TEST_F(WindowsDialogsTest, ALetterAfterAMenuWasClosedIsTheWindowsKey) {
  StartProgram();
  const auto windows = WindowsWithMenuBars(false);
  TSettings &s = *main->Setting;
  for (const auto &[window, bar] : windows) {
    SCOPED_TRACE(window->metaObject()->className());
    ShowActive(window);
    s.SetAcquisitionMode(amContinuous);
    const QList<QAction *> titles = MenuTitles(bar);
    QAction *first = titles.isEmpty() ? nullptr : titles.front();
    ASSERT_NE(first, nullptr);
    bar->setActiveAction(first);
    Settle();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    Press(QApplication::activePopupWidget(), Qt::Key_Escape);
    Settle();
    if (QApplication::focusWidget() == bar) Press(bar, Qt::Key_Escape);
    Settle();
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
    QCoreApplication::sendEvent(target, &letter);
    Settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(s.amAcquisitionMode(), amHold);
    if (QWidget *p = QApplication::activePopupWidget()) Press(p, Qt::Key_Escape);
    window->hide();
  }
}

// In a language whose help page is not beside the program (Japanese), help
// says so in the language and opens the English page once the user agrees;
// "No" opens nothing, and the question is asked once a run. F1 in the
// generator and its sweep dialog opens the generator's own section.
TEST_F(WindowsDialogsTest, AMissingHelpPageOffersTheEnglishOneAndTheGeneratorHasItsTopic) {
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/Lexi001.html", progDir.path() + "/Lexi001.html"));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/lexi081.dll", progDir.path() + "/lexi081.dll"));
  StartProgram();
  ASSERT_TRUE(main->ChangeLanguage(lJapanese));
  std::vector<QString> opened;
  main->OpenHelpUrl = [&opened](const QUrl &u) { opened.push_back(u.fragment()); };
  const QString page = HelpPageName(QString::fromStdString(main->HelpFile));
  ASSERT_FALSE(QFile::exists(page)) << page.toStdString();
  // Opens the help at `topic`, answering a question with `answer`.
  QStringList asked;
  auto help = [&](const std::string &topic, QMessageBox::StandardButton answer) {
    TStepper s("the help of " + topic, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) return false;
      asked << box->text();
      Later(box->button(answer));
      return true;
    });
    main->ShowHelp(topic);
  };
  help("OscilloscopeTag", QMessageBox::No);
  EXPECT_TRUE(opened.empty());
  help("VoltmeterTag", QMessageBox::Yes);
  help("SpectrumAnalyzerTag", QMessageBox::Yes);
  const QString question = LangText::OwnQ(&TOwnStrings::HelpInEnglishQuestion).arg(page);
  EXPECT_EQ(asked, (QStringList{question, question}));
  EXPECT_TRUE(question.startsWith(QStringLiteral("ヘルプファイル"))) << question.toStdString();
  EXPECT_EQ(opened, (std::vector<QString>{"VoltmeterTag", "SpectrumAnalyzerTag"}));

  // The generator, and its sweep dialog over it.
  opened.clear();
  generator->show();
  generator->activateWindow();
  Settle();
  Press(generator.get(), Qt::Key_F1);
  generator->SweepDialog->show();
  Settle();
  Press(generator->SweepDialog, Qt::Key_F1);
  generator->SweepDialog->hide();
  EXPECT_EQ(opened, (std::vector<QString>{"FunctionGeneratorTag", "FunctionGeneratorTag"}));
  EXPECT_EQ(asked.size(), 2);
}

// Where no desktop browser opens the help page, the program's own viewer
// opens over the window help was asked in, not at the screen's corner over
// the bar; also once the user's click answered the question about the
// English page (a language without its own).
TEST_F(WindowsDialogsTest, TheHelpViewerOpensOverTheWindowHelpWasAskedIn) {
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/Lexi001.html", progDir.path() + "/Lexi001.html"));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/lexi081.dll", progDir.path() + "/lexi081.dll"));
  StartProgram();
  main->OpenHelpUrl = nullptr;
  // No opener of the desktop's to be found.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", progDir.path().toLocal8Bit().constData(), 1);
  main->move(0, 0);
  ShowActive(realScope.get());
  realScope->setGeometry(200, 200, 560, 380);
  Settle();
  for (const bool japanese : {false, true}) {
    SCOPED_TRACE(japanese ? "Japanese, the question answered by a click" : "English");
    if (japanese) ASSERT_TRUE(main->ChangeLanguage(lJapanese));
    bool asked = false;
    TStepper yes("the question about the English page", [&asked] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return false;
      QAbstractButton *b = box->button(QMessageBox::Yes);
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), b->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton, {});
      QCoreApplication::sendEvent(b, &press);
      asked = true;
      QTimer::singleShot(0, b, &QAbstractButton::click);
      return true;
    });
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), realScope->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(realScope.get(), &click);
    Press(realScope.get(), Qt::Key_F1);
    Settle();
    EXPECT_EQ(asked, japanese);
    THelpWindow *viewer = main->HelpWindow;
    ASSERT_TRUE(viewer && viewer->isVisible());
    // Centred over the scope as far as the screen lets it, below the bar.
    const QRect g = viewer->frameGeometry(), bar = main->frameGeometry();
    // (The frame's border is known once the window was shown.)
    const QRect c = viewer->geometry();
    const QMargins frame(c.left() - g.left(), c.top() - g.top(), g.right() - c.right(), g.bottom() - c.bottom());
    const QPoint over = ctl::CentredOver(realScope->frameGeometry(), viewer->size(), frame, ctl::ScreenArea());
    EXPECT_GE(over.x(), 100) << "a place the screen's corner is not";
    EXPECT_LE(std::abs(viewer->x() - over.x()), frame.left() + frame.right() + 1) << g.x() << "," << g.y();
    // (A window system may move a window placed before its frame was known
    // by a few pixels of that frame.)
    EXPECT_TRUE(ctl::ScreenArea().marginsAdded(QMargins(6, 6, 6, 6)).contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
    EXPECT_FALSE(g.intersects(bar)) << g.x() << "," << g.y() << " under the bar to " << bar.bottom();
    viewer->close();
  }
  setenv("PATH", path.c_str(), 1);
}

// Every kind of box and dialog opens centred over its own window and above
// the instrument bar, which stays on top: a box of the bar (the recorder's
// "nothing to save" comes through the bar's error box) belongs to the window
// the user last clicked in, a box or dialog of a window to that window. Its
// window is made a transient of that window and stays on top while the bar
// does. A dialog the program placed itself stays where it was placed.
TEST_F(WindowsDialogsTest, EveryBoxAndDialogOpensOverItsOwnWindowAboveTheBar) {
  StartProgram();
  ASSERT_TRUE(main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  main->move(0, 0);
  realScope->setGeometry(120, 160, 560, 380);
  ShowActive(realScope.get());
  // The user's click in the scope: without a window manager the bar stays the active window.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), realScope->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(realScope.get(), &press);
  main->activateWindow();
  Settle();
  const QRect area = ctl::ScreenArea();
  ASSERT_TRUE(area.contains(realScope->frameGeometry()));
  struct TSeen {
    QRect frame;
    Qt::WindowFlags flags;
    QWindow *transient = nullptr;
  };
  // Opens a box or dialog through `open` and takes what it looks like once shown.
  auto seen = [](const std::function<void()> &open) {
    TSeen s;
    TStepper step("a box or dialog", [&s] {
      auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      if (!d || !d->isVisible()) return false;
      s = {d->frameGeometry(), d->windowHandle()->flags(), d->windowHandle()->transientParent()};
      QTimer::singleShot(0, d, &QDialog::reject);
      return true;
    });
    open();
    return s;
  };
  TTextInfoDlg *info = TextInfoDlg;
  const struct {
    const char *name;
    std::function<void()> open;
    QWidget *own;
  } kinds[] = {
      {"the bar's error box", [&] { main->ShowError(QStringLiteral("nothing to save")); }, realScope.get()},
      {"the bar's question", [&] { main->AskYesNo(QStringLiteral("replace?")); }, realScope.get()},
      {"a box of the window", [&] { QMessageBox::warning(realScope.get(), QString(), QStringLiteral("a warning")); }, realScope.get()},
      {"a dialog of the bar", [&] { info->exec(); }, realScope.get()},
      {"a file chooser of the bar", [&] { ChooseFileName(main.get(), QStringLiteral("file"), progDir.path().toStdString(), QStringLiteral("*|*"), QString(), false); },
       realScope.get()},
      {"a dialog of the generator", [&] { generator->SweepDialog->exec(); }, generator.get()},
  };
  generator->setGeometry(300, 200, 460, 300);
  generator->show();
  Settle();
  for (const auto &k : kinds) {
    SCOPED_TRACE(k.name);
    const TSeen s = seen(k.open);
    ASSERT_FALSE(s.frame.isEmpty());
    const QRect own = k.own->frameGeometry();
    EXPECT_LE((s.frame.center() - own.center()).manhattanLength(), 2)
        << s.frame.x() << "," << s.frame.y() << " " << s.frame.width() << "x" << s.frame.height() << " over " << own.x() << ","
        << own.y() << " " << own.width() << "x" << own.height();
    EXPECT_TRUE(s.flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(s.transient, k.own->windowHandle());
  }

  // A key a shortcut takes (F1 in the recorder) makes its window the one a
  // box of the bar belongs to, as a click does.
  {
    QKeyEvent f1(QEvent::ShortcutOverride, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(generator.get(), &f1);
    const TSeen s = seen([&] { main->ShowError(QStringLiteral("no help file")); });
    const QPoint over = ctl::CentredOver(generator->frameGeometry(), s.frame.size(), QMargins(), ctl::ScreenArea());
    EXPECT_LE((s.frame.topLeft() - over).manhattanLength(), 2) << s.frame.x() << "," << s.frame.y();
    EXPECT_EQ(s.transient, generator->windowHandle());
  }

  // A dialog of the bar opened by the answer to a box (the recorder's
  // question's Save opens the file chooser) belongs to the window the box
  // was over.
  {
    QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("save first?"), QMessageBox::Yes | QMessageBox::No,
                    generator.get());
    TSeen s;
    QTimer::singleShot(0, &box, [&] {
      QAbstractButton *yes = box.button(QMessageBox::Yes);
      QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), yes->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton, {});
      QCoreApplication::sendEvent(yes, &click);
      box.hide();
      s = seen([&] {
        ChooseFileName(main.get(), QStringLiteral("file"), progDir.path().toStdString(), QStringLiteral("*|*"), QString(), true);
      });
      box.done(QMessageBox::Yes);
    });
    box.exec();
    // Centred over the generator as far as the screen lets a dialog larger than it.
    const QPoint over = ctl::CentredOver(generator->frameGeometry(), s.frame.size(), QMargins(), ctl::ScreenArea());
    EXPECT_LE((s.frame.topLeft() - over).manhattanLength(), 2) << s.frame.x() << "," << s.frame.y() << " for " << over.x() << "," << over.y();
    EXPECT_EQ(s.transient, generator->windowHandle());
  }

  // Placed by the program near a control: it stays there, off the bar.
  QWidget *button = nullptr;
  for (QToolButton *t : realScope->findChildren<QToolButton *>())
    if (t->isVisible() && !button) button = t;
  ASSERT_TRUE(button);
  QPoint chosen;
  const TSeen placed = seen([&] {
    PlaceDialogNearControl(button, info);
    chosen = info->pos();
    info->exec();
  });
  const QRect bar = main->frameGeometry();
  EXPECT_EQ(placed.frame.topLeft(), QRect(chosen, placed.frame.size()).intersects(bar) ? QPoint(chosen.x(), bar.bottom() + 1) : chosen);

  // The bar no longer on top: a dialog that was made to stay on top no longer is.
  main->setWindowFlag(Qt::WindowStaysOnTopHint, false);
  main->show();
  Settle();
  const TSeen plain = seen([&] { info->exec(); });
  EXPECT_FALSE(plain.flags.testFlag(Qt::WindowStaysOnTopHint));
}

// Whatever closes a question (a click, a key from the keyboard, a key sent to
// its window, its window's close, the program), Exit asks again after it. A
// key held down since before a question opened answers none: its repeats (a
// release and a press at one moment, as a tool that sent the press to a box
// and lost the box before the release leaves it) closed the Exit's question
// unseen, and the program ran on.
TEST_F(WindowsDialogsTest, AQuestionClosedAnyWayLeavesExitAsking) {
  StartProgram();
  ASSERT_NO_FATAL_FAILURE(OpenRecorder(0.0002L, 300));
  realTrans->StartButtonClick();
  ASSERT_TRUE(WaitFor([&] { return !main->TransRecording; }));
  ASSERT_TRUE(realTrans->HoldsUnsavedRecord());
  ulong now = 1000;
  auto escape = [&now](QObject *to, QEvent::Type type) {
    QKeyEvent e(type, Qt::Key_Escape, Qt::NoModifier);
    e.setTimestamp(now);
    QCoreApplication::sendEvent(to, &e);
  };
  // The repeat of an Escape held down since before the box: at one moment.
  auto heldRepeat = [&](QMessageBox *box) {
    now += 500;
    escape(box->windowHandle(), QEvent::KeyRelease);
    escape(box->windowHandle(), QEvent::KeyPress);
  };
  const struct {
    const char *name;
    std::function<void(QMessageBox *)> close;
  } ways[] = {
      {"a click on Stay", [](QMessageBox *b) { b->findChild<QPushButton *>("StayWithRecord")->click(); }},
      {"Escape from the keyboard", [&](QMessageBox *b) {
         escape(b->focusWidget() ? b->focusWidget() : b, QEvent::KeyPress);
       }},
      {"Escape sent to its window, its release never", [&](QMessageBox *b) {
         now += 500;
         escape(b->windowHandle(), QEvent::KeyPress);
       }},
      {"its window closed", [](QMessageBox *b) { b->windowHandle()->close(); }},
      {"the program", [](QMessageBox *b) { b->reject(); }},
  };
  // Runs `open`, at its question sends the held key's repeat, then closes
  // it through `close`; whether the question was asked and stayed open
  // through the repeat.
  auto ask = [&](const std::function<void()> &open, const std::function<void(QMessageBox *)> &close) {
    int asked = 0;
    bool stayed = false;
    TStepper step("the question about the record", [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || box->objectName() != "UnsavedRecordQuestion") return false;
      ++asked;
      heldRepeat(box);
      stayed = box->isVisible() && QApplication::activeModalWidget() == box;
      if (stayed) close(box);
      return true;
    });
    open();
    Settle();
    return std::pair{asked, stayed};
  };
  for (const auto &way : ways) {
    SCOPED_TRACE(way.name);
    const auto [asked, stayed] = ask([&] { realTrans->close(); }, way.close);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(stayed) << "the held key answered the question";
    ASSERT_TRUE(realTrans->isVisible());
    const auto [exitAsked, exitStayed] =
        ask([&] { main->ExitButton->click(); }, [](QMessageBox *b) { b->findChild<QPushButton *>("StayWithRecord")->click(); });
    EXPECT_EQ(exitAsked, 1) << "Exit asked nothing";
    EXPECT_TRUE(exitStayed) << "the held key answered Exit's question";
    ASSERT_FALSE(main->Exiting);
    ASSERT_TRUE(realTrans->isVisible());
  }
}

// A box of the bar never opens over the bar, at 800×600 and 1024×768 with the
// bar on top: the second of two boxes (the first answered by a click), a box
// after the help viewer was closed with Escape, a box after a click on the
// bar itself, and a box of a start with no instrument window open. It is over
// the window the user last acted in, else centred on the screen below the
// bar; always whole on the screen and clear of the bar.
TEST_F(WindowsDialogsTest, BoxesOfTheBarNeverOpenOverTheBar) {
  const TRect screen = ScreenArea;
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  for (const QSize size : {QSize(800, 600), QSize(1024, 768)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    ScreenArea = TRect{0, 0, size.width(), size.height()};
    if (!QFile::exists(progDir.path() + "/Lexi001.html"))
      ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/Lexi001.html", progDir.path() + "/Lexi001.html"));
    StartProgram();
    main->OpenHelpUrl = nullptr;
    setenv("PATH", progDir.path().toLocal8Bit().constData(), 1);
    main->move(0, 0);
    Settle();
    const QRect area = ctl::ScreenArea(), bar = main->frameGeometry();
    ASSERT_EQ(area.size(), size);
    // A box of the bar as it shows, answered by a click on its button.
    auto box = [&] {
      QRect frame;
      TStepper step("a box of the bar", [&frame] {
        auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!b || !b->isVisible()) return false;
        frame = b->frameGeometry();
        QAbstractButton *ok = b->buttons().value(0);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), ok->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(ok, &press);
        QTimer::singleShot(0, ok, &QAbstractButton::click);
        return true;
      });
      main->ShowError(QStringLiteral("damaged data set"));
      Settle();
      EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
      EXPECT_FALSE(frame.intersects(bar)) << frame.x() << "," << frame.y() << " under the bar to " << bar.bottom();
      return frame;
    };
    auto over = [](const QRect &frame, const QRect &own) {
      const bool is = (frame.center() - own.center()).manhattanLength() <= 2;
      if (!is) ADD_FAILURE() << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " not over " << own.x() << "," << own.y() << " " << own.width() << "x" << own.height();
      return is;
    };
    // No instrument window open, no click yet: the screen's middle below the bar.
    for (QWidget *w : {static_cast<QWidget *>(realScope.get()), static_cast<QWidget *>(realVolt.get()),
                       static_cast<QWidget *>(realSpectrum.get()), static_cast<QWidget *>(realTrans.get()),
                       static_cast<QWidget *>(generator.get())})
      w->hide();
    {
      const QRect first = box();
      EXPECT_LE(std::abs(first.center().x() - area.center().x()), 2) << first.x();
    }
    ShowActive(realScope.get());
    realScope->setGeometry(100, 150, 560, 380);
    Settle();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), realScope->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(realScope.get(), &click);
    main->activateWindow();
    Settle();
    const QRect scope = realScope->frameGeometry();
    ASSERT_FALSE(scope.intersects(bar));
    // Two in a chain: each over the scope.
    EXPECT_TRUE(over(box(), scope));
    EXPECT_TRUE(over(box(), scope)) << "the second box of a chain";
    // The help viewer asked in the scope, closed with Escape.
    QCoreApplication::sendEvent(realScope.get(), &click);
    Press(realScope.get(), Qt::Key_F1);
    Settle();
    THelpWindow *viewer = main->HelpWindow;
    ASSERT_TRUE(viewer && viewer->isVisible());
    EXPECT_FALSE(viewer->frameGeometry().intersects(bar));
    Press(viewer, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(viewer->isVisible()) << "Escape closes the viewer";
    EXPECT_TRUE(over(box(), scope)) << "a box after the viewer";
    // A click on the bar itself: clear of it all the same.
    QMouseEvent onBar(QEvent::MouseButtonPress, QPointF(5, 5), main->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(main.get(), &onBar);
    box();
    setenv("PATH", path.c_str(), 1);
    TearDown();
    SetUp();
  }
  ScreenArea = screen;
}

// At 800×600 and 1024×768 with the bar on top, the instrument windows stored
// at 1020×660 in the screen's corner, the print preview and the help viewer
// open beside the bar, fitted to the room below it: the bar and each window's
// menu bar (the preview's buttons) are both within reach.
TEST_F(WindowsDialogsTest, WindowsTooLargeForTheScreenOpenBelowTheBar) {
  const TRect screen = ScreenArea;
  const char *sections[] = {"ScopeWindow", "VoltmeterWindow", "SpectrumAnalyserWindow", "TransientRecorderWindow"};
  for (const QSize size : {QSize(800, 600), QSize(1024, 768)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    ScreenArea = TRect{0, 0, size.width(), size.height()};
    std::string ini = "[MainWindow]\r\nLeft=0\r\nTop=0\r\n";
    for (const char *s : sections) ini += std::string("[") + s + "]\r\nLeft=0\r\nTop=0\r\nWidth=1020\r\nHeight=660\r\nState=Normal\r\n";
    WriteIni(ini);
    StartProgram();
    main->move(0, 0);
    Settle();
    const QRect area = ctl::ScreenArea(), bar = main->frameGeometry();
    auto reachable = [&](QWidget *window, QWidget *menu) {
      SCOPED_TRACE(window->metaObject()->className());
      const QRect g = window->frameGeometry(), c = window->geometry();
      // The client on the screen, as far as a window placed before its frame
      // was known can be moved by a window system.
      const QMargins frame(c.left() - g.left(), c.top() - g.top(), g.right() - c.right(), g.bottom() - c.bottom());
      EXPECT_TRUE(area.marginsAdded(frame + QMargins(4, 4, 4, 4)).contains(c)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
      EXPECT_FALSE(g.intersects(bar)) << g.x() << "," << g.y() << " under the bar to " << bar.bottom();
      const QRect m(menu->mapToGlobal(QPoint(0, 0)), menu->size());
      EXPECT_FALSE(m.isEmpty());
      EXPECT_FALSE(m.intersects(bar));
    };
    const std::tuple<QToolButton *, QWidget *, QWidget *> windows[] = {
        {main->ScopeButton, realScope.get(), realScope->MainMenu},
        {main->VoltButton, realVolt.get(), realVolt->MenuBar},
        {main->SpectrumButton, realSpectrum.get(), realSpectrum->MainMenu},
        {main->TransButton, realTrans.get(), realTrans->MainMenu}};
    for (const auto &[button, window, menu] : windows) {
      if (!window->isVisible()) button->click();
      Settle();
      ASSERT_TRUE(window->isVisible());
      reachable(window, menu);
      if (button != main->TransButton) button->click();
      Settle();
    }
    TPreviewForm *preview = hardcopy->Preview();
    hardcopy->Dialog()->OnPreview();
    Settle();
    ASSERT_TRUE(preview->isVisible());
    reachable(preview, preview->Panel1);
    preview->close();
    main->OpenHelpUrl = nullptr;
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", progDir.path().toLocal8Bit().constData(), 1);
    if (!QFile::exists(progDir.path() + "/Lexi001.html"))
      ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/Lexi001.html", progDir.path() + "/Lexi001.html"));
    main->ShowHelp("ContentsTag");
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(main->HelpWindow && main->HelpWindow->isVisible());
    reachable(main->HelpWindow, main->HelpWindow->BackButton());
    TearDown();
    SetUp();
  }
  ScreenArea = screen;
}

// The English page is offered once for each language without a page of its
// own, also one whose language file names the English page (Czech), and
// asked again after a switch to another such language; the viewer's title
// is the language's word for help, following a switch while it is open.
TEST_F(WindowsDialogsTest, TheEnglishPageIsOfferedOncePerLanguageAndTheViewerSpeaksIt) {
  for (const char *file : {"Lexi001.html", "lexi081.dll", "lexi420.dll"})
    ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/" + file, progDir.path() + "/" + file));
  StartProgram();
  main->OpenHelpUrl = nullptr;
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", progDir.path().toLocal8Bit().constData(), 1);
  int asked = 0;
  TStepper yes("the question about the English page", [&asked] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return false;
    ++asked;
    QTimer::singleShot(0, box->button(QMessageBox::Yes), &QAbstractButton::click);
    return false;
  });
  const struct {
    TLanguage language;
    int asked;  // questions so far
  } steps[] = {{lEnglish, 0}, {lJapanese, 1}, {lCzech, 2}, {lJapanese, 2}, {lCzech, 2}};
  for (const auto &step : steps) {
    SCOPED_TRACE(int(step.language));
    ASSERT_TRUE(main->ChangeLanguage(step.language));
    main->ShowHelp("ContentsTag");
    Settle();
    EXPECT_EQ(asked, step.asked);
    ASSERT_TRUE(main->HelpWindow && main->HelpWindow->isVisible());
    EXPECT_EQ(main->HelpWindow->windowTitle(), StripAmpersands(LangText::AppQ(offsetof(TAppStrings, Help))));
  }
  EXPECT_EQ(main->HelpWindow->windowTitle(), QStringLiteral("Nápověda"));
  ASSERT_TRUE(main->ChangeLanguage(lEnglish));
  EXPECT_EQ(main->HelpWindow->windowTitle(), QStringLiteral("Help")) << "the open viewer follows the language";
  setenv("PATH", path.c_str(), 1);
}

// The image export's folder tree starts in the window's data folder while no
// image was saved yet, not in the program's working folder.
TEST_F(WindowsDialogsTest, TheImageExportStartsInTheDataFolder) {
  StartProgram();
  ForgetFileDialogFolders();
  const QString data = progDir.path() + "/measurements/scope";
  ASSERT_TRUE(QDir().mkpath(data));
  main->asApplicationSetting->SetScopeDataDir(data.toStdString());
  std::string shown;
  TStepper step("the image export", [&shown] {
    auto *dlg = qobject_cast<TSaveImageDlg *>(QApplication::activeModalWidget());
    if (!dlg || !dlg->isVisible()) return false;
    shown = dlg->DirectoryListBox1->CurrentFolder();
    QTimer::singleShot(0, dlg, &QDialog::reject);
    return true;
  });
  hardcopy->SaveDeviceImage(1);
  EXPECT_EQ(shown, QDir(data).canonicalPath().toStdString());
}

// A language chosen during a recording: the recorder's information on the
// recording under way ("300 samples", "10.00msec", "No math") says it at
// once, not once the recording has ended.
TEST_F(WindowsDialogsTest, TheRecordersInformationFollowsALanguageChangeDuringARecording) {
  ASSERT_TRUE(QFile::copy(QString::fromStdString(BinDir()) + "/lexi049.dll", progDir.path() + "/lexi049.dll"));
  StartProgram();
  ASSERT_NO_FATAL_FAILURE(OpenRecorder(0.01L, 300));
  QString length, speed, math;
  TStepper during("a language change during a recording", [&] {
    if (!main->TransRecording || main->Hardware->lTransientCount < 5) return false;
    EXPECT_TRUE(main->ChangeLanguage(lDeutsch));
    length = realTrans->Readout->GetReadoutText(1);
    speed = realTrans->Readout->GetReadoutText(0);
    math = realTrans->Readout->GetReadoutText(2);
    realTrans->StopButtonClick();
    return true;
  });
  TUnsavedAnswers discard("DiscardRecord");
  realTrans->StartButtonClick();
  ASSERT_TRUE(WaitFor([&] { return !main->TransRecording; }));
  EXPECT_EQ(length, QString("300") + LangText::AppQ(offsetof(TAppStrings, Samples)));
  EXPECT_TRUE(speed.endsWith(LangText::AppQ(offsetof(TAppStrings, Sec)))) << speed.toStdString();
  EXPECT_NE(LangText::AppQ(offsetof(TAppStrings, Samples)).trimmed(), QStringLiteral("samples"));
  EXPECT_EQ(math.toStdString(), LangText::MenuQ(offsetof(TMenuStrings, NoMath)).toStdString());
  EXPECT_NE(math.toStdString(), "No math");
}

// The program settings end on Escape and on their close box as on OK: every
// change made in them already stands (they stayed open on both).
TEST_F(WindowsDialogsTest, TheProgramSettingsCloseOnEscapeAndTheirCloseBox) {
  StartProgram();
  main->ExecuteProgramSettings = [this] { return ExecProgramSettings(*main); };
  const struct {
    const char *name;
    std::function<void(QDialog *)> close;
  } ways[] = {{"Escape", [](QDialog *d) { Press(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape); }},
              {"the close box", [](QDialog *d) { d->windowHandle()->close(); }}};
  for (const auto &way : ways) {
    SCOPED_TRACE(way.name);
    const bool onTop = main->asApplicationSetting->bTaskbarOnTop();
    bool closed = false;
    TStepper step("the program settings", [&] {
      auto *dlg = qobject_cast<TProgramSettingsDialog *>(QApplication::activeModalWidget());
      if (!dlg || !dlg->isVisible()) return false;
      dlg->TaskbarOnTopCheckBox->setChecked(!onTop);
      way.close(dlg);
      closed = !dlg->isVisible();
      if (!closed) dlg->OKBtn->click();
      return true;
    });
    main->SettingsButtonClick();
    EXPECT_TRUE(closed);
    EXPECT_EQ(main->asApplicationSetting->bTaskbarOnTop(), !onTop) << "what was changed stands";
  }
}

// A control of the recorder whose hint promises a menu on the right mouse
// button opens one there; the time base's view button had none.
TEST_F(WindowsDialogsTest, EveryRecorderHintThatPromisesAMenuHasOne) {
  StartProgram();
  main->TransButton->click();
  ASSERT_TRUE(realTrans->isVisible());
  Settle();
  const QString tail = LangText::AppQ(20158).trimmed();
  ASSERT_FALSE(tail.isEmpty());
  int promising = 0;
  for (QWidget *w : realTrans->findChildren<QWidget *>()) {
    if (!w->isVisible() || !w->isEnabled() || !w->toolTip().contains(tail)) continue;
    SCOPED_TRACE((w->metaObject()->className() + (" " + w->objectName()) + " " + w->toolTip()).toStdString());
    ++promising;
    RightClick(w, [] { return false; });
    Settle();
    QWidget *popup = QApplication::activePopupWidget();
    EXPECT_TRUE(popup) << "no menu";
    if (popup) popup->close();
    Settle();
  }
  EXPECT_GT(promising, 0);
}

// A dialog the program centres on a control and that takes its size as it
// shows (the recorder's sampling speed, which grows with its texts) stays
// centred there at its final size, not at the corner of the small one.
TEST_F(WindowsDialogsTest, ADialogThatGrowsAsItShowsStaysCentredWhereTheProgramPutIt) {
  StartProgram();
  main->move(0, 0);
  main->TransButton->click();
  ASSERT_TRUE(realTrans->isVisible());
  realTrans->setGeometry(100, 150, 640, 400);
  Settle();
  TTransFreqRequest r = SamplingSpeedRequest();
  QRect frame;
  TStepper step("the sampling speed", [&frame] {
    auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return false;
    frame = d->frameGeometry();
    QTimer::singleShot(0, d, &QDialog::reject);
    return true;
  });
  ExecuteTransFreqDlg(*main, realTrans.get(), r);
  const QRect own = realTrans->frameGeometry();
  EXPECT_LE((frame.center() - own.center()).manhattanLength(), 2)
      << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " over " << own.x() << "," << own.y()
      << " " << own.width() << "x" << own.height();
}

// Each kind of box and dialog, at 800×600 and 1024×768 with the bar on top
// and the windows it belongs to as large as the screen lets them (fitted
// below the bar): whole on the screen and clear of the bar.
TEST_F(WindowsDialogsTest, EveryKindOfBoxIsWholeAndClearOfTheBarOnBothScreens) {
  const TRect screen = ScreenArea;
  for (const QSize size : {QSize(800, 600), QSize(1024, 768)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    StartOnScreen(size);
    const QRect area = ctl::ScreenArea(), bar = main->frameGeometry();
    ShowActive(realScope.get());
    ctl::PlaceOnScreen(realScope.get(), QRect(0, 0, 1020, 660));
    generator->show();
    ctl::PlaceOnScreen(generator.get(), QRect(0, 0, 1020, 660));
    Settle();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), realScope->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(realScope.get(), &press);
    ASSERT_FALSE(realScope->frameGeometry().intersects(bar));
    QWidget *button = nullptr;
    for (QToolButton *t : realScope->findChildren<QToolButton *>())
      if (t->isVisible() && !button) button = t;
    ASSERT_TRUE(button);
    TTextInfoDlg *info = TextInfoDlg;
    TTransFreqRequest r = SamplingSpeedRequest();
    const struct {
      const char *name;
      std::function<void()> open;
    } kinds[] = {
        {"the bar's error box", [&] { main->ShowError(QStringLiteral("nothing to save")); }},
        {"the bar's question", [&] { main->AskYesNo(QStringLiteral("replace?")); }},
        {"a box of the window", [&] { QMessageBox::warning(realScope.get(), QString(), QStringLiteral("a warning")); }},
        {"a dialog of the bar", [&] { info->exec(); }},
        {"a file chooser of the bar", [&] {
           ChooseFileName(main.get(), QStringLiteral("file"), progDir.path().toStdString(), QStringLiteral("*|*"), QString(), false);
         }},
        {"a dialog of the generator", [&] { generator->SweepDialog->exec(); }},
        {"a dialog placed near a control", [&] {
           PlaceDialogNearControl(button, info);
           info->exec();
         }},
        {"a dialog that grows as it shows", [&] { ExecuteTransFreqDlg(*main, realScope.get(), r); }},
    };
    for (const auto &k : kinds) {
      SCOPED_TRACE(k.name);
      QRect frame;
      TStepper step("a box or dialog", [&frame] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return false;
        frame = d->frameGeometry();
        QTimer::singleShot(0, d, &QDialog::reject);
        return true;
      });
      k.open();
      Settle();
      ASSERT_FALSE(frame.isEmpty());
      EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
      EXPECT_FALSE(frame.intersects(bar)) << frame.x() << "," << frame.y() << " under the bar to " << bar.bottom();
    }
    TearDown();
    SetUp();
  }
  ScreenArea = screen;
}

namespace {

// Where the program's sources open a box or a dialog: each dialog class
// (its own, or the toolkit's standard ones) by name, each message box by the
// file it is in, as many times as it appears there.
std::map<std::string, int> BoxesAndDialogsInTheSources() {
  static const std::regex dialogClass(R"(\bclass\s+(\w+)\s*(?:final\s*)?:\s*public\s+QDialog\b)");
  static const std::regex standardDialog(
      R"(\b(Q(?:File|Input|Color|Font|Print|PrintPreview|Progress|Error)(?:Dialog|Message))\s*(?:::\s*get\w*\s*\(|\s+\w+\s*[({]|\())");
  static const std::regex messageBox(
      R"(\bQMessageBox\s*::\s*(?:warning|critical|information|question|about|aboutQt)\s*\(|\bQMessageBox\s+\w+\s*[({]|\bnew\s+QMessageBox\b)");
  std::map<std::string, int> found;
  const std::filesystem::path top = SourceDirFile("");
  for (const auto &e : std::filesystem::recursive_directory_iterator(top / "src")) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string file = std::filesystem::relative(e.path(), top).generic_string();
    std::istringstream lines(ReadWholeFile(e.path()));
    for (std::string line; std::getline(lines, line);) {
      line = line.substr(0, line.find("//"));
      std::smatch m;
      if (std::regex_search(line, m, dialogClass)) ++found[m[1]];
      if (std::regex_search(line, m, standardDialog)) ++found[m[1]];
      for (auto it = std::sregex_iterator(line.begin(), line.end(), messageBox); it != std::sregex_iterator(); ++it) ++found[file];
    }
  }
  return found;
}

}  // namespace

// Every box and dialog the program can open, found from its sources, at
// 800×600 and 1024×768 with the bar on top and the instrument windows as
// large as the screen lets them: whole on the screen, clear of the bar, and
// over its own window (its parent's; for the bar's and those without a
// parent, the window the user last clicked in). A kind added to the sources
// and missing here fails the test until it is opened here too.
TEST_F(WindowsDialogsTest, EveryBoxAndDialogOfTheSourcesOpensWholeClearOfTheBarOverItsWindow) {
  const TRect screen = ScreenArea;
  // One made kind: the dialog, the window it belongs to, what to drop after.
  struct TMade {
    QDialog *dialog = nullptr;
    QWidget *own = nullptr;
    std::function<void()> drop = [] {};
  };
  // A dialog shown as the parent of another (a box of a dialog).
  auto shownUnder = [](QDialog *parentDialog, QDialog *dialog) {
    parentDialog->show();
    Settle();
    return TMade{dialog, parentDialog, [parentDialog] { delete parentDialog; }};
  };
  for (const QSize size : {QSize(800, 600), QSize(1024, 768)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    StartOnScreen(size);
    const QRect area = ctl::ScreenArea(), bar = main->frameGeometry();
    QWidget *const bigWindows[] = {generator.get(), realVolt.get(), realSpectrum.get(), realTrans.get(), realScope.get()};
    for (QWidget *w : bigWindows) {
      ShowActive(w);
      ctl::PlaceOnScreen(w, QRect(0, 0, 1020, 660));
    }
    Settle();
    QWidget *scope = realScope.get();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), scope->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(scope, &press);
    TMainWindow *barWindow = main.get();
    QWidget *scopeValues = realScope->ValuesLink()->Window();
    TSpectrumValuesWindow *spectrumValues = realSpectrum->SpectrumValuesWindow();
    ASSERT_TRUE(scopeValues && spectrumValues);
    // Open as their cursors ask: a values window without cursors is hidden
    // at its window's next record.
    main->Setting->SetScopeCursorType(ctLargeCursors);
    main->Setting->SetSpectrumCursorType(ctLargeCursors);
    Settle();
    for (QWidget *values : {scopeValues, static_cast<QWidget *>(spectrumValues)}) {
      values->move(200, 200);
      values->show();
    }
    TSpectrum *spectrum = realSpectrum.get();
    TVoltMeter *volt = realVolt.get();
    // A box with `parent`, as a message of that file opens it.
    auto message = [](QWidget *parent) {
      return new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("a message long enough to matter"), QMessageBox::Ok, parent);
    };
    auto box = [&message](QWidget *parent, QWidget *own) {
      QMessageBox *b = message(parent);
      return TMade{b, own, [b] { delete b; }};
    };
    // Over the calibration dialog, shown for it.
    auto overCalibration = [&](QDialog *d) {
      cal->show();
      Settle();
      return TMade{d, cal, [this, d] {
                     delete d;
                     cal->hide();
                   }};
    };
    auto made = [](QDialog *d, QWidget *own) { return TMade{d, own, [d] { delete d; }}; };
    auto kept = [](QDialog *d, QWidget *own) { return TMade{d, own}; };
    auto settings = [barWindow] { return new TProgramSettingsDialog(*barWindow, barWindow); };
    const TTransFreqRequest speed = SamplingSpeedRequest();
    // By dialog class, or by the file a message box is in: how the program
    // makes each of them there, one entry for each box of a file.
    const std::map<std::string, std::vector<std::function<TMade()>>> kinds = {
        {"TCalibrationDialog", {[&] { return kept(cal, scope); }}},
        {"TSetupIOAddressDlg", {[&] { return overCalibration(new TSetupIOAddressDlg("KV520", 8, cal)); }}},
        {"TConfirmDlg", {[&] { return made(new TConfirmDlg(barWindow), scope); }}},
        {"TProgramSettingsDialog", {[&] { return made(settings(), scope); }}},
        {"TTextInfoDlg", {[&] { return kept(TextInfoDlg, scope); }}},
        {"TInputCommentDlg", {[&] { return made(new TInputCommentDlg(barWindow), scope); }}},
        {"TSelectColorDlg", {[&] {
           QDialog *s = settings();
           return shownUnder(s, new TSelectColorDlg(barWindow->Hardware->nChannels, ReadDisplayColors(*barWindow->asApplicationSetting), s));
         }}},
        {"TStringInputDlg", {[&] { return kept(StringInputDlg, scope); }}},
        {"TAboutBox", {[&] { return made(new TAboutBox("KV520", true, barWindow->ProgramDir), scope); }}},
        {"TMissingInstrumentDlg", {[&] { return made(new TMissingInstrumentDlg(barWindow), scope); }}},
        {"TNumberInputDlg", {[&] { return kept(NumberInputDlg, scope); }}},
        {"TSweepSetDlg", {[&] { return kept(generator->SweepDialog, generator.get()); }}},
        {"TMemoTextDlg", {[&] { return made(new TMemoTextDlg(barWindow), scope); }}},
        {"TMemoColorDlg", {[&] { return made(new TMemoColorDlg(barWindow), scope); }}},
        {"TFileChooserDialog", {[&] {
           return made(new TFileChooserDialog(barWindow, QStringLiteral("file"), progDir.path().toStdString(), QStringLiteral("*"), true), scope);
         }}},
        {"THardcopyDlg", {[&] { return kept(hardcopy->Dialog(), scope); }}},
        {"TPrintSetupDlg", {[&] {
           QDialog *d = hardcopy->Dialog();
           d->show();
           Settle();
           auto *s = new TPrintSetupDlg(hardcopy->SetupTexts(), d);
           return TMade{s, d, [s, d] { delete s; d->hide(); }};
         }}},
        {"TSaveImageDlg", {[&] { return made(new TSaveImageDlg(1, TSaveImageTexts{}, progDir.path().toStdString(), barWindow), scope); }}},
        {"TAutoDiskDlg", {[&] { return kept(&barWindow->Hosts->AutoDisk->Dialog(), scope); }}},
        {"TTransFreqDlg", {[&] { return made(new TTransFreqDlg(*barWindow, speed, realTrans.get()), realTrans.get()); }}},
        {"TPreTrigPosDlg", {[&] { return made(new TPreTrigPosDlg(&barWindow->Hosts->Values->Texts(), barWindow), scope); }}},
        {"TTrigLevHysDlg", {[&] { return made(new TTrigLevHysDlg(&barWindow->Hosts->Values->Texts(), barWindow), scope); }}},
        {"TPxiExtTrigDlg", {[&] { return made(new TPxiExtTrigDlg(barWindow), scope); }}},
        {"TFFTWindowDlg", {[&] { return made(new TFFTWindowDlg(spectrum->Engine(), TWindowType{}, spectrum), spectrum); }}},
        {"TTHDDlg", {[&] { return made(new TTHDDlg(spectrum->Engine(), *barWindow->Setting, 2, spectrum), spectrum); }}},
        {"TDFTProgressForm", {[&] {
           return made(new TDFTProgressForm(spectrum->Engine(), [](int k) { return QString::number(k); }, spectrum), spectrum);
         }}},
        {"TMessageDialog", {[&] { return made(new TMessageDialog(volt), volt); }}},
        {"THysteresisDialog", {[&] { return made(new THysteresisDialog(2, volt), volt); }}},
        {"TSoundSettingsDialog", {[&] { return made(new TSoundSettingsDialog(volt), volt); }}},
        {"TDisplaySettingsDialog", {[&] { return made(new TDisplaySettingsDialog(volt, 2), volt); }}},
        {"TChannelSettingsDialog", {[&] { return made(new TChannelSettingsDialog(volt, *barWindow->Hardware), volt); }}},
        // The values windows' fonts and colours: the scope's asked for at
        // once, the spectrum's kept.
        {"QFontDialog", {[&] { return made(new QFontDialog(scopeValues), scopeValues); },
                         [&] { return kept(spectrumValues->FontDialog, spectrumValues); }}},
        {"QColorDialog", {[&] { return made(new QColorDialog(scopeValues), scopeValues); },
                          [&] { return kept(spectrumValues->BackgroundColorDialog, spectrumValues); },
                          [&] { return kept(spectrumValues->FontColorDialog, spectrumValues); }}},
        {"src/driver/ui/CalibrationDialog.cpp", {[&] { return overCalibration(message(cal)); }}},
        {"src/app/HardwarePage.cpp", {[&] { return overCalibration(message(cal)); }}},
        {"src/app/MainOutside.cpp", {[&] { return box(realTrans.get(), realTrans.get()); }}},
        {"src/app/MainWindow.cpp", {[&] { return box(barWindow, scope); }, [&] { return box(barWindow, scope); }, [&] { return box(barWindow, scope); },
                                    [&] { return box(barWindow, scope); }, [&] { return box(volt, volt); }}},
        {"src/app/AboutBox.cpp", {[&] {
           auto *about = new TAboutBox("KV520", true, barWindow->ProgramDir);
           return shownUnder(about, new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("no browser"), QMessageBox::Ok, about));
         }}},
        {"src/app/ColorSelectDlg.cpp", {[&] {
           auto *colours = new TSelectColorDlg(2, ReadDisplayColors(*barWindow->asApplicationSetting), barWindow);
           return shownUnder(colours, new QMessageBox(QMessageBox::Information, QString(), QStringLiteral("refused"), QMessageBox::Ok, colours));
         }}},
        // A second start's message and the last resort's: no parent.
        {"src/app/ProgramBody.cpp", {[&] { return box(nullptr, scope); }}},
        {"src/app/GuardedApplication.cpp", {[&] { return box(nullptr, scope); }}},
        {"src/app/MainSwitching.cpp", {[&] { return box(spectrum, spectrum); }, [&] { return box(spectrum, spectrum); }}},
        {"src/app/AppHardcopy.cpp", {[&] {
           QDialog *d = hardcopy->Dialog();
           d->show();
           Settle();
           auto *b = new QMessageBox(QMessageBox::Question, QString(), QStringLiteral("replace?"), QMessageBox::Yes | QMessageBox::No, d);
           return TMade{b, d, [b, d] { delete b; d->hide(); }};
         }, [&] { return box(barWindow, scope); }, [&] { return box(barWindow, scope); }, [&] { return box(barWindow, scope); }, [&] { return box(barWindow, scope); }}},
        {"src/app/AppFileHost.cpp", {[&] { return box(barWindow, scope); }, [&] { return box(barWindow, scope); }}},
        {"src/generator/FunctionGenerator.cpp", {[&] { return box(generator.get(), generator.get()); }}},
        {"src/controls/FileChooserDialog.cpp", {[&] {
           auto *chooser = new TFileChooserDialog(barWindow, QStringLiteral("file"), progDir.path().toStdString(), QStringLiteral("*"), true);
           return shownUnder(chooser, new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("replace?"), QMessageBox::Ok, chooser));
         }, [&] {
           auto *chooser = new TFileChooserDialog(barWindow, QStringLiteral("file"), progDir.path().toStdString(), QStringLiteral("*"), false);
           return shownUnder(chooser, new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("not found"), QMessageBox::Ok, chooser));
         }}},
        {"src/files/ui/SaveImageDlg.cpp", {[&] {
           auto *image = new TSaveImageDlg(1, TSaveImageTexts{}, progDir.path().toStdString(), barWindow);
           return shownUnder(image, new QMessageBox(QMessageBox::Question, QString(), QStringLiteral("replace?"), QMessageBox::Yes | QMessageBox::No, image));
         }, [&] {
           auto *image = new TSaveImageDlg(1, TSaveImageTexts{}, progDir.path().toStdString(), barWindow);
           return shownUnder(image, new QMessageBox(QMessageBox::Critical, QString(), QStringLiteral("not written"), QMessageBox::Ok, image));
         }}},
        {"src/voltmeter/VoltMeterLog.cpp", {[&] { return box(volt, volt); }}},
        {"src/voltmeter/VoltMeterPrint.cpp", {[&] { return box(volt, volt); }}},
    };
    // The table and the sources name the same kinds, as often.
    const std::map<std::string, int> found = BoxesAndDialogsInTheSources();
    for (const auto &[kind, count] : found) {
      const auto it = kinds.find(kind);
      EXPECT_TRUE(it != kinds.end() && int(it->second.size()) == count)
          << kind << ": " << count << " in the sources, " << (it == kinds.end() ? 0 : it->second.size()) << " opened here";
    }
    for (const auto &[kind, makes] : kinds) EXPECT_TRUE(found.count(kind)) << kind << " is no longer in the sources";
    for (const auto &[kind, makes] : kinds) {
      for (size_t i = 0; i < makes.size(); ++i) {
        SCOPED_TRACE(kind + " #" + std::to_string(i + 1));
        const TMade m = makes[i]();
        QWidget *own = m.own;
        ASSERT_TRUE(m.dialog && own && own->isVisible());
        m.dialog->show();
        Settle();
        const QRect frame = m.dialog->frameGeometry(), over = own->frameGeometry();
        const auto at = [&frame] {
          return std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " + std::to_string(frame.width()) + "x" +
                 std::to_string(frame.height());
        };
        EXPECT_TRUE(area.contains(frame)) << at();
        EXPECT_FALSE(frame.intersects(bar)) << at() << " under the bar to " << bar.bottom();
        EXPECT_EQ(m.dialog->windowHandle()->transientParent(), own->windowHandle()) << at();
        // Centred over its window wherever that leaves it clear of the bar.
        QRect centred(QPoint(), frame.size());
        centred.moveCenter(over.center());
        if (area.contains(centred) && !centred.intersects(bar))
          EXPECT_LE((frame.center() - over.center()).manhattanLength(), 2)
              << at() << " over " << over.x() << "," << over.y() << " " << over.width() << "x" << over.height();
        else
          EXPECT_TRUE(over.contains(frame.center()))
              << at() << " not over " << over.x() << "," << over.y() << " " << over.width() << "x" << over.height();
        m.dialog->hide();
        m.drop();
        Settle();
      }
    }
    TearDown();
    SetUp();
  }
  ScreenArea = screen;
}

// A greyed control opens no menu on a right-click, however its menu is wired
// (a filter of its window, a custom menu signal, its own handler), nor lets
// the click through to the control under it: every control of every
// instrument window that opens a menu on a right-click opens none while it
// is greyed (the voltmeter's greyed range buttons did).
TEST_F(WindowsDialogsTest, AGreyedControlOpensNoMenuOnARightClick) {
  StartProgram();
  QWidget *const windows[] = {realScope.get(), realVolt.get(), realSpectrum.get(), generator.get(), realTrans.get()};
  for (QWidget *w : windows) ShowActive(w);
  // A menu a right-click opens (also one run in a loop of its own) is noted
  // and closed; a dialog it opens is turned down.
  bool opened = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&opened] {
    if (QWidget *popup = QApplication::activePopupWidget()) {
      opened = true;
      popup->close();
    }
    if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) d->reject();
  });
  closer.start(10);
  // Whether a right-click (its press and release, then the menu event where
  // those opened nothing) opened a menu.
  auto opensMenu = [&opened](QWidget *w) {
    opened = false;
    RightClick(w, [&opened] { return opened; });
    if (QWidget *popup = QApplication::activePopupWidget()) {
      opened = true;
      popup->close();
    }
    Settle();
    return opened;
  };
  std::set<QWidget *> withMenu;
  for (QWidget *window : windows)
    for (QWidget *w : window->findChildren<QWidget *>()) {
      if (!w->isVisible() || !w->isEnabled() || w->isWindow() || !opensMenu(w)) continue;
      SCOPED_TRACE((window->metaObject()->className() + std::string(" ") + w->metaObject()->className() + " " +
                    w->objectName().toStdString()));
      withMenu.insert(w);
      w->setEnabled(false);
      EXPECT_FALSE(opensMenu(w)) << "greyed, it opened a menu";
      w->setEnabled(true);
    }
  EXPECT_TRUE(withMenu.count(realVolt->InputRangeButtons[1])) << "the voltmeter's range button has a menu";
  EXPECT_GT(withMenu.size(), 5u);
}

// The voltmeter keeps its size through a log's Stop box, however the box is
// closed, with the scope open beside it, at 800×600 and 1024×768; its bar
// button then shows it again at that size.
TEST_F(WindowsDialogsTest, TheVoltmeterKeepsItsSizeThroughTheLogsStopBox) {
  const TRect screen = ScreenArea;
  for (const QSize size : {QSize(800, 600), QSize(1024, 768)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    ScreenArea = TRect{0, 0, size.width(), size.height()};
    StartProgram();
    main->move(0, 0);
    main->ScopeButton->click();
    main->VoltButton->click();
    Settle();
    ASSERT_TRUE(realScope->isVisible() && realVolt->isVisible());
    realVolt->resize(640, 430);
    Settle();
    const QSize kept = realVolt->size();
    const std::string log = progDir.path().toStdString() + "/log.DAT";
    realVolt->ChooseLogFile = [log] { return log; };
    realVolt->Meter.rMeasureTime = 0.5;
    const struct {
      const char *name;
      std::function<void(TMessageDialog *)> close;
    } ways[] = {
        {"its Stop button", [](TMessageDialog *d) { Later(d->CancelButton); }},
        {"Escape", [](TMessageDialog *d) { Press(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape); }},
        // The close box does not end a log: its Stop button then does.
        {"its close box, then Stop", [](TMessageDialog *d) {
           d->windowHandle()->close();
           EXPECT_TRUE(d->isVisible());
           Later(d->CancelButton);
         }},
    };
    for (const auto &way : ways) {
      SCOPED_TRACE(way.name);
      TStepper step("the log's Stop box", [&] {
        TMessageDialog *d = realVolt->LogDialog;
        if (!d || !d->isVisible() || QApplication::activeModalWidget() != d) return false;
        way.close(d);
        return true;
      });
      realVolt->SaveAquisitionClick();
      Settle();
      EXPECT_FALSE(realVolt->LogBeingWritten());
      EXPECT_EQ(realVolt->size(), kept) << realVolt->width() << "x" << realVolt->height();
      main->VoltButton->click();
      main->VoltButton->click();
      Settle();
      ASSERT_TRUE(realVolt->isVisible());
      EXPECT_EQ(realVolt->size(), kept) << "shown again " << realVolt->width() << "x" << realVolt->height();
    }
    TearDown();
    SetUp();
  }
  ScreenArea = screen;
}
