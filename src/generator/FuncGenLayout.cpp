// The generator window's controls: made once, placed by the full and the
// square-only layout, captioned from the language records, and the drawing
// of the waveform in the display.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstddef>
#include <tuple>
#include <vector>

#include "generator/FuncGenTexts.h"
#include "app/MainWindow.h"
#include "controls/ColorResolve.h"
#include "controls/ControlHelpers.h"
#include "controls/DigitFloat.h"
#include "controls/OwnSpeedButton.h"
#include "controls/TwoStateSwitch.h"
#include "files/FileNames.h"
#include "generator/FunctionGenerator.h"
#include "shared/AppSet.h"
#include "shared/Global.h"

using namespace FuncGen;

namespace {

// Codes of the keypad buttons in the order of keyCaptions: ten digits, point, minus, Backspace,
// Enter, Cancel. The digits use the pad's codes.
constexpr int KeyTags[15] = {96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 110, 109, 8, 13, 27};
// Indexed by target from 1; entry 0 is unused. HandleKeypadInput turns each code back into its
// target.
constexpr int SelectTags[5] = {0, 83, 68, 65, 70};

// A label leaves its background unpainted by default, so the fill must be switched on for the back
// colour to show.
void SetLabelColors(QLabel *l, TColor fore, TColor back) {
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, ColorToQColor(fore));
  pal.setColor(QPalette::Window, ColorToQColor(back));
  l->setPalette(pal);
  l->setAutoFillBackground(true);
}

// Latin key of a caption character, as the keyboard handler compares it: a
// letter of the language's code page through the Cyrillic key map, 0 when
// no letter key types it.
int AcceleratorKeyOf(QChar c, TLanguage lang) {
  // Converted as a string because an upper case may be longer than one character: the German sharp
  // s becomes "SS" and yields S.
  const QString upper = QString(c).toUpper();
  int key = upper.at(0).unicode();
  // A character beyond ASCII counts only if the language's code page holds it in one byte; that
  // byte is then looked up in the key map.
  if (key >= 128) {
    const std::string bytes = LangText::Encode(upper);
    key = bytes.size() == 1 ? CyrillicToLatinKey(static_cast<uint8_t>(bytes[0]), lang) : 0;
  }
  // Digits, blanks and punctuation give 0 as well, so a caption's accelerator is a letter from A
  // to Z.
  return key >= 'A' && key <= 'Z' ? key : 0;
}

QScrollBar *MakeSlider(QWidget *parent) {
  auto *s = new QScrollBar(Qt::Horizontal, parent);
  s->setSingleStep(1);
  s->setPageStep(5);
  return s;
}
}  // namespace

