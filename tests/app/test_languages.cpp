// The program in the languages whose texts are not plain ASCII: every text
// the windows and dialogs show is the record's text decoded once from the
// language's code page, and a change of language at run time re-captions
// every open window.
#include "program_fixture.h"
#include "modal_steps.h"

#include <QDir>
#include <QEnterEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QTranslator>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "app/AboutBox.h"
#include "app/ColorSelectDlg.h"
#include "app/ColorSelection.h"
#include "app/AppAutoDisk.h"
#include "driver/ui/CalibrationGrid.h"
#include "app/AppCalibration.h"
#include "app/AppFileHost.h"
#include "app/AppHint.h"
#include "app/AppFiles.h"
#include "app/LangText.h"
#include "app/OutsideMessages.h"
#include "app/ShownFaults.h"
#include "app/AppHardcopy.h"
#include "files/print/HardcopyView.h"
#include "app/AppHosts.h"
#include "app/HardwarePage.h"
#include "shared/AppSet.h"
#include "app/NumberInputDlg.h"
#include "app/ProgramSettingsDlg.h"
#include "app/StringInputDlg.h"
#include "app/TextInfoDlg.h"
#include "controls/FileChooserDialog.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "driver/ui/CalibrationDialog.h"
#include "files/ui/AutoDiskDlg.h"
#include "files/ui/HardcopyDlg.h"
#include "files/ui/PrintSetupDlg.h"
#include "generator/FunctionGenerator.h"
#include "generator/SweepSetDlg.h"
#include "recorder/Trans.h"
#include "recorder/TransFreqDlg.h"
#include "scope/Scope.h"
#include "scope/ScopeValuesLink.h"
#include "scope/ValuesWindow.h"
#include "shared/IniFile.h"
#include "spectrum/ui/SpectrumValuesWindow.h"
#include "shared/Global.h"
#include "spectrum/ui/Spectrum.h"
#include "spectrum/ui/THDDlg.h"
#include "voltmeter/VoltMeter.h"
#include "voltmeter/VoltSettingsDialogs.h"

// Readable failure messages.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The code page of each language's file, named here rather than taken from
// the program.
const char *CodePage(TLanguage l) {
  switch (l) {
    case lRussian: return "windows-1251";
    case lJapanese: return "Shift_JIS";
    case lChinese: return "GBK";
    case lCzech: return "windows-1250";
    default: return "windows-1252";
  }
}

QString Decoded(TLanguage l, const std::string &bytes) {
  QStringDecoder d(CodePage(l));
  return d.decode(QByteArray::fromStdString(bytes));
}

const char *Name(TLanguage l) {
  switch (l) {
    case lRussian: return "Russian";
    case lJapanese: return "Japanese";
    case lChinese: return "Chinese";
    case lCzech: return "Czech";
    case lDeutsch: return "German";
    default: return "English";
  }
}

}  // namespace

class LanguageTest : public WholeProgramTest {
 protected:
  // Every language file beside the program; the windows and shared dialogs
  // made in the program body's order.
  void StartProgram() {
    const QDir bin(QString::fromStdString(BinDir()));
    for (const QString &f : bin.entryList({"lexi*.dll"}, QDir::Files)) {
      if (!QFile::exists(progDir.path() + "/" + f)) {
        ASSERT_TRUE(QFile::copy(bin.filePath(f), progDir.path() + "/" + f));
      }
    }
    MakeProgramWindows();
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  QString App(TLanguage l, size_t offset) const { return Decoded(l, main->AppText(offset)); }
  QString Menu(TLanguage l, size_t offset) const { return Decoded(l, main->MenuText(offset)); }

  struct TWindowBar {
    const char *name;
    QWidget *window;
    QMenuBar *bar;
  };
  std::vector<TWindowBar> Bars() const {
    return {{"scope", realScope.get(), realScope->MainMenu},
            {"voltmeter", realVolt.get(), realVolt->MenuBar},
            {"spectrum", realSpectrum.get(), realSpectrum->MainMenu},
            {"recorder", realTrans.get(), realTrans->MainMenu}};
  }
};

// The hint of the control under the pointer reaches the hint bar of the
// window that holds it as the record's text decoded once.
TEST_F(LanguageTest, HintBarsShowTheDecodedHint) {
  StartProgram();
  const size_t kHint = 21046;  // "Ch# Invert|Toggle the Ch# invert"
  for (TLanguage l : {lRussian, lJapanese, lCzech}) {
    main->ChangeLanguage(l);
    ASSERT_FALSE(main->Terminated);
    const QString hint = App(l, kHint);
    const QString expected = " " + hint.mid(hint.indexOf('|') + 1);
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](QChar c) { return c.unicode() > 127; })) << Name(l);
    struct {
      const char *name;
      QWidget *window;
      QLabel *bar;
    } windows[] = {{"scope", realScope.get(), realScope->HintBar},
                   {"spectrum", realSpectrum.get(), realSpectrum->HintBar},
                   {"recorder", realTrans.get(), realTrans->HintBar},
                   {"voltmeter", realVolt.get(), realVolt->HintBar}};
    for (auto &w : windows) {
      w.window->show();
      w.window->activateWindow();
      QApplication::setActiveWindow(w.window);
      Settle();
      auto *probe = new QWidget(w.window);
      probe->setGeometry(10, 100, 20, 20);
      probe->setToolTip(hint);
      probe->show();
      QCursor::setPos(w.window->frameGeometry().center());
      const QPointF at(15, 110);
      QEnterEvent enter(at, at, probe->mapToGlobal(at));
      QApplication::sendEvent(probe, &enter);
      EXPECT_EQ(w.bar->text(), expected) << Name(l) << " " << w.name;
      delete probe;
      w.window->hide();
      Settle();
    }
  }
}

// The automatic-saving dialog and the hardware page show their texts in the
// language, the dialog also in its font.
TEST_F(LanguageTest, AutoDiskDialogAndHardwarePageShowDecodedTexts) {
  StartProgram();
  auto *calibration = new TCalibrationDialog(*main->Hardware, main.get());
  for (TLanguage l : {lRussian, lJapanese, lCzech}) {
    main->ChangeLanguage(l);
    ASSERT_FALSE(main->Terminated);
    TAutoDiskDlg &d = main->Hosts->AutoDisk->Dialog();
    d.show();
    Settle();
    EXPECT_EQ(d.windowTitle(), App(l, 13831)) << Name(l);
    EXPECT_EQ(d.Label1->text(), App(l, 13942)) << Name(l);
    EXPECT_EQ(d.Label2->text(), App(l, 14053)) << Name(l);
    EXPECT_EQ(d.OKBtn->text(), App(l, 6920)) << Name(l);
    EXPECT_EQ(d.CancelBtn->text(), App(l, 6796)) << Name(l);
    EXPECT_TRUE(d.Label4->text().startsWith(App(l, 14164))) << Name(l) << " " << d.Label4->text().toStdString();
    EXPECT_EQ(d.font().family().toStdString(), GetLanguageFontName(l)) << Name(l);
    d.reject();
    Settle();

    // The print-out's units of channel 1: the language's "°C".
    main->Setting->SetUnits(1, main->AppText(6477));
    main->Setting->CopyDisplaySettingsTo(*main->MeasurementSetting);
    ASSERT_EQ(App(l, 6477), QString::fromUtf8("\u00B0C"));
    EXPECT_EQ(hardcopy->BuildView(1).Units[1], Decoded(l, main->MeasurementSetting->GetUnits(1))) << Name(l);

    TAppCalibration calibrationHost(*calibration, *main->Hardware);
    calibrationHost.SetMessageTexts(main->AppText(38579), main->AppText(38994), main->AppText(38660));
    EXPECT_EQ(calibration->ReadErrorText, App(l, 38579)) << Name(l);
    EXPECT_EQ(calibration->WrongFileText, App(l, 38994)) << Name(l);

    THardwarePage page(*main, *calibration);
    page.FillTexts();
    EXPECT_EQ(page.SearchInstrumentBtn->text(), Menu(l, 7111).remove(QRegularExpression(" *\\(&.\\)")).remove('&'))
        << Name(l);
    EXPECT_EQ(page.AdjustCalValuesButton->text(), App(l, 39085)) << Name(l);
  }
}

