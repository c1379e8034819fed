// The slot of the program settings dialog's Hardware page. The page itself
// (instrument search, slow port access, calibration values and file) belongs
// to the calibration side, which plugs it in through
// TMainWindow::MakeHardwareSettingsPage; until then the page stays empty.
#pragma once

#include <functional>

class QDialog;
class QWidget;

// What the settings dialog offers the page.
struct THardwarePageContext {
  QDialog *Dialog = nullptr;             // the settings dialog (owner of the page's dialogs)
  std::function<void()> FillTexts;       // re-caption the whole dialog (after a search)
  std::function<int()> DateStyle;        // date style chosen now on the Date and time page
};

class IHardwareSettingsPage {
 public:
  virtual ~IHardwareSettingsPage() = default;
  // The page's widget, made with the parent the factory was given.
  virtual QWidget *Page() = 0;
  // Each showing of the dialog (after the dialog's own lists are filled).
  virtual void FormShow() {}
  // Captions in the current language; runs from the dialog's FillTexts.
  virtual void FillTexts() {}
  // The OK button: the calibration file goes to the driver.
  virtual void OKBtnClick() {}
};
