/*
 * Runs the sweep dialog on a working copy, Work. Execute calls Open, which loads Work and shows it
 * through ShowWork; the handlers then change Work, and those that alter more than their own field
 * call ShowWork again. Confirm checks Work, fits the spectrum analyser to a manual range and only
 * then writes to the settings behind Target. Filling tells the edit handlers that the dialog
 * itself is setting the fields.
 */
#include "generator/SweepSetDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstddef>

#include "generator/FuncGenTexts.h"
#include "app/MainWindow.h"
#include "controls/NumberEdit.h"
#include "shared/Global.h"
#include "shared/Settings.h"

TSweepSetDlg::TSweepSetDlg(TMainWindow *main, QWidget *parent) : QDialog(parent), Main(main) {
  setModal(true);
  setProperty(HelpTopicProperty, "FunctionGeneratorTag");
  setFixedSize(360, 270);
  TitleLabel = new QLabel(this);
  TitleLabel->setGeometry(0, 8, 360, 18);
  TitleLabel->setAlignment(Qt::AlignHCenter);
  rbSpectrum = new QRadioButton(this);
  rbSpectrum->setGeometry(16, 34, 330, 20);
  rbManual = new QRadioButton(this);
  rbManual->setGeometry(16, 56, 330, 20);
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setGeometry(8, 80, 344, 138);
  // Takes the member pointers by reference so that one lambda creates all three rows. The maximum
  // is a first value: ShowWork replaces it for start and stop, while the step keeps it.
  auto row = [this](QLabel *&label, TNumberEdit *&edit, int top) {
    label = new QLabel(GroupBox1);
    label->setGeometry(8, top, 150, 20);
    edit = new TNumberEdit(GroupBox1);
    edit->setGeometry(160, top, 120, 20);
    edit->SetTypeOfNumber(tnExtended);
    edit->SetMinValue(0);
    edit->SetMaxValue(2000000);
  };
  row(StartFreqLabel, StartFreqEdit, 16);
  row(StopFreqLabel, StopFreqEdit, 42);
  row(FreqStepLabel, FreqStepEdit, 68);
  // The spacing of 26 repeats the row tops above: 16, 42 and 68.
  for (int i = 0; i < 3; ++i) {
    Units[i] = new QLabel(GroupBox1);
    Units[i]->setGeometry(284, 16 + 26 * i, 40, 20);
  }
  cbStepRelation = new QCheckBox(GroupBox1);
  cbStepRelation->setGeometry(8, 100, 330, 20);
  ErrorLabel = new QLabel(this);
  ErrorLabel->setGeometry(8, 220, 344, 16);
  ErrorLabel->setStyleSheet("color: red");
  OKBtn = new QPushButton(this);
  OKBtn->setGeometry(180, 240, 80, 24);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(this);
  CancelBtn->setGeometry(270, 240, 80, 24);

  // Uses clicked, which setChecked does not emit, so ShowWork can set the buttons without running
  // these handlers.
  connect(rbSpectrum, &QRadioButton::clicked, this, [this] { rbSpectrumClick(); });
  connect(rbManual, &QRadioButton::clicked, this, [this] { rbSpectrumClick(); });
  connect(cbStepRelation, &QCheckBox::clicked, this, [this] { cbStepRelationClick(); });
  StartFreqEdit->OnChange = [this](QObject *) {
    if (Filling) return;
    Work.SetStart(StartFreqEdit->Value());
    // SetStart may have raised the stop: typing 500 over a stop of 300 makes both 500. The fields
    // are refilled only when the stop differs from what is shown.
    if (Work.rStopFrequency != StopFreqEdit->Value()) ShowWork();
  };
  StopFreqEdit->OnChange = [this](QObject *) {
    if (!Filling) Work.SetStop(StopFreqEdit->Value());
  };
  FreqStepEdit->OnChange = [this](QObject *) {
    if (!Filling) Work.SetStep(FreqStepEdit->Value());
  };
  connect(OKBtn, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  FillCaptions();
}

void TSweepSetDlg::FillCaptions() {
  setWindowTitle(GEN_APP(SweepGeneratorSettings));
  TitleLabel->setText(GEN_APP(SweepGeneratorSettings));
  rbSpectrum->setText(GEN_APP(FullyControlledBySpectrumAnalyzer));
  rbManual->setText(GEN_APP(Manual));
  StartFreqLabel->setText(GEN_APP(StartFrequency));
  StopFreqLabel->setText(GEN_APP(StopFrequency));
  FreqStepLabel->setText(GEN_APP(FrequencyStep));
  cbStepRelation->setText(GEN_APP(FrequencyStepRelatedToSpectrumLength));
  for (QLabel *u : Units) u->setText(GEN_APP(Hz6579));
  OKBtn->setText(GEN_APP(Continue));
  CancelBtn->setText(GEN_APP(Cancel));
}

// Read anew at each call, so the result follows the spectrum window's present view.
std::optional<TSpectrumView> TSweepSetDlg::View() const {
  if (!Main || !Main->SpectrumWindow) return std::nullopt;
  return TSpectrumView{Main->SpectrumWindow->LoFrequency(), Main->SpectrumWindow->HiFrequency(),
                       Main->SpectrumWindow->LineSpacing()};
}

Extended TSweepSetDlg::LineSpacing() const {
  const auto v = View();
  return v ? v->LineSpacing : 0;
}

// Also decides what can be edited: spectrum mode locks the whole group, and manual mode locks the
// step while it is tied to the line spacing.
void TSweepSetDlg::ShowWork() {
  // Covers the limits as well as the values; a change reported during filling would otherwise be
  // written back into Work as if typed.
  Filling = true;
  for (TNumberEdit *e : {StartFreqEdit, StopFreqEdit}) e->SetMaxValue(Work.MaxFrequency);
  StartFreqEdit->SetValue(Work.rStartFrequency);
  StopFreqEdit->SetValue(Work.rStopFrequency);
  FreqStepEdit->SetValue(Work.rFrequencyStep);
  const bool spectrum = Work.smSweepMode == smSpectrum;
  rbSpectrum->setChecked(spectrum);
  rbManual->setChecked(!spectrum);
  rbSpectrum->setEnabled(View().has_value());
  cbStepRelation->setChecked(Work.StepTied());
  cbStepRelation->setEnabled(!spectrum && View().has_value());
  GroupBox1->setEnabled(!spectrum);
  FreqStepEdit->setEnabled(!spectrum && !Work.StepTied());
  FreqStepLabel->setEnabled(!spectrum && !Work.StepTied());
  ErrorLabel->clear();
  Filling = false;
}

// Keeps a pointer to the settings, which must stay alive until Confirm has run or Execute has
// cleared it.
void TSweepSetDlg::Open(TSweepSettings &settings, Extended maxFrequency) {
  Target = &settings;
  FillCaptions();
  // With no view the model turns to manual. The untying that follows keeps the copied step,
  // because SetStepTied stores its second argument only when tying.
  Work.Open(settings, maxFrequency, View());
  // Without a spectrum window the step cannot follow its line spacing.
  if (!View()) Work.SetStepTied(false, 0);
  ShowWork();
}

void TSweepSetDlg::rbSpectrumClick() {
  const auto view = View();
  // Choosing the spectrum overwrites start, stop and step with the view's values. Going back to
  // manual keeps them, and the tied step, as the starting point for editing.
  if (rbSpectrum->isChecked() && view) Work.ChooseSpectrum(*view);
  else Work.ChooseManual();
  ShowWork();
}

void TSweepSetDlg::cbStepRelationClick() {
  Work.SetStepTied(cbStepRelation->isChecked() && View().has_value(), LineSpacing());
  ShowWork();
}

bool TSweepSetDlg::Confirm() {
  if (TNumberEdit::RefuseEntriesIn(this)) return false;
  // A stop equal to the start is refused too. When both conditions fail, the message names the
  // range first.
  if (!Work.Valid()) {
    // Said with the dialog's own field names, in the language in use.
    ErrorLabel->setText(Work.rStopFrequency <= Work.rStartFrequency
                            ? GEN_APP(StopFrequency) + " \u2264 " + GEN_APP(StartFrequency)
                            : GEN_APP(FrequencyStep) + " \u2264 0" + GEN_APP(Hz6579));
    return false;
  }
  if (Target) {
    // Must come before ApplyTo, since it may replace a tied step with the new line spacing.
    if (Work.smSweepMode == smManual) SetSpectrumRange();
    Work.ApplyTo(*Target);
  }
  accept();
  return true;
}

void TSweepSetDlg::SetSpectrumRange() {
  if (!Main || !Main->Setting || !View()) return;
  const Extended df = LineSpacing();
  const Extended fs = Main->Setting->rSampleFrequency();
  if (df <= 0 || fs <= 0) return;
  // Lines from zero to half the sample frequency: 50000 with a spacing of 25 gives 1000.
  const int lines = static_cast<int>(std::nearbyint(fs / (2 * df)));
  std::vector<Extended> freqs;
  for (const TMenuItemContent &c : Main->SampleFreqContents)
    if (c.Value > 0) freqs.push_back(c.Value);
  // The -2 keeps the last frequency of the list from being chosen; with a single entry it gives
  // -1, which the function limits to 0.
  const auto r = SweepSpectrumRange(Work.rStartFrequency, Work.rStopFrequency, lines, freqs,
                                    static_cast<int>(freqs.size()) - 2);
  if (!r) return;
  // Gain and offset were worked out for this sample frequency, so the three are set together.
  Main->Setting->SetSampleFrequency(r->SampleFrequency);
  Main->Setting->SetSpectrumHorGain(r->HorGain);
  Main->Setting->SetSpectrumHorOffset(r->HorOffset);
  Main->StoredSampleFrequency = r->SampleFrequency;
  // The spacing changes with the sample frequency: 20000 over 1000 lines gives 10. lines is not 0
  // here, as no range would have been returned.
  if (Work.StepTied()) Work.rFrequencyStep = r->SampleFrequency / (2 * lines);
}

bool TSweepSetDlg::Execute(TSweepSettings &settings, Extended maxFrequency, QWidget *nearWidget) {
  Open(settings, maxFrequency);
  if (nearWidget) {
    const QRect g = nearWidget->frameGeometry();
    move(g.center() - QPoint(width() / 2, height() / 2));
  }
  const bool ok = exec() == QDialog::Accepted;
  // Confirm has already written the settings by now; clearing the pointer keeps it from outliving
  // the caller's object.
  Target = nullptr;
  return ok;
}