// Creates the controls and connects them, mostly without places or captions: SetFullFunctions and
// SetSquareOnly place them, FillCaptions words them. Slider ranges and start values are set before
// their signals are connected, so no change handler runs from here.
void TFunctionGenerator::MakeControls() {
  setWindowTitle("Function generator");
  // Makes a button whose tag is also the argument of its click handler, so one handler can serve a
  // whole row.
  auto button = [](QWidget *parent, int tag, std::function<void(int)> click) {
    auto *b = new TOwnSpeedButton(parent);
    b->setProperty("tag", tag);
    b->OnClick = [click = std::move(click), tag](QObject *) { click(tag); };
    return b;
  };
  // Signal type buttons, one group.
  for (int code : {0, 1, 2, 3, 4, 7}) {
    // Codes 5 and 6 have no button or label, so their array entries are not filled here. Loops
    // over these arrays must name the same six codes.
    SignalButtons[code] = button(this, code, [this](int t) { SignalTypeClick(t); });
    SignalButtons[code]->SetGroupIndex(3);
    // The pressed type lights up like a lamp.
    SignalButtons[code]->setStyleSheet("QToolButton:checked { background: #30c030; border: 1px solid #206020; }");
    SignalLabels[code] = new QLabel(this);
    SignalLabels[code]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  SweepButton = button(this, 0, [this](int) { SweepButtonClick(); });
  SweepLabel = new QLabel(this);
  SweepLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SweepStartBtn = button(this, 0, [this](int) { SweepStartBtnClick(); });
  SweepStartBtn->SetGroupIndex(7);
  SweepStartBtn->SetAllowAllUp(true);

  // The display.
  auto *frame = new QFrame(this);
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Sunken);
  DisplayBack = frame;
  DisplayBack->setAutoFillBackground(true);
  QPalette back = DisplayBack->palette();
  back.setColor(QPalette::Window, ColorToQColor(LcdBackColor));
  DisplayBack->setPalette(back);
  // A child of the display's frame: its coordinates, like those of the readouts, count from the
  // frame's corner.
  Display = new QLabel(DisplayBack);
  Display->setGeometry(2, 2, 140, 114);
  DutyCycleLabel = new QLabel(DisplayBack);
  SymmetryUnit = new QLabel(DisplayBack);
  OffsetLabel = new QLabel(DisplayBack);
  DCOffsetUnit = new QLabel(DisplayBack);
  AmplitudeUnit = new QLabel(DisplayBack);
  FrequencyUnit = new QLabel(DisplayBack);
  for (QLabel *l : {DutyCycleLabel, SymmetryUnit, OffsetLabel, DCOffsetUnit, AmplitudeUnit, FrequencyUnit})
    SetLabelColors(l, LcdForeColor, LcdBackColor);
  for (QLabel *l : {DutyCycleLabel, OffsetLabel}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  AmplitudeDisplay = new TDigitFloat(DisplayBack);
  FrequencyDisplay = new TDigitFloat(DisplayBack);
  for (TDigitFloat *d : {AmplitudeDisplay, FrequencyDisplay}) {
    d->SetTotalNumberOfDigits(7);
    d->SetNumberOfDigitsAfterSeparator(2);
    d->SetBackgroundColor(LcdBackColor);
    // The disabled colour equals the background, so whatever is drawn in it cannot be seen.
    d->SetDisabledColor(LcdBackColor);
    d->SetEnabledColor(LcdForeColor);
    d->SetEraseLeadingZeros(true);
  }

  // Frequency group.
  FrequencyGroupBox = new QGroupBox(this);
  for (int i = 0; i < 7; ++i) {
    // The tag is the decade: 0 stands for 1, 3 for 1k and 6 for 1M.
    MulButtons[i] = button(FrequencyGroupBox, i, [this](int t) { FreqMulButtonClick(t); });
    MulButtons[i]->SetGroupIndex(1);
    MulButtons[i]->setText(QStringList{"1", "10", "100", "1k", "10k", "100k", "  1M"}[i]);
  }
  // A reference to the pointer, so that the array itself is filled.
  for (QLabel *&l : FreqLabels) {
    l = new QLabel(FrequencyGroupBox);
    l->setAlignment(Qt::AlignCenter);
  }
  FrequencySlider = MakeSlider(FrequencyGroupBox);
  SetSliderRange(FrequencySlider, FullSliderMin, FullSliderMax);
  connect(FrequencySlider, &QScrollBar::valueChanged, this, [this] { FrequencySliderChange(); });

  // Amplitude group.
  AmplitudeGroupBox = new QGroupBox(this);
  for (int i = 0; i < 3; ++i) {
    AttButtons[i] = button(AmplitudeGroupBox, i, [this](int t) { VoltageAttButtonClick(t); });
    AttButtons[i]->SetGroupIndex(2);
  }
  for (int i = 0; i < 4; ++i) {
    // These numbers must match ampAt in SetFullFunctions, which places them along the slider.
    AmpLabels[i] = new QLabel(QString::number(QList<int>{0, 5, 10, 12}[i]), AmplitudeGroupBox);
    AmpLabels[i]->setAlignment(Qt::AlignCenter);
  }
  AmplitudeSlider = MakeSlider(AmplitudeGroupBox);
  connect(AmplitudeSlider, &QScrollBar::valueChanged, this, [this] { AmplitudeSliderChange(); });

  // Symmetry and offset groups.
  SymmetryGroupBox = new QGroupBox(this);
  DutyCycleSlider = MakeSlider(SymmetryGroupBox);
  SetSliderRange(DutyCycleSlider, 1, 999);
  // 500 is the middle of the range from 1 to 999.
  DutyCycleSlider->setValue(500);
  connect(DutyCycleSlider, &QScrollBar::valueChanged, this, [this] { DutyCycleSliderChange(); });
  ResetDutyCycle = button(SymmetryGroupBox, 0, [this](int) { ResetDutyCycleClick(); });
  OffsetGroupBox = new QGroupBox(this);
  DCOffsetSlider = MakeSlider(OffsetGroupBox);
  // Symmetric around 0, so that the sign of the position is the sign of the offset.
  SetSliderRange(DCOffsetSlider, -1000, 1000);
  connect(DCOffsetSlider, &QScrollBar::valueChanged, this, [this] { DCOffsetSliderChange(); });
  ResetOffset = button(OffsetGroupBox, 0, [this](int) { ResetOffsetClick(); });
  ResetOffset->setText("0");

  TwoStateSwitch1 = new TTwoStateSwitch(this);
  TwoStateSwitch1->OnOn = [this](QObject *) { GenSettings.SetOutput(true); };
  TwoStateSwitch1->OnOff = [this](QObject *) { GenSettings.SetOutput(false); };

  // Keypad, select buttons, presets.
  for (int t = 1; t <= 4; ++t) {
    // Made without the helper above because SelectBtnClick needs the button itself: it compares
    // the pointer and reads whether the button is down.
    SelectButtons[t] = new TOwnSpeedButton(this);
    SelectButtons[t]->setProperty("tag", SelectTags[t]);
    SelectButtons[t]->SetGroupIndex(6);
    SelectButtons[t]->SetAllowAllUp(true);
    TOwnSpeedButton *b = SelectButtons[t];
    b->OnClick = [this, b](QObject *) { SelectBtnClick(b); };
  }
  const char *keyCaptions[15] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "-", "<-", "Ent", "C"};
  for (int k = 0; k < 15; ++k) {
    auto *b = new TOwnSpeedButton(this);
    b->setProperty("tag", KeyTags[k]);
    b->setText(keyCaptions[k]);
    b->OnClick = [this, b](QObject *) { SelectBtnClick(b); };
    KeypadButtons[k] = b;
  }
  PreSetsGroup = new QGroupBox(this);
  for (int i = 1; i <= 8; ++i) {
    // Slots count from 1 to 8, and the tag is the slot number.
    PreSetButtons[i] = button(PreSetsGroup, i, [this](int slot) { PreSetBtnClick(slot); });
    PreSetButtons[i]->setText(QString::number(i));
    PreSetButtons[i]->SetAllowAllUp(true);
    PreSetButtons[i]->SetGroupIndex(5);
  }
  StoreButton = button(PreSetsGroup, 0, [this](int) { StoreButtonClick(); });
  StoreButton->setText("store");
  ClearButton = button(PreSetsGroup, 0, [this](int) { ClearButtonClick(); });
  ClearButton->setText("clear");
  ExpandButton = button(this, 0, [this](int) { ExpandButtonClick(); });
  ExpandButton->setText(">");

  Timer1 = new QTimer(this);
  // A blink phase lasts a third of a second. The timer is not started here: StartEntry starts it,
  // EnterValue and CancelEntry stop it.
  Timer1->setInterval(333);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // A plain widget takes no keyboard focus by default, and without it the typed entry would get no
  // key events.
  setFocusPolicy(Qt::StrongFocus);
}

