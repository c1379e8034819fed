/*
 * Shows the program settings in five tabs and writes them back to the application settings.
 * ExecProgramSettings first passes the opener's choices, then runs the dialog; showing it calls
 * FormShow, which fills the lists from the settings and reads the boxes already ticked. Colours,
 * folders, default texts, the language and the start-up file take effect as soon as they are
 * chosen, while the date and time styles, duty cycle, taskbar switch and start-up instruments wait
 * for OKBtnClick. Escape and the close box also go through OKBtnClick, so there is no way to
 * cancel by them.
 */
#include "controls/ControlHelpers.h"
#include "app/ProgramSettingsDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "app/AppGlobals.h"
#include "app/ColorSelectDlg.h"
#include "app/ColorSelection.h"
#include "app/HardwareSettingsPage.h"
#include "app/InputCommentDlg.h"
#include "app/LangText.h"
#include "app/ShownFaults.h"
#include "app/MainWindow.h"
#include "app/ProgramPaths.h"
#include "app/ProgramSettings.h"
#include "app/StringInputDlg.h"
#include "controls/GdiDraw.h"
#include "driver/KV520.h"
#include "shared/Global.h"
#include "shared/IniFile.h"

namespace {

QString A(size_t offset) { return LangText::AppQ(offset); }
QString M(size_t offset) { return LangText::MenuQ(offset); }
QString D(const std::string &s) { return LangText::Decode(s); }
// A path or file name: the file system's bytes, never the language's code page.
QString P(const std::string &path) { return QString::fromStdString(path); }

// The menu-text offsets of the language names, by TLanguage.
size_t LanguageNameOffset(TLanguage l) {
  switch (l) {
    case lEnglish: return 6535;
    case lNederlands: return 6607;
    case lDeutsch: return 6823;
    case lFrancais: return 6643;
    case lItaliano: return 6715;
    case lEspanol: return 6679;
    case lRussian: return 6571;
    case lChinese: return 6931;
    case lJapanese: return 6895;
    case lYugoslavian: return 6967;
    case lCzech: return 7003;
    case lDanish: return 6751;
    case lNorwegian: return 6787;
    case lBahasa: return 6859;
    default: return 0;
  }
}

// The pulse train of the duty-cycle pictures: high a fifth of each period.
class TDutyCycleBox : public QWidget {
 public:
  TDutyCycleBox(TMainWindow &main, bool inverted, QWidget *parent) : QWidget(parent), main_(main), inverted_(inverted) {
    setFixedSize(185, 57);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    // The train is drawn with TGdiCanvas into an image, which is then copied to the widget; the
    // percentage is painted on top with the widget's own font.
    QImage img(width(), height(), QImage::Format_RGB32);
    TGdiCanvas cv(&img);
    const TApplicationSettings &s = *main_.asApplicationSetting;
    // With the fixed width of 185: a = 184, b = 92, c = 74 and d = 166. Each period is 92 pixels
    // long and its last 18 are high, about a fifth.
    const int W = width(), H = height(), a = W - 1, b = a / 2, c = b - a / 10, d = a - a / 10;
    cv.PenColor = cv.BrushColor = s.clBackGroundColor();
    cv.Rectangle(0, 0, W, H);
    cv.PenColor = s.GetChannelColor(1);
    cv.MoveTo(0, H / 2);
    for (auto [x, y] : {std::pair{c, H / 2}, {c, H / 4}, {b, H / 4}, {b, H / 2}, {d, H / 2}, {d, H / 4}, {a, H / 4},
                        {a, H / 2}})
      cv.LineTo(x, y);
    QPainter p(this);
    p.drawImage(0, 0, img);
    p.setPen(ToQColor(s.GetChannelColor(1)));
    p.setFont(font());
    const int top = H / 2 + 4;
    // The label stands under the part it measures: 80% starts at 115, below the low stretch, and
    // 20% at 74, below the first pulse.
    if (inverted_) p.drawText(QRect(b + a / 8, top, W, H - top), Qt::AlignLeft | Qt::AlignTop, "80%");
    else p.drawText(QRect(c, top, W, H - top), Qt::AlignLeft | Qt::AlignTop, "20%");
  }

 private:
  TMainWindow &main_;
  bool inverted_;
};

}  // namespace

