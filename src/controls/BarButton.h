// The "<" and ">" step buttons at the two ends of the slider bars: a plain
// panel with a centred caption that reports press, release and the click.
#pragma once

#include <QWidget>
#include <functional>

class TBarButton : public QWidget {
 public:
  TBarButton(const QString &caption, QWidget *parent);
  void SetLowered(bool b);
  bool Lowered() const { return lowered_; }
  void SetFontSize(int points);
  const QString &Caption() const { return caption_; }

  std::function<void(QMouseEvent *)> OnPress;
  std::function<void(QMouseEvent *)> OnRelease;
  std::function<void()> OnClick;  // left release over the button

 protected:
  void paintEvent(QPaintEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;

 private:
  QString caption_;
  bool lowered_ = false;
};
