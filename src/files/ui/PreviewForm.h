// The hard-copy preview: the page drawn into a paint box that keeps the
// landscape aspect of a sheet (square root of 2) whatever the window's size.
#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

class TPreviewPaintBox : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  std::function<void(QPainter &, QSize)> OnPaint;

 protected:
  void paintEvent(QPaintEvent *e) override;
};

class TPreviewForm : public QWidget {
  Q_OBJECT
 public:
  explicit TPreviewForm(QWidget *parent = nullptr);
  TPreviewPaintBox *PaintBox1;
  QWidget *Panel1;
  QPushButton *PrintButton, *CancelButton;
  std::function<void()> OnPrint;

  // The paint box for a client area of w x h.
  static QRect PaintBoxRect(int w, int h);

 protected:
  void resizeEvent(QResizeEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
};
