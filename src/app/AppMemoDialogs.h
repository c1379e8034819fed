// The comment-label dialogs the main window creates once and hands to the
// composite screens: each time one opens it takes the language's texts and
// font and the screen background colour of the program settings.
#pragma once

#include <QObject>

class TApplicationSettings;
class TMemoColorDlg;
class TMemoTextDlg;

// Fills the dialogs' texts from the application texts and the colour
// dialog's preview panel from the settings.
void FillMemoDialogs(TMemoColorDlg *colorDlg, TMemoTextDlg *textDlg, const TApplicationSettings &as);

// Refills a dialog just before it shows (the event filter runs before the
// dialog's own show handling).
class TMemoDialogFiller : public QObject {
 public:
  TMemoDialogFiller(TMemoColorDlg *colorDlg, TMemoTextDlg *textDlg, const TApplicationSettings &as,
                    QObject *parent);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  TMemoColorDlg *color_;
  TMemoTextDlg *text_;
  const TApplicationSettings &as_;
};
