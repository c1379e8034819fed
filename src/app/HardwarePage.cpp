/*
 * Shows the connected instrument and lets the user search for it again, edit its calibration,
 * restore the factory values or choose a calibration file. The page works on the driver and the
 * settings held by the main window and borrows a calibration dialog, whose CalValues table carries
 * the numbers between driver, editor and file. FormShow brings the widgets in line with the
 * settings before the page is used. Clicks act at once, but a chosen calibration file is loaded
 * only by ApplyOnOk.
 */
#include "app/HardwarePage.h"

#include <QCheckBox>
#include <algorithm>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AppGlobals.h"
#include "app/FileChooser.h"
#include "app/LangText.h"
#include "app/ShownFaults.h"
#include "app/MainWindow.h"
#include "app/MissingInstrumentDlg.h"
#include "driver/CalFile.h"
#include "driver/ui/CalibrationDialog.h"
#include "driver/ui/CalibrationGrid.h"
#include "driver/ui/SetupIOAddressDlg.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/Settings.h"


THardwarePage::THardwarePage(TMainWindow &main, TCalibrationDialog &cal, QWidget *parent)
    : QWidget(parent), main_(main), cal_(cal) {
  DeviceLabel = new QLabel(this);
  InstrumentResolutionLabel = new QLabel(this);
  HardwareAddressLabel = new QLabel(this);
  HardwareAddressLabel->setAutoFillBackground(true);
  CalibrationDateLabel = new QLabel(this);
  SerialNumberLabel = new QLabel(this);
  SearchInstrumentBtn = new QPushButton(this);
  AdjustCalValuesButton = new QPushButton(this);
  RestoreFactoryCalButton = new QPushButton(this);
  UseCalFileCheckBox = new QCheckBox(this);
  ChangeCalFileButton = new QPushButton(this);
  SlowIO = new QCheckBox(this);
  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  auto *line2 = new QFrame(this);
  line2->setFrameShape(QFrame::HLine);

  auto *lay = new QVBoxLayout(this);
  for (QWidget *w : {static_cast<QWidget *>(DeviceLabel), static_cast<QWidget *>(InstrumentResolutionLabel),
                     static_cast<QWidget *>(HardwareAddressLabel), static_cast<QWidget *>(CalibrationDateLabel),
                     static_cast<QWidget *>(SerialNumberLabel), static_cast<QWidget *>(SearchInstrumentBtn),
                     static_cast<QWidget *>(line)})
    lay->addWidget(w);
  auto *calRow = new QHBoxLayout;
  calRow->addWidget(AdjustCalValuesButton);
  calRow->addWidget(RestoreFactoryCalButton);
  lay->addLayout(calRow);
  // The check box names the file: a row of its own, so that neither its
  // caption nor the button beside it is cut in the longer languages.
  lay->addWidget(UseCalFileCheckBox);
  auto *fileRow = new QHBoxLayout;
  fileRow->addWidget(ChangeCalFileButton);
  fileRow->addStretch();
  lay->addLayout(fileRow);
  lay->addWidget(line2);
  lay->addWidget(SlowIO);
  lay->addStretch();

  // File choice, messages and date style go through replaceable functions; THardwareSettingsPage
  // puts in its own DateTimeFormatIndex.
  ChooseCalFile = [this] {
    return ChooseFileName(this, LangText::AppQ(37856), std::string(), LangText::AppQ(38741), QString(), false);
  };
  ShowMessage = [this](const QString &t) { QMessageBox::warning(this, QString(), t); };
  DateTimeFormatIndex = [this] { return main_.asApplicationSetting->wDateTimeFormatIndex(); };

  connect(SearchInstrumentBtn, &QPushButton::clicked, this, [this] { SearchInstrumentBtnClick(); });
  connect(AdjustCalValuesButton, &QPushButton::clicked, this, [this] { AdjustCalValuesButtonClick(AdjustCalValuesButton); });
  connect(RestoreFactoryCalButton, &QPushButton::clicked, this, [this] { RestoreFactoryCalButtonClick(); });
  connect(ChangeCalFileButton, &QPushButton::clicked, this, [this] { ChangeCalFileButtonClick(); });
  connect(UseCalFileCheckBox, &QCheckBox::clicked, this, [this] { UseCalFileCheckBoxClick(); });
  connect(SlowIO, &QCheckBox::clicked, this, [this] { SlowIOClick(); });
  cal_.OnApply = [this](QObject *sender) { CalibrationValuesToDriver(sender); };
  // Comes last because it needs the widgets and the DateTimeFormatIndex function set before it.
  FillTexts();
}

