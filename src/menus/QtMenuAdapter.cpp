#include "menus/QtMenuAdapter.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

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
  connect(menu, &QMenu::aboutToShow, menu, [this, menu, model, window, root] {
    if (root && window == mwNone)
      MenuPopup(FCtx, *model);
    else if (window != mwNone)
      MainMenuInitPopup(FCtx, window, *model);
    Populate(menu, *model, window);
  });
}

void TQtMenuAdapter::Populate(QMenu *menu, TMenuItem &item, TMenuWindow window) {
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
    connect(a, &QAction::triggered, this, [this, child] { MenuClick(FCtx, *child); });
  }
}

QMenu *TQtMenuAdapter::CreatePopup(TMenuItem &root, QWidget *parent) {
  auto *menu = new QMenu(parent);
  Attach(menu, root, mwNone, true);
  return menu;
}

void TQtMenuAdapter::FillMenuBar(QMenuBar *bar, TMenuWindow window) {
  bar->clear();
  TMenuItem &main = FCtx.Menus.MainMenu(window);
  for (int i = 0; i < main.Count(); ++i) {
    TMenuItem *top = &main[i];
    QMenu *menu = bar->addMenu(ActionText(top->Caption));
    menu->menuAction()->setVisible(top->Visible);
    Attach(menu, *top, window, false);
  }
}
