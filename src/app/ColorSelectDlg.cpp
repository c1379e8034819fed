/*
 * Lets the user pick a palette colour for each display item and shows the result in a small
 * preview. The dialog edits ItemColors, its own copy of the colours it was given, and the caller
 * reads that copy after OK. A tab change loads the item's colour into CurrentColor; a panel click
 * stores a new one, unless tags_ marks the panel as refused. Both end in FocusColor, which lowers
 * the matching panel, redraws the preview and renews the tags.
 */
#include "app/ColorSelectDlg.h"

#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>

#include "app/AppGlobals.h"
#include "app/LangText.h"
#include "controls/ControlHelpers.h"
#include "controls/GdiDraw.h"
#include "shared/Global.h"

// One colour panel: raised, or lowered when it shows the current colour.
class TColorPanel : public QFrame {
 public:
  TColorPanel(QColor colour, QWidget *parent) : QFrame(parent), colour_(colour) {
    setFrameShape(QFrame::Panel);
    setLineWidth(2);
    SetDown(false);
  }
  // The frame shadow is the only record of the state; Down reads it back.
  void SetDown(bool down) { setFrameShadow(down ? QFrame::Sunken : QFrame::Raised); }
  bool Down() const { return frameShadow() == QFrame::Sunken; }
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent *e) override {
    {
      // The inner block ends this painter before QFrame paints, since Qt allows one active painter
      // per widget. The frame comes second so that the fill does not cover it.
      QPainter p(this);
      p.fillRect(rect(), colour_);
    }
    QFrame::paintEvent(e);
  }
  void mousePressEvent(QMouseEvent *e) override {
    if (e->button() == Qt::LeftButton && OnClick) OnClick();
  }

 private:
  QColor colour_;
};

namespace {
QString WithNumber(QString text, int k) { return text.replace('#', QString::number(k)); }
}  // namespace

TSelectColorDlg::TSelectColorDlg(int channels, const TDisplayColors &colours, QWidget *owner)
    : QDialog(owner), ItemColors(colours), channels_(ColorChannelCount(channels)), tabs_(ColorTabs(channels)) {
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setFixedSize(619, 269);
  QFont f = font();
  f.setFamily(LanguageFontName());
  setFont(f);
  auto *bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::Box);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(8, 8, 603, 213);
  Label1 = new QLabel(this);
  Label1->setGeometry(20, 27, 400, 24);
  Preview = new QLabel(this);
  Preview->setGeometry(437, 27, 161, 161);
  for (size_t i = 0; i < Panels.size(); ++i) {
    auto *p = new TColorPanel(ToQColor(ColorPalette[i].Color), this);
    p->setObjectName(QString::fromLatin1(ColorPalette[i].Name.data(), qsizetype(ColorPalette[i].Name.size())));
    // Two rows of ten: panel 13 lands at x = 20 + 30 * 3 = 110, y = 132.
    p->setGeometry(20 + 30 * int(i % 10), i < 10 ? 64 : 132, 30, 30);
    p->OnClick = [this, i] { ColorClick(int(i)); };
    Panels[i] = p;
  }
  TabSet1 = new QTabBar(this);
  TabSet1->setShape(QTabBar::RoundedSouth);
  TabSet1->setExpanding(false);
  TabSet1->setGeometry(8, 221, 603, 26);
  // The tabs start blank, one for each entry of tabs_, and FillTexts captions them. Tab index and
  // tabs_ index must stay equal.
  for (size_t i = 0; i < tabs_.size(); ++i) TabSet1->addTab(QString());
  DefaultBtn = new QPushButton(this);
  OKBtn = new QPushButton(this);
  CancelBtn = new QPushButton(this);
  DefaultBtn->setGeometry(20, 185, 100, 27);
  OKBtn->setGeometry(437, 192, 78, 27);
  CancelBtn->setGeometry(520, 192, 78, 27);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(DefaultBtn, &QPushButton::clicked, this, [this] { DefaultBtnClick(); });
  // Connected after the tabs are added, so the change of current tab caused by the first addTab
  // does not run the handler on a half-built dialog.
  connect(TabSet1, &QTabBar::currentChanged, this, [this](int t) { TabSet1Change(t); });
  for (QKeySequence k : {QKeySequence(Qt::CTRL | Qt::Key_Tab)})
    connect(new QShortcut(k, this), &QShortcut::activated, this, [this] { StepTab(1); });
  // Qt may report Shift+Tab as Key_Backtab or as Key_Tab with Shift, so both forms are bound.
  for (QKeySequence k : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)})
    connect(new QShortcut(k, this), &QShortcut::activated, this, [this] { StepTab(-1); });
  ShowRefusal = [this](const QString &text) { QMessageBox::information(this, QString(), text); };
  FillTexts();
  CurrentColor = ItemColors.Channel[0];
  FocusColor();
  TabSet1Change(0);
}