// English, Chinese, Japanese, English, German at run time with every window
// open: each menu bar keeps a title on every menu it shows, the titles and
// the bar's font are those of the language (back to the first English ones),
// and the voltmeter's buttons and range labels follow.
TEST_F(LanguageTest, RunTimeChangesRecaptionEveryOpenWindow) {
  StartProgram();
  for (const TWindowBar &w : Bars()) w.window->show();
  Settle();
  struct TBarState {
    QStringList titles;
    qreal pointSize;
  };
  auto state = [](const TWindowBar &w) {
    TBarState s;
    for (QAction *a : w.bar->actions())
      if (a->isVisible()) s.titles << a->text();
    s.pointSize = w.bar->font().pointSizeF();
    return s;
  };
  std::map<std::string, TBarState> firstEnglish;
  for (const TWindowBar &w : Bars()) firstEnglish[w.name] = state(w);
  for (TLanguage l : {lChinese, lJapanese, lEnglish, lDeutsch}) {
    main->ChangeLanguage(l);
    ASSERT_FALSE(main->Terminated);
    Settle();
    for (const TWindowBar &w : Bars()) {
      const TBarState s = state(w);
      ASSERT_FALSE(s.titles.isEmpty()) << Name(l) << " " << w.name;
      // Every title shows on the bar itself, none is left to the overflow button.
      EXPECT_GE(w.bar->height(), w.bar->sizeHint().height()) << Name(l) << " " << w.name;
      const auto *more = w.bar->findChild<QWidget *>("qt_menubar_ext_button");
      EXPECT_FALSE(more && more->isVisible()) << Name(l) << " " << w.name;
      for (const QString &t : s.titles) EXPECT_FALSE(QString(t).remove('&').trimmed().isEmpty()) << Name(l) << " " << w.name;
      // The window's font, or one just small enough for the bar to fit.
      if (s.pointSize != w.window->font().pointSizeF()) {
        EXPECT_LT(s.pointSize, w.window->font().pointSizeF()) << Name(l) << " " << w.name;
        const QFont kept = w.bar->font();
        QFont larger = kept;
        larger.setPointSizeF(s.pointSize + 0.5);
        w.bar->setFont(larger);
        EXPECT_GT(w.bar->sizeHint().width(), w.window->width()) << Name(l) << " " << w.name;
        w.bar->setFont(kept);
      }
      if (l == lEnglish) {
        EXPECT_EQ(s.titles, firstEnglish[w.name].titles) << w.name;
        EXPECT_EQ(s.pointSize, firstEnglish[w.name].pointSize) << w.name;
      }
    }
    const QString coupling = App(l, main->Setting->GetCoupling(1) == 0 ? 6641 : 6672);
    EXPECT_EQ(realVolt->CouplingButtons[1]->text(), coupling) << Name(l);
    QString range = App(l, 28261);
    range = range.left(range.indexOf('#')) + "1";
    EXPECT_TRUE(realVolt->RangeLabels[1]->text().startsWith(range)) << Name(l) << " " << realVolt->RangeLabels[1]->text().toStdString();
  }
}

// Chinese texts are drawn with a Chinese face and Japanese ones with a
// Japanese face, in the spectrum and recorder windows and in the dialogs of
// automatic saving, the FFT window and the measure speed. The spectrum's
// Settings entry "FFT window function ..." opens the FFT-window dialog.
TEST_F(LanguageTest, WindowsAndDialogsDrawWithTheLanguagesFace) {
  StartProgram();
  realSpectrum->show();
  Settle();
  for (TLanguage l : {lChinese, lJapanese}) {
    main->ChangeLanguage(l);
    ASSERT_FALSE(main->Terminated);
    const QString face = QString::fromStdString(l == lChinese ? "Noto Sans CJK SC" : "Noto Sans CJK JP");
    auto faceOf = [](const QWidget *w) { return QFontInfo(w->font()).family(); };
    EXPECT_EQ(faceOf(realSpectrum.get()), face) << Name(l);
    EXPECT_EQ(faceOf(realSpectrum->HintBar), face) << Name(l);
    EXPECT_EQ(faceOf(realTrans.get()), face) << Name(l);
    EXPECT_EQ(faceOf(realTrans->HintBar), face) << Name(l);
    TAutoDiskDlg &autoDisk = main->Hosts->AutoDisk->Dialog();
    autoDisk.show();
    Settle();
    EXPECT_EQ(faceOf(autoDisk.Label1), face) << Name(l);
    autoDisk.reject();
    TTransFreqRequest r;
    r.Caption = main->AppText(15052);
    r.SampleTime = 0.01L;
    r.SampleCount = 1000;
    TTransFreqDlg speed(*main, r);
    EXPECT_EQ(faceOf(&speed), face) << Name(l);

    // Settings -> "FFT window function ..." of the spectrum's menu bar.
    QMenu *settings = realSpectrum->MainMenu->actions().at(9)->menu();
    ASSERT_NE(settings, nullptr);
    emit settings->aboutToShow();
    EXPECT_EQ(faceOf(settings), face) << Name(l);
    QAction *entry = settings->actions().at(2);
    EXPECT_EQ(entry->text().remove('&'), Menu(l, 7255).remove('&') + Menu(l, 5)) << Name(l);
    QString opened, openedFace;
    QTimer::singleShot(0, [&] {
      QWidget *m = QApplication::activeModalWidget();
      if (!m) return;
      opened = m->objectName();
      openedFace = faceOf(m);
      static_cast<QDialog *>(m)->reject();
    });
    entry->trigger();
    EXPECT_EQ(opened, "FFTWindowDlg") << Name(l);
    EXPECT_EQ(openedFace, face) << Name(l);
  }
}

// A field the language leaves unwritten reads as the English text: German
// has no "Scroll mode" of its own, Japanese no name for Czech in the
// language list.
TEST_F(LanguageTest, UnwrittenFieldsReadAsEnglish) {
  StartProgram();
  const std::string scrollMode = main->MenuText(2339), czech = main->MenuText(7003);
  ASSERT_FALSE(scrollMode.empty());
  ASSERT_EQ(czech, "Czech");
  main->ChangeLanguage(lDeutsch);
  ASSERT_FALSE(main->Terminated);
  EXPECT_EQ(main->MenuText(2339), scrollMode);
  EXPECT_NE(main->MenuText(7003), czech);  // German writes its own
  main->ChangeLanguage(lJapanese);
  ASSERT_FALSE(main->Terminated);
  EXPECT_EQ(main->MenuText(7003), czech);
  EXPECT_NE(main->MenuText(2339), scrollMode);
  TProgramSettingsDialog settings(*main);
  settings.FormShow();
  EXPECT_NE(settings.LanguageComboBox->findText("Czech"), -1);
  EXPECT_EQ(settings.LanguageComboBox->findText(""), -1);
}

namespace {

// The letter after the '&' of a caption, lower-cased; empty for none.
QString Accelerator(const QString &text) {
  for (qsizetype i = text.indexOf('&'); i >= 0 && i + 1 < text.size(); i = text.indexOf('&', i + 2)) {
    if (text[i + 1] != '&') return text.mid(i + 1, 1).toLower();
  }
  return {};
}

// The '&' letters of the visible entries of a menu differ; every submenu,
// filled as it opens, is checked the same way. Collisions are listed.
void CollectCollisions(const QList<QAction *> &actions, const QString &path, QStringList &collisions) {
  std::map<QString, QString> seen;
  for (QAction *a : actions) {
    if (!a->isVisible() || a->isSeparator()) continue;
    const QString key = Accelerator(a->text());
    if (!key.isEmpty()) {
      const auto [it, fresh] = seen.insert({key, a->text()});
      // Entries of one text with a channel number in it ("&Level Ch1" ..
      // "&Level Ch4") share their letter; the key steps through them.
      const auto template_ = [](QString t) { return t.remove(QRegularExpression("[0-9]")); };
      if (!fresh && template_(it->second) != template_(a->text()))
        collisions << path + ": \"" + it->second + "\" and \"" + a->text() + "\" share " + key;
    }
    if (QMenu *sub = a->menu()) {
      emit sub->aboutToShow();
      CollectCollisions(sub->actions(), path + " > " + a->text(), collisions);
    }
  }
}

}  // namespace

// In every language each menu bar and each of its menus gives every entry
// its own '&' letter.
TEST_F(LanguageTest, AcceleratorsDifferWithinEveryMenu) {
  StartProgram();
  QStringList collisions;
  for (int l = lEnglish; l <= lCzech; ++l) {
    main->ChangeLanguage(TLanguage(l));
    ASSERT_FALSE(main->Terminated);
    ASSERT_EQ(main->asApplicationSetting->lAppLanguage(), TLanguage(l));
    for (const TWindowBar &w : Bars())
      CollectCollisions(w.bar->actions(), QString::number(l) + " " + w.name, collisions);
  }
  EXPECT_TRUE(collisions.isEmpty()) << collisions.join('\n').toStdString();
}

namespace {

// Tabs squeezed, or a tab bar that needs scroll arrows.
QStringList CutTabs(const QTabBar *tabs) {
  QStringList cut;
  for (QToolButton *arrow : tabs->findChildren<QToolButton *>())
    if (arrow->isVisibleTo(tabs)) cut << "scroll arrows on the tabs";
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) > tabs->tabRect(i).width() - 4)
      cut << "tab \"" + tabs->tabText(i) + "\"";
  return cut;
}

// Captions of root's visible controls that their control cuts: buttons and
// check boxes narrower than their text, one-line labels narrower than theirs,
// and CutTabs.
QStringList CutCaptions(QWidget *root) {
  QStringList cut;
  for (QWidget *w : root->findChildren<QWidget *>()) {
    if (!w->isVisibleTo(root)) continue;
    if (auto *tabs = qobject_cast<QTabBar *>(w)) {
      cut << CutTabs(tabs);
    } else if (auto *b = qobject_cast<QAbstractButton *>(w); b && !qobject_cast<QToolButton *>(w)) {
      if (!b->text().isEmpty() && b->sizeHint().width() > b->width())
        cut << QString("%1 \"%2\" %3 > %4").arg(b->metaObject()->className(), b->text()).arg(b->sizeHint().width()).arg(b->width());
    } else if (auto *grid = qobject_cast<QTableWidget *>(w)) {
      // A cell's text wider than its column (less the cell's margins) is elided.
      for (int r = 0; r < grid->rowCount(); ++r)
        for (int k = 0; k < grid->columnCount(); ++k)
          if (const QTableWidgetItem *item = grid->item(r, k);
              item && QFontMetrics(grid->font()).horizontalAdvance(item->text()) + 6 > grid->columnWidth(k))
            cut << QString("cell \"%1\" %2 > %3").arg(item->text()).arg(QFontMetrics(grid->font()).horizontalAdvance(item->text()) + 6).arg(grid->columnWidth(k));
    } else if (auto *l = qobject_cast<QLabel *>(w); l && l->wordWrap() && !l->text().isEmpty()) {
      if (l->heightForWidth(l->width()) > l->height())
        cut << QString("wrapped label \"%1\" %2 > %3 high").arg(l->text()).arg(l->heightForWidth(l->width())).arg(l->height());
    } else if (auto *l = qobject_cast<QLabel *>(w); l && !l->text().isEmpty()) {
      if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
        cut << QString("label \"%1\" %2 > %3").arg(l->text()).arg(l->fontMetrics().horizontalAdvance(l->text())).arg(l->contentsRect().width());
    }
  }
  return cut;
}

}  // namespace

