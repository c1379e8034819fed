// A plain paint box: painting and mouse input go to handlers of its owner.
#pragma once

#include <QWidget>

#include "controls/MouseEvents.h"

class TMemoPaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit TMemoPaintBox(QWidget *parent = nullptr);
  std::function<void(QPainter &)> OnPaint;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;

 protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
};