// Places everything for the full generator and shows again what SetSquareOnly hid or moved.
// SetSquareOnly in turn keeps many heights and sizes from here, so this layout has to run before
// it.
void TFunctionGenerator::SetFullFunctions() {
  // Six rows for the signal types and a seventh for the sweep. The codes array gives the type in
  // each row, since the codes jump from 4 to 7.
  const int tops[7] = {8, 26, 44, 62, 80, 98, 122};
  const int codes[6] = {0, 1, 2, 3, 4, 7};
  for (int i = 0; i < 6; ++i) {
    SignalButtons[codes[i]]->setGeometry(88, tops[i], 18, 18);
    SignalLabels[codes[i]]->setGeometry(2, tops[i], 83, 15);
  }
  SweepButton->setGeometry(88, tops[6], 18, 18);
  SweepLabel->setGeometry(46, tops[6] + 1, 39, 15);
  SweepStartBtn->setGeometry(8, 122, 36, 18);
  DisplayBack->setGeometry(122, 16, 352, 118);
  Display->setGeometry(2, 2, 140, 114);
  DutyCycleLabel->setGeometry(209, 5, 75, 19);
  SymmetryUnit->setGeometry(288, 8, 61, 15);
  OffsetLabel->setGeometry(194, 29, 90, 19);
  DCOffsetUnit->setGeometry(288, 32, 61, 15);
  AmplitudeDisplay->move(157, 53);
  AmplitudeDisplay->SetHeight(24);
  AmplitudeDisplay->SetWidth(129);
  FrequencyDisplay->move(135, 85);
  FrequencyDisplay->SetHeight(24);
  FrequencyDisplay->SetWidth(148);
  // The units beside the digits, wherever the cells' sizing ended, and
  // inside the display's border.
  const int inner = DisplayBack->contentsRect().right() + 1;
  for (auto [unit, digits, top] : {std::tuple{AmplitudeUnit, AmplitudeDisplay, 58}, {FrequencyUnit, FrequencyDisplay, 90}}) {
    // The unit stands at 288, or two pixels after the digits if they reach further. Its width is
    // cut at the inner edge: with a frame one pixel wide that edge is 351, so at 288 the full 61
    // fit, while at 300 only 51 remain.
    const int x = std::max(288, digits->geometry().right() + 3);
    unit->setGeometry(x, top, std::min(61, inner - x), 22);
  }
  // Drawn above the digit displays where their rectangles overlap.
  for (QLabel *l : {DutyCycleLabel, SymmetryUnit, OffsetLabel, DCOffsetUnit, AmplitudeUnit, FrequencyUnit}) l->raise();

  FrequencyGroupBox->setGeometry(8, 146, 241, 97);
  for (int i = 0; i < 7; ++i) {
    // The step is one pixel less than the width, so neighbours share a border line. The
    // attenuator, keypad and preset rows are built the same way.
    MulButtons[i]->setGeometry(11 + 31 * i, 21, 32, 20);
    // Needed after the square-only layout, which hides four of the seven.
    MulButtons[i]->setVisible(true);
  }
  FrequencySlider->setGeometry(14, 69, 212, 17);
  AmplitudeGroupBox->setGeometry(258, 146, 225, 97);
  for (int i = 0; i < 3; ++i) AttButtons[i]->setGeometry(10 + 68 * i, 22, 69, 20);
  AmplitudeSlider->setGeometry(13, 69, 204, 17);
  SymmetryGroupBox->setGeometry(8, 250, 241, 49);
  DutyCycleSlider->setGeometry(8, 24, 188, 17);
  ResetDutyCycle->setGeometry(204, 24, 28, 17);
  OffsetGroupBox->setGeometry(259, 250, 175, 49);
  DCOffsetSlider->setGeometry(8, 24, 121, 17);
  ResetOffset->setGeometry(137, 24, 28, 17);
  TwoStateSwitch1->setGeometry(434, 243, 62, 62);
  TwoStateSwitch1->SetWidth(62);
  TwoStateSwitch1->SetHeight(62);

  const int selTops[4] = {16, 35, 54, 73};
  for (int t = 1; t <= 4; ++t) SelectButtons[t]->setGeometry(503, selTops[t - 1], 77, 20);
  // Rows: 7 8 9 back / 4 5 6 C / 1 2 3 Enter / 0 . -
  auto key = [this](int k, int col, int row, int h = 20) {
    // Cells are 19 pixels apart and 20 wide. Enter covers two rows, hence its height of 39, which
    // is 2 * 19 + 1.
    KeypadButtons[k]->setGeometry(588 + 19 * col, 16 + 19 * row, 20, h);
    KeypadButtons[k]->raise();
  };
  key(7, 0, 0), key(8, 1, 0), key(9, 2, 0), key(12, 3, 0);
  key(4, 0, 1), key(5, 1, 1), key(6, 2, 1), key(14, 3, 1);
  key(1, 0, 2), key(2, 1, 2), key(3, 2, 2), key(13, 3, 2, 39);
  key(0, 0, 3), key(10, 1, 3), key(11, 2, 3);
  PreSetsGroup->setGeometry(495, 8 + 93 + 8, 178, 66);
  // Slot 1 starts at 8 and slot 8 at 148, which ends at 169 inside the group's 178 pixels.
  for (int i = 1; i <= 8; ++i) PreSetButtons[i]->setGeometry(20 * i - 12, 16, 21, 21);
  StoreButton->setGeometry(8, 16 + 23, 4 * 20 + 1 - 3, 21);
  ClearButton->setGeometry(8 + 4 * 20 - 3 - 1, 16 + 23, 4 * 20 + 1 - 3, 21);

  // The presets group is left out: whether it shows depends on the expanded state and is settled
  // by SetExpanded below.
  for (QWidget *w : std::initializer_list<QWidget *>{SweepButton, SweepStartBtn, SweepLabel, FrequencyGroupBox,
                                                     AmplitudeGroupBox, SymmetryGroupBox, OffsetGroupBox,
                                                     ExpandButton, Display})
    w->setVisible(true);
  for (int code : {0, 1, 2, 3, 4, 7}) {
    SignalButtons[code]->setVisible(true);
    SignalLabels[code]->setVisible(true);
  }
  for (TOwnSpeedButton *b : KeypadButtons) b->setVisible(true);
  for (int t = 1; t <= 4; ++t) SelectButtons[t]->setVisible(true);
  // Must be cleared before SetExpanded, which leaves the presets alone while the flag is set.
  bSquareOnly = false;
  // Keeps the present state, told by the width. After the square-only layout the width is not 684,
  // so the window comes back collapsed.
  SetExpanded(width() == 684);

  // Scale labels under the sliders.
  auto place = [](QLabel *l, QScrollBar *s, Extended v, Extended span) {
    const int h = s->height();
    // Centre of the label under the thumb's centre for the value v. The arrows and the thumb are
    // taken to be as long as the slider is high, so the centre starts 1.5 heights from the left
    // end and travels the width less 3 heights. For 1 Hz on the frequency slider (x 14, width 212,
    // height 17) this is 14 + 25.5 + 0.8 * 161 / 1.8, rounded to 111.
    const int x = static_cast<int>(std::nearbyint(s->x() + 1.5L * h + v * (s->width() - 3.0L * h) / span));
    l->setGeometry(x - 25, 50, 50, 15);
  };
  const Extended freqAt[5] = {0.2L, 0.5L, 1, 1.5L, 2};
  // The scale begins at 0.2, so the offset from there is passed, over a span of 2 - 0.2 = 1.8.
  for (int i = 0; i < 5; ++i) place(FreqLabels[i], FrequencySlider, freqAt[i] - 0.2L, 1.8L);
  // The full scale has five marks; the remaining two labels stay out of sight.
  for (int i = 5; i < 7; ++i) FreqLabels[i]->hide();
  const Extended ampAt[4] = {0, 5, 10, 12};
  for (int i = 0; i < 4; ++i) place(AmpLabels[i], AmplitudeSlider, ampAt[i], rMaxAmplitude);

  setFixedSize(width() == 684 ? 684 : 501, 334);
  ExpandButton->setGeometry(width() - 15, 0, 15, 15);
  // The button lies in the window's top right corner and must stay above whatever reaches into it.
  ExpandButton->raise();
}