// In every language the program settings dialog (each page) and the
// voltmeter's display and channel dialogs show every caption whole; a unit chosen from
// the display dialog's list is shown whole, only typed text stops at five
// characters.
TEST_F(LanguageTest, CaptionsFitTheirControlsInEveryLanguage) {
  StartProgram();
  auto *calibration = new TCalibrationDialog(*main->Hardware, main.get());
  PlugHardwarePage(*main, *calibration);
  // A calibration file named beside its check box.
  main->asApplicationSetting->SetCalibrationFileName("/home/someone/measurements/calibration/KV520_2024.cal");
  // The scope's and the recorder's cursor values with every row of the menu shown.
  const std::pair<const char *, TVoltmeterValuesWindow *> cursorValues[] = {
      {"scope values: ", static_cast<TScopeValuesLink *>(realScope->ValuesWindow())->Window()},
      {"recorder values: ", static_cast<TScopeValuesLink *>(realTrans->ValuesWindow())->Window()}};
  for (const auto &[what, values] : cursorValues) {
    values->show();
    values->SetChannel(1);
    values->DisplayPopupMenuPopup();
    for (int i = 0; i < kRowItems; ++i)
      if (!values->Items[i].Checked) values->GlobalMeasurementMenuItemClick(i);
  }
  QStringList cut;
  for (int l = lEnglish; l <= lCzech; ++l) {
    main->ChangeLanguage(TLanguage(l));
    ASSERT_FALSE(main->Terminated);
    const QString name = QString::number(l) + " ";
    {
      TProgramSettingsDialog settings(*main);
      settings.show();
      for (int p = 0; p < settings.TabbedNotebook->count(); ++p) {
        settings.TabbedNotebook->setCurrentIndex(p);
        Settle();
        for (const QString &c : CutCaptions(&settings)) cut << name + "settings: " + c;
      }
      settings.hide();
    }
    {
      // The spectrum's cursor values, every row shown, over the spectrum
      // measured and over one of a record too short to part the harmonics.
      TSpectrumValuesWindow &values = *realSpectrum->SpectrumValuesWindow();
      TSpectrumValuesChannel &rows = values.State.Channels[1];
      const auto kept = rows;
      rows.Rows.fill(true);
      rows.ShowName = rows.ShowValue = rows.ShowUnit = rows.Calculate = true;
      std::vector<int32_t> &lines = realSpectrum->Engine().SpectrumLinear[1];
      const std::vector<int32_t> measured = lines;
      for (const bool tooShort : {false, true}) {
        if (tooShort) {
          ASSERT_GE(lines.size(), 10u);
          std::fill(lines.begin(), lines.end(), 0);
          lines[3] = 20000, lines[6] = 2000, lines[9] = 1000;
        }
        values.SetChannel(1);
        values.FillCaptions();
        values.show();
        Settle();
        // Its one-letter channel and menu buttons are narrower than a button's
        // least hint; their letters fit.
        for (const QString &c : CutCaptions(&values))
          if (!c.startsWith("QPushButton")) cut << name + "spectrum values: " + c;
        values.hide();
        // The distortion dialog over the same lines, for two channels.
        TTHDDlg thd(realSpectrum->Engine(), *main->Setting, 2, main.get());
        thd.show();
        Settle();
        for (const QString &c : CutCaptions(&thd)) cut << name + "distortion dialog: " + c;
        thd.hide();
      }
      lines = measured;
      rows = kept;
    }
    // Open through the language change.
    Settle();
    for (const auto &[what, values] : cursorValues) {
      // Its one-letter buttons are narrower than a button's least hint.
      for (const QString &c : CutCaptions(values))
        if (!c.startsWith("TOwnSpeedButton") && !c.startsWith("QPushButton")) cut << name + what + c;
    }
    realVolt->FillDialogTexts();
    TDisplaySettingsDialog &d = *realVolt->DisplaySettingsDialog;
    d.show();
    Settle();
    for (const QString &c : CutCaptions(&d)) cut << name + "display dialog: " + c;
    realVolt->ChannelSettingsDialog->show();
    Settle();
    for (const QString &c : CutCaptions(realVolt->ChannelSettingsDialog.get())) cut << name + "channel dialog: " + c;
    realVolt->ChannelSettingsDialog->hide();
    {
      // The trigger time-out's number dialog with its "no limit" box.
      TNumberInputDlg number(main.get());
      number.CheckBox1->setText(LangText::AppQ(10501));
      number.CheckBox1->show();
      number.show();
      Settle();
      for (const QString &c : CutCaptions(&number)) cut << name + "number dialog: " + c;
      if (number.CheckBox1->geometry().right() > number.Bevel1->geometry().right())
        cut << name + "number dialog: \"" + number.CheckBox1->text() + "\" past the bevel";
      number.hide();
    }
    QComboBox *units = d.cbUnitsOfMeasure;
    units->setCurrentIndex(0);
    EXPECT_EQ(units->currentText(), units->itemText(0)) << Name(TLanguage(l));
    units->lineEdit()->clear();
    for (QChar c : QString("abcdefg")) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
      QApplication::sendEvent(units->lineEdit(), &press);
    }
    EXPECT_EQ(units->currentText(), "abcde");
    d.hide();

    // The image dialog's choices, and the generator's units within the display.
    QTimer::singleShot(0, [&] {
      if (QWidget *m = QApplication::activeModalWidget()) {
        for (const QString &c : CutCaptions(m)) cut << name + "image dialog: " + c;
        static_cast<QDialog *>(m)->reject();
      }
    });
    hardcopy->SaveDeviceImage(1);
    generator->show();
    Settle();
    for (auto [value, unit] : {std::pair{generator->DutyCycleLabel, generator->SymmetryUnit},
                               {generator->OffsetLabel, generator->DCOffsetUnit}}) {
      const int room = std::min(unit->contentsRect().width(), unit->parentWidget()->contentsRect().right() + 1 - unit->x());
      if (unit->fontMetrics().horizontalAdvance(unit->text()) > room)
        cut << name + "generator: unit \"" + unit->text() + "\"";
      if (value->geometry().right() >= unit->x()) cut << name + "generator: value over \"" + unit->text() + "\"";
    }
    for (QLabel *unit : {generator->AmplitudeUnit, generator->FrequencyUnit}) {
      const int room = std::min(unit->contentsRect().width(), unit->parentWidget()->contentsRect().right() + 1 - unit->x());
      if (unit->fontMetrics().horizontalAdvance(unit->text()) > room)
        cut << name + "generator: unit \"" + unit->text() + "\"";
    }
    // The sweep row: its label and switch whole and apart, the label at its
    // neighbours' size in Russian ("Качание" was shrunk).
    {
      QLabel *label = generator->SweepLabel;
      TOwnSpeedButton *sw = generator->SweepStartBtn;
      if (label->fontMetrics().horizontalAdvance(label->text()) > label->width())
        cut << name + "generator: sweep label \"" + label->text() + "\"";
      if (sw->fontMetrics().horizontalAdvance(sw->text()) > sw->width() - 4)
        cut << name + "generator: sweep switch \"" + sw->text() + "\"";
      if (sw->geometry().intersects(label->geometry())) cut << name + "generator: sweep switch over its label";
      if (l == lRussian && label->font().pointSizeF() != generator->SignalLabels[0]->font().pointSizeF())
        cut << name + "generator: sweep label shrunk to " + QString::number(label->font().pointSizeF());
    }
    generator->hide();

    // The colour dialog's tabs without scroll arrows; the About box's address
    // whole, without anything to scroll.
    {
      TSelectColorDlg colours(main->Hardware->nChannels, FactoryDisplayColors());
      colours.show();
      Settle();
      for (const QString &c : CutTabs(colours.TabSet1)) cut << name + "colour dialog: " + c;
    }
    {
      TAboutBox about(QString::fromStdString(main->Hardware->sInstrumentName), true, main->ProgramDir);
      about.show();
      Settle();
      if (about.Memo1->verticalScrollBar()->maximum() > 0)
        cut << name + "About box: the address scrolls by " + QString::number(about.Memo1->verticalScrollBar()->maximum());
    }
  }
  for (const auto &[what, values] : cursorValues) values->hide();
  cut.removeDuplicates();
  EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

// In every language the distortion dialog's notes under its table stay
// inside its bevel ("Höchstens 100 Harmonische ..." ran over it).
TEST_F(LanguageTest, DistortionDialogNotesStayInsideTheBevel) {
  StartProgram();
  main->SpectrumButton->click();
  ASSERT_TRUE(WaitFor([&] { return !realSpectrum->Readout->GetReadoutText(3).isEmpty(); }));
  realSpectrum->HoldRunButtonClick();
  QStringList over;
  for (int l = lEnglish; l <= lCzech; ++l) {
    main->ChangeLanguage(TLanguage(l));
    ASSERT_FALSE(main->Terminated);
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto *d = qobject_cast<TTHDDlg *>(QApplication::activeModalWidget());
      if (!d) return;
      seen = true;
      const QRect inside = d->Bevel1->geometry();
      for (QLabel *note : {d->NrHarmonicsLabel, d->RMSLbl}) {
        // The note as laid out in its box: all of it inside the box, the
        // box inside the bevel and clear of the table.
        const QRect box = note->geometry();
        const QRect text = note->fontMetrics().boundingRect(QRect(0, 0, box.width(), 1000),
                                                            note->wordWrap() ? Qt::TextWordWrap : 0, note->text());
        if (box.x() + text.width() > inside.right() || text.height() > box.height() || box.bottom() > inside.bottom() ||
            box.intersects(d->StringGrid1->geometry()))
          over << QString::number(l) + " \"" + note->text() + "\"";
      }
      d->reject();
    });
    realSpectrum->THDButtonClick();
    EXPECT_TRUE(seen) << l;
  }
  EXPECT_TRUE(over.isEmpty()) << over.join('\n').toStdString();
}

