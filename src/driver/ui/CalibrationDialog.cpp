/*
 * Lets the user edit an instrument's gain and offset numbers, with CalValues as the working copy
 * and the grid's cells as its text form. Showing the dialog runs FormShow, which fills the cells
 * from CalValues and keeps a snapshot; Apply and an accepted close read the cells back, while any
 * other close puts the snapshot back. Loading a file changes CalValues first and the cells after
 * it, whereas saving starts from the cells. The grid's shape is read from the driver at
 * construction, so a different instrument needs a new dialog or a new layout.
 */
#include "driver/ui/CalibrationDialog.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "driver/CalReport.h"
#include "driver/KV520.h"
#include "controls/FileChooserDialog.h"
#include "driver/ui/CalibrationGrid.h"
#include "shared/Global.h"
#include "shared/IniFile.h"

TCalibrationDialog::TCalibrationDialog(TKV520 &hw, QWidget *parent) : QDialog(parent), hw_(hw) {
  setWindowTitle("Calibration settings");
  setProperty(HelpTopicProperty, "CalibrationTag");
  CalibrationGrid = new TCalibrationGrid(this);
  OKButton = new QPushButton("Continue", this);
  CancelButton = new QPushButton("Cancel", this);
  OpenButton = new QPushButton("Load values", this);
  SaveButton = new QPushButton("Save values", this);
  ApplyButton = new QPushButton("Apply", this);
  CheckCalButton = new QPushButton("Check cal.", this);
  CheckCalButton->hide();
  auto *buttons = new QVBoxLayout;
  for (QPushButton *b : {OKButton, CancelButton}) {
    b->setFixedWidth(145);
    buttons->addWidget(b);
  }
  buttons->addSpacing(24);
  for (QPushButton *b : {OpenButton, SaveButton, ApplyButton, CheckCalButton}) {
    b->setFixedWidth(145);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  auto *lay = new QHBoxLayout(this);
  lay->addWidget(CalibrationGrid, 1);
  lay->addLayout(buttons);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  // reject() ends in done(), which restores the snapshot once more; the second copy changes
  // nothing.
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    CancelButtonClick();
    reject();
  });
  connect(OpenButton, &QPushButton::clicked, this, [this] { OpenButtonClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
  connect(CheckCalButton, &QPushButton::clicked, this, [this] { CheckCalButtonClick(); });

  ShowMessage = [this](const QString &t) { QMessageBox::warning(this, QString(), t); };
  ChooseFile = [this](bool save, const std::string &proposal) {
    // The proposal is a bare name or the path of the file last opened.
    const size_t slash = proposal.rfind('/');
    TFileChooserDialog dlg(this, save ? SaveTitle : OpenTitle,
                           slash == std::string::npos ? std::string() : ParentFolder(proposal), FileFilter, save);
    // A name typed without extension gets ".cal" before the dialog asks
    // about replacing a file, so the Load dialog's filter shows it again.
    if (save) dlg.SetDefaultSuffix("cal");
    // The dialog takes folder and name apart: "/cal/a.cal" has its last slash at 4, so the name is
    // what follows from 5, "a.cal". A bare name leaves the folder empty.
    if (!proposal.empty()) dlg.SelectFileBytes(slash == std::string::npos ? proposal : proposal.substr(slash + 1));
    return dlg.exec() == QDialog::Accepted ? dlg.SelectedFile() : std::string();
  };

  // The grid's shape from the instrument identified by now.
  TCalGridLayout &g = CalibrationGrid->Layout;
  // The counts must be in the layout before Reshape, which sizes the table from them. Of these,
  // only the mixed mode is changed later by this class.
  g.SetGainsPerChannel(hw.GetGainsPerChannel());
  g.SetOffsetsPerChannel(hw.GetOffsetsPerChannel());
  g.SetNumberOfSensitivities(hw.CalibrationRangeCount());
  g.SetNumberOfChannels(InCalModelSets(hw.byInstrumentType) ? 15 : hw.nChannels);
  g.SetMixedMeasureMode(hw.bHasDoubleRate);
  // Each column accepts what the driver can use of its row and value, on
  // the EEPROM layout of the moment.
  g.GroupLimits = [driver = &hw](int row, bool gain, int k) {
    // The limits are asked for at each call and not stored, so the lambda needs a living driver;
    // the destructor clears it for that reason.
    const TCalLimits l = driver->GetCalibrationLimits(row, gain, k);
    return TCalGridLayout::TLimits{l.Min, l.Max};
  };
  // Names go in before Reshape, because Reshape ends in RefreshHeaders, which copies the captions
  // into the header cells.
  FillNames();
  CalibrationGrid->Reshape();
  UpdateButtons();
}

TCalibrationDialog::~TCalibrationDialog() {
  // Hiding the dialog as it goes commits a cell still being edited, and the
  // driver may be gone by then: their owner destroys it first.
  CalibrationGrid->Layout.GroupLimits = nullptr;
}

// Builds the row and column captions for the instrument type and hands them to the grid. Index 0
// stays unused in all three tables, as rows and columns count from 1. A type outside the list
// below keeps blank captions, since everything is cleared first.
void TCalibrationDialog::FillNames() {
  for (auto &n : CalRowNames) n.clear();
  for (auto &a : CalGainNames) a = {};
  for (auto &a : CalOffsetNames) a = {};
  const uint8_t t = hw_.byInstrumentType;
  if (t == 9 || t == 17 || t == 10 || t == 11 || t == 12) {
    const bool hundred = t == 9 || t == 17;
    struct Row {
      const char *name, *g1, *g2, *o1, *o2;
    } rows[] = {{"Ch1", "Gain", hundred ? "Gain 100 MHz" : "-", "Offset", hundred ? "Offset 100 MHz" : "-"},
                {"Ch2", "Gain", hundred ? "Gain 100 MHz" : "-", "Offset", hundred ? "Offset 100 MHz" : "-"},
                {"DC Level Offset", "-", "-", "Ch1", "Ch2"},
                {"External Trigger", "Gain", "-", "Offset", "-"},
                {"Voltmeter", "Gain Course", "Gain Fine", "Offset", "-"},
                {"Ohmmeter", "Gain Course", "Gain Fine", "Offset", "-"},
                {"Amperemeter", "Gain Course", "Gain Fine", "Offset DC", "Offset AC"}};
    // The rows table counts from 0 and the names from 1, hence r - 1: "DC Level Offset" at rows[2]
    // becomes row 3.
    for (int r = 1; r <= 7; ++r) {
      const Row &x = rows[r - 1];
      CalRowNames[size_t(r)] = x.name;
      CalGainNames[size_t(r)] = {QString(), x.g1, x.g2, QString()};
      CalOffsetNames[size_t(r)] = {QString(), x.o1, x.o2};
    }
    // Seven function generator rows are numbered from 1: row 8 reads "Func Gen 1" and row 14 "Func
    // Gen 7".
    for (int r = 8; r <= 14; ++r) {
      CalRowNames[size_t(r)] = QString(".. Coeff. Func Gen %1").arg(r - 7);
      CalGainNames[size_t(r)] = {QString(), "Gain", "Gain cont.", QString()};
      CalOffsetNames[size_t(r)] = {QString(), "Offset", "Offset cont."};
    }
    CalRowNames[15] = "Function Generator";
    CalGainNames[15] = {QString(), "Gain", "GainOffset", QString()};
    CalOffsetNames[15] = {QString(), "Offset", "-"};
  }
  // Stops at 15 because the caption of group 16 is the mixed mode text, which SetGridTexts
  // supplies.
  for (int r = 1; r <= 15; ++r) {
    CalibrationGrid->GroupCaptions[size_t(r)] = CalRowNames[size_t(r)];
    CalibrationGrid->GainCaptions[size_t(r)] = CalGainNames[size_t(r)];
    CalibrationGrid->OffsetCaptions[size_t(r)] = CalOffsetNames[size_t(r)];
  }
}

// The gain and offset lists do not supply the column captions; RefreshHeaders uses only their
// length, to decide which columns get one. With two gains listed, gain columns 1 and 2 are
// captioned and a third stays blank.
void TCalibrationDialog::SetGridTexts(const QString &channel, const QString &sensitivity, const QStringList &gains,
                                      const QStringList &offsets, const QStringList &sensitivities,
                                      const QString &mixed) {
  TCalibrationGrid &g = *CalibrationGrid;
  g.ChannelString = channel;
  g.SensitivityString = sensitivity;
  g.GainList = gains;
  g.OffsetList = offsets;
  g.SensitivityList = sensitivities;
  g.MixedMeasureModeString = mixed;
  g.GroupCaptions[16] = mixed;
  g.RefreshHeaders();
}

void TCalibrationDialog::SetMixedMeasureMode(bool on) {
  // Leaves the table alone when nothing changes. After a change, cells that Reshape adds are empty
  // until PutGrid fills them, and TakeGrid passes over them meanwhile.
  if (on == CalibrationGrid->Layout.MixedMeasureMode()) return;
  CalibrationGrid->Layout.SetMixedMeasureMode(on);
  CalibrationGrid->Reshape();
}

bool TCalibrationDialog::MixedMeasureMode() const { return CalibrationGrid->Layout.MixedMeasureMode(); }

int TCalibrationDialog::ShownRows() const {
  // Capped at the groups in the layout, so that TakeGrid and PutGrid do not ask for columns the
  // grid lacks: 16 rows against 15 groups gives 15.
  return std::min(CalShownRows(hw_.byInstrumentType, hw_.nChannels, MixedMeasureMode()),
                  CalibrationGrid->Layout.Groups());
}

int TCalibrationDialog::FileRows() const {
  // The row count for CAL files has its own rule and may differ from the rows shown; the cap is
  // the same.
  return std::min(CalFileRows(hw_.byInstrumentType, hw_.nChannels, MixedMeasureMode()),
                  CalibrationGrid->Layout.Groups());
}

// Reads the cells of the first rows groups into the given values. A cell whose text is not a whole
// number, an empty one included, leaves the old value in place, so the target must already hold
// sensible values.
void TCalibrationDialog::TakeGrid(TCalValues &into, int rows) const {
  const TCalGridLayout &l = CalibrationGrid->Layout;
  for (int r = 1; r <= rows; ++r)
    for (int i = 1; i <= l.NumberOfSensitivities(); ++i) {
      const int row = TCalGridLayout::RangeRow(i);
      bool ok = false;
      for (int g = 1; g <= l.GainsPerChannel(); ++g) {
        const int v = CalibrationGrid->CellText(l.GainCol(r, g), row).toInt(&ok);
        if (ok) into[size_t(r)][size_t(i)][size_t(g)] = v;
      }
      for (int o = 1; o <= l.OffsetsPerChannel(); ++o) {
        const int v = CalibrationGrid->CellText(l.OffsetCol(r, o), row).toInt(&ok);
        // Gains and offsets share one array per range: gain g sits at index g and offset o at 10 +
        // o, so offset 2 is at 12. PutGrid reads by the same rule, and the two must change
        // together.
        if (ok) into[size_t(r)][size_t(i)][size_t(10 + o)] = v;
      }
    }
}

// Counterpart of TakeGrid. SetCellText does not check the column limits, so a value outside them
// is still shown as it is.
void TCalibrationDialog::PutGrid(const TCalValues &from, int rows) {
  const TCalGridLayout &l = CalibrationGrid->Layout;
  for (int r = 1; r <= rows; ++r)
    for (int i = 1; i <= l.NumberOfSensitivities(); ++i) {
      const int row = TCalGridLayout::RangeRow(i);
      for (int g = 1; g <= l.GainsPerChannel(); ++g)
        CalibrationGrid->SetCellText(l.GainCol(r, g), row, QString::number(from[size_t(r)][size_t(i)][size_t(g)]));
      for (int o = 1; o <= l.OffsetsPerChannel(); ++o)
        CalibrationGrid->SetCellText(l.OffsetCol(r, o), row,
                                     QString::number(from[size_t(r)][size_t(i)][size_t(10 + o)]));
    }
}

void TCalibrationDialog::UpdateButtons() {
  // Without an identified instrument every range would share one section.
  const bool identified = CalInstrumentIdentified(hw_);
  OpenButton->setEnabled(identified);
  SaveButton->setEnabled(identified);
}

void TCalibrationDialog::FormShow() {
  CalibrationGrid->RefreshHeaders();
  // All rows in view; the groups scroll sideways, five columns wide.
  TCalibrationGrid &g = *CalibrationGrid;
  const int frame = 2 * g.frameWidth();
  // Height and width are fixed from the default section sizes: with the grid's 96 pixel columns,
  // five take 480, plus the frame and 4 spare pixels.
  g.setFixedHeight(g.rowCount() * g.verticalHeader()->defaultSectionSize() + g.horizontalScrollBar()->sizeHint().height() + frame + 2);
  g.setFixedWidth(5 * g.horizontalHeader()->defaultSectionSize() + frame + 4);
  PutGrid(CalValues, ShownRows());
  // This is the state that closing without OK returns to. Loading a file and Apply do not renew it
  // here, so Cancel still undoes what they put into CalValues.
  SavedCalValues = CalValues;
  CalibrationGrid->scrollToTop();
  // The first cell after the frozen header rows and the range column.
  CalibrationGrid->setCurrentCell(TCalGridLayout::FixedRows, TCalGridLayout::FixedCols);
  UpdateButtons();
  OKButton->setFocus();
}

void TCalibrationDialog::showEvent(QShowEvent *e) {
  // Runs ahead of the base class, so the cells are filled and the size is set before QDialog
  // finishes its own show handling.
  FormShow();
  QDialog::showEvent(e);
}

void TCalibrationDialog::ApplyButtonClick() {
  // The cells must be in CalValues before the callback runs, as that is where the new values are
  // handed over.
  TakeGrid(CalValues, ShownRows());
  if (OnApply) OnApply(ApplyButton);
}

// accept(), reject(), Escape and the window's close button all arrive here, so this one place
// settles CalValues before QDialog hides the window and sends its result signals.
void TCalibrationDialog::done(int r) {
  // OK takes every row the grid shows, as Apply does; any other close
  // restores the values of the moment the dialog opened.
  if (r == QDialog::Accepted) TakeGrid(CalValues, ShownRows());
  else CancelButtonClick();
  QDialog::done(r);
}

void TCalibrationDialog::CancelButtonClick() { CalValues = SavedCalValues; }

void TCalibrationDialog::keyPressEvent(QKeyEvent *e) {
  // The range test relies on Qt numbering its function keys consecutively. Without a handler these
  // keys, like all others, take QDialog's usual path.
  if (e->key() >= Qt::Key_F3 && e->key() <= Qt::Key_F8 && FunctionKeys) {
    FunctionKeys(e->key(), e->modifiers());
    return;
  }
  QDialog::keyPressEvent(e);
}

// On success the values are in both CalValues and the grid, though not yet handed to the driver
// through OnApply. Each failure shows a message, returns false and leaves the cells untouched.
bool TCalibrationDialog::LoadCalibrationFile(const std::string &fileName) {
  TCalShape shape = CalShapeOf(hw_, MixedMeasureMode());
  shape.Rows = FileRows();
  TFileFault why;
  switch (ReadCalibrationFile(fileName, shape, CalValues, &why)) {
    case TCalReadResult::Ok:
      // Set only after a good read, so the next Save proposes a file that really held values for
      // this instrument.
      lastOpened_ = fileName;
      PutGrid(CalValues, shape.Rows);
      return true;
    case TCalReadResult::NotFound:
      ShowMessage(NotFoundText + " (" + QString::fromStdString(fileName) + ")");
      return false;
    case TCalReadResult::WrongFile:
      ShowMessage(WrongFileText);
      return false;
    case TCalReadResult::ReadError:
      ShowMessage(!why ? ReadErrorText
                       : ReadErrorText + "\n" + QString::fromStdString(fileName) + QStringLiteral(": ") + FaultText(why));
      return false;
  }
  return false;
}

void TCalibrationDialog::SaveCalibrationFile(const std::string &fileName) {
  TCalShape shape = CalShapeOf(hw_, MixedMeasureMode());
  shape.Rows = FileRows();
  // A copy takes the cells, so that saving edits not yet applied leaves CalValues as it was. Where
  // a cell holds no number, the file gets the value from CalValues.
  TCalValues shown = CalValues;
  TakeGrid(shown, shape.Rows);
  try {
    WriteCalibrationFile(fileName, shape, shown);
  } catch (const EIniFileError &e) {
    // The file and why (a link at the name, a folder, a full disk) after the designed text.
    ShowMessage(!e.Fault() ? WriteErrorText
                           : WriteErrorText + "\n" + QString::fromStdString(fileName) + QStringLiteral(": ") + FaultText(e.Fault()));
  } catch (const std::exception &) {
    ShowMessage(WriteErrorText);
  }
}

void TCalibrationDialog::OpenButtonClick() {
  // The button is disabled in this state too, but the method is public and can be called without
  // it.
  if (!CalInstrumentIdentified(hw_)) return;
  const std::string name = ChooseFile(false, std::string());
  if (!name.empty()) LoadCalibrationFile(name);
}

void TCalibrationDialog::SaveButtonClick() {
  if (!CalInstrumentIdentified(hw_)) return;
  // Without a loaded file the name is the serial number padded to five digits: 123 gives
  // "00123.CAL".
  const std::string proposal =
      !lastOpened_.empty() ? lastOpened_ : QString("%1.CAL").arg(hw_.nSerialNumber, 5, 10, QChar('0')).toStdString();
  const std::string name = ChooseFile(true, proposal);
  if (!name.empty()) SaveCalibrationFile(name);
}

// The factory check: search again, factory values, save under the serial
// number and print the report. Its button is not shown in this program.
void TCalibrationDialog::CheckCalButtonClick() {
  // The file dialog further down keeps handling events, so the button is locked until the run is
  // over, lest it start a second one.
  CheckCalButton->setEnabled(false);
  hw_.StopMeasurements();
  hw_.CloseInstrument();
  if (hw_.InitInstrument()) {
    hw_.RestoreFactoryCalibration();
    DriverToCalValues(hw_, CalValues, 17);
    // The new values must reach the cells first: both the saving and the report below read the
    // grid.
    FormShow();
    const QString proposal = QString("%1_%2.CAL").arg(QString::fromStdString(hw_.sInstrumentName))
                                 .arg(hw_.nSerialNumber, 6, 10, QChar('0'));
    const std::string name = ChooseFile(true, proposal.toStdString());
    if (!name.empty()) {
      SaveCalibrationFile(name);
      if (PrintReport) PrintReport(CalibrationReportInput());
    }
  }
  CheckCalButton->setEnabled(true);
}

// Collects the report's texts and limits. The row and column names are copied, but the values are
// fetched through Cell, which reads the grid when called; the result may therefore be used only
// while this dialog exists.
TCalReportInput TCalibrationDialog::CalibrationReportInput() const {
  const TCalGridLayout &l = CalibrationGrid->Layout;
  TCalReportInput in;
  const QDateTime now = QDateTime::currentDateTime();
  in.Title = hw_.sInstrumentName + " " + now.toString("dd-MM-yyyy, hh:mm:ss").toStdString();
  // The driver gives the date as days since 30 December 1899, with the time of day as the
  // fraction. One day is 86400000 ms, so 1.5 becomes 31-12-1899, 12:00:00.
  const QDateTime calDate = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(
      static_cast<qint64>(hw_.GetCalibrationDate() * 86400000.0));
  in.CalibrationDate = "Calibration date: " + calDate.toString("dd-MM-yyyy, hh:mm:ss").toStdString();
  in.SerialNumber = "Serial number: " + std::to_string(hw_.nSerialNumber);
  in.FailedText = "Calibration has failed";
  in.SensitivityString = CalibrationGrid->SensitivityString.toStdString();
  for (const QString &s : CalibrationGrid->SensitivityList) in.SensitivityList.push_back(s.toStdString());
  in.Gains = l.GainsPerChannel();
  in.Offsets = l.OffsetsPerChannel();
  in.Ranges = l.NumberOfSensitivities();
  // The name tables end at index 16, so further groups are left out.
  const int rows = std::min(l.Groups(), 16);
  for (int r = 1; r <= rows; ++r) {
    in.RowNames.push_back(CalRowNames[size_t(r)].toStdString());
    std::vector<std::string> cols;
    // Only three gain names and two offset names exist per row. Columns beyond them get an empty
    // name, which keeps the list as long as the number of columns.
    for (int g = 1; g <= in.Gains; ++g) cols.push_back(g <= 3 ? CalGainNames[size_t(r)][size_t(g)].toStdString() : "");
    for (int o = 1; o <= in.Offsets; ++o)
      cols.push_back(o <= 2 ? CalOffsetNames[size_t(r)][size_t(o)].toStdString() : "");
    in.ColumnNames.push_back(cols);
  }
  in.Cell = [this, gains = in.Gains](int r, int c, int i) {
    const TCalGridLayout &l = CalibrationGrid->Layout;
    // The report counts rows, columns and ranges from 0 and the grid from 1. Columns run through
    // the gains and then the offsets: with two gains, c = 1 is gain 2 and c = 2 is offset 1.
    const int col = c < gains ? l.GainCol(r + 1, c + 1) : l.OffsetCol(r + 1, c - gains + 1);
    return CalibrationGrid->CellText(col, TCalGridLayout::RangeRow(i + 1)).toStdString();
  };
  const bool sets = InCalModelSets(hw_.byInstrumentType);
  // Gains are checked by instrument type but offsets by instrument name, so one check can be on
  // while the other is off.
  in.CheckGains = !sets;
  in.CheckOffsets = hw_.sInstrumentName != "KV520" && hw_.sInstrumentName != "VRK336" &&
                    hw_.sInstrumentName != "Model 3907";
  in.MarksVisible = !sets;
  in.LowGain = hw_.GetLowGainMark();
  in.HighGain = hw_.GetHighGainMark();
  in.LowOffset = hw_.GetLowOffsetMark();
  in.HighOffset = hw_.GetHighOffsetMark();
  return in;
}