// Reduces the window to display, frequency and output switch, and gives the generator a fixed
// square wave. It changes mainly horizontal places and takes the rest from SetFullFunctions.
void TFunctionGenerator::SetSquareOnly() {
  for (int code : {0, 1, 2, 3, 4, 7}) {
    SignalButtons[code]->hide();
    SignalLabels[code]->hide();
  }
  for (QWidget *w : std::initializer_list<QWidget *>{SweepButton, SweepStartBtn, SweepLabel, SymmetryGroupBox,
                                                     AmplitudeGroupBox, OffsetGroupBox, ExpandButton, Display,
                                                     PreSetsGroup})
    w->hide();
  for (TOwnSpeedButton *b : KeypadButtons) b->hide();
  for (int t = 1; t <= 4; ++t) SelectButtons[t]->hide();
  // Leaves the multipliers 1k, 10k and 100k, which are widened below to fill the row.
  for (int i : {0, 1, 2, 6}) MulButtons[i]->hide();
  // Without the waveform picture the readouts move 100 pixels to the left, from 209 to 109 here,
  // and keep their heights.
  DutyCycleLabel->move(109, DutyCycleLabel->y());
  SymmetryUnit->move(188, SymmetryUnit->y());
  OffsetLabel->move(94, OffsetLabel->y());
  DCOffsetUnit->move(188, DCOffsetUnit->y());
  AmplitudeDisplay->move(57, AmplitudeDisplay->y());
  FrequencyDisplay->move(35, FrequencyDisplay->y());
  // The same rule as in the full layout, with the unit's usual place at 188.
  AmplitudeUnit->move(std::max(188, AmplitudeDisplay->geometry().right() + 3), AmplitudeUnit->y());
  FrequencyUnit->move(std::max(188, FrequencyDisplay->geometry().right() + 3), FrequencyUnit->y());
  for (int i = 3; i <= 5; ++i) {
    MulButtons[i]->setGeometry(11 + 74 * (i - 3), 21, 74, 20);
    MulButtons[i]->show();
  }
  SetSliderRange(FrequencySlider, SquareSliderMin, SquareSliderMax);
  const QStringList texts{"0.1", "0.25", "0.5", "0.75", "1"};
  // Distances of the marks from the start of the scale at 0.1, over a span of 0.9: the mark 0.25
  // lies at 0.15 and the mark 1 at 0.9.
  const Extended at[5] = {0, 0.15L, 0.4L, 0.65L, 0.9L};
  const int h = FrequencySlider->height();
  for (int i = 0; i < 5; ++i) {
    QLabel *l = i < 5 ? FreqLabels[i] : nullptr;
    // The same thumb geometry as in the full layout: with x 14, width 212 and height 17 the mark
    // 0.25 comes to 39.5 + 0.15 * 161 / 0.9, rounded to 66.
    const int x = static_cast<int>(
        std::nearbyint(FrequencySlider->x() + 1.5L * h + at[i] * (FrequencySlider->width() - 3.0L * h) / 0.9L));
    l->setText(texts[i]);
    l->setGeometry(x - 25, 50, 50, 15);
    l->show();
  }
  // With the group's width of 241 this is 327. The switch then starts at 257 and ends 8 pixels
  // before the window's edge.
  const int clientWidth = 62 + FrequencyGroupBox->width() + 24;
  TwoStateSwitch1->setGeometry(FrequencyGroupBox->width() + 16, 146, 62, 62);
  setFixedSize(clientWidth, 253);
  DisplayBack->setGeometry(16, 16, clientWidth - 32, 118);
  AmplitudeDisplay->SetNumberOfDigitsAfterSeparator(1);
  // From here on HandleKeypadInput ignores keys and SetExpanded no longer touches the presets.
  bSquareOnly = true;
  // The square-wave generator's fixed set-up.
  GenSettings.SetSignalType(gsSquare);
  // 1 kHz, amplitude 2.5, no offset, half duty. The output is switched off last, so the user has
  // to turn it on with the switch.
  GenSettings.SetFrequency(1000);
  GenSettings.SetAmplitude(2.5L);
  GenSettings.SetAttenuator(0);
  GenSettings.SetDCOffset(0);
  GenSettings.SetDutyCycle(50);
  GenSettings.SetOutput(false);
}