// A caption made from a menu text shows no accelerator mark in any form: no
// '&', and no bracketed letter left over from the "(&A)" of the Chinese and
// Japanese menus (the About box's title, the calibration grid's corner, the
// hardware page's search button, the image dialog's title).
TEST_F(LanguageTest, CaptionsFromMenuTextsDropTheirAccelerators) {
  StartProgram();
  auto *calibration = new TCalibrationDialog(*main->Hardware, main.get());
  const QRegularExpression mark("&|\\([A-Za-z0-9]\\)|\\x{FF08}[A-Za-z0-9]\\x{FF09}");
  for (int l = lEnglish; l <= lCzech; ++l) {
    main->ChangeLanguage(TLanguage(l));
    ASSERT_FALSE(main->Terminated);
    THardwarePage page(*main, *calibration);
    page.FillTexts();
    TAboutBox about(QString::fromStdString(main->Hardware->sInstrumentName), false, main->ProgramDir);
    QString imageTitle;
    QTimer::singleShot(0, [&] {
      if (QWidget *m = QApplication::activeModalWidget()) {
        imageTitle = m->windowTitle();
        static_cast<QDialog *>(m)->reject();
      }
    });
    hardcopy->SaveDeviceImage(1);
    for (const QString &caption : {about.windowTitle(), calibration->CalibrationGrid->SensitivityString,
                                   page.SearchInstrumentBtn->text(), imageTitle}) {
      EXPECT_FALSE(caption.isEmpty()) << l;
      EXPECT_FALSE(caption.contains(mark)) << l << " " << caption.toStdString();
    }
  }
}

// The standard file chooser speaks the program's language (Qt's own texts:
// "Look in:", "File name:", its buttons), and English again after English.
TEST_F(LanguageTest, FileChooserSpeaksTheLanguage) {
  StartProgram();
  auto labelsOf = [](QDialog &d) {
    QStringList texts;
    for (QLabel *l : d.findChildren<QLabel *>()) texts << l->text();
    for (QPushButton *b : d.findChildren<QPushButton *>()) texts << b->text();
    return texts.join('|');
  };
  const struct {
    TLanguage language;
    QRegularExpression script;  // letters only the language's texts have
  } cases[] = {{lRussian, QRegularExpression("[\\x{0400}-\\x{04FF}]")},
               {lJapanese, QRegularExpression("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}]")},
               {lChinese, QRegularExpression("[\\x{4E00}-\\x{9FFF}]")},
               {lDeutsch, QRegularExpression("Dateiname|Suchen in|Abbrechen")}};
  for (const auto &c : cases) {
    main->ChangeLanguage(c.language);
    ASSERT_FALSE(main->Terminated);
    for (bool save : {false, true}) {
      TFileChooserDialog d(nullptr, "x", QDir::tempPath().toStdString(), "*.DAT", save);
      EXPECT_TRUE(labelsOf(d).contains(c.script)) << Name(c.language) << ": " << labelsOf(d).toStdString();
    }
  }
  main->ChangeLanguage(lEnglish);
  TFileChooserDialog d(nullptr, "x", QDir::tempPath().toStdString(), "*.DAT", false);
  EXPECT_TRUE(labelsOf(d).contains("Look in:")) << labelsOf(d).toStdString();
}

