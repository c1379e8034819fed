/*
 * Checks the colour and text dialogs on their own, then the layer that lets the user drag, edit
 * and delete memos above the plot's cursors. The fixture calls the layer's mouse and menu handlers
 * directly and replaces modal dialogs by a callback that plays the user. Data passes to and from
 * the dialogs in two places: the colour pair in Tag and the text lines in the window title. Memo
 * indices start at 1, and a press may change them because the memo that was hit moves to the end
 * of the list. Presses that hit no memo are passed on to the cursor widget, which counts them.
 */
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

#include "controls/MemoColorDlg.h"
#include "controls/MemoLayer.h"
#include "controls/MemoTextDlg.h"
#include "shared/Global.h"

namespace {

TEST(MemoColorDlg, TagPreselectsAndReturnsThePair) {
  TMemoColorDlg d;
  // The high four bits are the foreground and the low four the background: 0x9B gives 9 and 11,
  // which the preview shows as a red pen and a yellow brush.
  d.Tag = 0x9B;
  d.FormActivate();
  EXPECT_EQ(d.ColorGrid->ForegroundIndex, 9);
  EXPECT_EQ(d.ColorGrid->BackgroundIndex, 11);
  EXPECT_EQ(d.CommentMemo->ShapePen().Color, clRed);
  EXPECT_EQ(d.CommentMemo->ShapeBrush().Color, clYellow);
  EXPECT_EQ(d.CommentMemo->Caption(), QStringList({"Comment Memo"}));
  d.ColorGrid->ForegroundIndex = 12;
  d.ColorGridChange();
  EXPECT_EQ(d.CommentMemo->Font().Color, clBlue);
  // Cancel leaves Tag as it was although the grid has changed; OK then packs the current pair, 12
  // * 16 + 11 = 203.
  d.CancelBtn->click();
  EXPECT_EQ(d.Tag, 0x9B);
  d.OKBtnClick();
  EXPECT_EQ(d.Tag, 12 * 16 + 11);
}

TEST(MemoTextDlg, CaptionCarriesTheLines) {
  TMemoTextDlg d;
  // Each line ends with a bar instead of being separated by one. That keeps a single empty line,
  // "|", distinct from no lines at all, "".
  d.setWindowTitle("first|second|");
  d.FormActivate();
  EXPECT_EQ(d.Lines(), QStringList({"first", "second"}));
  d.Memo1->moveCursor(QTextCursor::End);
  // The inserted text becomes a third line instead of extending "second", which shows that the
  // loaded text ends with a line break.
  d.Memo1->insertPlainText("third");
  d.OKBtnClick();
  EXPECT_EQ(d.windowTitle(), "first|second|third|");
  d.setWindowTitle("|");  // one empty line survives the round trip
  d.FormActivate();
  d.OKBtnClick();
  EXPECT_EQ(d.windowTitle(), "|");
  // Text set from code is cut as well: of 300 characters, MaxLength remain.
  d.Memo1->setPlainText(QString(300, 'x'));
  EXPECT_EQ(d.Memo1->toPlainText().size(), TMemoTextDlg::MaxLength);
  d.Memo1->clear();
  d.OKBtnClick();
  EXPECT_EQ(d.windowTitle(), "");
}

// Counts what reaches the cursors underneath.
class CursorSpy : public QWidget {
 public:
  using QWidget::QWidget;
  int presses = 0, moves = 0, releases = 0;

