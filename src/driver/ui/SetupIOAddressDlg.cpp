/*
 * Edits one I/O address through three inputs that are kept in step: a hexadecimal entry, up and
 * down buttons and a DIP-switch picture. The accepted value lives in address_, from which
 * SetAddress redraws the entry, the picture and the validity marking. While the user types, only
 * the marking follows; address_ changes once editing of the entry is finished.
 * ExecuteIOAddressDialog runs the dialog modally and changes the caller's address only after OK
 * with a valid value.
 */
#include "driver/ui/SetupIOAddressDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/DipSwitch.h"
#include "driver/IoAddress.h"

TSetupIOAddressDlg::TSetupIOAddressDlg(const QString &instrumentName, int nSwitches, QWidget *parent,
                                       const TIoAddressTexts &texts)
    : QDialog(parent) {
  setWindowTitle(instrumentName.isEmpty() ? texts.Caption : instrumentName + " " + texts.Caption);
  auto *title = new QLabel(texts.Title, this);
  QFont tf = title->font();
  tf.setBold(true);
  tf.setPointSize(tf.pointSize() + 3);
  title->setFont(tf);
  title->setAlignment(Qt::AlignHCenter);
  auto *label2 = new QLabel(texts.Switches, this);
  auto *label3 = new QLabel(texts.Address, this);
  Label4 = new QLabel("$", this);
  QFont big("Arial");
  big.setPixelSize(48);
  big.setBold(true);
  Label4->setFont(big);
  Edit1 = new QLineEdit(this);
  Edit1->setFont(big);
  Edit1->setMaxLength(3);  // at most 3 hexadecimal digits
  Edit1->setFixedSize(120, 58);
  UpBtn = new QToolButton(this);
  UpBtn->setArrowType(Qt::UpArrow);
  DownBtn = new QToolButton(this);
  DownBtn->setArrowType(Qt::DownArrow);
  DipSwitch1 = new TDipSwitch(this);
  DipSwitch1->SetNrOfSwitches(nSwitches);
  DipSwitch1->setMinimumSize(DipSwitch1->size());  // the picture keeps its own size; the layout must know it
  Label5 = new QLabel(texts.Invalid, this);
  Label5->setWordWrap(true);
  Label5->setMinimumHeight(2 * Label5->fontMetrics().height() + 4);
  Label5->setStyleSheet("color: red");
  OKBtn = new QPushButton(texts.Continue, this);
  CancelBtn = new QPushButton(texts.Cancel, this);

  auto *spin = new QVBoxLayout;
  spin->setSpacing(0);
  spin->addWidget(UpBtn);
  spin->addWidget(DownBtn);
  auto *sw = new QVBoxLayout;
  sw->addWidget(label2);
  sw->addWidget(DipSwitch1);
  auto *row = new QHBoxLayout;
  row->addWidget(Label4);
  row->addWidget(Edit1);
  row->addLayout(spin);
  row->addSpacing(8);
  row->addLayout(sw);
  row->addStretch();
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *lay = new QVBoxLayout(this);
  lay->addWidget(title);
  lay->addWidget(label3);
  lay->addLayout(row);
  lay->addWidget(Label5);
  lay->addLayout(buttons);
  OKBtn->setDefault(true);

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(UpBtn, &QToolButton::clicked, this, [this] { SpinUp(); });
  connect(DownBtn, &QToolButton::clicked, this, [this] { SpinDown(); });
  // Qt sends textEdited for the user's typing but not for setText, so SetAddress and the picture
  // do not come back through here. Text that does not parse is judged as address 0, and address_
  // stays as it was until editingFinished.
  connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &t) {
    int a = 0;
    std::string cleaned;
    if (!IoAddress::Parse(t.toUpper().toStdString(), a, cleaned)) a = 0;
    MarkValidity(a);
  });
  connect(Edit1, &QLineEdit::editingFinished, this, [this] { Edit1Exit(); });
  DipSwitch1->OnChange = [this](QObject *) { DipSwitch1Change(); };
  // Comes after all widgets are made, because it fills the entry, draws the picture and sets the
  // OK button.
  SetAddress(0);
}

void TSetupIOAddressDlg::SetAddress(int a) {
  address_ = a;
  Edit1->setText(QString::fromStdString(IoAddress::Hex3(a)));
  DrawSwitches();
  MarkValidity(a);
}

void TSetupIOAddressDlg::DrawSwitches() {
  const std::string s = IoAddress::Switches(address_, DipSwitch1->nNrOfSwitches());
  drawing_ = true;  // the picture follows the address; its change must not rewrite the entry
  // With an empty setting the picture keeps what it showed before.
  if (!s.empty()) DipSwitch1->SetSwitchSetting(s);
  drawing_ = false;
}

// Judges the address it is given and not address_, since the text being typed is ahead of the
// accepted value. The empty style sheet of a valid address takes the red away again.
void TSetupIOAddressDlg::MarkValidity(int a) {
  const bool ok = IoAddress::Valid(a);
  OKBtn->setEnabled(ok);
  Label5->setVisible(!ok);
  const QString colour = ok ? QString() : QStringLiteral("color: red");
  Edit1->setStyleSheet(colour);
  Label4->setStyleSheet(colour);
}

// An entry that does not parse ends as address 0 with "000" shown, so the text and address_ agree
// again whatever was typed.
void TSetupIOAddressDlg::Edit1Exit() {
  int a = 0;
  std::string cleaned;
  if (IoAddress::Parse(Edit1->text().toStdString(), a, cleaned)) {
    address_ = a;
    Edit1->setText(QString::fromStdString(cleaned));
  } else {
    address_ = 0;
    Edit1->setText("000");
  }
  DrawSwitches();
  MarkValidity(address_);
}

void TSetupIOAddressDlg::DipSwitch1Change() {
  const int a = IoAddress::FromSwitches(DipSwitch1->strSwitchSetting());
  // A negative result is no address: the entry and address_ then keep their values.
  if (a < 0 || drawing_) return;
  address_ = a;
  Edit1->setText(QString::fromStdString(IoAddress::Hex3(a)));
  MarkValidity(a);
}

void TSetupIOAddressDlg::SpinUp() { SetAddress(IoAddress::Up(address_)); }
void TSetupIOAddressDlg::SpinDown() { SetAddress(IoAddress::Down(address_)); }

bool ExecuteIOAddressDialog(const QString &instrumentName, int nSwitches, int &address, QWidget *parent) {
  TSetupIOAddressDlg dlg(instrumentName, nSwitches, parent);
  dlg.SetAddress(address);
  if (dlg.exec() != QDialog::Accepted) return false;
  // Takes over what stands in the entry at the moment of closing. That may turn the address into
  // 0, which is why validity is tested once more before the caller's variable is touched.
  dlg.Edit1Exit();
  if (!IoAddress::Valid(dlg.Address())) return false;
  address = dlg.Address();
  return true;
}