namespace {

// What a user sees of the windows' layout: each menu bar's height and the
// place of every title on it, the size of each window and of its hint bar,
// the info panel, the plot and the time axis.
QStringList LayoutOf(const std::vector<std::pair<const char *, QWidget *>> &windows) {
  QStringList shot;
  for (const auto &[name, w] : windows) {
    shot << QString("%1 %2x%3").arg(name).arg(w->width()).arg(w->height());
    for (QMenuBar *bar : w->findChildren<QMenuBar *>()) {
      shot << QString("%1 bar %2").arg(name).arg(bar->height());
      for (QAction *a : bar->actions())
        if (a->isVisible()) {
          const QRect r = bar->actionGeometry(a);
          shot << QString("%1 title %2 %3,%4 %5x%6").arg(name, a->text()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
    }
    for (QWidget *c : w->findChildren<QWidget *>())
      if (c->objectName() == "HintBar" || c->objectName().endsWith("HintBar"))
        shot << QString("%1 hint %2,%3 %4").arg(name).arg(c->y()).arg(c->height()).arg(c->isVisible());
    // The info panel above the screen and the plot and time axis within it.
    QWidget *const win = w;  // clang 14 cannot capture a structured binding
    auto box = [win](const QWidget *c) {
      const QRect r(c->mapTo(win, QPoint(0, 0)), c->size());
      return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    for (TScopeReadoutBar *r : w->findChildren<TScopeReadoutBar *>())
      shot << QString("%1 info %2 frames %3").arg(name, box(r)).arg(r->Frames[0]->height());
    for (TCompleteDisplay *d : w->findChildren<TCompleteDisplay *>())
      shot << QString("%1 plot %2 time axis %3").arg(name, box(d->GraphDisplay), box(d->HorizontalAxis));
    // Every caption where it stands, as aligned and in the face asked for
    // (the info panels' texts follow the records; HeldInfoPanelsFollow...).
    // Digits too follow the record that came in last (an axis's frequencies,
    // a reading): a run of them counts as one figure.
    for (QLabel *l : w->findChildren<QLabel *>())
      if (l->isVisible() && !l->text().isEmpty() && !qobject_cast<TScopeReadoutBar *>(l->parentWidget()))
        shot << QString("%1 label \"%2\" %3 align %4 %5").arg(name, QString(l->text()).replace(QRegularExpression("[0-9]+"), "#"), box(l))
                    .arg(int(l->alignment())).arg(l->font().family());
  }
  return shot;
}

}  // namespace

// A language chosen at run time lays the windows out as a fresh start in that
// language does: menu bars as high, titles at the same places, windows and
// hint bars of the same size (English, Chinese and Russian, each way).
TEST_F(LanguageTest, RunTimeChangeLaysOutAsAFreshStart) {
  const char *iniName[] = {"", "English", "", "", "", "", "", "Russian", "Chinese", "Japanese"};
  auto start = [&](TLanguage l) {
    TearDown();
    SetUp();
    WriteIni(std::string("[Languages]\r\nApplicationLanguage=") + iniName[l] + "\r\n");
    StartProgram();
    ASSERT_EQ(main->asApplicationSetting->lAppLanguage(), l);
  };
  auto shown = [&] {
    for (const TWindowBar &w : Bars()) w.window->show();
    generator->show();
    Settle();
    return std::vector<std::pair<const char *, QWidget *>>{
        {"scope", realScope.get()}, {"voltmeter", realVolt.get()}, {"spectrum", realSpectrum.get()},
        {"recorder", realTrans.get()}, {"generator", generator.get()}};
  };
  std::map<TLanguage, QStringList> fresh;
  for (TLanguage l : {lEnglish, lChinese, lRussian}) {
    start(l);
    fresh[l] = LayoutOf(shown());
  }
  const std::pair<TLanguage, std::vector<TLanguage>> runs[] = {
      {lChinese, {lRussian, lEnglish}}, {lEnglish, {lChinese, lRussian}}, {lRussian, {lJapanese, lChinese, lEnglish}}};
  for (const auto &[first, changes] : runs) {
    start(first);
    const auto windows = shown();
    for (TLanguage l : changes) {
      main->ChangeLanguage(l);
      ASSERT_FALSE(main->Terminated);
      Settle();
      if (!fresh.count(l)) continue;
      const QStringList now = LayoutOf(windows);
      QStringList differ;
      for (int i = 0; i < std::max(now.size(), fresh[l].size()); ++i)
        if (now.value(i) != fresh[l].value(i)) differ << now.value(i) + "  (fresh: " + fresh[l].value(i) + ")";
      EXPECT_TRUE(differ.isEmpty()) << Name(first) << " -> " << Name(l) << ":\n" << differ.join('\n').toStdString();
    }
  }
}

namespace {

// The texts of a window's info panel and axis titles, each digit as '#': how
// many records a held window counted is not the language's matter.
std::string InfoTexts(TScopeReadoutBar *readout, std::initializer_list<QLabel *> titles) {
  QStringList texts;
  for (int i = 0; i <= 3; ++i) texts << readout->GetReadoutText(i);
  for (QLabel *t : titles) texts << t->text();
  return texts.join(" | ").replace(QRegularExpression("[0-9]"), "#").toStdString();
}

}  // namespace

// The scope and the spectrum analyser held after a measurement, and the
// recorder at rest: a language chosen at run time re-captions their info
// panels and axis titles as a fresh start in that language shows them (the
// spectrum kept "Spectrum 1 of 1" in English).
TEST_F(LanguageTest, HeldInfoPanelsFollowARunTimeChange) {
  const char *iniName[] = {"", "English", "", "", "", "", "", "Russian", "Chinese", "Japanese"};
  auto start = [&](TLanguage l) {
    TearDown();
    SetUp();
    WriteIni(std::string("[Languages]\r\nApplicationLanguage=") + iniName[l] + "\r\n");
    StartProgram();
    ASSERT_EQ(main->asApplicationSetting->lAppLanguage(), l);
  };
  struct TWindow {
    const char *name;
    std::function<void()> hold;  // opens the window and holds it after a measurement
    std::function<std::string()> texts;
  };
  const TWindow windows[] = {
      {"scope",
       [&] {
         main->ScopeButton->click();
         // A window that lays itself out without end never shows a record.
         EXPECT_TRUE(WaitFor([&] { return main->MeasurementReceived; }));
         realScope->HoldRunButtonClick();
       },
       [&] { return InfoTexts(realScope->Readout, {realScope->UnitLabels[1], realScope->UnitLabels[2]}); }},
      {"spectrum",
       [&] {
         main->SpectrumButton->click();
         EXPECT_TRUE(WaitFor([&] { return !realSpectrum->Readout->GetReadoutText(3).isEmpty(); }));
         realSpectrum->HoldRunButtonClick();
       },
       [&] { return InfoTexts(realSpectrum->Readout, {realSpectrum->UnitLabels[1], realSpectrum->UnitLabels[2]}); }},
      {"recorder", [&] { main->TransButton->click(); },
       [&] { return InfoTexts(realTrans->Readout, {realTrans->UnitLabels[1], realTrans->UnitLabels[2]}); }}};
  for (TLanguage l : {lChinese, lJapanese}) {
    for (const TWindow &w : windows) {
      SCOPED_TRACE(std::string(Name(l)) + " " + w.name);
      start(l);
      w.hold();
      Settle();
      const std::string fresh = w.texts();
      start(lEnglish);
      w.hold();
      Settle();
      ASSERT_NE(w.texts(), fresh) << w.name;
      main->ChangeLanguage(l);
      Settle();
      EXPECT_EQ(w.texts(), fresh) << Name(l) << " " << w.name;
    }
  }
}

namespace {

// Texts of a window's top strip and bottom axis that their boxes cut or that
// run into a neighbour: each info-panel line as high as its text is drawn
// (inside its frame, clear of the other line), each axis title whole and
// above the scale's top marker, each horizontal-axis label above the scroll
// bar under the screen.
QStringList CutInfoTexts(const char *name, QWidget *window, TScopeReadoutBar *readout, TCompleteDisplay *display,
                         std::initializer_list<QLabel *> titles) {
  QStringList cut;
  auto in = [window](const QWidget *w, QRect r) { return r.translated(w->mapTo(window, QPoint(0, 0))); };
  auto text = [&in](const QLabel *l) { return in(l, QRect(0, 0, l->width(), l->sizeHint().height())); };
  for (const QLabel *l : readout->Labels) {
    if (!l->isVisibleTo(window) || l->text().isEmpty()) continue;
    const QFrame *frame = nullptr;
    for (const QFrame *f : readout->Frames)
      if (in(f, f->rect()).contains(in(l, l->rect()).topLeft())) frame = f;
    const QRect inside = frame ? in(frame, frame->rect()) & in(readout, readout->rect()) : QRect();
    if (!inside.contains(text(l)))
      cut << QString("%1 info \"%2\" %3 high at %4 in %5..%6").arg(name, l->text()).arg(text(l).height())
                 .arg(text(l).top()).arg(inside.top()).arg(inside.bottom());
    for (const QLabel *other : readout->Labels)
      if (other != l && other->isVisibleTo(window) && !other->text().isEmpty() && text(l).intersects(text(other)))
        cut << QString("%1 info \"%2\" over \"%3\"").arg(name, l->text(), other->text());
  }
  for (int c = 1; c <= 4; ++c) {
    TVerticalAxis *axis = display->VerticalAxes[size_t(c)];
    for (QLabel *t : titles) {
      if (!t->isVisibleTo(window) || t->geometry().left() != axis->mapTo(window, QPoint(0, 0)).x() ||
          !axis->isVisibleTo(window))
        continue;
      const QRect box = in(t, t->rect()), marker = in(axis->Label(4), axis->Label(4)->rect());
      if (t->sizeHint().height() > box.height() || box.bottom() >= marker.top())
        cut << QString("%1 title \"%2\" %3 high in %4..%5, marker at %6").arg(name, t->text())
                   .arg(t->sizeHint().height()).arg(box.top()).arg(box.bottom()).arg(marker.top());
    }
  }
  const QRect screen = in(display, display->rect());
  for (const QLabel *l : display->HorizontalAxis->Labels)
    if (l->isVisibleTo(window) && !l->text().isEmpty() && !screen.contains(text(l)))
      cut << QString("%1 axis label \"%2\" ends at %3 below the screen's %4").arg(name, l->text())
                 .arg(text(l).bottom()).arg(screen.bottom());
  return cut;
}

}  // namespace

// In every language the info panels of the scope, the spectrum analyser and
// the recorder show each line whole in its box, the axis titles stand clear
// of the scales' top markers and the time and frequency labels clear of the
// scroll bars (the boxes were made for the Latin font's lines; a CJK line is
// taller).
TEST_F(LanguageTest, InfoPanelsAndAxisTitlesFitInEveryLanguage) {
  StartProgram();
  // A spectrum held on the screen fills the spectrum's last info line.
  main->SpectrumButton->click();
  ASSERT_TRUE(WaitFor([&] { return !realSpectrum->Readout->GetReadoutText(3).isEmpty(); }));
  realSpectrum->HoldRunButtonClick();
  for (QWidget *w : std::initializer_list<QWidget *>{realScope.get(), realSpectrum.get(), realTrans.get()}) w->show();
  QStringList cut;
  for (int l = lEnglish; l <= lCzech; ++l) {
    main->ChangeLanguage(TLanguage(l));
    ASSERT_FALSE(main->Terminated);
    Settle();
    const QString name = QString::number(l) + " ";
    for (const QString &c : CutInfoTexts("scope", realScope.get(), realScope->Readout, realScope->Display,
                                         {realScope->UnitLabels[1], realScope->UnitLabels[2]}))
      cut << name + c;
    for (const QString &c : CutInfoTexts("spectrum", realSpectrum.get(), realSpectrum->Readout, realSpectrum->Display,
                                         {realSpectrum->UnitLabels[1], realSpectrum->UnitLabels[2]}))
      cut << name + c;
    for (const QString &c : CutInfoTexts("recorder", realTrans.get(), realTrans->Readout, realTrans->Display,
                                         {realTrans->UnitLabels[1], realTrans->UnitLabels[2]}))
      cut << name + c;
  }
  EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

// A program settings dialog open while its language changes from Chinese to
// English draws every control with the English face, as a dialog opened in
// English does.
TEST_F(LanguageTest, AnOpenSettingsDialogTakesTheNewFace) {
  WriteIni("[Languages]\r\nApplicationLanguage=Chinese\r\n");
  StartProgram();
  ASSERT_EQ(main->asApplicationSetting->lAppLanguage(), lChinese);
  TProgramSettingsDialog settings(*main);
  settings.show();
  Settle();
  settings.LanguageComboBoxChange(settings.LanguageItemIndex[lEnglish]);
  ASSERT_EQ(main->asApplicationSetting->lAppLanguage(), lEnglish);
  Settle();
  QStringList other;
  for (int p = 0; p < settings.TabbedNotebook->count(); ++p) {
    settings.TabbedNotebook->setCurrentIndex(p);
    Settle();
    for (QWidget *w : settings.findChildren<QWidget *>())
      if (w->isVisible() && QFontInfo(w->font()).family() != "Liberation Sans")
        other << QString("%1 %2: %3").arg(w->metaObject()->className(), w->objectName(), QFontInfo(w->font()).family());
  }
  other.removeDuplicates();
  EXPECT_TRUE(other.isEmpty()) << other.join('\n').toStdString();
}

// A file that cannot be read or written, under another language: every box
// says it in the language's own sentences (the system's text may stay as the
// system gives it) with the file's name as the file system spells it, while
// a peer of `--send` is answered in the fixed English it always had.
TEST_F(LanguageTest, FileFailuresSpeakTheLanguageWhilePeersKeepTheirEnglish) {
  StartProgram();
  QTemporaryDir dir;
  // A folder with a "ü", Greek and Japanese letters.
  const QString folder = dir.path() + QString::fromUtf8("/Messungen-\u00FC-\u039C\u03AD\u03C4\u03C1\u03B7\u03C3\u03B7-\u6E2C\u5B9A");
  ASSERT_TRUE(QDir().mkpath(folder));
  const std::string d = folder.toStdString();
  // A data file set whose settings file is a FIFO, a settings file far too
  // large (sparse: no disk taken), a settings file the user made read-only.
  std::ofstream(d + "/set.DAT") << "0\r\n";
  ASSERT_EQ(::mkfifo((d + "/set.GEG").c_str(), 0600), 0);
  std::ofstream(d + "/huge.SET") << "[Common]\r\n";
  ASSERT_EQ(::truncate((d + "/huge.SET").c_str(), 10LL << 30), 0);
  std::ofstream(d + "/locked.SET") << "[Common]\r\n";
  ASSERT_EQ(::chmod((d + "/locked.SET").c_str(), 0444), 0);
  ASSERT_EQ(::mkfifo((d + "/fifo.cal").c_str(), 0600), 0);

  // Pieces of the English sentences that must not reach a box in another language.
  const char *english[] = {"not a regular file", "too large", "is read only", "Cannot", "Error", "encoder",
                           "no image type", "a file of this kind", "does not belong", "Nothing was loaded"};
  for (TLanguage l : {lDeutsch, lRussian}) {
    SCOPED_TRACE(Name(l));
    main->ChangeLanguage(l);
    ASSERT_FALSE(main->Terminated);
    QStringList boxes;
    main->ShowError = [&](const QString &text) { boxes << text; };
    TAppFileHost &host = *main->Hosts->FileHost;
    host.OnError = host.OnMessage = [&](const std::string &text) { boxes << QString::fromStdString(text); };
    ModalAnswerer answer;
    answer.answer = [](QWidget *m) { ClickMessageBox(m, QMessageBox::Ok); };
    auto own = [](auto field) { return LangText::OwnQ(field); };
    const struct {
      const char *what;
      std::function<void()> act;
      QString said;  // in the box, in the language
    } cases[] = {
        {"outside open of a set whose settings file is a FIFO",
         [&] {
           EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, d + "/set.DAT"}), "ERROR " + d + "/set.GEG: not a regular file");
         },
         own(&TOwnStrings::NotRegularFile)},
        {"outside open of a far too large settings file",
         [&] {
           EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, d + "/huge.SET"}),
                     "ERROR too large (10737418240 bytes; a file of this kind holds at most 4194304)");
         },
         own(&TOwnStrings::FileTooLarge).arg(QStringLiteral("10737418240"), QStringLiteral("4194304"))},
        {"settings file loaded from a window", [&] { main->DataFiles->LoadSettingsFile(d + "/huge.SET"); },
         own(&TOwnStrings::FileTooLarge).arg(QStringLiteral("10737418240"), QStringLiteral("4194304"))},
        {"settings saved over a read-only file", [&] { main->Hosts->Files->SaveSettingsFile(d + "/locked.SET"); },
         own(&TOwnStrings::FileReadOnly).arg(QString::fromStdString(d + "/locked.SET"))},
        {"data file set saved into a missing folder", [&] { main->DataFiles->WriteDataFile(1, d + "/none/x.DAT"); },
         own(&TOwnStrings::ErrorWritingFile).arg(QString::fromStdString(d + "/none/x.DAT"), own(&TOwnStrings::LogPathNotFound))},
        {"outside open of a set whose data file is of another save",
         [&] {
           ASSERT_TRUE(main->DataFiles->WriteDataFile(1, d + "/good.DAT"));
           std::ofstream(d + "/good.DAT", std::ios::app) << "0\r\n";
           EXPECT_EQ(main->HandleOutsideMessage({ocOpenFile, d + "/good.DAT"}),
                     "ERROR " + d + "/good.DAT does not belong to " + d +
                         "/good.GEG: the files come from different saves (an interrupted save?). Nothing was loaded.");
         },
         own(&TOwnStrings::DataNotOfThisSave).arg(QString::fromStdString(d + "/good.DAT"), QString::fromStdString(d + "/good.GEG"))},
        {"image of no known type", [&] { EXPECT_FALSE(hardcopy->WriteDeviceImage(1, 0, d + "/x.png", true)); },
         own(&TOwnStrings::NoImageType)},
        {"image into a missing folder", [&] { EXPECT_FALSE(hardcopy->WriteDeviceImage(1, 0, d + "/none/x.bmp", true)); },
         own(&TOwnStrings::ErrorWritingFile).arg(QString::fromStdString(d + "/none/x.bmp"), own(&TOwnStrings::LogPathNotFound))},
    };
    for (const auto &c : cases) {
      SCOPED_TRACE(c.what);
      boxes.clear();
      answer.seen.clear();
      answer.last = nullptr;
      c.act();
      ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        for (const std::string &s : answer.seen) boxes << QString::fromStdString(s);
        answer.seen.clear();
        return !boxes.isEmpty();
      }));
      ASSERT_FALSE(c.said.isEmpty());
      EXPECT_TRUE(boxes.join('\n').contains(c.said)) << boxes.join('\n').toStdString() << "\nwants " << c.said.toStdString();
      for (const char *e : english) EXPECT_FALSE(boxes.join('\n').contains(QLatin1String(e))) << boxes.join('\n').toStdString();
    }
    // The calibration dialog names why its file cannot be read in the language too.
    auto *calibration = new TCalibrationDialog(*main->Hardware, main.get());
    {
      // The page lets go of the dialog when it ends, so it ends first.
      THardwarePage page(*main, *calibration);
      page.FillTexts();
      calibration->ShowMessage = [&](const QString &text) { boxes << text; };
      boxes.clear();
      EXPECT_FALSE(calibration->LoadCalibrationFile(d + "/fifo.cal"));
      EXPECT_TRUE(boxes.join('\n').contains(own(&TOwnStrings::NotRegularFile))) << boxes.join('\n').toStdString();
      for (const char *e : english) EXPECT_FALSE(boxes.join('\n').contains(QLatin1String(e))) << boxes.join('\n').toStdString();
    }
    delete calibration;
    host.OnError = host.OnMessage = nullptr;
    // Why the instrument's port cannot be had (the missing-instrument dialog's
    // notice), for every reason: the language's sentence, the system's text after it.
    for (int code = TPortFault::pfUnknownBackend; code <= TPortFault::pfIopermFailed; ++code) {
      const TPortFault f{static_cast<TPortFault::TCode>(code), "/dev/parport0", EBUSY};
      const QString shown = ShownQ(f);
      EXPECT_NE(shown.toStdString(), EnglishText(f)) << code;
      EXPECT_TRUE(shown.endsWith(QStringLiteral(": (") + QString::fromLocal8Bit(std::strerror(EBUSY)) + ")")) << shown.toStdString();
    }
  }
}