QString TSelectColorDlg::ItemName(TColorItem item) const {
  switch (item.Kind) {
    case ciChannel: return WithNumber(LangText::AppQ(11611), item.Index);
    case ciReference: return WithNumber(LangText::AppQ(11833), item.Index);
    case ciMath: return LangText::AppQ(11722);
    case ciTrigger: return LangText::AppQ(12055);
    case ciTimeBase: return LangText::AppQ(11944);
    case ciBackground: return LangText::AppQ(12166);
    case ciGrid: return LangText::AppQ(12277);
    case ciCursors: break;
  }
  // Reached for the cursors, whose case leaves the switch.
  return LangText::AppQ(12388);
}

QString TSelectColorDlg::TabCaption(TColorItem item) const {
  switch (item.Kind) {
    case ciChannel: return WithNumber(LangText::MenuQ(6088), item.Index);
    case ciReference: return WithNumber(LangText::MenuQ(6124), item.Index);
    case ciMath: return LangText::MenuQ(6160);
    case ciTrigger: return LangText::MenuQ(6304);
    case ciTimeBase: return LangText::MenuQ(6268);
    case ciBackground: return LangText::MenuQ(6232);
    case ciGrid: return LangText::MenuQ(6196);
    case ciCursors: break;
  }
  return LangText::MenuQ(6340);
}

void TSelectColorDlg::FillTexts() {
  setWindowTitle(LangText::AppQ(791).trimmed());
  Label1->setText(LangText::AppQ(11500) + ItemName({ciChannel, 1}));
  OKBtn->setText(LangText::AppQ(6765));
  CancelBtn->setText(LangText::AppQ(6796));
  DefaultBtn->setText(LangText::AppQ(6827));
  for (size_t i = 0; i < tabs_.size(); ++i) TabSet1->setTabText(int(i), TabCaption(tabs_[i]));
  // Comes after the captions, since the room the tabs need depends on them.
  ctl::FitTabsToWidth(TabSet1, TabSet1->width());
}

TColorItem TSelectColorDlg::CurrentItem() const {
  // The current index is -1 when no tab is selected; the clamp turns that into the first item.
  const int t = std::clamp(TabSet1->currentIndex(), 0, int(tabs_.size()) - 1);
  return tabs_[size_t(t)];
}

void TSelectColorDlg::TabSet1Change(int tab) {
  if (tab < 0 || tab >= int(tabs_.size())) return;
  CurrentColor = ColorOf(ItemColors, tabs_[size_t(tab)]);
  Label1->setText(LangText::AppQ(11500) + ItemName(tabs_[size_t(tab)]));
  FocusColor();
}

void TSelectColorDlg::StepTab(int step) {
  const int n = int(tabs_.size());
  // The added n keeps the result positive, as % keeps the sign in C++: from tab 0 of 7, step -1
  // gives (-1 + 7) % 7 = 6. The change of index then runs TabSet1Change.
  TabSet1->setCurrentIndex(((TabSet1->currentIndex() + step) % n + n) % n);
}

void TSelectColorDlg::HandleDisabledColors() { tags_ = RefusedPanels(ItemColors, CurrentItem(), channels_); }

void TSelectColorDlg::ColorClick(int panel) {
  if (panel < 0 || panel >= int(Panels.size())) return;
  HandleDisabledColors();
  // A tag is an item number counted from 1, with 0 for a free panel, hence the tag - 1 below. A
  // refused click leaves the colours as they were.
  if (const int tag = tags_[size_t(panel)]; tag != 0) {
    MessageBeep();
    const auto items = ColorItemsByNumber(channels_);
    LastRefusal = LangText::AppQ(12499) + ItemName(items[size_t(tag - 1)]) + LangText::AppQ(12610);
    if (ShowRefusal) ShowRefusal(LastRefusal);
    return;
  }
  CurrentColor = ColorPalette[size_t(panel)].Color;
  // ColorOf returns a reference into ItemColors, so this stores the colour.
  ColorOf(ItemColors, CurrentItem()) = CurrentColor;
  FocusColor();
}

void TSelectColorDlg::FocusColor() {
  // A colour outside the palette gives -1, which matches no panel, so all of them stay raised.
  const int current = PaletteIndex(CurrentColor);
  for (size_t i = 0; i < Panels.size(); ++i) Panels[i]->SetDown(int(i) == current);
  DrawPreview();
  HandleDisabledColors();
}

void TSelectColorDlg::DefaultBtnClick() {
  ItemColors = FactoryDisplayColors();
  // Runs TabSet1Change only if another tab was current. On the first tab no signal comes, so the
  // colour and the panels are refreshed explicitly below.
  TabSet1->setCurrentIndex(0);
  CurrentColor = ItemColors.Channel[0];
  FocusColor();
}

void TSelectColorDlg::DrawPreview() {
  QImage img(Preview->width(), Preview->height(), QImage::Format_RGB32);
  DrawColorPreview(img, ItemColors, channels_, clBtnFace);
  Preview->setPixmap(QPixmap::fromImage(img));
}
