/*
 * Builds a fixed-size dialog with eight radio buttons and a plot, and redraws the plot for the
 * window function picked. The constructor creates the widgets, fills their texts and starts a
 * one-shot timer for the first drawing; after that a radio click stores the choice in
 * SelectedWindow and draws again. DrawSignals takes both curves from the engine's own
 * ApplyWindowFunction, so the preview follows the same code as the engine. SelectedWindow carries
 * the choice to the caller, and OK and Cancel only end the dialog.
 */
#include "spectrum/ui/FFTWindowDlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <vector>

#include "app/LangText.h"
#include "controls/GraphDisplay.h"
#include "shared/Colors.h"
#include "shared/Global.h"
#include "spectrum/FFT.h"

namespace {
constexpr size_t kExplanations[4] = {17938, 18049, 18160, 18271};
}  // namespace

TFFTWindowDlg::TFFTWindowDlg(TFFTEngine &engine, TWindowType current, QWidget *parent)
    : QDialog(parent), engine_(engine) {
  setObjectName("FFTWindowDlg");
  setFixedSize(542, 321);
  auto *bevel1 = new QFrame(this);
  bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  bevel1->setGeometry(8, 8, 526, 273);
  Label1 = new QLabel(this);
  QFont big = Label1->font();
  big.setPointSize(ScaledFontSizes[14]);
  Label1->setFont(big);
  for (int i = 0; i < 4; ++i) {
    Explanation[i] = new QLabel(this);
    // Rows start at y 44, 60, 76 and 92, so the last ends at 108, just above the first radio
    // button at 116.
    Explanation[i]->setGeometry(20, 44 + 16 * i, 500, 16);
  }
  auto *group = new QButtonGroup(this);
  for (int i = 0; i < 8; ++i) {
    RadioButtons[i] = new QRadioButton(this);
    RadioButtons[i]->setObjectName(QString("RadioButton%1").arg(i + 1));
    RadioButtons[i]->setGeometry(16, 116 + 20 * i, 290, 17);
    // The button id is the TWindowType value itself; SelectWindowClick casts it back, and
    // kWindowNames is indexed the same way. Reordering the buttons breaks both.
    group->addButton(RadioButtons[i], i);
  }
  // idClicked reports user clicks only, so the setChecked below triggers no drawing.
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { SelectWindowClick(id); });
  auto *bevel2 = new QFrame(this);
  bevel2->setFrameStyle(QFrame::Box | QFrame::Sunken);
  bevel2->setGeometry(319, 116, 205, 155);
  GraphDisplay1 = new TGraphDisplay(this);
  GraphDisplay1->setGeometry(320, 117, 202, 153);
  GraphDisplay1->SetBackColor(clBlack);
  GraphDisplay1->SetGridColor(clBlack);
  GraphDisplay1->SetTraceColor(1, clFuchsia);
  GraphDisplay1->SetTraceColor(2, clFuchsia);
  GraphDisplay1->SetTraceColor(3, clYellow);
  OKBtn = new QPushButton(this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setGeometry(305, 288, 110, 27);
  CancelBtn = new QPushButton(this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setGeometry(423, 288, 110, 27);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Needs the labels and all buttons to exist already, as it writes to each through its pointer.
  FillCaptions();
  // The current window's radio; the cosine taper has none.
  if (current <= wtWelch) {
    RadioButtons[current]->setChecked(true);
    SelectedWindow = current;
  }
  // The first preview 200 ms after the dialog opens.
  PreviewTimer = new QTimer(this);
  PreviewTimer->setSingleShot(true);
  PreviewTimer->setInterval(200);
  connect(PreviewTimer, &QTimer::timeout, this, [this] { DrawSignals(); });
  PreviewTimer->start();
}

void TFFTWindowDlg::FillCaptions() {
  const QString family = QString::fromStdString(GetLanguageFontName(LangText::Language()));
  for (QWidget *w : std::initializer_list<QWidget *>{this, Label1}) {
    QFont f = w->font();
    f.setFamily(family);
    w->setFont(f);
  }
  setWindowTitle(LangText::AppQ(17716));
  Label1->setText(LangText::AppQ(17827));
  Label1->adjustSize();
  // Centring uses the label's new width, so adjustSize has to come first: a 142 pixel heading
  // lands at x = 200.
  Label1->move((width() - Label1->width()) / 2, 16);
  for (int i = 0; i < 4; ++i) Explanation[i]->setText(LangText::AppQ(kExplanations[i]));
  OKBtn->setText(LangText::AppQ(6765));
  CancelBtn->setText(LangText::AppQ(6796));
  for (int i = 0; i < 8; ++i) RadioButtons[i]->setText(LangText::AppQ(kWindowNames[i]));
}

void TFFTWindowDlg::SelectWindowClick(int index) {
  SelectedWindow = static_cast<TWindowType>(index);
  DrawSignals();
}

void TFFTWindowDlg::DrawSignals() {
  // Windowing a row of ones yields the window's own shape.
  std::vector<double> re(210, 1.0);
  // Zero at i = 10, then a swing of 70 with a period of about 37 points; i = 19 gives -70.
  for (int i = 1; i <= 210; ++i) TestSignal[i] = static_cast<int32_t>(std::nearbyint(std::sin((i - 10) * 0.17) * -70));
  engine_.ApplyWindowFunction(201, SelectedWindow, re.data(), false);
  // Half the plot height less a small margin: a height of 153 gives 74 rows for a window value of
  // 1.
  const int h = (GraphDisplay1->Height() - 4) / 2;
  for (int i = 1; i <= 210; ++i) WindowCurve[i] = static_cast<int32_t>(std::nearbyint(h * re[i - 1]));
  // The buffer still holds the envelope, so it is refilled with the sine before the second pass.
  for (int i = 1; i <= 210; ++i) re[i - 1] = TestSignal[i];
  engine_.ApplyWindowFunction(201, SelectedWindow, re.data(), false);
  for (int i = 1; i <= 210; ++i) WindowedSignal[i] = static_cast<int32_t>(std::nearbyint(re[i - 1]));
  // Rows counted from the plot's centre line, downwards.
  for (int p = 1; p <= std::min(GraphDisplay1->Width() - 1, 209); ++p) {
    // Each column holds a pair, this point and the next, which joins neighbouring columns: p = 1
    // fills entries 0 and 1, p = 2 fills 2 and 3.
    const size_t k = static_cast<size_t>(2 * (p - 1));
    GraphDisplay1->TracePoints[1][k] = WindowCurve[p];
    GraphDisplay1->TracePoints[1][k + 1] = WindowCurve[p + 1];
    // Trace 2 mirrors trace 1 about the centre line, so the two enclose the sine.
    GraphDisplay1->TracePoints[2][k] = -WindowCurve[p];
    GraphDisplay1->TracePoints[2][k + 1] = -WindowCurve[p + 1];
    GraphDisplay1->TracePoints[3][k] = -WindowedSignal[p];
    GraphDisplay1->TracePoints[3][k + 1] = -WindowedSignal[p + 1];
  }
  GraphDisplay1->Repaint();
  for (int t : {3, 1, 2}) {
    GraphDisplay1->TraceShown[t] = true;
    GraphDisplay1->DrawTrace(t);
  }
}
