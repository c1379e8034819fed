// The cursor-values window's sections of the settings files: its layout in
// "<prefix>Common" and each channel's readouts, impedance, colours and font
// in "<prefix>Channel <n>".
#include <QAction>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QTableWidget>
#include <algorithm>
#include <cctype>
#include <optional>

#include "shared/Global.h"
#include "scope/ValuesWindow.h"
#include "scope/ValuesWindowHost.h"
#include "shared/IniFile.h"
#include "shared/IniValues.h"
#include "shared/Iniconst.h"
#include "shared/KeyTable.h"
#include "shared/MessageWaits.h"

namespace {

// Keys of the channel sections after the ten measurements, with their item.
struct TItemKey {
  const char *Key;
  int Item;
};
constexpr TItemKey kItemKeys[] = {
    {"Rise time left", viRiseTimeLeft},
    {"Rise time right", viRiseTimeRight},
    {"Sample time left", viSampleTimeLeft},
    {"Sample time right", viSampleTimeRight},
    {"Sample time difference", viSampleTimeDifference},
    {"Cursor frequency", viCursorFrequency},
    {"Voltage left", viVoltageLeft},
    {"Voltage right", viVoltageRight},
    {"Voltage difference", viVoltageDifference},
    {"Slew rate left", viSlewRateLeft},
    {"Slew rate right", viSlewRateRight},
    {"Phase difference degrees", viPhaseDegrees},
    {"Phase difference rad", viPhaseRadians},
    {"Phase difference cos", viPhaseCos},
    {"PulseCount", viPulseCount},
};

constexpr long double kIntMin = -2147483648.0L, kIntMax = 2147483647.0L;

// Every key of the window's sections, named without the translated prefix.
// Colours are any 32-bit value (system colours are negative); the impedance
// spans the dialog's range; window places the screen's 16-bit range; sizes
// the font table holds (the grid's row arithmetic overflows beyond); an
// active channel outside 16 bits refuses the file.
constexpr TKeyEntry kValuesKeys[] = {
    {"Common", "Active channel", TKeyKind::Integer, 0, 65535, "1", TOutside::Refuse},
    {"Common", "Full window", TKeyKind::Bool, 0, 1, "1"},
    {"Common", "Left", TKeyKind::Integer, -32768, 32767, "0", TOutside::Nearest},
    {"Common", "Top", TKeyKind::Integer, -32768, 32767, "0", TOutside::Nearest},
    {"Channel #", "True RMS", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Peak-Peak", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Mean", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Maximum", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Minimum", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "dBm", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Power", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Crest", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Frequency", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Duty cycle", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Rise time left", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Rise time right", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Sample time left", TKeyKind::Bool, 0, 1, "1"},
    {"Channel #", "Sample time right", TKeyKind::Bool, 0, 1, "1"},
    {"Channel #", "Sample time difference", TKeyKind::Bool, 0, 1, "1"},
    {"Channel #", "Cursor frequency", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Voltage left", TKeyKind::Bool, 0, 1, "1"},
    {"Channel #", "Voltage right", TKeyKind::Bool, 0, 1, "1"},
    {"Channel #", "Voltage difference", TKeyKind::Bool, 0, 1, "1"},
    {"Channel #", "Slew rate left", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Slew rate right", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Phase difference degrees", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Phase difference rad", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Phase difference cos", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "PulseCount", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Show measurement name", TKeyKind::Bool, 0, 1, "1"},
    {"Channel #", "Show measurement", TKeyKind::Bool, 0, 1, "1"},
    {"Channel #", "Show measurement unit", TKeyKind::Bool, 0, 1, "1"},
    {"Channel #", "Calculate values", TKeyKind::Bool, 0, 1, "1"},
    {"Channel #", "Auto correcting cursors", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Auto tracking cursors", TKeyKind::Bool, 0, 1, "0"},
    {"Channel #", "Impendance", TKeyKind::Float, 0.00001L, 20000, "600", TOutside::Nearest},
    {"Channel #", "Background color", TKeyKind::Integer, kIntMin, kIntMax, "16777215"},
    {"Channel #", "Font name", TKeyKind::Text, 0, 0, "Arial"},
    {"Channel #", "Font color", TKeyKind::Integer, kIntMin, kIntMax, "-16777208"},
    {"Channel #", "Font style", TKeyKind::Word},
    {"Channel #", "Font size", TKeyKind::Integer, 1, 72},
};

std::string FontStyleText(const TValuesFont &f) {
  return FontStyleWords({f.Bold, f.Italic, f.Underline, f.StrikeOut});
}

void ReadFontStyle(const std::string &text, TValuesFont &f) {
  const TFontStyleFlags style = ParseFontStyle(text);
  f.Bold = style.Bold;
  f.Italic = style.Italic;
  f.Underline = style.Underline;
  f.StrikeOut = style.StrikeOut;
}

bool FontInstalled(const std::string &name) {
  // The program adds no fonts, and Qt reads the system's once: so their list
  // is read once here, not for every channel of every file.
  static const QStringList families = QFontDatabase::families();
  return families.contains(QString::fromStdString(name), Qt::CaseInsensitive);
}

}  // namespace

void TVoltmeterValuesWindow::WriteSettings(TIniFile &ini) const {
  const std::string common = SectionPrefix + "Common";
  ini.WriteInteger(common, "Active channel", ChosenChannel);
  ini.WriteBool(common, "Full window", FullWindow);
  ini.WriteInteger(common, "Left", x());
  ini.WriteInteger(common, "Top", y());
  const int n = host_ ? host_->nChannels() : 4;
  for (int c = 1; c <= std::min(n, 4); ++c) {
    const std::string section = SectionPrefix + "Channel " + std::to_string(c);
    const TValuesChannelOptions &o = ChannelOptions[c];
    ini.EraseSection(section);
    for (int k = 0; k < 10; ++k) ini.WriteBool(section, MeasureNames[k].view(), o.Measure[k]);
    for (const TItemKey &key : kItemKeys) ini.WriteBool(section, key.Key, ItemFlag(o, key.Item));
    ini.WriteBool(section, "Show measurement name", o.ShowName);
    ini.WriteBool(section, "Show measurement", o.ShowValue);
    ini.WriteBool(section, "Show measurement unit", o.ShowUnit);
    ini.WriteBool(section, "Calculate values", o.CalculateValues);
    ini.WriteBool(section, "Auto correcting cursors", o.AutoCorrect);
    ini.WriteBool(section, "Auto tracking cursors", o.AutoTrackingCursors);
    ini.WriteFloat(section, "Impendance", o.Impedance);
    ini.WriteInteger(section, "Background color", o.BackgroundColor);
    ini.WriteString(section, "Font name", o.Font.Name);
    ini.WriteInteger(section, "Font color", o.Font.Color);
    ini.WriteString(section, "Font style", FontStyleText(o.Font));
    ini.WriteInteger(section, "Font size", o.Font.Size);
  }
}

uint16_t TVoltmeterValuesWindow::WriteSettings(const std::string &FileName) {
  try {
    TIniFile ini(FileName);
    WriteSettings(ini);
    ini.UpdateFile();
    return 0;
  } catch (...) {
    return 1;
  }
}

void TVoltmeterValuesWindow::ApplyItemMenuCommand(int item, bool stored) {
  ItemFlag(Active(), item) = false;
  Items[item].SetChecked(false);
  if (stored) GlobalMeasurementMenuItemClick(item);
}

uint16_t TVoltmeterValuesWindow::ReadSettings(const std::string &FileName) {
  std::optional<TIniFile> ini;
  try {
    ini.emplace(FileName);
  } catch (...) {
    return 1;
  }
  return ReadSettings(*ini);
}

uint16_t TVoltmeterValuesWindow::ReadSettings(const TIniFile &ini) {
  Loading = true;
  holdFitWidth_ = true;
  captionsFilledInRead_ = false;
  uint16_t result = 0;
  int stored = 1;
  try {
    // A file written in another language may name the sections in it.
    const TKeyReader in(ini, ValuesWindowKeys(), PrefixInFile(ini, SectionPrefix, "Common"));
    // The final channel switch needs 1..4.
    stored = std::clamp(in.Integer("Common", "Active channel"), 1, 4);
    const int n = std::min(host_ ? host_->nChannels() : 4, 4);
    for (int c = 1; c <= n; ++c) {
      const std::string section = "Channel " + std::to_string(c);
      ClearRow0();
      if (c > 1) {
        ChannelOptions[ActiveChannel].RowCount = RowCount();
        ChannelOptions[ActiveChannel].ColCount = ColCount();
      }
      ActiveChannel = static_cast<uint16_t>(c);
      SetRowCount(1);
      // Marks mirror this channel's flags before the commands run.
      DisplayPopupMenuPopup();
      TValuesChannelOptions &o = Active();
      o.CalculateValues = true;
      CalculateValueMenuItem.SetChecked(true);
      if (!in.Bool(section, "Calculate values")) {
        CalculateValueMenuItemClick();
        o.EmptyRow = true;
      } else {
        o.EmptyRow = false;
      }
      for (int k = 0; k < 10; ++k)
        ApplyItemMenuCommand(viMeasure0 + k, in.Bool(section, MeasureNames[k].view()));
      for (const TItemKey &key : kItemKeys)
        ApplyItemMenuCommand(key.Item, in.Bool(section, key.Key));
      o.AutoCorrect = false;
      AutoCorrectPointsMenuItem.SetChecked(false);
      if (in.Bool(section, "Auto correcting cursors")) AutoCorrectPointsMenuItemClick();
      o.AutoTrackingCursors = false;
      AutoTrackingCursorMenuItem.SetChecked(false);
      if (in.Bool(section, "Auto tracking cursors")) AutoTrackingCursorMenuItemClick();

      SetColCount(1);
      o.ShowName = o.ShowValue = o.ShowUnit = false;
      ShowMeasurementNameMenuItem.SetChecked(false);
      ShowMeasuredValueMenuItem.SetChecked(false);
      ShowMeasurementUnitMenuItem.SetChecked(false);
      if (in.Bool(section, "Show measurement name")) ShowMeasurementNameMenuItemClick();
      if (in.Bool(section, "Show measurement")) ShowMeasuredValueMenuItemClick();
      if (in.Bool(section, "Show measurement unit")) ShowMeasurementUnitMenuItemClick();
      // The layout the commands asked for, before the font is read; only the
      // last channel's shows (the channel switch below lays out again).
      if (c == n) ResizeIfPending();

      // A text that is no number refuses the file.
      if (!in.TextAsFloat(section, "Impendance", in.Text(section, "Impendance"), o.Impedance))
        throw EConvertError("impedance is no number");
      o.BackgroundColor = in.Integer(section, "Background color");
      std::string name = in.Text(section, "Font name");
      o.Font.Name = FontInstalled(name) ? name : "Arial";
      o.Font.Color = in.Integer(section, "Font color");
      ReadFontStyle(in.Text(section, "Font style"), o.Font);
      o.Font.Size = in.Integer(section, "Font size", ScaledFontSizes[9]);
    }
    const bool full = in.Bool("Common", "Full window");
    if (full != FullWindow) ToggleFullWindow();
    move(in.Integer("Common", "Left"), in.Integer("Common", "Top"));
    MessageWaits::Process();
  } catch (...) {
    result = 1;
  }
  ResizeIfPending();
  Loading = false;
  if (result == 0) {
    // Switch through another channel when the stored one is already shown,
    // so that the switch really happens and its event fires.
    if (stored == ActiveChannel && ActiveChannel != 1) {
      ChannelOptions[ActiveChannel].RowCount = RowCount();
      ChannelOptions[ActiveChannel].ColCount = ColCount();
      ActiveChannel = 1;
      SetRowCount(ChannelOptions[1].RowCount);
      SetColCount(ChannelOptions[1].ColCount);
    }
    // When the commands filled the language's texts, the switch fills only
    // what depends on the channel. The file's channel is the choice, whether
    // or not the owner measures it now.
    ShowChannel(stored);
    ChosenChannel = static_cast<uint16_t>(stored);
  }
  captionsFilledInRead_ = false;
  AssignRows();
  holdFitWidth_ = false;
  FitColumnsToTexts();
  return result;
}

TKeyTable ValuesWindowKeys() { return kValuesKeys; }