// The calibration dialog is not owned here and may outlive the page; its handler holds this page's
// pointer and has to go with it.
THardwarePage::~THardwarePage() { cal_.OnApply = nullptr; }

// Keeps the text up to the second separator and the file name: "C:\data\cal\x.cal" becomes
// "C:\data\..\x.cal". When nothing lies between the two, as in "/data/x.cal", the path comes back
// whole.
QString THardwarePage::ShortenFileName(const QString &path) {
  // Drive, first directory, "..\" and the name, for paths of either separator.
  const QChar sep = path.contains('\\') ? QChar('\\') : QChar('/');
  // On Linux QFileInfo splits at '/' alone, so backslashes are turned first.
  const QString f = QFileInfo(QString(path).replace('\\', '/')).fileName();
  QString rest = path;
  for (int k = 0; k < 2; ++k) {
    const int p = rest.indexOf(sep);
    if (p >= 0) rest = rest.mid(p + 1);
  }
  const QString head = path.left(path.size() - rest.size());
  if (rest == f) return head + f;
  // "/data/../x.cal" would name another real file here: an ellipsis reads as
  // a shortened path and as nothing else.
  return sep == '/' ? QString::fromUtf8("\u2026/") + f : head + ".." + sep + f;
}

void THardwarePage::SetUseCalFileCaption() {
  const std::string &name = main_.asApplicationSetting->sCalibrationFileName();
  QString t = LangText::AppQ(39207);
  if (!name.empty()) t += "(" + ShortenFileName(QString::fromStdString(name)) + ")";
  UseCalFileCheckBox->setText(t);
}

// Rereads the texts and the instrument's data, so it can be called again after a search or a
// change of language. It also labels the calibration dialog, whose rows and columns depend on the
// instrument.
void THardwarePage::FillTexts() {
  TKV520 &hw = *main_.Hardware;
  DeviceLabel->setText(LangText::AppQ(36364) + QString::fromStdString(hw.sInstrumentName));
  InstrumentResolutionLabel->setText(LangText::AppQ(36586) + QString::number(hw.nAdcResolution) + LangText::AppQ(36697));
  QPalette p = HardwareAddressLabel->palette();
  if (hw.bInstrumentPresent) {
    HardwareAddressLabel->setText(LangText::AppQ(36475) + QString::fromStdString(hw.sPortName));
    // Undoes the red left by an earlier call that found no instrument.
    p.setColor(QPalette::Window, palette().color(QPalette::Button));
    const uint16_t idx = DateTimeFormatIndex();
    CalibrationDateLabel->setText(LangText::AppQ(36808) +
                                  LangText::Decode(FormatDateTime(DateFormats[std::min<int>(idx >> 8, 12)], hw.GetCalibrationDate())));
    SerialNumberLabel->setText(LangText::AppQ(36919) + QString::number(hw.nSerialNumber));
    CalibrationDateLabel->show();
    SerialNumberLabel->show();
  } else {
    HardwareAddressLabel->setText(LangText::AppQ(36475) + LangText::AppQ(7726));
    p.setColor(QPalette::Window, Qt::red);
    CalibrationDateLabel->hide();
    SerialNumberLabel->hide();
  }
  HardwareAddressLabel->setPalette(p);
  SearchInstrumentBtn->setText(LangText::Decode(StripAmpersands(main_.MenuText(7111))));
  AdjustCalValuesButton->setText(LangText::AppQ(39085));
  RestoreFactoryCalButton->setText(LangText::AppQ(39146));
  ChangeCalFileButton->setText(LangText::AppQ(39268));
  SlowIO->setText("Slow I/O");
  SetUseCalFileCaption();

  // The calibration dialog's texts.
  cal_.setWindowTitle(LangText::AppQ(37856));
  cal_.OKButton->setText(LangText::AppQ(6765));
  cal_.CancelButton->setText(LangText::AppQ(6796));
  cal_.SaveButton->setText(LangText::AppQ(37958));
  cal_.OpenButton->setText(LangText::AppQ(38009));
  cal_.ApplyButton->setText(LangText::AppQ(38060));
  cal_.CheckCalButton->setText(LangText::AppQ(38111));
  QString sens = LangText::Decode(StripAmpersands(main_.MenuText(2483)));
  if (main_.asApplicationSetting->lAppLanguage() == lRussian) sens = sens.left(11) + ".";
  QStringList gains, offsets, ranges;
  if (hw.GetGainsPerChannel() == 1) gains << LangText::AppQ(38264);
  else
    for (int k = 0; k < hw.GetGainsPerChannel() && k < 10; ++k) gains << LangText::AppQ(39451 + 31 * size_t(k));
  if (hw.GetOffsetsPerChannel() == 1) offsets << LangText::AppQ(38315);
  else
    for (int k = 0; k < hw.GetOffsetsPerChannel() && k < 10; ++k) offsets << LangText::AppQ(39761 + 31 * size_t(k));
  // Each row is named by the range its values act on, on either EEPROM layout.
  for (int r = 1; r <= hw.CalibrationRangeCount(); ++r) ranges << QString::fromStdString(FormatFixed(hw.CalibrationRowRange(r), 2)) + LangText::AppQ(6469);
  cal_.SetGridTexts(LangText::AppQ(38213), sens, gains, offsets, ranges, LangText::AppQ(38366));
  cal_.OpenTitle = LangText::AppQ(38417);
  cal_.SaveTitle = LangText::AppQ(38903);
  cal_.WriteErrorText = LangText::AppQ(38498);
  cal_.ReadErrorText = LangText::AppQ(38579);
  cal_.WrongFileText = LangText::AppQ(38994);
  cal_.NotFoundText = LangText::AppQ(38660);
  cal_.FaultText = [](const TFileFault &f) { return ShownQ(f); };
}