void TFunctionGenerator::FitUnitLabels() {
  // The unit after the duty cycle or the offset takes its text's width: it
  // stays at its place when the text fits before the display's edge, else it
  // moves left, the value before it with it, as far as the waveform picture.
  const bool full = !Hardware || Hardware->bHasFunctionGenerator;
  // The usual place of the units in either layout, as set by SetFullFunctions and SetSquareOnly. A
  // missing Hardware object counts as the full generator.
  const int home = full ? 288 : 188, inner = DisplayBack->contentsRect().right() + 1;
  // Readouts may move left up to the waveform picture, or to the frame's edge where the picture is
  // hidden.
  const int leftmost = full ? Display->geometry().right() + 1 : 0;
  for (auto [value, unit] : {std::pair{DutyCycleLabel, SymmetryUnit}, {OffsetLabel, DCOffsetUnit}}) {
    // Measured with the display's font size and the label's family. The label's own font may have
    // been changed by an earlier FitLabelFont, and measuring with that would make the result
    // depend on the previous caption.
    QFont f = DisplayBack->font();
    f.setFamily(unit->font().family());
    const int w = std::max(61, QFontMetrics(f).horizontalAdvance(unit->text()) + 4);
    // Example for the full layout with an inner edge of 351: a unit 100 wide moves from 288 to
    // 251. One 130 wide would go to 221, but an offset value 90 wide needs 142 + 4 + 90 = 236, so
    // the unit stops there and gets 115 pixels.
    const int x = std::max(std::min(home, inner - w), leftmost + 4 + value->width());
    unit->setGeometry(x, unit->y(), std::min(w, inner - x), unit->height());
    // Four pixels before the unit. With the unit at its usual place this gives the layout's own
    // position, such as 288 - 4 - 75 = 209 for the duty cycle.
    value->move(x - 4 - value->width(), value->y());
    ctl::FitLabelFont(unit);
  }
}

