// Every menu entry of every instrument window, clicked in turn on the
// simulated instrument: nothing throws, crashes or hangs. Dialogs the entries
// open are closed as soon as they show.
#include "program_fixture.h"
#include "TestWatchdog.h"

#include <QDialog>
#include <QMenu>
#include <QAbstractButton>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <map>

#include "app/AppFiles.h"
#include "app/AppHardcopy.h"
#include "app/AppHosts.h"
#include "app/NumberInputDlg.h"
#include "app/StringInputDlg.h"
#include "app/TextInfoDlg.h"
#include "platform/Clock.h"
#include "generator/FunctionGenerator.h"
#include "generator/SweepSetDlg.h"
#include "recorder/Trans.h"
#include "scope/Scope.h"
#include "spectrum/ui/Spectrum.h"
#include "voltmeter/VoltMeter.h"

namespace {

// Closes whatever modal dialog or popup menu shows, from the event loop the
// dialog runs; `closed` names each one.
class TModalCloser : public QObject {
 public:
  std::map<std::string, int> closed;
  TModalCloser() {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] {
      QWidget *m = QApplication::activePopupWidget();
      if (!m) m = QApplication::activeModalWidget();
      if (!m) return;
      ++closed[m->metaObject()->className()];
      if (auto *d = qobject_cast<QDialog *>(m))
        d->reject();
      else
        m->close();
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

// Opens the menu the way the user does (its entries are filled as it
// opens) and returns it; null when the path no longer leads to a menu.
using TMenuPath = std::function<QMenu *()>;
QMenu *Opened(QMenu *menu) {
  if (menu) emit menu->aboutToShow();
  return menu;
}

std::string Plain(QString s) { return s.remove('&').toStdString(); }

}  // namespace

class MonkeyTest : public WholeProgramTest {
 protected:
  // Time moves as the program looks at the box: a recording ends within
  // the round instead of after its real length.
  TVirtualClock clock;

  void StartProgram() {
    clock.SetAutoStep(100000);
    SetSystemClock(&clock);
    AddLanguageFile();
    MakeProgramWindows();
  }
  void TearDown() override {
    WholeProgramTest::TearDown();
    SetSystemClock(nullptr);
  }
  static void Run(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);  // not a limit: events run a while
  }
};

TEST_F(MonkeyTest, EveryMenuEntryOfEveryInstrumentWindowRunsWithoutHarm) {
  StartProgram();
  // One entry that never returns ends the process with its name: a hang
  // would otherwise only show as the test runner's time-out.
  TWatchdog watch("start", std::chrono::milliseconds(kWaitMs));
  TModalCloser closer;
  QElapsedTimer total;
  total.start();
  struct TWindow {
    const char *name;
    QToolButton *button;
    QWidget *form;
  };
  const TWindow windows[] = {{"scope", main->ScopeButton, realScope.get()},
                             {"voltmeter", main->VoltButton, realVolt.get()},
                             {"recorder", main->TransButton, realTrans.get()},
                             {"spectrum", main->SpectrumButton, realSpectrum.get()},
                             {"generator", main->GeneratorButton, generator.get()}};
  int clicked = 0;
  for (const TWindow &w : windows) {
    watch.Step(std::string("open ") + w.name);
    if (!w.button->isChecked()) w.button->click();
    ASSERT_TRUE(WaitFor([&] { return w.form->isVisible(); }))
        << w.name << " enabled " << w.button->isEnabled() << " checked " << w.button->isChecked();
    QElapsedTimer windowTime;
    windowTime.start();
    Run(50);
    int entries = 0;
    // Each entry is reached by opening its menus again from the bar, as an
    // earlier entry may have changed or rebuilt them.
    std::function<void(const TMenuPath &)> walk = [&](const TMenuPath &path) {
      QMenu *menu = path();
      for (int i = 0; menu && i < menu->actions().size(); ++i, menu = path()) {
        QAction *a = menu->actions()[i];
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
        if (a->menu()) {
          walk([path, i]() -> QMenu * {
            QMenu *m = path();
            return m && i < m->actions().size() ? Opened(m->actions()[i]->menu()) : nullptr;
          });
          continue;
        }
        const std::string text = Plain(a->text());
        ++entries;
        if (text == "Exit") continue;
        watch.Step(std::string(w.name) + ": " + text);
        QElapsedTimer one;
        one.start();
        a->trigger();
        ++clicked;
        QCoreApplication::processEvents();
        if (one.elapsed() > 200)  // not a limit: a report
          std::printf("slow: %s: %s %lld ms\n", w.name, text.c_str(), static_cast<long long>(one.elapsed()));
        ASSERT_FALSE(main->Terminated) << w.name << ": " << text;
      }
    };
    for (QMenuBar *bar : w.form->findChildren<QMenuBar *>()) {
      QPointer<QMenuBar> b(bar);
      for (int t = 0; b && t < b->actions().size(); ++t)
        walk([b, t]() -> QMenu * { return b && t < b->actions().size() ? Opened(b->actions()[t]->menu()) : nullptr; });
    }
    // A window without menus: its buttons, each pressed once.
    if (entries == 0)
      for (QAbstractButton *b : w.form->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || !b->isEnabled()) continue;
        ++entries;
        watch.Step(std::string(w.name) + ": button " + b->objectName().toStdString() + " " + Plain(b->text()));
        b->click();
        ++clicked;
        QCoreApplication::processEvents();
        ASSERT_FALSE(main->Terminated) << w.name << ": " << b->objectName().toStdString();
      }
    EXPECT_GT(entries, 5) << w.name;
    std::printf("%s: %d entries, %lld ms\n", w.name, entries, static_cast<long long>(windowTime.elapsed()));
    // A recording an entry started holds the other instruments back.
    if (realTrans->StopButtonEnabled()) realTrans->StopButtonClick();
    // The recorder holds the other measuring instruments back while it is
    // open; a recording an entry made is let go when its question asks.
    QTimer::singleShot(0, main.get(), [] {
      if (QWidget *box = QApplication::activeModalWidget())
        if (auto *discard = box->findChild<QPushButton *>("DiscardRecord")) discard->click();
    });
    if (main->TransButton->isChecked()) main->TransButton->click();
    Run(50);
  }
  std::string dialogs;
  for (const auto &[name, count] : closer.closed) dialogs += name + " x" + std::to_string(count) + " ";
  std::printf("%d entries in %lld ms; dialogs closed: %s\n", clicked, static_cast<long long>(total.elapsed()),
              dialogs.c_str());
  EXPECT_GT(clicked, 100);
}