 protected:
  // The base handlers are not called, so Qt keeps the event accepted and does not hand it on to
  // the parent widget.
  void mousePressEvent(QMouseEvent *) override { ++presses; }
  void mouseMoveEvent(QMouseEvent *) override { ++moves; }
  void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

// The plot is declared first because the cursors and the layer are built on it, and members are
// destroyed in reverse order. The cursors need no delete: the plot owns them as its child.
struct LayerFixture : ::testing::Test {
  QWidget plot;
  CursorSpy *cursors = new CursorSpy(&plot);
  TMemoLayer layer{&plot, nullptr};
  TMemoColorDlg colorDlg;
  TMemoTextDlg textDlg;
  // Plays the user in a dialog. When empty, the dialog counts as cancelled; otherwise it runs on
  // the dialog, which then counts as accepted.
  std::function<void(QDialog *)> answer;
  LayerFixture() {
    plot.resize(400, 300);
    cursors->setGeometry(0, 0, 400, 300);
    layer.PaintBox->setGeometry(0, 0, 400, 300);
    layer.Cursors = cursors;
    layer.MemoColorDialog = &colorDlg;
    layer.MemoTextDialog = &textDlg;
    layer.ExecDialog = [this](QDialog *d) {
      if (!answer) return int(QDialog::Rejected);
      answer(d);
      return int(QDialog::Accepted);
    };
    // With zero offsets and unit gains, memos stay at the pixel positions the tests give them.
    TCommentMemoComponent *c = layer.Component;
    c->SetHorizontalOffset(0);
    c->SetHorizontalGain(1);
    c->SetVerticalOffset(0);
    c->SetVerticalGain(1);
    c->SetTotalSamples(1000);
    c->SetSensitivity(8);
    c->SetScreenHeight(300);
    c->SetScreenWidth(400);
  }
  // Memos are appended, so a later one lies above an earlier one and has the higher index.
  TSampleCommentMemo *Add(const QString &text, int left, int top) {
    TSampleCommentMemo *m = layer.Component->AddMemo(layer.PaintBox);
    m->SetDrawingCanvas(layer.PaintBox);
    m->SetHitBitmap(&layer.HitTestBitmap);
    m->SetVisible(true);
    m->SetCaption({text});
    m->SetShapeLeft(left);
    m->SetShapeTop(top);
    return m;
  }
  void Click(Qt::MouseButton b, int x, int y) {
    layer.MemoMouseDown(b, Qt::NoModifier, x, y);
    layer.MemoMouseUp(b, Qt::NoModifier, x, y);
  }
};

// The popup's separators carry no caption, which some styles would draw.
TEST_F(LayerFixture, ThePopupsSeparatorsAreBare) {
  layer.CaptionPopup([](int i, int k) { return QString("item %1 %2").arg(i).arg(k); });
  int separators = 0;
  // Goes down into submenus, since actions() lists just one level of a menu.
  std::function<void(QMenu *)> walk = [&](QMenu *m) {
    for (QAction *a : m->actions()) {
      if (a->isSeparator()) {
        ++separators;
        EXPECT_TRUE(a->text().isEmpty()) << a->text().toStdString();
      }
      if (a->menu()) walk(a->menu());
    }
  };
  walk(layer.PopupMenu);
  EXPECT_EQ(separators, 2);
}

TEST_F(LayerFixture, TheUpperMemoIsHitAndComesToTheFront) {
  Add("lower", 50, 50);
  Add("upper", 60, 55);
  Add("aside", 250, 200);
  // The point lies 5 pixels inside the upper memo in both directions. The hit moves that memo from
  // index 2 to 3, so the popup's tag has to be taken after the move.
  layer.MemoMouseDown(Qt::RightButton, Qt::NoModifier, 65, 60);
  EXPECT_EQ(layer.Component->Memos(3)->Caption(), QStringList({"upper"}));
  EXPECT_EQ(layer.PopupTag(), 3);  // the index after bringing to the front
  layer.PopupMenu->hide();
  layer.MemoMouseUp(Qt::RightButton, Qt::NoModifier, 65, 60);
  EXPECT_EQ(cursors->presses, 0);
  Click(Qt::LeftButton, 5, 5);  // nothing there: the cursors get it
  EXPECT_EQ(cursors->presses, 1);
  EXPECT_EQ(cursors->releases, 2);  // the right button's release went on too: no drag
}

TEST_F(LayerFixture, DraggingStopsAtThePlotEdges) {
  TSampleCommentMemo *m = Add("note", 100, 100);
  m->SetLineStartPoint(spBottom);
  m->SetLineHeight(40);
  // The end is stored as an absolute position: dragging the shape moves the start of the line, and
  // the line's extents must change to leave the end in place.
  const QPoint end(m->LineLeft() + m->LineWidth(), m->LineTop() + m->LineHeight());
  layer.MemoMouseDown(Qt::LeftButton, Qt::NoModifier, 105, 105);
  ASSERT_TRUE(layer.DraggingShape());
  layer.MemoMouseMove(Qt::NoModifier, -200, -200);
  // Fetched again by its current index, because a press may give a memo a new one.
  m = layer.Component->Memos(layer.CurrentMemo());
  // One pixel stays free on each side of the 400 x 300 plot, hence 1 at the left and top, 399 at
  // the right and 299 at the bottom.
  EXPECT_EQ(m->ShapeLeft(), 1);
  EXPECT_EQ(m->ShapeTop(), 1);
  layer.MemoMouseMove(Qt::NoModifier, 2000, 2000);
  EXPECT_EQ(m->ShapeLeft() + m->ShapeWidth(), 399);
  EXPECT_EQ(m->ShapeTop() + m->ShapeHeight(), 299);
  layer.MemoMouseUp(Qt::LeftButton, Qt::NoModifier, 2000, 2000);
  EXPECT_FALSE(layer.DraggingShape());
  // The pointed-at end stays within the rounding of the side anchors.
  const QPoint now(m->LineLeft() + m->LineWidth(), m->LineTop() + m->LineHeight());
  EXPECT_LE((now - end).manhattanLength(), 2);
}

TEST_F(LayerFixture, LineStartFollowsTheEnd) {
  TSampleCommentMemo *m = Add("", 100, 100);  // 24 x 24
  m->SetLineStartPoint(spRight);
  m->SetLineWidth(-12);  // end at the centre: all sides equally near
  m->SetLineHeight(0);
  // The tie goes to the left side, even though the right one was set before.
  layer.ChooseLineStartPoint(1);
  EXPECT_EQ(m->LineStartPoint(), spLeft);
  m->SetLineStartPoint(spBottom);
  m->SetLineWidth(0);
  m->SetLineHeight(30);
  // From the bottom of the 24 x 24 shape the line starts at (111, 122), so the press lands on the
  // end at (111, 152) and drags the end, not the shape.
  layer.MemoMouseDown(Qt::LeftButton, Qt::NoModifier, m->LineLeft(), m->LineTop() + 30);
  ASSERT_TRUE(layer.DraggingLineEnd());
  layer.MemoMouseMove(Qt::NoModifier, 112, 60);  // above the shape now
  EXPECT_EQ(layer.Component->Memos(1)->LineStartPoint(), spTop);
}

TEST_F(LayerFixture, MenuTextShapeColourAndDelete) {
  bool restored = false;
  layer.OnLastMemoDeleted = [&] { restored = true; };
  TSampleCommentMemo *m = Add("old", 100, 100);
  Add("other", 250, 200);
  // The menu handlers work on the memo this tag names, here "old". The click numbers follow the
  // menu positions: 0 text, 2 pointer, 4 colours, 6 delete; 1 and 3 are submenus and 5 is a
  // separator.
  layer.SetPopupTag(1);
  answer = [](QDialog *d) { d->setWindowTitle("new|two|"); };
  layer.MemoMenuClick(0);
  EXPECT_EQ(m->Caption(), QStringList({"new", "two"}));
  answer = [](QDialog *d) { d->setWindowTitle(""); };
  layer.MemoMenuClick(0);
  EXPECT_TRUE(m->Caption().isEmpty());
  answer = nullptr;  // cancel changes nothing
  layer.MemoMenuClick(0);
  EXPECT_TRUE(m->Caption().isEmpty());
  layer.MemoShapeClick(2);
  EXPECT_EQ(m->Shape(), stEllipse);
  layer.MemoEndPointClick(4);
  EXPECT_EQ(m->EndPointShape(), epsSquare);
  // The check marks are brought up to date as the popup opens, so they are read after this call.
  layer.MemoPopupOpening();
  EXPECT_TRUE(layer.ShapeItems[2]->isChecked());
  EXPECT_TRUE(layer.EndPointItems[4]->isChecked());
  layer.MemoMenuClick(2);  // pointer on
  EXPECT_NE(m->LineStartPoint(), spNone);
  // A colour outside the table preselects the nearest entry.
  m->SetShapePen({0x0000F0, 1, Qt::SolidLine});
  m->SetShapeBrush({0x00FEFF, Qt::SolidPattern});
  int seenTag = -1;
  // Records the preselected pair before overwriting it. The answer 0x0C means entry 0 for the pen
  // and entry 12 for the brush.
  answer = [&](QDialog *) { seenTag = colorDlg.Tag; colorDlg.Tag = 0x0C; };
  layer.MemoMenuClick(4);
  EXPECT_EQ(seenTag, 9 * 16 + 11);
  EXPECT_EQ(m->ShapePen().Color, MemoColors[0]);
  EXPECT_EQ(m->ShapeBrush().Color, MemoColors[12]);
  // Removing the first memo makes the other one index 1, so the same tag serves the second delete.
  // The callback runs and the paint box is hidden when the list becomes empty, not before.
  layer.MemoMenuClick(6);
  EXPECT_EQ(layer.Component->MemoCount(), 1);
  EXPECT_FALSE(restored);
  layer.MemoMenuClick(6);
  EXPECT_EQ(layer.Component->MemoCount(), 0);
  EXPECT_TRUE(restored);
  // isHidden is asked because the plot itself is never shown, so isVisible would be false either
  // way.
  EXPECT_TRUE(layer.PaintBox->isHidden());
}

TEST_F(LayerFixture, PopupMenuShape) {
  EXPECT_EQ(layer.PopupMenu->actions().size(), 7);
  EXPECT_EQ(layer.MenuItems[1]->menu()->actions().size(), 3);
  EXPECT_EQ(layer.MenuItems[3]->menu()->actions().size(), 6);
  EXPECT_TRUE(layer.MenuItems[5]->isSeparator());
}

}  // namespace