TProgramSettingsDialog::TProgramSettingsDialog(TMainWindow &main, QWidget *owner) : QDialog(owner), main_(main) {
  // FormCreate
  setProperty(HelpTopicProperty, "SettingsTag");
  setFixedSize(600, 321);
  QFont f = font();
  f.setFamily(LanguageFontName());
  setFont(f);
  // -1 marks a language without an entry in the list; FillTexts skips those.
  LanguageItemIndex.fill(-1);
  TabbedNotebook = new QTabWidget(this);
  TabbedNotebook->setGeometry(4, 4, 475, 313);
  OKBtn = new QPushButton(this);
  OKBtn->setGeometry(488, 30, 104, 27);
  OKBtn->setDefault(true);
  // The values are taken from the widgets first, then the dialog closes; OKBtnClick does not close
  // it by itself.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });
  std::array<QWidget *, 5> pages{};
  for (QWidget *&p : pages) {
    p = new QWidget;
    TabbedNotebook->addTab(p, QString());
  }
  BuildCommonPage(pages[0]);
  BuildDatePage(pages[1]);
  BuildDutyCyclePage(pages[3]);
  BuildStartupPage(pages[4]);
  // The third tab belongs to the hardware page and stays empty when no maker is set. The page gets
  // callbacks instead of widgets: it can have all texts filled again, and it can ask for the date
  // style now selected, which may not be stored yet.
  if (main_.MakeHardwareSettingsPage) {
    THardwarePageContext ctx;
    ctx.Dialog = this;
    ctx.FillTexts = [this] { FillTexts(); };
    ctx.DateStyle = [this] { return DateStyleComboBox->currentIndex(); };
    HardwarePage = main_.MakeHardwareSettingsPage(ctx, pages[2]);
  }
  // The colour, folder and default text dialogs are all run through this one function.
  ExecDialog = [this](QDialog *d) {
    PlaceDialogNearControl(this, d);
    return d->exec();
  };
}

TProgramSettingsDialog::~TProgramSettingsDialog() = default;

void TProgramSettingsDialog::BuildCommonPage(QWidget *page) {
  TaskbarOnTopCheckBox = new QCheckBox(page);
  TaskbarOnTopCheckBox->setGeometry(16, 12, 420, 24);
  ColorSettingsBtn = new QPushButton(page);
  DirectoriesBtn = new QPushButton(page);
  DefaultTextBtn = new QPushButton(page);
  int y = 44;
  for (QPushButton *b : {ColorSettingsBtn, DirectoriesBtn, DefaultTextBtn}) {
    b->setGeometry(16, y, 190, 27);
    y += 33;
  }
  LanguageComboBox = new QComboBox(page);
  LanguageComboBox->setGeometry(16, y, 190, 27);
  DeviceLabel = new QLabel(page);
  HardwareAddressLabel = new QLabel(page);
  InstrumentResolutionLabel = new QLabel(page);
  CalibrationDateLabel = new QLabel(page);
  SerialNumberLabel = new QLabel(page);
  y = 44;
  for (QLabel *l : {DeviceLabel, HardwareAddressLabel, InstrumentResolutionLabel, CalibrationDateLabel, SerialNumberLabel}) {
    l->setGeometry(220, y, 240, 24);
    y += 28;
  }
  // Without this the label would not paint its palette's window colour, and the red that
  // FillInstrumentLabels sets for an absent instrument would not show.
  HardwareAddressLabel->setAutoFillBackground(true);
  CalibrationDateLabel->hide();
  SerialNumberLabel->hide();
  DirectoriesPopupMenu = new QMenu(this);
  // The action's number is the item number in PopupItemClick, so the order of the menu decides
  // which folder is edited.
  for (int i = 0; i < 5; ++i) DirectoriesPopupMenu->addAction(QString(), this, [this, i] { PopupItemClick(i); });
  connect(ColorSettingsBtn, &QPushButton::clicked, this, [this] { ColorSettingsBtnClick(); });
  connect(DirectoriesBtn, &QPushButton::clicked, this, [this] {
    DirectoriesPopupMenu->popup(DirectoriesBtn->mapToGlobal(QPoint(0, DirectoriesBtn->height())));
  });
  connect(DefaultTextBtn, &QPushButton::clicked, this, [this] { DefaultTextBtnClick(); });
  // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
  // filling the list does not change the language.
  connect(LanguageComboBox, &QComboBox::activated, this, [this](int i) { LanguageComboBoxChange(i); });
}