// Words all controls in the current language and then fits places and font sizes to the texts. It
// measures against positions set by the layout, so the layout must have run first, and the font
// must be set before the widths are taken.
void TFunctionGenerator::FillCaptions() {
  const bool full = !Hardware || Hardware->bHasFunctionGenerator;
  setWindowTitle(full ? GEN_APP(FunctionGenerator) : GEN_APP(CaptionSquareWaveGenerator));
  SymmetryUnit->setText(GEN_APP(Symmetry));
  SymmetryGroupBox->setTitle(GEN_APP(Symmetry));
  DCOffsetUnit->setText(GEN_APP(DCOffset));
  // For DC the group's title is left as it is.
  if (GenSettings.bySignalType != gsDC) OffsetGroupBox->setTitle(GEN_APP(DCOffset));
  AmplitudeUnit->setText(GEN_MENU(Volt));
  // Indexed by signal type; 5 and 6 have no label and stay empty.
  const QString names[8] = {GEN_APP(Sine), GEN_APP(Triangle), GEN_APP(Square), GEN_APP(DC40426), GEN_APP(WhiteNoise), "", "", GEN_APP(File)};
  for (int code : {0, 1, 2, 3, 4, 7}) SignalLabels[code]->setText(names[code]);
  SweepLabel->setText(GEN_APP(Sweep));
  FrequencyGroupBox->setTitle(GEN_MENU(Frequency));
  AmplitudeGroupBox->setTitle(GEN_APP(Amplitude));
  const QString db = GEN_APP(DB);
  AttButtons[0]->setText("0" + db);
  AttButtons[1]->setText("-20" + db);
  AttButtons[2]->setText("-40" + db);
  ResetDutyCycle->setText(GEN_APP(Mid));
  ResetOffset->setText("0");
  TwoStateSwitch1->SetCaption(GEN_APP(Output40686));
  PreSetsGroup->setTitle(GEN_APP(Presets));
  // Each select button gets a key of its own: the first letter not taken by
  // an earlier button (two captions of a language may share their first one).
  const TLanguage lang = Language();
  // Indexed by target, like SelectButtons; entry 0 is unused.
  const QString selectTexts[5] = {"", GEN_APP(Symmetry), GEN_APP(DCOffset), GEN_APP(Amplitude), GEN_MENU(Frequency)};
  std::vector<int> taken;
  for (int t = 1; t <= 4; ++t) {
    const QString &text = selectTexts[t];
    int at = 0;
    for (int i = 0; i < text.size(); ++i) {
      const int key = AcceleratorKeyOf(text.at(i), lang);
      if (key != 0 && std::find(taken.begin(), taken.end(), key) == taken.end()) {
        at = i;
        taken.push_back(key);
        break;
      }
    }
    // If no free letter is found, the mark goes before the first character. That key may then
    // belong to two buttons, and the order in keyPressEvent decides between them.
    SelectButtons[t]->setText(text.left(at) + "&" + text.mid(at));
  }
  SweepStartBtn->setText(SweepSetting.bActive ? GEN_MENU(On) : GEN_MENU(Off842));
  ShowOffsetReadout();
  ExpandButton->setToolTip(GEN_APP(ClickToOpenExtendedSettingsPane));
  if (Main && Main->asApplicationSetting) {
    // Set on the window, from which the controls inherit the family, and early enough for the
    // measurements below.
    QFont f = font();
    f.setFamily(QString::fromStdString(GetLanguageFontName(Main->asApplicationSetting->lAppLanguage())));
    setFont(f);
  }
  ShowFrequency();
  ShowAmplitudeReadout();
  // "Mid" takes the room its language needs from the duty slider.
  const int midWidth =
      std::max(28, ResetDutyCycle->fontMetrics().horizontalAdvance(ResetDutyCycle->text()) + 8);
  // The right edge stays fixed and the button grows to the left. The least width of 28 gives x
  // 204, the layout's own place; a width of 40 gives x 192 and shortens the slider from 188 to
  // 176.
  ResetDutyCycle->setGeometry(SymmetryGroupBox->width() - 9 - midWidth, 24, midWidth, 17);
  DutyCycleSlider->setGeometry(8, 24, ResetDutyCycle->x() - 16, 17);
  // The sweep switch grows to its longer caption; it gives up its spare
  // width, down to its caption at the least size, to a label that needs it,
  // so the label keeps its neighbours' size where the row has the room. The
  // label keeps the rest of the row up to the sweep button.
  auto captionWidth = [this](qreal points) {
    QFont small = SweepStartBtn->font();
    small.setPointSizeF(points);
    const QFontMetrics sm(small);
    // The wider of the two captions counts, so the switch keeps its size when it is toggled.
    return std::max(sm.horizontalAdvance(GEN_MENU(On)), sm.horizontalAdvance(GEN_MENU(Off842))) + 6;
  };
  const int need = captionWidth(7), least = captionWidth(6);
  const int labelNeed = fontMetrics().horizontalAdvance(SweepLabel->text()) + 1;
  const int rowRight = SweepButton->x() - 3;
  int switchLeft = 8, switchWidth = std::clamp(need, 36, 50);
  // A wide switch or a full row uses up the left margin first, moving from 8 to 2, before any
  // width is given up.
  if (switchWidth > 36 || switchLeft + switchWidth + 3 + labelNeed > rowRight) switchLeft = 2;
  // With the row ending at 85, a switch of 44 and a label of 36 just fit: 2 + 44 + 3 + 36 = 85. A
  // label of 40 brings the switch down to 85 - 40 - 3 - 2 = 40, unless its caption at 6 points
  // needs more.
  if (switchLeft + switchWidth + 3 + labelNeed > rowRight)
    switchWidth = std::max(least, rowRight - labelNeed - 3 - switchLeft);
  SweepStartBtn->setGeometry(switchLeft, 122, switchWidth, 18);
  const int labelLeft = SweepStartBtn->geometry().right() + 3;
  // Takes the rest of the row, also when that is less than the text needs; the font is then fitted
  // below.
  SweepLabel->setGeometry(labelLeft, 123, rowRight - labelLeft, 15);
  // Captions of some languages are wider than their fixed places.
  for (int code : {0, 1, 2, 3, 4, 7}) ctl::FitLabelFont(SignalLabels[code]);
  // The fitting calls come last because they depend on the final widths.
  ctl::FitLabelFont(SweepLabel);
  FitUnitLabels();
  for (TOwnSpeedButton *b : {SweepStartBtn, ResetDutyCycle, AttButtons[0], AttButtons[1], AttButtons[2]})
    ctl::FitButtonFont(b);
  for (int t = 1; t <= 4; ++t) ctl::FitButtonFont(SelectButtons[t]);
}

