/*
 * Copies texts and a colour into two long-lived dialogs at the moment they open, so a language or
 * settings change made in between shows without anyone telling them. The filter sits on both
 * dialogs and calls the fill function for just the one being shown.
 */
#include "app/AppMemoDialogs.h"

#include <QEvent>

#include "app/AppGlobals.h"
#include "app/LangText.h"
#include "controls/MemoColorDlg.h"
#include "controls/MemoTextDlg.h"
#include "shared/AppSet.h"

// Either pointer may be null and that dialog is then skipped; the filter relies on this to fill
// one at a time.
void FillMemoDialogs(TMemoColorDlg *colorDlg, TMemoTextDlg *textDlg, const TApplicationSettings &as) {
  const QString ok = LangText::AppQ(6765), cancel = LangText::AppQ(6796);
  if (colorDlg) {
    TMemoColorDlgTexts &t = colorDlg->Texts;
    t.Caption = LangText::AppQ(19714);
    t.Heading = LangText::AppQ(19825);
    t.LeftHint = LangText::AppQ(19936);
    t.RightHint = LangText::AppQ(20047);
    t.Ok = ok;
    t.Cancel = cancel;
    t.FontName = LanguageFontName();
    colorDlg->PanelColor = as.clBackGroundColor();
  }
  if (textDlg) {
    textDlg->OkText = ok;
    textDlg->CancelText = cancel;
  }
}

TMemoDialogFiller::TMemoDialogFiller(TMemoColorDlg *colorDlg, TMemoTextDlg *textDlg,
                                     const TApplicationSettings &as, QObject *parent)
    : QObject(parent), color_(colorDlg), text_(textDlg), as_(as) {
  if (color_) color_->installEventFilter(this);
  if (text_) text_->installEventFilter(this);
}

bool TMemoDialogFiller::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Show) {
    if (watched == color_) FillMemoDialogs(color_, nullptr, as_);
    if (watched == text_) FillMemoDialogs(nullptr, text_, as_);
  }
  return false;
}
