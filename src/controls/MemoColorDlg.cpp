/*
 * Lets the user pick a colour pair on a grid and see it at once on a sample memo. A click on the
 * grid changes its two indices and fires OnChange, which packs them into a tag, applies that to
 * the sample and repaints the preview. Each showing reloads texts, panel colour and indices from
 * the public fields, so those have to be filled first. Only OK writes the choice back to Tag.
 */
#include "controls/MemoColorDlg.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "controls/ColorResolve.h"
#include "controls/MemoPaintBox.h"
#include "shared/Global.h"

// The high four bits select the foreground, the low four the background: tag 79 is 4 x 16 + 15, so
// entry 4 on entry 15. The masks keep both indices within the 16 entries whatever the tag holds.
// Each pen, font or brush is copied, recoloured and set back, which preserves its other
// properties.
void ApplyMemoColorTag(TCommentMemo &memo, int tag) {
  const TColor fg = MemoColors[(tag >> 4) & 15], bg = MemoColors[tag & 15];
  TMemoPen pen = memo.ShapePen();
  pen.Color = fg;
  memo.SetShapePen(pen);
  pen = memo.LinePen();
  pen.Color = fg;
  memo.SetLinePen(pen);
  TMemoFont font = memo.Font();
  font.Color = fg;
  memo.SetFont(font);
  TMemoBrush brush = memo.ShapeBrush();
  brush.Color = bg;
  memo.SetShapeBrush(brush);
  brush = memo.LineBrush();
  brush.Color = bg;
  memo.SetLineBrush(brush);
}

TMemoColorGrid::TMemoColorGrid(QWidget *parent) : QWidget(parent) {}

// Returns 0 to 15 row by row, or -1 outside the widget. On a 319 x 72 grid the point (200, 50)
// gives column 1600 / 319 = 5 and row 100 / 72 = 1, so index 13.
int TMemoColorGrid::IndexAt(QPoint p) const {
  if (!rect().contains(p)) return -1;
  const int col = p.x() * 8 / std::max(1, width()), row = p.y() * 2 / std::max(1, height());
  return row * 8 + col;
}

void TMemoColorGrid::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const int cw = width() / 8, ch = height() / 2;
  for (int i = 0; i < 16; ++i) {
    const QRect r((i % 8) * cw, (i / 8) * ch, cw, ch);
    p.fillRect(r.adjusted(2, 2, -2, -2), ColorToQColor(MemoColors[i]));
    // When both choices fall on the same cell the marks join to "FGBG".
    QString mark;
    if (i == ForegroundIndex) mark += QStringLiteral("FG");
    if (i == BackgroundIndex) mark += QStringLiteral("BG");
    if (!mark.isEmpty()) {
      // Black text goes on entries 7, 9 to 11 and 13 to 15, white on the others.
      p.setPen(i >= 7 && i != 8 && i != 12 ? Qt::black : Qt::white);
      p.drawText(r, Qt::AlignCenter, mark);
    }
  }
}

void TMemoColorGrid::mousePressEvent(QMouseEvent *e) {
  const int i = IndexAt(e->position().toPoint());
  if (i < 0) return;
  if (e->button() == Qt::LeftButton) ForegroundIndex = i;
  else if (e->button() == Qt::RightButton) BackgroundIndex = i;
  else return;
  update();
  if (OnChange) OnChange();
}

TMemoColorDlg::TMemoColorDlg(QWidget *parent) : QDialog(parent) {
  setFixedSize(350, 320);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 336, 271);
  Label1 = new QLabel(this);
  QFont big = Label1->font();
  big.setPointSize(14);
  Label1->setFont(big);
  Label1->move(0, 18);
  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(16, 45, 319, 105);
  // Without this the panel would not fill itself with the Window colour that FormActivate puts in
  // its palette.
  Panel1->setAutoFillBackground(true);
  PaintBox = new TMemoPaintBox(Panel1);
  PaintBox->setGeometry(3, 3, 313, 99);
  ColorGrid = new TMemoColorGrid(this);
  ColorGrid->setGeometry(16, 157, 319, 72);
  QFont bold = ColorGrid->font();
  bold.setBold(true);
  ColorGrid->setFont(bold);
  Label2 = new QLabel(this);
  Label2->move(16, 236);
  Label3 = new QLabel(this);
  Label3->move(16, 252);
  OKBtn = new QPushButton(this);
  OKBtn->setGeometry(118, 286, 110, 27);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(this);
  CancelBtn->setGeometry(233, 286, 110, 27);
  CommentMemo = new TCommentMemo(this);
  CommentMemo->SetDrawingCanvas(PaintBox);
  CommentMemo->SetCaption({QStringLiteral("Comment memo")});
  CommentMemo->SetEndPointShape(epsArrow);
  CommentMemo->SetLineStartPoint(spRight);
  CommentMemo->SetLineHeight(30);
  CommentMemo->SetLineWidth(50);
  CommentMemo->SetShape(stRoundRect);
  CommentMemo->SetShapeLeft(20);
  CommentMemo->SetShapeTop(20);
  CommentMemo->SetShapeWidth(120);
  CommentMemo->SetVisible(true);
  // The sample memo is drawn only when the paint box repaints, so a change to it needs a PaintBox
  // update to show.
  PaintBox->OnPaint = [this](QPainter &p) { CommentMemo->PaintOn(p); };
  ColorGrid->OnChange = [this] { ColorGridChange(); };
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TMemoColorDlg::showEvent(QShowEvent *e) {
  FormActivate();
  QDialog::showEvent(e);
}

// Runs on every show, before the base class handles the event. A choice left on the grid by a
// cancelled session is therefore overwritten from Tag.
void TMemoColorDlg::FormActivate() {
  if (!Texts.FontName.isEmpty()) {
    QFont f = font();
    f.setFamily(Texts.FontName);
    setFont(f);
  }
  setWindowTitle(Texts.Caption);
  Label1->setText(Texts.Heading);
  Label2->setText(Texts.LeftHint);
  Label3->setText(Texts.RightHint);
  OKBtn->setText(Texts.Ok);
  CancelBtn->setText(Texts.Cancel);
  // The labels must fit their new texts before the heading is centred, since that uses its width.
  for (QLabel *l : {Label1, Label2, Label3}) l->adjustSize();
  Label1->move((width() - Label1->width()) / 2, Label1->y());
  QPalette pal = Panel1->palette();
  pal.setColor(QPalette::Window, ColorToQColor(PanelColor));
  Panel1->setPalette(pal);
  ColorGrid->ForegroundIndex = (Tag >> 4) & 15;
  ColorGrid->BackgroundIndex = Tag & 15;
  ColorGridChange();
  CommentMemo->SetCaption({QStringLiteral("Comment Memo")});
  CommentMemo->SetShapeTop(30);
  CommentMemo->SetShapeLeft(30);
  CommentMemo->Paint();
}

void TMemoColorDlg::ColorGridChange() {
  ApplyMemoColorTag(*CommentMemo, ((ColorGrid->ForegroundIndex & 15) << 4) | (ColorGrid->BackgroundIndex & 15));
  PaintBox->update();
}

// Cancel goes straight to reject, so the caller still finds the old Tag afterwards.
void TMemoColorDlg::OKBtnClick() {
  Tag = ((ColorGrid->ForegroundIndex & 15) << 4) | (ColorGrid->BackgroundIndex & 15);
  accept();
}