// English stands in while there is no main window or no settings.
TLanguage TFunctionGenerator::Language() const {
  return Main && Main->asApplicationSetting ? Main->asApplicationSetting->lAppLanguage() : lEnglish;
}

// Reads the accelerator back from the caption FillCaptions has marked, so the key on the button
// and the key that works cannot differ. Gives 0 if there is no mark or nothing follows it.
int TFunctionGenerator::SelectKey(int target) const {
  const QString text = SelectButtons[target]->text();
  const qsizetype at = text.indexOf('&');
  return at >= 0 && at + 1 < text.size() ? AcceleratorKeyOf(text.at(at + 1), Language()) : 0;
}

void TFunctionGenerator::SetExpanded(bool expand) {
  // The fixed width doubles as the record of the state, which ExpandButtonClick and
  // SetFullFunctions read.
  setFixedWidth(expand ? 684 : 501);
  ExpandButton->setText(expand ? "<" : ">");
  ExpandButton->move(width() - 15, 0);
  // The presets start where the collapsed window ends: no sliver of them.
  if (!bSquareOnly) PreSetsGroup->setVisible(expand);
}

// Paints into an image of the label's size and shows it as a pixmap, so the picture is replaced as
// a whole.
void TFunctionGenerator::DrawWaveDisplay() {
  QImage img(Display->size(), QImage::Format_RGB32);
  img.fill(ColorToQColor(LcdBackColor));
  QPainter p(&img);
  p.setPen(ColorToQColor(LcdForeColor));
  if (GenSettings.bySignalType == gsArbitrary) {
    // A loaded waveform is shown by its file name, without the folder, instead of a curve.
    p.drawText(img.rect(), Qt::AlignCenter, QString::fromStdString(tfiles::ExtractFileName(sWaveName)));
  } else {
    TPreviewInput in;
    in.SignalType = GenSettings.bySignalType;
    in.Amplitude = PreviewAmplitude(GenSettings.rAmplitude);
    // Taken from the slider's position relative to its maximum, not from the settings.
    in.Offset = PreviewOffset(DCOffsetSlider->maximum(), DCOffsetSlider->value());
    in.DutyCycle = GenSettings.rDutyCycle;
    in.Attenuator = GenSettings.byAttenuator;
    in.SquareOnly = bSquareOnly;
    // The same convention as in EnterValue: for DC the slider stands at 0 for positive and at -1
    // for negative.
    in.PositivePolarity = DCOffsetSlider->value() == 0;
    in.ImageHeight = img.height();
    WavePreview = ComputeWavePreview(in, NoiseEngine);
    QPolygon line;
    // Points 1 to 129 are drawn at x 6 to 134, which leaves a margin on both sides of the 140
    // pixels.
    for (int k = 1; k < 130; ++k) line << QPoint(k + 5, WavePreview[static_cast<size_t>(k)] + 6);
    p.drawPolyline(line);
  }
  // The painter must be finished with the image before it is converted below.
  p.end();
  Display->setPixmap(QPixmap::fromImage(img));
}