// The cursor readouts' sections of a settings file are named alike in every
// language, and a file a program wrote with the names translated (as the
// language files once had them) gives its readout set-up back in any other
// language: rows, impedance, place.
TEST_F(LanguageTest, CursorReadoutSectionsReadTheSameInEveryLanguage) {
  StartProgram();
  QTemporaryDir dir;
  auto path = [&](const char *name) { return dir.path().toStdString() + "/" + name; };
  TVoltmeterValuesWindow &scope = *static_cast<TScopeValuesLink *>(realScope->ValuesWindow())->Window();
  TVoltmeterValuesWindow &trans = *static_cast<TScopeValuesLink *>(realTrans->ValuesWindow())->Window();
  TSpectrumValuesWindow &spectrum = *realSpectrum->SpectrumValuesWindow();
  const std::string defaults = path("defaults.SET"), written = path("written.SET"), older = path("older.SET"),
                    again = path("again.SET");
  ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(defaults));
  // Every key of the readouts' sections, by section and key; but the font's
  // name, which is the language's face.
  auto readouts = [](const std::string &file) {
    std::map<std::string, std::string> out;
    const TIniFile ini(file);
    for (const std::string &section : ini.ReadSections())
      for (const char *owner : {"SCOPE ", "TRANS ", "SPECTRUM "})
        if (section.rfind(owner, 0) == 0)
          for (const std::string &key : ini.ReadSection(section))
            if (key != "Font name") out[section + "/" + key] = ini.ReadString(section, key, "");
    return out;
  };
  const struct {
    TLanguage language;
    const char *translated;  // the middle of the names as the language file had it
  } languages[] = {{lEnglish, " CURSOR READOUT "},       {lNederlands, " CURSORWAARDEN "},
                   {lDeutsch, " CURSORWERTE "},          {lFrancais, " LECTURE DES CURSEURS "},
                   {lItaliano, " LETTURA CURSORI "},     {lEspanol, " LECTURA DE CURSORES "},
                   {lRussian, " ПОКАЗАНИЯ КУРСОРОВ "},   {lChinese, " 光标读数 "},
                   {lJapanese, " カーソル読み値 "},      {lYugoslavian, " OCITAVANJE KURSORA "},
                   {lCzech, " ODEČET KURZORŮ "}};
  for (const auto &[language, translated] : languages) {
    SCOPED_TRACE(std::string(LanguageDllNames[language]));
    ASSERT_TRUE(main->ChangeLanguage(language));
    // A set-up of each readout window other than the defaults.
    scope.ChannelOptions[1].Measure[0] = true;
    scope.ChannelOptions[1].Impedance = 50;
    scope.move(310, 220);
    trans.ChannelOptions[2].Impedance = 75;
    trans.move(330, 240);
    spectrum.State.Channels[1].Rows[6] = true;
    spectrum.State.Channels[2].ShowUnit = false;
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(written));
    const auto fixed = readouts(written);
    for (const char *owner : {"SCOPE", "TRANS", "SPECTRUM"})
      for (const char *section : {" CURSOR READOUT Common", " CURSOR READOUT Channel 1", " CURSOR READOUT Channel 2"})
        EXPECT_TRUE(fixed.contains(owner + std::string(section) + "/Full window") ||
                    fixed.contains(owner + std::string(section) + "/Calculate values"))
            << owner << section;
    // The same file with the names in the language's own words and code page.
    const QByteArray words = QStringEncoder(CodePage(language)).encode(QString::fromUtf8(translated));
    std::string text = ReadWholeFile(written);
    for (std::size_t at = 0; (at = text.find(" CURSOR READOUT ", at)) != std::string::npos; at += words.size())
      text.replace(at, 16, words.toStdString());
    std::ofstream(older, std::ios::binary | std::ios::trunc) << text;
    // Read in another language after a file of the defaults.
    ASSERT_TRUE(main->ChangeLanguage(language == lEnglish ? lJapanese : lEnglish));
    ASSERT_TRUE(main->DataFiles->LoadSettingsFile(defaults));
    ASSERT_NE(scope.ChannelOptions[1].Impedance, 50);
    ASSERT_TRUE(main->DataFiles->LoadSettingsFile(older));
    ASSERT_TRUE(main->Hosts->Files->SaveSettingsFile(again));
    auto back = readouts(again);
    for (const auto &[key, value] : fixed) EXPECT_EQ(back[key], value) << key;
    EXPECT_EQ(back.size(), fixed.size());
    ASSERT_TRUE(main->DataFiles->LoadSettingsFile(defaults));
  }
}