void TProgramSettingsDialog::BuildDatePage(QWidget *page) {
  DateStyleLabel = new QLabel(page);
  DateStyleComboBox = new QComboBox(page);
  TimeStyleLabel = new QLabel(page);
  TimeStyleComboBox = new QComboBox(page);
  DateStyleLabel->setGeometry(16, 16, 200, 24);
  DateStyleComboBox->setGeometry(16, 42, 220, 27);
  TimeStyleLabel->setGeometry(16, 86, 200, 24);
  TimeStyleComboBox->setGeometry(16, 112, 220, 27);
  DateStyleComboBox->setMaxVisibleItems(13);
  TimeStyleComboBox->setMaxVisibleItems(4);
  // The calibration date is shown in the selected style, so a new style needs the labels written
  // again. FillTexts leaves the entries and selection of this box alone.
  connect(DateStyleComboBox, &QComboBox::activated, this, [this] { FillTexts(); });
}

void TProgramSettingsDialog::BuildDutyCyclePage(QWidget *page) {
  NormalDutyCyclePaintBox = new TDutyCycleBox(main_, false, page);
  InvertedDutyCyclePaintBox = new TDutyCycleBox(main_, true, page);
  NormalDutyCyclePaintBox->move(16, 20);
  InvertedDutyCyclePaintBox->move(240, 20);
  NormalDutyCycleRadioButton = new QRadioButton(page);
  InvertedDutyCycleRadioButton = new QRadioButton(page);
  NormalDutyCycleRadioButton->setGeometry(16, 84, 185, 24);
  InvertedDutyCycleRadioButton->setGeometry(240, 84, 185, 24);
}

