// The application's hint, as the main window routes it to the hint bars:
// a control's tool tip may be "short|long"; the pop-up shows the short part
// and the hint of the control under the pointer (its own, else the nearest
// parent's) is handed on in its long part whenever it changes. Installed on
// the application once by the main window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// The part before the first '|' (the whole text without one).
QString GetShortHint(const QString &hint);
// The part after the first '|' (the whole text without one).
QString GetLongHint(const QString &hint);

class TAppHint : public QObject {
 public:
  explicit TAppHint(QObject *parent = nullptr);
  // Called with the long hint each time the application's hint changes.
  std::function<void(const QString &)> OnHint;
  const QString &Hint() const { return hint_; }
  // The tool tip of w or of its nearest parent that has one.
  static QString HintOf(const QWidget *w);
  // The control under the pointer is now w (may be null).
  void PointerOver(QWidget *w);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void SetHint(const QString &h);
  QString hint_;
  QPointer<QWidget> under_;
};
