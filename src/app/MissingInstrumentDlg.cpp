/*
 * Builds a fixed-size dialog whose captions stay blank until it is shown: each show fetches the
 * texts and font family of the current language and asks the opener why the ports failed. The
 * opener supplies the search, the ending of the program and that reason as callbacks, to be set
 * before the dialog is shown. A successful search closes with Accepted; ignoring and exiting both
 * close with Rejected.
 */
#include "app/MissingInstrumentDlg.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/AppGlobals.h"
#include "app/LangText.h"

TMissingInstrumentDlg::TMissingInstrumentDlg(QWidget *owner) : QDialog(owner) {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setFixedSize(422, 234);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 409, 181);
  Label1 = new QLabel(this);
  Label1->move(80, 24);
  Label2 = new QLabel(this);
  Label2->move(20, 54);
  Label3 = new QLabel(this);
  Label4 = new QLabel(this);
  Label5 = new QLabel(this);
  Label6 = new QLabel(this);
  Label7 = new QLabel(this);
  // Five rows 18 pixels apart, at y = 74, 92, 110, 128 and 146; Label6 therefore starts at 128.
  int top = 74;
  for (QLabel *l : {Label3, Label4, Label5, Label6, Label7}) {
    l->move(30, top);
    top += 18;
  }
  AgainBtn = new QPushButton(this);
  IgnoreBtn = new QPushButton(this);
  ExitBtn = new QPushButton(this);
  AgainBtn->setGeometry(109, 200, 97, 27);
  IgnoreBtn->setGeometry(214, 200, 97, 27);
  ExitBtn->setGeometry(320, 200, 97, 27);
  AgainBtn->setObjectName("AgainBtn");
  IgnoreBtn->setObjectName("IgnoreBtn");
  ExitBtn->setObjectName("ExitBtn");
  connect(AgainBtn, &QPushButton::clicked, this, [this] { AgainBtnClick(); });
  connect(IgnoreBtn, &QPushButton::clicked, this, [this] { IgnoreBtnClick(); });
  connect(ExitBtn, &QPushButton::clicked, this, [this] { ExitBtnClick(); });
  FormCreate();
}

void TMissingInstrumentDlg::FormCreate() {
  QFont f = font();
  f.setPointSize(ScaledFontSize(9));
  setFont(f);
  QFont f1 = f;
  f1.setPointSize(ScaledFontSize(12));
  f1.setBold(true);
  Label1->setFont(f1);
  Label6->hide();
  Label7->hide();
}

void TMissingInstrumentDlg::showEvent(QShowEvent *e) {
  FormActivate();
  QDialog::showEvent(e);
}

void TMissingInstrumentDlg::FormActivate() {
  const QString fontName = LanguageFontName();
  QFont f = font();
  f.setFamily(fontName);
  setFont(f);
  // Label1 has a larger bold font of its own, so its family is set separately.
  QFont f1 = Label1->font();
  f1.setFamily(fontName);
  Label1->setFont(f1);
  const QString name = QString::fromStdString(InstrumentName);
  setWindowTitle((name.isEmpty() ? QString() : name + " ") + "v" + ProgramVersion + " " + LangText::AppQ(1302));
  Label1->setText(LangText::AppQ(1373));
  // The size must fit the new text before the label can be centred by its width.
  Label1->adjustSize();
  Label1->move((width() - Label1->width()) / 2, Label1->y());
  Label2->setText(LangText::AppQ(1444));
  Label3->setText(LangText::AppQ(1515));
  Label4->setText(LangText::AppQ(1586));
  Label5->setText(LangText::AppQ(1657));
  for (QLabel *l : {Label2, Label3, Label4, Label5}) l->adjustSize();
  AgainBtn->setText(LangText::AppQ(2083));
  IgnoreBtn->setText(LangText::AppQ(2145));
  ExitBtn->setText(LangText::AppQ(2176));
  ShowPortNotice();
}

void TMissingInstrumentDlg::ShowPortNotice() {
  // An unset callback counts as no reason, which hides the label.
  const QString why = PortNotice ? PortNotice() : QString();
  Label6->setVisible(!why.isEmpty());
  if (why.isEmpty()) return;
  Label6->setWordWrap(true);
  Label6->setText(why);
  // The wrapped text gets the room down to the bevel's bottom edge at 8 + 181 = 189: from y = 128
  // that is 61 pixels.
  Label6->setGeometry(30, Label6->y(), 380, 189 - Label6->y());
  Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TMissingInstrumentDlg::closeEvent(QCloseEvent *e) {
  e->accept();
  // After a successful search, or once the dialog is hidden, closing must not ask the program to
  // end.
  if (result() == QDialog::Accepted || !isVisible()) return;
  // Where the Close button is not offered, closing means Ignore.
  if (ExitBtn->isHidden())
    IgnoreBtnClick();
  else
    ExitBtnClick();
}

void TMissingInstrumentDlg::AgainBtnClick() {
  // Disabled during the search, so a second click cannot start another one inside it.
  AgainBtn->setEnabled(false);
  const bool found = SearchInstrument && SearchInstrument();
  AgainBtn->setEnabled(true);
  // A failed search leaves the dialog open and asks for the reason again, as it may have changed.
  if (found)
    done(QDialog::Accepted);
  else
    ShowPortNotice();
}

void TMissingInstrumentDlg::IgnoreBtnClick() { done(QDialog::Rejected); }

void TMissingInstrumentDlg::ExitBtnClick() {
  if (TerminateApplication) TerminateApplication();
  // The modal loop of the opener ends with the program.
  done(QDialog::Rejected);
}