void TProgramSettingsDialog::BuildStartupPage(QWidget *page) {
  ShowInstrumentsAtStartupLabel = new QLabel(page);
  ShowInstrumentsAtStartupLabel->setGeometry(16, 12, 420, 24);
  for (int i = 0; i < 4; ++i) {
    InstrumentBoxes[size_t(i)] = new QCheckBox(page);
    InstrumentBoxes[size_t(i)]->setGeometry(32, 40 + 28 * i, 300, 24);
    // The clicked signal is not sent by setChecked, so ApplyStartupBoxes can correct the ticks
    // without running the handler again.
    connect(InstrumentBoxes[size_t(i)], &QCheckBox::clicked, this, [this, i] { InstrumentCheckboxClick(i); });
  }
  SetFileEditLabel = new QLabel(page);
  SetFileEditLabel->setGeometry(16, 160, 420, 24);
  FileNameEditBox = new QLineEdit(page);
  FileNameEditBox->setReadOnly(true);
  FileNameEditBox->setGeometry(16, 186, 440, 27);
  ChangeButton = new QPushButton(page);
  ClearButton = new QPushButton(page);
  ChangeButton->setGeometry(16, 222, 180, 27);
  ClearButton->setGeometry(206, 222, 120, 27);
  connect(ChangeButton, &QPushButton::clicked, this, [this] { ChangeButtonClick(); });
  connect(ClearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
}

// Must run before the dialog is shown, because FormShow takes StartupChoice from the ticks set
// here.
void TProgramSettingsDialog::SetOpenerChoices(uint8_t startupWindows, bool taskbarOnTop) {
  // As ticking each box by hand: its click handler runs.
  StartupChoice = 0;
  // All boxes are cleared without calling the handler: with nothing ticked it would empty the
  // start-up file entry in the INI file.
  for (int i = 0; i < 4; ++i) InstrumentBoxes[size_t(i)]->setChecked(false);
  for (int i = 0; i < 4; ++i)
    if (startupWindows & (1 << i)) {
      InstrumentBoxes[size_t(i)]->setChecked(true);
      InstrumentCheckboxClick(i);
    }
  // Bits above the four instruments are dropped. ApplyStartupBoxes then settles the boxes, which
  // also enables all four when no instrument was passed and the loop called no handler.
  StartupChoice = startupWindows & 0x0F;
  ApplyStartupBoxes();
  TaskbarOnTopCheckBox->setChecked(taskbarOnTop);
}

void TProgramSettingsDialog::showEvent(QShowEvent *e) {
  FormShow();
  QDialog::showEvent(e);
}

void TProgramSettingsDialog::FormShow() {
  // Cleared at each showing, so that reject knows the values have not been taken over yet.
  bCloseAllowed = false;
  FillLanguageList();
  main_.CopyDateNames();
  FillDateStyles();
  TimeStyleComboBox->clear();
  for (const std::string &t : TimeStyleSamples()) TimeStyleComboBox->addItem(D(t));
  // The low byte of the format index is the time style, the high byte the date style: 770 (3 * 256
  // + 2) selects date style 3 and time style 2. A stored value out of range is clamped to the
  // list.
  TimeStyleComboBox->setCurrentIndex(std::clamp(main_.asApplicationSetting->wDateTimeFormatIndex() & 0xFF, 0, 3));
  TabbedNotebook->setCurrentIndex(0);
  // Without a voltmeter window the normal duty cycle is shown, and OKBtnClick then stores neither
  // choice.
  const bool normal = main_.VoltMeterWindow ? main_.VoltMeterWindow->NormalDutyCycle() : true;
  NormalDutyCycleRadioButton->setChecked(normal);
  InvertedDutyCycleRadioButton->setChecked(!normal);
  StartupChoice = StartupChoiceOf({OscilloscopeCheckBox->isChecked(), VoltmeterCheckBox->isChecked(),
                                   TransientRecorderCheckBox->isChecked(), SpectrumAnalyserCheckBox->isChecked()});
  OKBtn->setFocus();
  const bool files = StartupChoice != 0;
  for (QWidget *w : std::initializer_list<QWidget *>{ChangeButton, ClearButton, FileNameEditBox}) w->setEnabled(files);
  FileNameEditBox->setText(P(StartupSetFile(*main_.asApplicationSetting, StartupChoice)));
  if (HardwarePage) HardwarePage->FormShow();
  // Comes last: the instrument labels read the date style selected above, and the hardware page's
  // texts are filled after its FormShow.
  FillTexts();
}

void TProgramSettingsDialog::FillLanguageList() {
  // While this is set, LanguageComboBoxChange returns at once.
  filling_ = true;
  LanguageComboBox->clear();
  for (int l = lEnglish; l <= lBahasa; ++l) {
    if ((main_.AvailableLanguages & LanguageBits[TLanguage(l)]) == 0) continue;
    // The count before the entry is added is the position it will get. Positions therefore have no
    // gaps where a language is not available, and LanguageComboBoxChange must search this table to
    // get from a position back to its language.
    LanguageItemIndex[size_t(l)] = LanguageComboBox->count();
    LanguageComboBox->addItem(M(LanguageNameOffset(TLanguage(l))));
  }
  LanguageComboBox->setMaxVisibleItems(LanguageComboBox->count() + 1);
  // A current language that was never listed still has -1 here, which leaves the box without a
  // selection.
  LanguageComboBox->setCurrentIndex(LanguageItemIndex[size_t(main_.asApplicationSetting->lAppLanguage())]);
  filling_ = false;
}

void TProgramSettingsDialog::FillDateStyles() {
  DateStyleComboBox->clear();
  for (const std::string &d : DateStyleSamples()) DateStyleComboBox->addItem(D(d));
  DateStyleComboBox->setCurrentIndex(std::clamp(main_.asApplicationSetting->wDateTimeFormatIndex() >> 8, 0, 12));
}

// Writes every text in the language now loaded and can be called at any time after the
// constructor: it changes texts and the language selection but no pending choice on the other
// controls.
void TProgramSettingsDialog::FillTexts() {
  QFont f = font();
  f.setFamily(LanguageFontName());
  setFont(f);
  setWindowTitle(A(35698));
  // The titles lie 51 apart, from 37193 for the first tab to 37397 for the fifth.
  for (int i = 0; i < 5; ++i) TabbedNotebook->setTabText(i, A(size_t(37193 + 51 * i)));
  // Has to follow the titles, since the width of a tab depends on its text.
  ctl::FitTabsToWidth(TabbedNotebook->tabBar(), TabbedNotebook->width() - 4);
  TaskbarOnTopCheckBox->setText(A(36142));
  ColorSettingsBtn->setText(M(6052));
  DirectoriesBtn->setText(M(6376));
  DefaultTextBtn->setText(M(7039));
  const auto actions = DirectoriesPopupMenu->actions();
  for (int i = 0; i < actions.size() && i < 5; ++i) actions[i]->setText(M(size_t(12160 + 51 * i)));
  OKBtn->setText(A(6765));
  DateStyleLabel->setText(A(37448));
  TimeStyleLabel->setText(A(37499));
  NormalDutyCycleRadioButton->setText(A(37550));
  InvertedDutyCycleRadioButton->setText(A(37601));
  ShowInstrumentsAtStartupLabel->setText(A(35809));
  OscilloscopeCheckBox->setText(A(627));
  VoltmeterCheckBox->setText(M(9508));
  TransientRecorderCheckBox->setText(A(15052));
  SpectrumAnalyserCheckBox->setText(A(16273));
  SetFileEditLabel->setText(A(37805));
  ChangeButton->setText(A(37754));
  ClearButton->setText(A(37703));
  // The list again in the language now loaded (the indices stay).
  filling_ = true;
  for (int l = lEnglish; l <= lBahasa; ++l)
    if (const int i = LanguageItemIndex[size_t(l)]; i >= 0 && i < LanguageComboBox->count())
      LanguageComboBox->setItemText(i, M(LanguageNameOffset(TLanguage(l))));
  LanguageComboBox->setCurrentIndex(LanguageItemIndex[size_t(main_.asApplicationSetting->lAppLanguage())]);
  filling_ = false;
  FillInstrumentLabels();
  if (HardwarePage) HardwarePage->FillTexts();
}

// Shows the state of the hardware object at the moment of the call. The calibration date and
// serial number appear only while an instrument is present.
void TProgramSettingsDialog::FillInstrumentLabels() {
  const TKV520 &hw = *main_.Hardware;
  DeviceLabel->setText(A(36364) + QString::fromStdString(hw.sInstrumentName));
  InstrumentResolutionLabel->setText(A(36586) + QString::number(hw.nAdcResolution) + A(36697));
  QPalette pal = HardwareAddressLabel->palette();
  if (hw.bInstrumentPresent) {
    HardwareAddressLabel->setText(A(36475) + QString::fromStdString(hw.sPortName));
    // Takes back the red that an earlier call may have set while the instrument was absent.
    pal.setColor(QPalette::Window, palette().color(QPalette::Button));
    // Uses the style selected in the box, stored or not. The clamp also covers -1, the index of an
    // empty box.
    const int style = std::clamp(DateStyleComboBox->currentIndex(), 0, 12);
    CalibrationDateLabel->setText(A(36808) + D(FormatDateTime(DateFormats[style], hw.GetCalibrationDate())));
    SerialNumberLabel->setText(A(36919) + QString::number(hw.nSerialNumber));
    CalibrationDateLabel->show();
    SerialNumberLabel->show();
  } else {
    HardwareAddressLabel->setText(A(36475) + A(7726));
    pal.setColor(QPalette::Window, Qt::red);
    CalibrationDateLabel->hide();
    SerialNumberLabel->hide();
  }
  HardwareAddressLabel->setPalette(pal);
}

void TProgramSettingsDialog::OKBtnClick() {
  // Tells reject that the values are already taken over, so they are not applied twice.
  bCloseAllowed = true;
  CalibrationDateLabel->hide();
  SerialNumberLabel->hide();
  TApplicationSettings &s = *main_.asApplicationSetting;
  // The reverse of the split in FormShow: date style 3 and time style 2 give 770. An index of -1,
  // nothing selected, is stored as 0.
  s.SetDateTimeFormatIndex(static_cast<uint16_t>(std::max(0, DateStyleComboBox->currentIndex()) * 256 +
                                                 std::max(0, TimeStyleComboBox->currentIndex())));
  if (main_.VoltMeterWindow) main_.VoltMeterWindow->SetNormalDutyCycle(NormalDutyCycleRadioButton->isChecked());
  if (HardwarePage) HardwarePage->OKBtnClick();
  // What the opener commits: the taskbar switch and the start-up instruments.
  s.SetTaskbarOnTop(TaskbarOnTopCheckBox->isChecked());
  s.SetStartupWindows(StartupChoiceOf({OscilloscopeCheckBox->isChecked(), VoltmeterCheckBox->isChecked(),
                                       TransientRecorderCheckBox->isChecked(), SpectrumAnalyserCheckBox->isChecked()}));
}

// QDialog answers the close box by calling reject, so closing the window takes the same path as
// Escape.
void TProgramSettingsDialog::closeEvent(QCloseEvent *e) { QDialog::closeEvent(e); }

void TProgramSettingsDialog::reject() {
  // Escape and the close box: every change made here already stands, so
  // they end the dialog as its OK button does.
  if (!bCloseAllowed) OKBtnClick();
  // Ends as accepted, so ExecProgramSettings returns true after Escape too. Only the failed
  // language change, which calls done itself, ends as rejected.
  QDialog::accept();
}

void TProgramSettingsDialog::ColorSettingsBtnClick() {
  TApplicationSettings &s = *main_.asApplicationSetting;
  TSelectColorDlg dlg(main_.Hardware->nChannels, ReadDisplayColors(s), this);
  if (ExecDialog(&dlg) != QDialog::Accepted) return;
  // The colours are stored and shown at once in those windows that exist; closing this dialog does
  // not take them back.
  WriteDisplayColors(dlg.ItemColors, s);
  if (main_.ScopeWindow) {
    main_.ScopeWindow->ApplyColors();
    main_.ScopeWindow->RestartFirstActivation();
  }
  if (main_.TransWindow) main_.TransWindow->ApplyColors();
  if (main_.SpectrumWindow) main_.SpectrumWindow->ApplyColors();
  // Both pictures use the background and the colour of channel 1, which may just have changed.
  NormalDutyCyclePaintBox->update();
  InvertedDutyCyclePaintBox->update();
}

void TProgramSettingsDialog::PopupItemClick(int item) {
  // StringInputDlg is a dialog kept elsewhere and may be null. Its prompt and text are set anew
  // for each item, as the same dialog serves all five folders.
  if (!StringInputDlg || item < 0 || item > 4) return;
  TApplicationSettings &s = *main_.asApplicationSetting;
  // The prompts, the current folders and the switch below share one order: settings, scope,
  // voltmeter, recorder, spectrum. A change to one needs the same change in the others and in the
  // menu texts.
  static constexpr size_t prompts[5] = {13609, 13165, 13276, 13387, 13498};
  const std::string current[5] = {s.strSettingsDir(), s.strScopeDataDir(), s.strVoltDataDir(), s.strTransDataDir(),
                                  s.strSpectrumDataDir()};
  StringInputDlg->Label1->setText(A(prompts[item]));
  StringInputDlg->InputEdit->setText(P(current[item]));
  if (ExecDialog(StringInputDlg) != QDialog::Accepted) return;
  // Left as shown, the folder stays the stored bytes: a name that is no
  // UTF-8 is shown with U+FFFD, which is not its name.
  const QString typed = StringInputDlg->InputEdit->text();
  const std::string text = typed == P(current[item]) ? current[item] : typed.toStdString();
  switch (item) {
    case 0: s.SetSettingsDir(text); break;
    case 1: s.SetScopeDataDir(text); break;
    case 2: s.SetVoltDataDir(text); break;
    case 3: s.SetTransDataDir(text); break;
    default: s.SetSpectrumDataDir(text); break;
  }
}

void TProgramSettingsDialog::DefaultTextBtnClick() {
  TApplicationSettings &s = *main_.asApplicationSetting;
  TInputCommentDlg dlg(this);
  dlg.Label1->setText(A(12832));
  dlg.Label2->setText(A(12943));
  // The three texts are decoded for display and encoded again when stored, unlike folder names,
  // which do not pass through the language's code page.
  dlg.CommentRule1->setText(D(s.strDefText1()));
  dlg.CommentRule2->setText(D(s.strDefText2()));
  dlg.CommentRule3->setText(D(s.strDefText3()));
  if (ExecDialog(&dlg) != QDialog::Accepted) return;
  s.SetDefText1(LangText::Encode(dlg.CommentRule1->text()));
  s.SetDefText2(LangText::Encode(dlg.CommentRule2->text()));
  s.SetDefText3(LangText::Encode(dlg.CommentRule3->text()));
}

void TProgramSettingsDialog::LanguageComboBoxChange(int index) {
  if (filling_ || index < 0) return;
  TLanguage chosen = main_.asApplicationSetting->lAppLanguage();
  for (int l = lEnglish; l <= lBahasa; ++l)
    if (LanguageItemIndex[size_t(l)] == index) chosen = TLanguage(l);
  // Choosing the current language again does nothing, unless no language library is loaded: then
  // the change is tried once more.
  if (chosen == main_.asApplicationSetting->lAppLanguage() && main_.LanguageLibrary) return;
  // A run going on in a window (auto setup, a recording) is not redrawn under
  // it: the language comes once no run goes on.
  if (main_.ArrivalWaitsForRuns(TArrival::LanguageChange, 0)) {
    // The action may run after this dialog is gone, so it captures the main window and the
    // language but not the dialog. Both conditions are checked again then, since the program may
    // be ending or the language may have been changed meanwhile.
    main_.QueueOutsideAction([&main = main_, chosen] {
      if (!main.Terminated && chosen != main.asApplicationSetting->lAppLanguage()) main.ChangeLanguage(chosen);
    });
    return;
  }
  // On failure done is called instead of reject, which would first store the values and then
  // report the dialog as accepted.
  if (!main_.ChangeLanguage(chosen)) {
    // The program ends once this dialog is closed: it closes at once.
    done(QDialog::Rejected);
    return;
  }
  if (main_.Terminated) return;
  // The samples are made again for the new language before FillTexts, whose calibration date
  // depends on the selection in this list.
  FillDateStyles();
  FillTexts();
}

void TProgramSettingsDialog::ApplyStartupBoxes() {
  const TStartupBoxes b = StartupBoxesFor(StartupChoice);
  for (size_t i = 0; i < 4; ++i) {
    InstrumentBoxes[i]->setChecked(b.Checked[i]);
    InstrumentBoxes[i]->setEnabled(b.Enabled[i]);
  }
  for (QWidget *w : std::initializer_list<QWidget *>{ChangeButton, ClearButton, FileNameEditBox})
    w->setEnabled(b.FileControls);
  // Taken from the corrected ticks, not from the value passed in: 5 becomes 1, so later file
  // choices go to an instrument that is really ticked.
  StartupChoice = StartupChoiceOf(b.Checked);
}

// Runs after the box has changed, so the ticks already hold the new state. With scope and
// voltmeter ticked, unticking the scope turns 3 into 2, and the file box then shows the
// voltmeter's file.
void TProgramSettingsDialog::InstrumentCheckboxClick(int box) {
  if (box < 0 || box > 3) return;
  std::array<bool, 4> checked{};
  for (size_t i = 0; i < 4; ++i) checked[i] = InstrumentBoxes[i]->isChecked();
  StartupChoice = StartupChoiceOf(checked);
  ApplyStartupBoxes();
  const std::string name = StartupSetFile(*main_.asApplicationSetting, StartupChoice);
  FileNameEditBox->setText(P(name));
  // With no instrument left to start, the INI file must not keep naming a settings file.
  if (StartupChoice == 0) WriteStartupSettingsFile("");
}

void TProgramSettingsDialog::ChangeButtonClick() {
  if (!main_.ChooseFile || StartupChoice == 0) return;
  const std::string name = main_.ChooseFile(A(35920), main_.asApplicationSetting->strSettingsDir(), A(36253),
                                            QStringLiteral("set"), false);
  // An empty name means no file was chosen; the present one stays.
  if (name.empty()) return;
  // The name is kept twice: in the settings of the first ticked instrument, and under a single INI
  // key that does not depend on the instrument.
  SetStartupSetFile(*main_.asApplicationSetting, StartupChoice, name);
  FileNameEditBox->setText(P(name));
  WriteStartupSettingsFile(name);
}

void TProgramSettingsDialog::ClearButtonClick() {
  // With no instrument ticked this stores nothing and returns false, but the button is disabled in
  // that state.
  SetStartupSetFile(*main_.asApplicationSetting, StartupChoice, "");
  FileNameEditBox->clear();
  WriteStartupSettingsFile("");
}

void TProgramSettingsDialog::WriteStartupSettingsFile(const std::string &name) {
  // Called from button and box handlers, and an exception must not pass through Qt's event loop. A
  // failed write is therefore caught here and shown where ShowError is set; the settings in memory
  // keep the new name.
  try {
    TIniFile ini(ProgramPaths::IniFileName());
    ini.WriteString("Common", "Startup settings file", name);
    ini.UpdateFile();
  } catch (const std::exception &e) {
    if (main_.ShowError) main_.ShowError(ShownQ(e));
  }
}

// Blocks until the dialog is closed. The opener's choices must be set before exec, because the
// showing reads them from the boxes.
bool ExecProgramSettings(TMainWindow &main) {
  TProgramSettingsDialog dlg(main, &main);
  dlg.SetOpenerChoices(main.asApplicationSetting->byStartupWindows(), main.SettingsOpenedOnTop);
  PlaceDialogNearControl(&main, &dlg);
  return dlg.exec() == QDialog::Accepted;
}