TIoAddressTexts THardwarePage::IoAddressTexts() {
  TIoAddressTexts t;
  t.Caption = LangText::AppQ(14497);
  t.Title = LangText::AppQ(14608);
  t.Switches = LangText::AppQ(14719);
  t.Address = LangText::AppQ(14830);
  t.Invalid = LangText::AppQ(14941);
  t.Continue = LangText::AppQ(6765);
  t.Cancel = LangText::AppQ(6796);
  return t;
}

bool THardwarePage::SlowIoApplies() const {
  const uint8_t t = main_.Hardware->byInstrumentType;
  return t == 7 || t == 9 || t == 15;
}

void THardwarePage::FormShow() {
  const TApplicationSettings &as = *main_.asApplicationSetting;
  // Slow port access exists for three old types only; elsewhere it is off
  // and out of sight, whatever the settings file says.
  SlowIO->setVisible(SlowIoApplies());
  // setChecked does not emit clicked, so SlowIOClick stays out of it: the stored setting is kept,
  // and the driver has to be set on the next line.
  SlowIO->setChecked(SlowIoApplies() && as.bSlowIo());
  main_.Hardware->bSlowIO = SlowIO->isChecked();
  // For the same reason showing the page neither opens the file chooser nor restores the factory
  // calibration.
  UseCalFileCheckBox->setChecked(as.bUseCalFile());
  ChangeCalFileButton->setEnabled(as.bUseCalFile());
  FillTexts();
}

void THardwarePage::SearchInstrumentBtnClick() {
  TKV520 &hw = *main_.Hardware;
  SearchInstrumentBtn->setEnabled(false);
  // An ISA card is looked for at the address its switches set.
  if (hw.bIsaBus) {
    int a = hw.nHardwareAddress;
    // Cancelling the address dialog keeps the old address; the search goes on with it.
    if (ExecuteIOAddressDialog(QString::fromStdString(hw.sInstrumentName), hw.nIsaAddress, a, this)) {
      hw.nHardwareAddress = a;
      hw.bIsaAddressSet = true;
    }
  }
  // Measuring is stopped and the instrument closed before it is initialised anew.
  hw.StopMeasurements();
  hw.CloseInstrument();
  if (!hw.InitInstrument()) {
    TMissingInstrumentDlg dlg(this);
    dlg.InstrumentName = hw.sInstrumentName;
    // The dialog may repeat the search. Its result code is ignored, as bInstrumentPresent tells
    // the outcome below.
    dlg.SearchInstrument = [&hw] { return hw.InitInstrument(); };
    dlg.ExitBtn->hide();
    dlg.exec();
  }
  // Found at once or through the dialog: the closing parked the box on its
  // largest ranges, which no record may be measured on.
  if (hw.bInstrumentPresent)
    main_.InstrumentIdentifiedAgain(main_.ScopeButton->isChecked() || main_.VoltButton->isChecked() ||
                                    main_.SpectrumButton->isChecked());
  // Labels, caption and menus depend on the instrument, so they are renewed whether or not one was
  // found.
  FillTexts();
  main_.UpdateCaption();
  main_.FillMenuContents();
  main_.RebuildInstrumentMenus();
  SearchInstrumentBtn->setEnabled(true);
}

