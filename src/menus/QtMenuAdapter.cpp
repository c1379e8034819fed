#include "menus/QtMenuAdapter.h"

#include <QAction>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QVariant>

#include <algorithm>

namespace {
constexpr const char *kItemProperty = "MenuItem";

// Menu-bar items with less room around their captions.
class TTightMenuBarStyle : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                         const QWidget *widget) const override {
    QSize r = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuBarItem) r.setWidth(std::max(size.width() + 4, r.width() - 8));
    return r;
  }
};

// The captions of some languages are wider than the window: tighten the items, then take
// the font down a little, rather than hide the last menus behind the overflow arrow.
void ShrinkToWindow(QMenuBar *bar, const QWidget *window) {
  static TTightMenuBarStyle *tight = nullptr;
  // The application's spacing again first: a bar tightened for one
  // language must not stay so for the next.
  if (bar->testAttribute(Qt::WA_SetStyle)) bar->setStyle(nullptr);
  if (bar->sizeHint().width() <= window->width()) return;
  if (!tight) tight = new TTightMenuBarStyle;
  bar->setStyle(tight);
  QFont font = bar->font();
  while (bar->sizeHint().width() > window->width() && font.pointSizeF() > 7) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    bar->setFont(font);
  }
}

void FitMenuBar(QMenuBar *bar) {
  QWidget *window = bar->parentWidget();
  if (!window) return;
  // The height the window gave the bar: every font or style change below
  // makes the bar size itself anew.
  const int laidOut = bar->height();
  // Each fit starts from the window's font: a language with shorter
  // captions gets its full size back.
  bar->setFont(QFont());
  ShrinkToWindow(bar, window);
  // A bar lower than its captions hides them all behind the overflow
  // button. The windows without a layout size their bar in their resize
  // handler: they lay themselves out again for a new height. The same
  // height needs no new layout (a window that fits its bar on every layout
  // would otherwise lay itself out without end).
  if (window->layout() || !bar->isVisibleTo(window)) return;
  const int wanted = bar->sizeHint().height();
  if (laidOut != wanted)
    QCoreApplication::postEvent(window, new QResizeEvent(window->size(), window->size()));
  else if (bar->height() != wanted)
    bar->resize(bar->width(), wanted);
}
}  // namespace

TMenuItem *TQtMenuAdapter::ItemOf(const QObject *o) {
  return o ? static_cast<TMenuItem *>(o->property(kItemProperty).value<void *>()) : nullptr;
}

TQtMenuAdapter::TQtMenuAdapter(TMenuContext &ctx, std::function<QString(std::string_view)> decode, QObject *parent)
    : QObject(parent), FCtx(ctx), FDecode(std::move(decode)) {
  if (!FDecode)
    FDecode = [](std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); };
}

QString TQtMenuAdapter::ActionText(const std::string &caption) const {
  QString text = FDecode(caption);
  text.replace(QChar(8), QChar('\t'));
  return text;
}

// window is mwNone for popups: their opening runs the popup routine.
void TQtMenuAdapter::Attach(QMenu *menu, TMenuItem &item, TMenuWindow window, bool root) {
  TMenuItem *model = &item;
  menu->setProperty(kItemProperty, QVariant::fromValue<void *>(model));
  connect(menu, &QMenu::aboutToShow, menu, [this, menu, model, window, root] {
    if (root && window == mwNone) {
      if (OnBeforePopup) OnBeforePopup(*model);
      MenuPopup(FCtx, *model);
    }
    else if (window != mwNone)
      MainMenuInitPopup(FCtx, window, *model);
    Populate(menu, *model, window);
  });
}

void TQtMenuAdapter::Populate(QMenu *menu, TMenuItem &item, TMenuWindow window) {
  // The submenus of the last opening go with their actions.
  for (QMenu *old : menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  menu->clear();
  for (int i = 0; i < item.Count(); ++i) {
    TMenuItem *child = &item[i];
    if (!child->Visible) continue;
    if (child->IsSeparator()) {
      menu->addSeparator();
      continue;
    }
    if (child->Count() > 0) {
      QMenu *sub = menu->addMenu(ActionText(child->Caption));
      sub->setEnabled(child->Enabled);
      Attach(sub, *child, window, false);
      continue;
    }
    QAction *a = menu->addAction(ActionText(child->Caption));
    a->setEnabled(child->Enabled);
    a->setCheckable(child->Checked);
    a->setChecked(child->Checked);
    a->setProperty(kItemProperty, QVariant::fromValue<void *>(child));
    connect(a, &QAction::triggered, this, [this, child] {
      MenuClick(FCtx, *child);
      if (OnAfterClick) OnAfterClick(*child);
    });
  }
}

QMenu *TQtMenuAdapter::CreatePopup(TMenuItem &root, QWidget *parent) {
  auto *menu = new QMenu(parent);
  AttachPopup(menu, root);
  return menu;
}

void TQtMenuAdapter::AttachPopup(QMenu *menu, TMenuItem &root) {
  menu->clear();
  Attach(menu, root, mwNone, true);
}

void TQtMenuAdapter::FillMenuBar(QMenuBar *bar, TMenuWindow window) {
  bar->clear();
  TMenuItem &main = FCtx.Menus.MainMenu(window);
  for (int i = 0; i < main.Count(); ++i) {
    TMenuItem *top = &main[i];
    QMenu *menu = bar->addMenu(ActionText(top->Caption));
    menu->menuAction()->setVisible(top->Visible);
    menu->menuAction()->setEnabled(top->Enabled);
    Attach(menu, *top, window, false);
  }
  FitMenuBar(bar);
}

void TQtMenuAdapter::RefreshMenuBar(QMenuBar *bar, TMenuWindow window) {
  TMenuItem &main = FCtx.Menus.MainMenu(window);
  const QList<QAction *> top = bar->actions();
  for (int i = 0; i < main.Count() && i < top.size(); ++i) {
    top[i]->setText(ActionText(main[i].Caption));
    top[i]->setVisible(main[i].Visible);
    top[i]->setEnabled(main[i].Enabled);
  }
  FitMenuBar(bar);
}

QString PopupItemText(const TQtMenuAdapter &adapter, const TMenuItem &popup, int i, int k) {
  if (i < 0 || i >= popup.Count()) return {};
  const TMenuItem &item = popup[i];
  if (k < 0) return adapter.ActionText(item.Caption);
  return k < item.Count() ? adapter.ActionText(item[k].Caption) : QString();
}