// The print's wait box, up while the page waits for the instrument's port,
// follows a change of language like every other window: its title, its
// button and the lines it has shown so far, and every line after.
TEST_F(LanguageTest, ThePrintWaitBoxFollowsAChangeOfLanguage) {
  StartProgram();
  hardcopy->Setup()->File = progDir.path().toStdString() + "/page.pdf";
  hardcopy->PrinterNames = [] { return QStringList{QStringLiteral("Test printer")}; };
  // The printer hangs on the instrument's port; the page waits in the queue
  // until the print is cancelled.
  hardcopy->Dialog()->PortOfEntry = [this](const QString &) { return main->Hardware->nHardwareAddress; };
  int cancels = 0;
  main->SpoolerJobs = [&cancels] { return cancels ? 0 : 1; };
  main->CancelSpoolerJobs = [&cancels] { return ++cancels, 0; };
  main->PortDeviceFree = [](const std::string &) { return true; };
  main->PrintWaitLimitMs = 600000;
  THardcopyDlg &dlg = *hardcopy->Dialog();
  QStringList waiting, lastBox;
  QString title, cancel;
  bool changed = false;
  {
    TShowings dialog(&dlg), info(TextInfoDlg);
    TStepper s("a change of language during the print's wait", [&] {
      QWidget *m = QApplication::activeModalWidget();
      if (m == &dlg && dialog.Unanswered()) {
        Later(dlg.PrintBtn);
      } else if (m == TextInfoDlg && info.Unanswered()) {
        lastBox = TextInfoDlg->Lines();
        Later(TextInfoDlg->OKBtn);
      } else if (!m && !changed && TextInfoDlg->isVisible() && TextInfoDlg->Lines().contains(App(lEnglish, 4143))) {
        changed = true;
        main->ChangeLanguage(lRussian);
        waiting = TextInfoDlg->Lines();
        title = TextInfoDlg->windowTitle();
        cancel = TextInfoDlg->CancelBtn->text();
        Later(TextInfoDlg->CancelBtn);
      }
      return false;
    });
    main->PrintHardcopy(1);
  }
  ASSERT_TRUE(changed);
  EXPECT_EQ(waiting.join('|'), (QStringList{App(lRussian, 4022), QString(), App(lRussian, 4143)}).join('|'));
  EXPECT_EQ(title, App(lRussian, 873));
  EXPECT_EQ(cancel, App(lRussian, 6796));
  // The box that closes the print, after the wait, speaks the new language too.
  EXPECT_TRUE(lastBox.contains(App(lRussian, 4385))) << lastBox.join('|').toStdString();
  main->ChangeLanguage(lEnglish);
}

// The printer set-up of the print dialog's Setup button in every language:
// the words the language's texts have, as they have them; the others as
// Qt's own print dialogs say them in that language.
TEST_F(LanguageTest, ThePrinterSetUpSpeaksEveryLanguage) {
  StartProgram();
  hardcopy->Setup()->File = progDir.path().toStdString() + "/page.pdf";
  hardcopy->PrinterNames = [] { return QStringList{QStringLiteral("Test printer")}; };
  // Qt's catalogue of each language, read here.
  const std::map<TLanguage, QString> catalogue = {{lNederlands, "nl"}, {lDeutsch, "de"},     {lFrancais, "fr"},
                                                  {lItaliano, "it"},   {lEspanol, "es"},     {lRussian, "ru"},
                                                  {lChinese, "zh_CN"}, {lJapanese, "ja"},    {lYugoslavian, "hr"},
                                                  {lCzech, "cs"},      {lEnglish, QString()}};
  for (const auto &[l, locale] : catalogue) {
    main->ChangeLanguage(l);
    ASSERT_FALSE(main->Terminated) << Name(l);
    QTranslator qt;
    if (!locale.isEmpty()) {
      ASSERT_TRUE(qt.load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) << Name(l);
    }
    auto inQt = [&qt](const char *context, const char *text) {
      const QString t = qt.translate(context, text);
      return t.isEmpty() ? QString::fromLatin1(text) : t;
    };
    THardcopyDlg &dlg = *hardcopy->Dialog();
    QStringList labels, seen;
    QString caption, font;
    bool opened = false;
    {
      TShowings dialog(&dlg);
      TStepper s("the printer set-up", [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (m == &dlg && dialog.Unanswered()) {
          Later(opened ? dlg.CancelBtn : dlg.SetupPrnBtn);
        } else if (auto *setUp = qobject_cast<TPrintSetupDlg *>(m); setUp && !opened) {
          opened = true;
          caption = setUp->windowTitle();
          font = setUp->font().family();
          for (QLabel *label : setUp->findChildren<QLabel *>())
            if (!label->text().isEmpty() && label != setUp->StatusLabel) labels << label->text();
          seen = {setUp->PortraitBtn->text(), setUp->LandscapeBtn->text(), setUp->ColourBox->text(),
                  setUp->OKBtn->text(),       setUp->CancelBtn->text(),    setUp->PrinterBox->itemText(setUp->FileEntry())};
          Later(setUp->CancelBtn);
          // The print dialog comes back; its next showing is cancelled.
          dialog.Unanswered();
        } else if (m == &dlg && opened) {
          Later(dlg.CancelBtn);
          return true;
        }
        return false;
      });
      main->PrintHardcopy(1);
    }
    ASSERT_TRUE(opened) << Name(l);
    EXPECT_EQ(caption, App(l, 6889).remove('&').trimmed()) << Name(l);
    EXPECT_EQ(font.toStdString(), GetLanguageFontName(l)) << Name(l);
    const QStringList expectedLabels = {Menu(l, 9814).remove('&').trimmed(), App(l, 40478).trimmed(), inQt("QPageSetupWidget", "Paper"),
                                        inQt("QPageSetupWidget", "Orientation"), inQt("QPrintSettingsOutput", "Copies")};
    for (const QString &e : expectedLabels) EXPECT_TRUE(labels.contains(e)) << Name(l) << ": " << e.toStdString() << " not in " << labels.join('|').toStdString();
    EXPECT_EQ(seen.join('|'), (QStringList{inQt("QPageSetupWidget", "Portrait"), inQt("QPageSetupWidget", "Landscape"), App(l, 44852).trimmed(),
                                           inQt("QPlatformTheme", "OK"), App(l, 6796).trimmed(), inQt("QPrintDialog", "Print to File (PDF)")})
                                  .join('|'))
        << Name(l);
    // Said in the language, not left in English.
    if (l != lEnglish) {
      EXPECT_NE(seen[1], QStringLiteral("Landscape")) << Name(l);
    }
  }
  main->ChangeLanguage(lEnglish);
}

// Folders typed in the program settings are the file system's bytes in every
// language: kept as typed (a "ü", Greek and Japanese letters under a German,
// Russian or Japanese language file), shown so when the field opens again,
// read back as typed at the next start, and where every data file dialog and
// the automatic saving begin.
TEST_F(LanguageTest, TypedFoldersAreKeptAsTypedAndUsedByEveryDataFileDialog) {
  StartProgram();
  QTemporaryDir base;
  const QString names[] = {QString::fromUtf8("Messungen-\u00FC"), QString::fromUtf8("\u039C\u03B5\u03C4\u03C1\u03AE\u03C3\u03B5\u03B9\u03C2"),
                           QString::fromUtf8("\u6E2C\u5B9A\u30C7\u30FC\u30BF")};
  for (TLanguage l : {lDeutsch, lRussian, lJapanese}) {
    SCOPED_TRACE(Name(l));
    main->ChangeLanguage(l);
    ASSERT_FALSE(main->Terminated);
    TProgramSettingsDialog settings(*main);
    // The folder items in their order: settings, scope, voltmeter, recorder, spectrum.
    std::array<QString, 5> typed;
    for (int item = 0; item <= 4; ++item) {
      typed[size_t(item)] = base.path() + "/" + names[(item + l) % 3] + "/" + names[item % 3] + "/";
      ASSERT_TRUE(QDir().mkpath(typed[size_t(item)]));
      settings.ExecDialog = [&](QDialog *) {
        StringInputDlg->InputEdit->setText(typed[size_t(item)]);
        return int(QDialog::Accepted);
      };
      settings.PopupItemClick(item);
      QString shown;
      settings.ExecDialog = [&](QDialog *) {
        shown = StringInputDlg->InputEdit->text();
        return int(QDialog::Rejected);
      };
      settings.PopupItemClick(item);
      EXPECT_EQ(shown, typed[size_t(item)]) << item;
    }
    const TApplicationSettings &as = *main->asApplicationSetting;
    const std::array<std::string, 5> stored = {as.strSettingsDir(), as.strScopeDataDir(), as.strVoltDataDir(),
                                               as.strTransDataDir(), as.strSpectrumDataDir()};
    for (size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i], typed[i].toStdString()) << i;

    const std::string ini = base.path().toStdString() + "/Quorel.ini";
    main->asApplicationSetting->SaveToIniFile(ini);
    TApplicationSettings next;
    EXPECT_TRUE(next.LoadFromIniFile(ini).empty());
    EXPECT_EQ((std::array<std::string, 5>{next.strSettingsDir(), next.strScopeDataDir(), next.strVoltDataDir(),
                                          next.strTransDataDir(), next.strSpectrumDataDir()}),
              stored);

    // Opening a data file of the scope, the recorder and the spectrum, and
    // saving the scope's record, each begin in that kind's folder.
    std::vector<std::string> began;
    main->ChooseFile = [&](const QString &, const std::string &dir, const QString &, const QString &, bool) {
      began.push_back(dir);
      return std::string();
    };
    for (uint8_t kind : {1, 3, 4}) main->OpenDataFile(kind, mCh1, rmNone);
    const bool had = main->MeasurementReceived;
    main->MeasurementReceived = true;
    main->SaveDataFile(1);
    main->MeasurementReceived = had;
    EXPECT_EQ(began, (std::vector<std::string>{typed[1].toStdString(), typed[3].toStdString(), typed[4].toStdString(),
                                               typed[1].toStdString()}));

    // The automatic saving begins in the scope's folder (at its first
    // opening: it then keeps the folder the user chose in it).
    if (l != lDeutsch) continue;
    std::string autoDir;
    {
      ModalAnswerer answer;
      answer.answer = [&](QWidget *m) {
        if (auto *d = qobject_cast<TAutoDiskDlg *>(m)) {
          autoDir = d->Controller().Directory;
          d->reject();
        }
      };
      main->Hosts->AutoDisk->Open(nullptr, false);
    }
    EXPECT_EQ(QDir::cleanPath(QString::fromStdString(autoDir)).toStdString(), QDir::cleanPath(typed[1]).toStdString());
  }
}

