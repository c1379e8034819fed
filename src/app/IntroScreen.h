// The splash screen: stands from the program's start until the first tick
// of the main window's start-up timer.
#pragma once

#include <QColor>
#include <QWidget>
#include <string>
#include <vector>

class QLabel;

struct TIntroTexts {
  std::string InstrumentName;  // the driver's model name
  QString Version;             // application text 31
  QString Notice;              // application text 62
  QString FontName;            // font of the program language
  bool UseCalFile = false;
  QString CalFileLine;         // application text 8392 + the file name
  int MainClientWidth = 0;     // the main window's client width
};

class TIntroScreen : public QWidget {
  Q_OBJECT
 public:
  explicit TIntroScreen(QWidget *parent = nullptr);

  // Places the controls and fills their texts; run before and after the
  // instrument search so the identified model name replaces the first one.
  void FillTexts(const TIntroTexts &t);

  // One horizontal band of the background.
  struct TBand {
    int Top;
    int Height;
    QColor Color;
  };
  // The background bands for a client area (top to bottom).
  static std::vector<TBand> GradientBands(int width, int height);
  static QString NoticeText(const QString &notice);

  QLabel *InstrumentLabelG, *InstrumentLabelW, *InstrumentLabelC;
  QLabel *QuorelLabelG, *QuorelLabelW, *QuorelLabelC;
  QLabel *EngineeringLabelG, *EngineeringLabelW, *EngineeringLabelC;
  QLabel *VersionLabel, *NoticeLabel, *CalFileLabel;
  QWidget *Panel1;
  QLabel *Logo;

 protected:
  void paintEvent(QPaintEvent *) override;

 private:
  void FormCreate();
};

// The maker's logo, 120 x 120, 8 bits per pixel with a palette.
QImage QuorelLogo();
