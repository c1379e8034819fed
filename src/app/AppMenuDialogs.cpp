/*
 * Puts the menus' questions to the user in modal dialogs. The fields of a request go into a
 * dialog, decoded to Qt text where they are text, Exec places and runs it, and on acceptance the
 * answers go back into the same request. After a cancel the input and trigger functions return
 * false and leave the request as it was. Some dialogs are shared or kept between calls, so their
 * fields are set again before each opening; others are built on the stack for one use.
 */
#include "app/AppMenuDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "app/AboutBox.h"
#include "app/AppGlobals.h"
#include "app/ConfirmDlg.h"
#include "app/FileChooser.h"
#include "app/InputCommentDlg.h"
#include "app/LangText.h"
#include "app/MainWindow.h"
#include "app/NumberInputDlg.h"
#include "app/StringInputDlg.h"
#include "controls/SpinNumberEdit.h"
#include "scope/ExtTriggerDialog.h"
#include "scope/PreTriggerDialog.h"
#include "scope/ScopeTexts.h"
#include "scope/TriggerLevelDialog.h"

namespace {
std::string S(const QString &s) { return LangText::Encode(s); }
}  // namespace

TAppMenuDialogs::TAppMenuDialogs(TMainWindow &main, std::function<void(QWidget *, bool)> openAutoDisk,
                                 const IScopeTexts &texts)
    : main_(main), openAutoDisk_(std::move(openAutoDisk)), texts_(texts) {}

// Must run before the main window deletes its children, since these dialogs are among them and the
// plain pointers would not be cleared. A dialog that was not opened is still null, which delete
// ignores.
TAppMenuDialogs::~TAppMenuDialogs() {
  delete levelDlg_;
  delete preTrigDlg_;
  delete pxiDlg_;
}

// A null answer from WindowOf falls through to the instrument window of that kind, and a window
// that is absent or has no form falls through to the main window, so the result is never null.
QWidget *TAppMenuDialogs::Over(TMenuWindow w) const {
  if (WindowOf)
    if (QWidget *o = WindowOf(w)) return o;
  TInstrumentForm *f = w == mwScope      ? static_cast<TInstrumentForm *>(main_.ScopeWindow)
                       : w == mwVolt     ? static_cast<TInstrumentForm *>(main_.VoltMeterWindow)
                       : w == mwTrans    ? static_cast<TInstrumentForm *>(main_.TransWindow)
                       : w == mwSpectrum ? static_cast<TInstrumentForm *>(main_.SpectrumWindow)
                                         : nullptr;
  return f && f->Form() ? f->Form() : &main_;
}

// Returns the dialog's result code. The cast is unchecked, so a caller may pass nothing but a
// QDialog.
int TAppMenuDialogs::Exec(QWidget *dialog, TMenuWindow over) {
  auto *d = static_cast<QDialog *>(dialog);
  PlaceDialogNearControl(Over(over), d);
  // A stay-on-top main window would cover the dialog while it is open.
  const bool onTop = main_.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  // Read before the flag changes, because setWindowFlag hides a shown window; it is shown again
  // only if it was visible, so a hidden main window stays hidden.
  const bool visible = main_.isVisible();
  if (onTop) {
    main_.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (visible) main_.show();
  }
  const int r = d->exec();
  if (onTop) {
    main_.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible) main_.show();
  }
  return r;
}

// Without the shared dialog the answer is false, the same as a cancel.
bool TAppMenuDialogs::NumberInput(TNumberInputRequest &r) {
  TNumberInputDlg *d = NumberInputDlg;
  if (!d) return false;
  d->Label1->setText(LangText::Decode(r.Prompt));
  d->InputEdit->SetTypeOfNumber(r.Integer ? tnLongInteger : tnExtended);
  d->InputEdit->SetSpinnerVisible(r.SpinnerVisible);
  // A count of 0 or less is not passed on, so the edit keeps the step count it has.
  if (r.NumberOfSteps > 0) d->InputEdit->SetNumberOfSteps(r.NumberOfSteps);
  d->rMinValue = r.Min;
  d->rMaxValue = r.Max;
  d->rValue = r.Value;
  d->CheckBox1->setText(LangText::Decode(r.CheckBoxCaption));
  d->CheckBox1->setVisible(r.CheckBoxVisible);
  d->CheckBox1->setChecked(r.CheckBoxChecked);
  d->bKeepValue = r.KeepValue;
  if (Exec(d, r.Over) != QDialog::Accepted) return false;
  r.Value = d->InputEdit->Value();
  r.CheckBoxChecked = d->CheckBox1->isChecked();
  return true;
}

bool TAppMenuDialogs::StringInput(TStringInputRequest &r) {
  TStringInputDlg *d = StringInputDlg;
  if (!d) return false;
  d->Label1->setText(LangText::Decode(r.Prompt));
  // Set on each call and before the text: after a request limited to 10 characters, one with
  // MaxLength 0 goes back to 32767, where the old limit would have cut its text.
  d->InputEdit->setMaxLength(r.MaxLength > 0 ? r.MaxLength : 32767);
  d->InputEdit->setText(LangText::Decode(r.Text));
  d->InputEdit->setFocus();
  if (Exec(d, r.Over) != QDialog::Accepted) return false;
  r.Text = S(d->InputEdit->text());
  return true;
}

