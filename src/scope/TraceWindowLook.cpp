/*
 * Copies application colours and channel scales from the settings into the widgets of a trace
 * window, and builds its buttons and menu bar. Nothing is remembered here, so a caller has to run
 * the colour and scale routines again after the settings change.
 */
#include "scope/TraceWindowLook.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>

#include "controls/ColorResolve.h"
#include "controls/CompleteDisplay.h"
#include "controls/OwnSpeedButton.h"
#include "controls/ReadoutBar.h"
#include "controls/ZoomBox.h"
#include "shared/AppSet.h"
#include "shared/Global.h"
#include "shared/Settings.h"


// Replaces the label's whole style sheet, so any other style set there is lost.
void SetUnitLabelColors(QLabel *label, int textColor, int backColor) {
  label->setStyleSheet(QString("color: %1; background-color: %2;")
                           .arg(ColorToQColor(TColor(textColor)).name(), ColorToQColor(TColor(backColor)).name()));
}

// Every widget in the parts must be set, including slots 1..4 of both arrays, as none is checked
// for null. Form and panel share one palette, and filling is turned on because a child widget does
// not paint its window colour by default.
void ApplyTraceWindowColors(const TApplicationSettings &as, const TTraceWindowParts &p) {
  const TColor back = TColor(as.clBackGroundColor());
  QPalette pal = p.Form->palette();
  pal.setColor(QPalette::Window, ColorToQColor(back));
  p.Form->setPalette(pal);
  p.Form->setAutoFillBackground(true);
  p.Panel->setPalette(pal);
  p.Panel->setAutoFillBackground(true);
  TCompleteDisplay *d = p.Display;
  d->SetBackColor(back);
  p.Readout->SetBackColor(clBtnFace);
  d->SetGridColor(TColor(as.clGridColor()));
  d->SetHorColor(TColor(as.clTimeBaseColor()));
  d->SetTrigColor(TColor(as.clTriggerColor()));
  d->SetMathColor(TColor(as.clMathColor()));
  d->SetCursorColor(TColor(as.clCursorColor()));
  for (int c = 1; c <= 4; ++c) {
    const TColor cc = TColor(as.GetChannelColor(c));
    SetUnitLabelColors(p.UnitLabels[size_t(c)], cc, back);
    d->SetChannelColor(c, cc);
  }
  for (int r = 5; r <= 8; ++r) {
    const TColor rc = TColor(as.GetReferenceColor(r));
    d->SetReferenceColor(r, rc);
    // References are numbered 5..8 but their buttons sit in slots 1..4, so reference 5 colours
    // button 1.
    TOwnSpeedButton *b = p.RefButtons[size_t(r - 4)];
    QPalette bp = b->palette();
    bp.setColor(QPalette::ButtonText, ColorToQColor(rc));
    b->setPalette(bp);
  }
}

TOwnSpeedButton *MakeToolButton(QWidget *parent, const char *name, int width, int fontSize) {
  auto *b = new TOwnSpeedButton(parent);
  b->setObjectName(name);
  b->setFixedSize(width, 21);
  b->setFocusPolicy(Qt::NoFocus);
  QFont f = b->font();
  // fontSize is an index into the table of scaled sizes, not a point size.
  f.setPointSize(ScaledFontSizes[fontSize]);
  b->setFont(f);
  return b;
}

QMenuBar *MakeWindowMenuBar(QWidget *form) {
  auto *bar = new QMenuBar(form);
  bar->setObjectName("MainMenu");
  QPalette barPalette = bar->palette();
  // Taken from the application's palette because a child would otherwise inherit the form's
  // background colour.
  barPalette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
  barPalette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
  bar->setPalette(barPalette);
  bar->setAutoFillBackground(true);
  return bar;
}

// Must pass on the same values as PushChannelToZoomBox, or a dragged rectangle would not match the
// axis drawn.
void PushChannelScale(TVerticalAxis *a, const TSettings &s, int c) {
  a->SetSensitivity(s.GetSensitivity(c));
  a->SetGain(s.GetGain(c));
  a->SetOffset(s.GetOffset(c));
  a->SetDClevel(s.GetDCLevel(c));
  a->SetUnitsOffset(s.GetUnitsOffset(c));
  a->SetUnitsGain(s.GetUnitsGain(c));
  a->SetInvert(s.GetInvert(c));
}

void PushChannelToZoomBox(TZoomBox *zoom, const TSettings &s, int c) {
  zoom->SetChannelOffset(c, s.GetOffset(c));
  zoom->SetChannelGain(c, s.GetGain(c));
  zoom->SetChannelSensitivity(c, s.GetSensitivity(c));
  zoom->SetChannelDCLevel(c, s.GetDCLevel(c));
  // The zoom box takes a plain yes or no, so any setting other than itInvertOn counts as not
  // inverted.
  zoom->SetChannelInvert(c, s.GetInvert(c) == itInvertOn);
  zoom->SetChannelUnitsOffset(c, s.GetUnitsOffset(c));
  zoom->SetChannelUnitsGain(c, s.GetUnitsGain(c));
}