namespace {

// Every text a window's widgets show, by the widget's place in the window:
// captions, labels, titles, hints, list items, tab and menu texts.
std::map<std::string, QString> WidgetTexts(QWidget *window) {
  std::map<std::string, QString> out;
  std::function<void(QWidget *, const std::string &)> walk = [&](QWidget *w, const std::string &path) {
    auto put = [&](const char *what, const QString &t) {
      if (!t.isEmpty()) out[path + " " + what] = t;
    };
    put("tip", w->toolTip());
    put("status", w->statusTip());
    if (w->isWindow()) put("title", w->windowTitle());
    if (auto *b = qobject_cast<QAbstractButton *>(w)) put("text", b->text());
    if (auto *l = qobject_cast<QLabel *>(w)) put("text", l->text());
    if (auto *g = qobject_cast<QGroupBox *>(w)) put("title", g->title());
    if (auto *e = qobject_cast<QLineEdit *>(w)) put("placeholder", e->placeholderText());
    if (auto *c = qobject_cast<QComboBox *>(w))
      for (int i = 0; i < c->count(); ++i) put(("item" + std::to_string(i)).c_str(), c->itemText(i));
    if (auto *t = qobject_cast<QTabWidget *>(w))
      for (int i = 0; i < t->count(); ++i) put(("tab" + std::to_string(i)).c_str(), t->tabText(i));
    for (QAction *a : w->actions()) put(("action " + a->objectName().toStdString()).c_str(), a->text());
    if (auto *m = qobject_cast<QMenuBar *>(w)) {
      std::function<void(QMenu *, const std::string &)> menu = [&](QMenu *mm, const std::string &p) {
        int i = 0;
        for (QAction *a : mm->actions()) {
          const std::string ap = p + "/" + std::to_string(i++);
          if (!a->text().isEmpty()) out[ap] = a->text();
          if (a->menu()) menu(a->menu(), ap);
        }
      };
      int i = 0;
      for (QAction *a : m->actions()) {
        const std::string ap = path + " menu" + std::to_string(i++);
        if (!a->text().isEmpty()) out[ap] = a->text();
        if (a->menu()) menu(a->menu(), ap);
      }
    }
    int i = 0;
    for (QObject *o : w->children())
      // The hint line says what is under the pointer, wherever it was left.
      if (auto *c = qobject_cast<QWidget *>(o); c && !c->isWindow() && c->objectName() != "HintBar")
        walk(c, path + "/" + (c->objectName().isEmpty() ? std::string(c->metaObject()->className()) + std::to_string(i++)
                                                         : c->objectName().toStdString()));
  };
  walk(window, window->objectName().toStdString());
  return out;
}

}  // namespace

// A language changed while the windows are open reaches every widget of
// every window at once: each shows what a window opened in that language
// shows. Both take no record once started, so that only the language can
// tell them apart (how many records a loaded machine measures meanwhile
// changes rates, counts and hints).
TEST_F(LanguageTest, LanguageChangedAtRunTimeEqualsAFreshStartInIt) {
  const auto startIdle = [this] {
    StartProgram();
    main->Hardware->StopMeasurements();
    do Settle();
    while (main->InMeasurementReady);
  };
  for (TLanguage l : {lDeutsch, lJapanese}) {
    SCOPED_TRACE(Name(l));
    startIdle();
    auto windows = [this] {
      return std::vector<std::pair<const char *, QWidget *>>{{"scope", realScope.get()},
                                                            {"voltmeter", realVolt.get()},
                                                            {"recorder", realTrans.get()},
                                                            {"spectrum", realSpectrum.get()},
                                                            {"generator", generator.get()}};
    };
    for (auto &[name, w] : windows()) w->show();
    Settle();
    main->ChangeLanguage(l);
    ASSERT_FALSE(main->Terminated);
    Settle();
    std::map<std::string, std::map<std::string, QString>> changed;
    for (auto &[name, w] : windows()) changed[name] = WidgetTexts(w);

    WholeProgramTest::TearDown();
    SetUp();
    WriteIni(std::string("[Languages]\r\nApplicationLanguage=") + (l == lDeutsch ? "Deutsch" : "Japanese") + "\r\n");
    startIdle();
    ASSERT_EQ(main->asApplicationSetting->lAppLanguage(), l);
    for (auto &[name, w] : windows()) w->show();
    Settle();
    for (auto &[name, w] : windows()) {
      const auto fresh = WidgetTexts(w);
      QStringList differ;
      for (const auto &[key, text] : fresh) {
        const auto it = changed[name].find(key);
        const QString was = it == changed[name].end() ? QString("<none>") : it->second;
        if (was != text) differ << QString::fromStdString(key) + ": \"" + was + "\" for \"" + text + "\"";
      }
      for (const auto &[key, text] : changed[name])
        if (!fresh.count(key)) differ << QString::fromStdString(key) + ": \"" + text + "\" for <none>";
      EXPECT_TRUE(differ.isEmpty()) << name << ":\n" << differ.join('\n').toStdString();
    }
    WholeProgramTest::TearDown();
    SetUp();
  }
}


// The hint ", right mouse button for menu" standing alone (the values
// windows' grids, the voltmeter's displays) reads as a sentence of its own in
// every language: never empty, never begun by a comma of any script or a blank.
TEST_F(LanguageTest, TheRightButtonHintStandsAloneInEveryLanguage) {
  StartProgram();
  TVoltmeterValuesWindow &scopeValues = *static_cast<TScopeValuesLink *>(realScope->ValuesWindow())->Window();
  for (TLanguage l : {lEnglish, lDeutsch, lRussian, lJapanese, lChinese}) {
    SCOPED_TRACE(Name(l));
    main->ChangeLanguage(l);
    ASSERT_FALSE(main->Terminated);
    const QString shown[] = {scopeValues.StringGrid->toolTip(), realSpectrum->SpectrumValuesWindow()->StringGrid->toolTip(),
                             realVolt->DisplayControls[1][1].Display->statusTip()};
    for (const QString &h : shown) {
      ASSERT_FALSE(h.isEmpty());
      EXPECT_FALSE(h[0].isSpace() || h[0] == u',' || h[0] == u'\u3001' || h[0] == u'\uFF0C') << h.toStdString();
      // The words of the language's text, after its separator.
      EXPECT_TRUE(App(l, 20158).contains(h.mid(1))) << h.toStdString();
    }
  }
}

// A language changed from the program settings (another window active, so no
// hover reaches the hint lines) leaves no hint line in the old language: the
// window under the pointer says that control's hint in the new one.
TEST_F(LanguageTest, HintLinesLeaveTheOldLanguageWhenItChangesFromAnotherWindow) {
  StartProgram();
  struct {
    const char *name;
    QWidget *window;
    QLabel *bar;
    QWidget *control;
  } windows[] = {{"scope", realScope.get(), realScope->HintBar, realScope->AverageButton},
                 {"recorder", realTrans.get(), realTrans->HintBar, realTrans->StartButton},
                 {"spectrum", realSpectrum.get(), realSpectrum->HintBar, realSpectrum->THDButton}};
  for (auto &w : windows) {
    SCOPED_TRACE(w.name);
    main->ChangeLanguage(lEnglish);
    w.window->show();
    w.window->activateWindow();
    QApplication::setActiveWindow(w.window);
    Settle();
    const QPoint centre = w.control->rect().center();
    QCursor::setPos(w.control->mapToGlobal(centre));
    QEnterEvent enter(centre, centre, w.control->mapToGlobal(QPointF(centre)));
    QApplication::sendEvent(w.control, &enter);
    const QString english = w.bar->text();
    ASSERT_FALSE(english.trimmed().isEmpty());
    // The settings dialog is the active window while the language changes.
    QDialog settings(main.get());
    settings.show();
    QApplication::setActiveWindow(&settings);
    Settle();
    main->ChangeLanguage(lDeutsch);
    Settle();
    EXPECT_EQ(w.bar->text(), " " + GetLongHint(TAppHint::HintOf(w.control)));
    EXPECT_NE(w.bar->text(), english);
    settings.hide();
    w.window->hide();
    Settle();
  }
}