void THardwarePage::SlowIOClick() {
  main_.asApplicationSetting->SetSlowIo(SlowIO->isChecked());
  main_.Hardware->bSlowIO = SlowIO->isChecked();
}

// Loads the driver's current values into the dialog before showing it. A sender other than the
// button gets the dialog prepared but not opened.
void THardwarePage::AdjustCalValuesButtonClick(QObject *sender) {
  TKV520 &hw = *main_.Hardware;
  cal_.FileFilter = QtFileFilter(LangText::AppQ(38741));
  cal_.DefaultExtText = LangText::AppQ(38822);
  cal_.SetMixedMeasureMode(false);
  DriverToCalValues(hw, cal_.CalValues, hw.GetNrOfCalibrationChannels() + 1);
  if (sender != AdjustCalValuesButton) return;
  if (window()) PlaceDialogNearControl(window(), &cal_);
  if (cal_.exec() == QDialog::Accepted) {
    // Clearing the box restores the factory calibration through its click handler. The edited
    // values must therefore be written afterwards, as the last line does; in the opposite order
    // they would be lost.
    if (UseCalFileCheckBox->isChecked()) SetBox(false);
  } else {
    main_.Setting->SetAcquisitionMode(amOneShot);
  }
  // Runs after OK and Cancel alike, so what CalValues holds once the dialog has closed goes to the
  // driver. With the page as sender no further acquisition is started from there.
  CalibrationValuesToDriver(this);
}

// Called by the dialog through OnApply while it is open, and by the page after it closes. Only the
// Apply button also sets one-shot mode.
void THardwarePage::CalibrationValuesToDriver(QObject *sender) {
  TKV520 &hw = *main_.Hardware;
  // The count is one above the number of calibration channels, the same as when the values were
  // read from the driver.
  CalValuesToDriver(cal_.CalValues, hw, hw.GetNrOfCalibrationChannels() + 1);
  hw.ApplyCalibrationTables();
  if (sender == cal_.ApplyButton) main_.Setting->SetAcquisitionMode(amOneShot);
}

// Changes the box from code and runs the click handler by hand, since setChecked does not emit
// clicked. The early return when nothing changes keeps the handlers from calling each other
// without end.
void THardwarePage::SetBox(bool on) {
  if (UseCalFileCheckBox->isChecked() == on) return;
  UseCalFileCheckBox->setChecked(on);
  UseCalFileCheckBoxClick();
}

void THardwarePage::UseCalFileCheckBoxClick() {
  TApplicationSettings &as = *main_.asApplicationSetting;
  const bool on = UseCalFileCheckBox->isChecked();
  // A stored name whose file no longer exists is dropped, so that the user is asked for another
  // one below.
  if (on && !as.sCalibrationFileName().empty() && !QFileInfo::exists(QString::fromStdString(as.sCalibrationFileName())))
    as.SetCalibrationFileName("");
  if (on && as.sCalibrationFileName().empty()) {
    ChangeCalFileButtonClick();
    // Still empty after a cancelled choice, an unreadable file or one for another instrument.
    if (as.sCalibrationFileName().empty()) {
      // This runs the handler a second time with the box clear, which stores the off state and
      // restores the factory values. The return is needed because `on` is still true here and
      // would be stored over it.
      SetBox(false);
      return;
    }
  }
  ChangeCalFileButton->setEnabled(on);
  as.SetUseCalFile(on);
  if (!on) RestoreFactoryCalButtonClick();
  SetUseCalFileCaption();
}

// Checks the file before its name is stored; on a cancelled choice or an error the previous name
// stays. Just the instrument type is read here, the values follow in ApplyOnOk.
void THardwarePage::ChangeCalFileButtonClick() {
  const std::string name = ChooseCalFile();
  if (name.empty()) return;
  std::string type;
  try {
    type = ReadCalFileInstrumentType(name);
  } catch (const std::exception &) {
    ShowMessage(LangText::AppQ(38579));
    return;
  }
  // The type must equal the driver's instrument name exactly, letter case included.
  if (type != main_.Hardware->sInstrumentName) {
    ShowMessage(LangText::AppQ(38994));
    return;
  }
  main_.asApplicationSetting->SetCalibrationFileName(name);
  SetUseCalFileCaption();
}