bool TAppMenuDialogs::CommentInput(TCommentInputRequest &r) {
  TInputCommentDlg d(&main_);
  d.Label1->setText(LangText::Decode(r.Label1));
  d.Label2->setText(LangText::Decode(r.Label2));
  QLineEdit *rules[3] = {d.CommentRule1, d.CommentRule2, d.CommentRule3};
  for (int i = 0; i < 3; ++i) rules[i]->setText(LangText::Decode(r.Lines[size_t(i)]));
  if (Exec(&d, r.Over) != QDialog::Accepted) return false;
  // The cut comes after encoding, so 80 counts chars of the encoded string: 95 keep their first
  // 80, and a shorter line stays whole.
  for (int i = 0; i < 3; ++i) r.Lines[size_t(i)] = S(rules[i]->text()).substr(0, 80);
  return true;
}

bool TAppMenuDialogs::Confirm(const std::string &text, TMenuWindow over) {
  TConfirmDlg d(&main_);
  d.Label1->setText(LangText::Decode(text));
  return Exec(&d, over) == QDialog::Accepted;
}

// An empty name means the user chose none; the request then keeps the file name it came with.
bool TAppMenuDialogs::FileDialog(TFileDialogRequest &r, bool save) {
  const std::string name = ChooseFileName(&main_, LangText::Decode(r.Title), r.InitialDir, LangText::Decode(r.Filter), LangText::Decode(r.DefaultExt), save,
                                          QString::fromStdString(r.FileName));
  if (name.empty()) return false;
  r.FileName = name;
  return true;
}

bool TAppMenuDialogs::SaveFile(TFileDialogRequest &r) {
  if (main_.ChooseFile) {
    // The main window's own chooser, when set, takes the place of the dialog. Its answer is stored
    // even when empty, so after false the request's former file name is gone, unlike with
    // FileDialog.
    r.FileName = main_.ChooseFile(LangText::Decode(r.Title), r.InitialDir, LangText::Decode(r.Filter), LangText::Decode(r.DefaultExt), true);
    return !r.FileName.empty();
  }
  return FileDialog(r, true);
}

bool TAppMenuDialogs::OpenFile(TFileDialogRequest &r) {
  if (main_.ChooseFile) {
    r.FileName = main_.ChooseFile(LangText::Decode(r.Title), r.InitialDir, LangText::Decode(r.Filter), LangText::Decode(r.DefaultExt), false);
    return !r.FileName.empty();
  }
  return FileDialog(r, false);
}

void TAppMenuDialogs::AutoDisk(TMenuWindow over, bool recorderMode) {
  if (openAutoDisk_) openAutoDisk_(Over(over), recorderMode);
}

bool TAppMenuDialogs::TrigLevHys(TTrigLevHysRequest &r) {
  if (!levelDlg_) levelDlg_ = new TTrigLevHysDlg(&texts_, &main_);
  TTrigLevHysDlg &d = *levelDlg_;
  // The dialog outlives a language change, so its captions are filled again on each use.
  d.FillCaptions(ProgramLanguage());
  d.TitleLabel->setText(LangText::Decode(r.TitleLabel));
  d.SetSensitivity(double(r.Sensitivity));
  d.SetTriggerKind(r.TriggerKind);
  d.SetLevelMode(r.LevelMode);
  d.SetHysteresisMode(r.HysteresisMode);
  d.SetLevel(double(r.Level));
  d.SetHysteresis(double(r.Hysteresis));
  d.SetLevelPercentage(r.LevelPercentage);
  d.SetHysteresisPercentage(r.HysteresisPercentage);
  // The trigger dialogs belong to the scope and are placed over its window whatever menu asked.
  if (Exec(&d, mwScope) != QDialog::Accepted) return false;
  r.Sensitivity = d.Sensitivity;
  r.LevelMode = d.LevelMode;
  r.HysteresisMode = d.HysteresisMode;
  r.Level = d.Level;
  r.Hysteresis = d.Hysteresis;
  r.LevelPercentage = d.LevelPercentage;
  r.HysteresisPercentage = d.HysteresisPercentage;
  return true;
}

// Both bytes are in and out: they preset the dialog and are overwritten only when the user
// accepts.
bool TAppMenuDialogs::PxiExtTrig(uint8_t &switches, uint8_t &slopes) {
  if (!pxiDlg_) pxiDlg_ = new TPxiExtTrigDlg(&main_);
  TPxiExtTrigDlg &d = *pxiDlg_;
  d.SetSwitches(switches);
  d.SetSlopes(slopes);
  if (Exec(&d, mwScope) != QDialog::Accepted) return false;
  switches = d.GetSwitches();
  slopes = d.GetSlopes();
  return true;
}

bool TAppMenuDialogs::PreTrigPos(TPreTrigRequest &r) {
  if (!preTrigDlg_) preTrigDlg_ = new TPreTrigPosDlg(&texts_, &main_);
  TPreTrigPosDlg &d = *preTrigDlg_;
  // An empty caption or label leaves what the kept dialog has, possibly from an earlier request.
  if (!r.Caption.empty()) d.setWindowTitle(LangText::Decode(r.Caption));
  if (!r.Label.empty()) d.Label1->setText(LangText::Decode(r.Label));
  d.FillVariables(r.Kind, r.RecordLength, r.SampleFrequency, r.Value);
  if (Exec(&d, mwScope) != QDialog::Accepted) return false;
  // Only the kind and the value come back; record length and sample frequency are input alone.
  r.Kind = d.LastKind;
  r.Value = d.LastValue;
  return true;
}

void TAppMenuDialogs::About(TMenuWindow over) {
  // Built for each call, so it takes the instrument name and generator flag as the hardware has
  // them now.
  TAboutBox box(QString::fromStdString(main_.Hardware->sInstrumentName), main_.Hardware->bHasFunctionGenerator,
                main_.ProgramDir);
  Exec(&box, over);
}
