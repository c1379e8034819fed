// The cursor-values window's sections of the settings files: its layout in
// "<prefix>Common" and each channel's readouts, impedance, colours and font
// in "<prefix>Channel <n>".
#include <QAction>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QTableWidget>
#include <algorithm>
#include <cctype>

#include "shared/Global.h"
#include "scope/ValuesWindow.h"
#include "scope/ValuesWindowHost.h"
#include "shared/IniFile.h"
#include "shared/IniValues.h"
#include "shared/Iniconst.h"
#include "shared/MessageWaits.h"

namespace {

// Keys of the channel sections after the ten measurements, with their item
// and default on reading.
struct TItemKey {
  const char *Key;
  int Item;
  bool Default;
};
constexpr TItemKey kItemKeys[] = {
    {"Rise time left", viRiseTimeLeft, false},
    {"Rise time right", viRiseTimeRight, false},
    {"Sample time left", viSampleTimeLeft, true},
    {"Sample time right", viSampleTimeRight, true},
    {"Sample time difference", viSampleTimeDifference, true},
    {"Cursor frequency", viCursorFrequency, false},
    {"Voltage left", viVoltageLeft, true},
    {"Voltage right", viVoltageRight, true},
    {"Voltage difference", viVoltageDifference, true},
    {"Slew rate left", viSlewRateLeft, false},
    {"Slew rate right", viSlewRateRight, false},
    {"Phase difference degrees", viPhaseDegrees, false},
    {"Phase difference rad", viPhaseRadians, false},
    {"Phase difference cos", viPhaseCos, false},
    {"PulseCount", viPulseCount, false},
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
  return QFontDatabase::families().contains(QString::fromStdString(name), Qt::CaseInsensitive);
}

}  // namespace

void TVoltmeterValuesWindow::WriteSettings(TIniFile &ini) const {
  const std::string common = SectionPrefix + "Common";
  ini.WriteInteger(common, "Active channel", ActiveChannel);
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
  Loading = true;
  uint16_t result = 0;
  int stored = 1;
  try {
    TIniFile ini(FileName);
    const std::string common = SectionPrefix + "Common";
    stored = ini.ReadInteger(common, "Active channel", 1);
    if (stored < 0 || stored > 65535) throw ERangeError("active channel out of range");
    // A stored channel outside 1..4 would index past the channels.
    stored = std::clamp(stored, 1, 4);
    const int n = std::min(host_ ? host_->nChannels() : 4, 4);
    for (int c = 1; c <= n; ++c) {
      const std::string section = SectionPrefix + "Channel " + std::to_string(c);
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
      if (!ini.ReadBool(section, "Calculate values", true)) {
        CalculateValueMenuItemClick();
        o.EmptyRow = true;
      } else {
        o.EmptyRow = false;
      }
      for (int k = 0; k < 10; ++k)
        ApplyItemMenuCommand(viMeasure0 + k, ini.ReadBool(section, MeasureNames[k].view(), false));
      for (const TItemKey &key : kItemKeys)
        ApplyItemMenuCommand(key.Item, ini.ReadBool(section, key.Key, key.Default));
      o.AutoCorrect = false;
      AutoCorrectPointsMenuItem.SetChecked(false);
      if (ini.ReadBool(section, "Auto correcting cursors", false)) AutoCorrectPointsMenuItemClick();
      o.AutoTrackingCursors = false;
      AutoTrackingCursorMenuItem.SetChecked(false);
      if (ini.ReadBool(section, "Auto tracking cursors", false)) AutoTrackingCursorMenuItemClick();

      SetColCount(1);
      o.ShowName = o.ShowValue = o.ShowUnit = false;
      ShowMeasurementNameMenuItem.SetChecked(false);
      ShowMeasuredValueMenuItem.SetChecked(false);
      ShowMeasurementUnitMenuItem.SetChecked(false);
      if (ini.ReadBool(section, "Show measurement name", true)) ShowMeasurementNameMenuItemClick();
      if (ini.ReadBool(section, "Show measurement", true)) ShowMeasuredValueMenuItemClick();
      if (ini.ReadBool(section, "Show measurement unit", true)) ShowMeasurementUnitMenuItemClick();

      o.Impedance = std::clamp<Extended>(StrToFloat(ini.ReadString(section, "Impendance", "600")),
                                         0.00001L, 20000);
      o.BackgroundColor = ini.ReadInteger(section, "Background color", 16777215);
      std::string name = ini.ReadString(section, "Font name", "Arial");
      o.Font.Name = FontInstalled(name) ? name : "Arial";
      o.Font.Color = ini.ReadInteger(section, "Font color", -16777208);
      ReadFontStyle(ini.ReadString(section, "Font style", ""), o.Font);
      // Sizes the font table does not hold (and the grid's row arithmetic
      // would overflow on) take the default.
      const int32_t size = ini.ReadInteger(section, "Font size", ScaledFontSizes[9]);
      o.Font.Size = size >= 1 && size <= 72 ? size : ScaledFontSizes[9];
    }
    const bool full = ini.ReadBool(common, "Full window", true);
    if (full != FullWindow) ToggleFullWindow();
    // Held to the screen's 16-bit range: near the int limits the window's
    // geometry arithmetic overflows.
    auto place = [&](const char *key) { return std::clamp<int32_t>(ini.ReadInteger(common, key, 0), -32768, 32767); };
    move(place("Left"), place("Top"));
    MessageWaits::Process();
  } catch (...) {
    result = 1;
  }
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
    MeasureChButtonClick(stored);
  }
  AssignRows();
  return result;
}
