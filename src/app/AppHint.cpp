#include "app/AppHint.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

QString GetShortHint(const QString &hint) {
  const qsizetype bar = hint.indexOf('|');
  return bar < 0 ? hint : hint.left(bar);
}

QString GetLongHint(const QString &hint) {
  const qsizetype bar = hint.indexOf('|');
  return bar < 0 ? hint : hint.mid(bar + 1);
}

TAppHint::TAppHint(QObject *parent) : QObject(parent) {}

QString TAppHint::HintOf(const QWidget *w) {
  for (; w; w = w->parentWidget()) {
    if (!w->toolTip().isEmpty()) return w->toolTip();
    if (w->isWindow()) break;
  }
  return QString();
}

void TAppHint::SetHint(const QString &h) {
  if (h == hint_) return;
  hint_ = h;
  if (OnHint) OnHint(h);
}

void TAppHint::PointerOver(QWidget *w) {
  under_ = w;
  SetHint(GetLongHint(HintOf(w)));
}

bool TAppHint::eventFilter(QObject *watched, QEvent *event) {
  if (!watched->isWidgetType()) return false;
  auto *w = static_cast<QWidget *>(watched);
  switch (event->type()) {
    case QEvent::ToolTip: {
      // A control without a hint of its own keeps Qt's handling (item views
      // and menus show their items' tips; others pass it to the parent,
      // which comes here again).
      if (w->toolTip().isEmpty()) break;
      // The pop-up shows the short part only; nothing when it is empty.
      const QString shortHint = GetShortHint(w->toolTip());
      auto *help = static_cast<QHelpEvent *>(event);
      if (shortHint.isEmpty())
        QToolTip::hideText();
      else
        QToolTip::showText(help->globalPos(), shortHint, w);
      return true;
    }
    case QEvent::Enter:
      PointerOver(w);
      break;
    case QEvent::Leave: {
      // Leaving a child for its parent sends the parent no Enter.
      QPointer<TAppHint> self(this);
      QTimer::singleShot(0, this, [self] {
        if (self) self->PointerOver(QApplication::widgetAt(QCursor::pos()));
      });
      break;
    }
    case QEvent::ToolTipChange:
      // Controls with several zones change their tool tip as the pointer moves.
      if (w == under_) PointerOver(w);
      break;
    default:
      break;
  }
  return false;
}