void THardwarePage::RestoreFactoryCalButtonClick() {
  // With the box ticked, clearing it leads through UseCalFileCheckBoxClick back into this method.
  // That inner call finds the box clear and skips this line, so the nesting ends there.
  if (UseCalFileCheckBox->isChecked()) SetBox(false);
  main_.Hardware->RestoreFactoryCalibration();
  main_.Setting->SetAcquisitionMode(amOneShot);
  // The values in force no longer come from a file.
  main_.asApplicationSetting->SetCalFileRead(false);
}

// Loads the chosen calibration file and puts it in force. With the box clear or no name stored,
// the driver keeps its values.
void THardwarePage::ApplyOnOk() {
  TApplicationSettings &as = *main_.asApplicationSetting;
  if (as.sCalibrationFileName().empty() || !UseCalFileCheckBox->isChecked()) return;
  // Only a file read to the end reaches the driver: the values in force
  // then are those a restart would load.
  TKV520 &hw = *main_.Hardware;
  // The table starts from the driver's present values before the file is read over it.
  DriverToCalValues(hw, cal_.CalValues, hw.GetNrOfCalibrationChannels() + 1);
  // Tests one bit of the options: 6 & 4 is 4 and turns the mode on, 3 & 4 is 0 and turns it off.
  cal_.SetMixedMeasureMode((hw.wOptions & 4) != 0);
  if (cal_.LoadCalibrationFile(as.sCalibrationFileName())) {
    ApplyCalFileValues(cal_.CalValues, hw, cal_.MixedMeasureMode());
    as.SetCalFileRead(true);
  } else {
    // A failed load leaves the driver untouched and records that no file was read.
    as.SetCalFileRead(false);
  }
}

// Shows the page in a dialog of its own. Cancel merely skips ApplyOnOk: a search, a restored
// factory calibration or a changed Slow I/O setting has already taken effect by then.
bool ExecuteHardwarePage(TMainWindow &main, TCalibrationDialog &cal) {
  QDialog dlg(&main);
  dlg.setWindowTitle(LangText::AppQ(37856));
  auto *page = new THardwarePage(main, cal, &dlg);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  auto *lay = new QVBoxLayout(&dlg);
  lay->addWidget(page);
  lay->addWidget(box);
  QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  page->FormShow();
  if (dlg.exec() != QDialog::Accepted) return false;
  page->ApplyOnOk();
  return true;
}

THardwareSettingsPage::THardwareSettingsPage(TMainWindow &main, TCalibrationDialog &cal,
                                             const THardwarePageContext &ctx, QWidget *parent)
    : THardwarePage(main, cal, parent) {
  // The base constructor has already filled the texts with the stored style; the replacement
  // counts from the next FillTexts, which FormShow calls.
  if (ctx.DateStyle) {
    // The date style chosen now on the dialog's own page, with the stored time style.
    DateTimeFormatIndex = [style = ctx.DateStyle, &main] {
      // Style 3 with a stored 0x0102 gives 0x0302; a style of 20 is held at 12 and gives 0x0C02.
      return static_cast<uint16_t>((std::clamp(style(), 0, 12) << 8) |
                                   (main.asApplicationSetting->wDateTimeFormatIndex() & 0xFF));
    };
  }
  // The page fills the parent it is given, which must not have a layout yet: Qt does not install a
  // second one on a widget.
  auto *layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(this);
}

// Connects the calibration dialog and the settings dialog to the main window. Both functions keep
// references, so main and cal must exist for as long as either can be called.
void PlugHardwarePage(TMainWindow &main, TCalibrationDialog &cal) {
  cal.FunctionKeys = [&main](int key, Qt::KeyboardModifiers m) {
    // Without a scope window a key pressed in the calibration dialog is dropped.
    if (!main.ScopeWindow) return;
    main.ScopeWindow->ForwardedKey(key, unsigned(m.toInt()));
    main.KeepAcquisitionChangedWhileAway();
  };
  main.MakeHardwareSettingsPage = [&main, &cal](const THardwarePageContext &ctx, QWidget *parent) {
    // The new page is a child of parent, which deletes it.
    return static_cast<IHardwareSettingsPage *>(new THardwareSettingsPage(main, cal, ctx, parent));
  };
}
