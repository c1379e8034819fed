// Picks the foreground and background colour of a comment memo from the
// 16-colour grid, with a live preview. The pair travels in Tag as
// foreground index x 16 + background index.
#pragma once

#include <QDialog>

#include "controls/CommentMemo.h"

class QFrame;
class QLabel;
class QPushButton;
class TMemoPaintBox;

// The 8 x 2 grid of the memo colours: left button picks the foreground,
// right button the background.
class TMemoColorGrid : public QWidget {
  Q_OBJECT
 public:
  explicit TMemoColorGrid(QWidget *parent = nullptr);
  int ForegroundIndex = 0, BackgroundIndex = 15;
  std::function<void()> OnChange;
  int IndexAt(QPoint p) const;

 protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;
};

struct TMemoColorDlgTexts {
  QString Caption = QStringLiteral("Comment color selection");
  QString Heading = QStringLiteral("Select colors for the comment");
  QString LeftHint = QStringLiteral("Use the left mouse button for the foreground color");
  QString RightHint = QStringLiteral("Use the right mouse button for the background color");
  QString Ok = QStringLiteral("Continue");
  QString Cancel = QStringLiteral("Cancel");
  QString FontName;
};

// Gives the memo the pair of a Tag: the foreground to its pens and font, the
// background to its brushes.
void ApplyMemoColorTag(TCommentMemo &memo, int tag);

class TMemoColorDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TMemoColorDlg(QWidget *parent = nullptr);

  int Tag = 0;
  // Filled by the main window from the language texts and the settings.
  TMemoColorDlgTexts Texts;
  TColor PanelColor = clBlack;

  QFrame *Bevel1, *Panel1;
  QLabel *Label1, *Label2, *Label3;
  TMemoPaintBox *PaintBox;
  TMemoColorGrid *ColorGrid;
  QPushButton *OKBtn, *CancelBtn;
  TCommentMemo *CommentMemo;

  void FormActivate();
  void ColorGridChange();
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent *e) override;
};
