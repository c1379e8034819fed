// The calibration dialog: the working calibration values of every row and
// range in a calibration grid, Apply and OK hand them over, Open and Save
// move them through CAL files. Created once; CalValues is the hand-over area
// between the driver, the file and the program settings.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "driver/CalFile.h"
#include "driver/CalReport.h"

class QPushButton;
class TCalibrationGrid;
class TKV520;

class TCalibrationDialog : public QDialog {
  Q_OBJECT
 public:
  TCalibrationDialog(TKV520 &hw, QWidget *parent = nullptr);
  ~TCalibrationDialog() override;

  TCalibrationGrid *CalibrationGrid;
  QPushButton *OKButton, *CancelButton, *OpenButton, *SaveButton, *ApplyButton, *CheckCalButton;

  TCalValues CalValues{}, SavedCalValues{};
  std::array<std::array<QString, 4>, 17> CalGainNames{};    // [row 1..16][1..3]
  std::array<std::array<QString, 3>, 17> CalOffsetNames{};  // [row 1..16][1..2]
  std::array<QString, 17> CalRowNames{};                    // [1..16]

  QString OpenTitle, SaveTitle, WriteErrorText = "Error writing to disk. Disk full?",
          ReadErrorText = "Error reading data.",
          WrongFileText = "Wrong calibration file, values are not valid for this instrument",
          NotFoundText = "File not found", FileFilter = "Calibration files (*.cal);;All files (*)",
          DefaultExtText = "CAL";

  // Called after Apply took the grid (the settings' hand-over to the driver).
  std::function<void(QObject *sender)> OnApply;
  // Message boxes and file choice; tests replace them. ChooseFile returns
  // an empty text when the user cancels.
  std::function<void(const QString &)> ShowMessage;
  // Why a file could not be read, in the language's words (English until set).
  std::function<QString(const TFileFault &)> FaultText = [](const TFileFault &f) {
    return QString::fromStdString(EnglishText(f));
  };
  std::function<std::string(bool save, const std::string &proposal)> ChooseFile;
  // F3..F8 go to the scope's keys while the dialog is open.
  std::function<void(int key, Qt::KeyboardModifiers)> FunctionKeys;
  // The text-only print-out of the report; false when nothing was printed.
  // Prints the drawn report (the printing service plugs in here).
  std::function<bool(const TCalReportInput &)> PrintReport;

  bool LoadCalibrationFile(const std::string &fileName);
  void SaveCalibrationFile(const std::string &fileName);
  void SetMixedMeasureMode(bool on);
  bool MixedMeasureMode() const;

  // Grid texts set by the program settings' captioning.
  void SetGridTexts(const QString &channel, const QString &sensitivity, const QStringList &gains,
                    const QStringList &offsets, const QStringList &sensitivities, const QString &mixed);

  void FormShow();        // fills the grid from CalValues and takes the snapshot
  void ApplyButtonClick();
  void OpenButtonClick();
  void SaveButtonClick();
  void CancelButtonClick();
  void CheckCalButtonClick();
  // What the report shows, read from the grid as text.
  TCalReportInput CalibrationReportInput() const;

  int ShownRows() const;  // the rows the grid shows, OK and Apply take
  int FileRows() const;

  void done(int r) override;

 protected:
  void showEvent(QShowEvent *) override;
  void keyPressEvent(QKeyEvent *) override;

 private:
  void FillNames();
  void TakeGrid(TCalValues &into, int rows) const;
  void PutGrid(const TCalValues &from, int rows);
  void UpdateButtons();
  TKV520 &hw_;
  std::string lastOpened_;
};
