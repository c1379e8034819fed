/*
 * Start-up instruments travel as bits of one byte: StartupBoxesFor turns them into ticks under the
 * rule that the recorder starts alone, and StartupChoiceOf turns ticks back into bits.
 * StartupSetFile and SetStartupSetFile test those bits in the same order, so both reach the same
 * instrument's file. The remaining functions build the style samples and map unit texts to
 * positions.
 */
#include "app/ProgramSettings.h"

#include "app/LangText.h"
#include "shared/AppSet.h"
#include "shared/Global.h"

TStartupBoxes StartupBoxesFor(uint8_t choice) {
  TStartupBoxes b;
  b.Checked = {(choice & 1) != 0, (choice & 2) != 0, (choice & 4) != 0, (choice & 8) != 0};
  b.Enabled = {true, true, true, true};
  // The other instruments win over the recorder: choice 5 leaves only the scope ticked, and
  // reading the ticks back gives 1.
  if (b.Checked[0] || b.Checked[1] || b.Checked[3]) {
    b.Checked[2] = false;
    b.Enabled[2] = false;
    b.FileControls = true;
  } else if (b.Checked[2]) {
    b.Enabled[0] = b.Enabled[1] = b.Enabled[3] = false;
    b.FileControls = true;
  }
  return b;
}

uint8_t StartupChoiceOf(const std::array<bool, 4> &checked) {
  return static_cast<uint8_t>((checked[0] ? 1 : 0) | (checked[1] ? 2 : 0) | (checked[2] ? 4 : 0) | (checked[3] ? 8 : 0));
}

std::string StartupSetFile(const TApplicationSettings &s, uint8_t choice) {
  if (choice & 1) return s.sOscilloscopeSetFile();
  if (choice & 2) return s.sVoltmeterSetFile();
  if (choice & 4) return s.sTransientRecorderSetFile();
  if (choice & 8) return s.sSpectrumAnalyzerSetFile();
  return {};
}

bool SetStartupSetFile(TApplicationSettings &s, uint8_t choice, const std::string &name) {
  if (choice & 1) s.SetOscilloscopeSetFile(name);
  else if (choice & 2) s.SetVoltmeterSetFile(name);
  else if (choice & 4) s.SetTransientRecorderSetFile(name);
  else if (choice & 8) s.SetSpectrumAnalyzerSetFile(name);
  else return false;
  return true;
}

std::vector<std::string> DateStyleSamples() {
  std::vector<std::string> v;
  // Day number 35450 is 20 January 1997, counted from 30 December 1899.
  for (int i = 0; i <= 12; ++i) v.push_back(FormatDateTime(DateFormats[i], 35450.0));
  return v;
}

std::vector<std::string> TimeStyleSamples() {
  std::vector<std::string> v;
  for (int i = 0; i <= 3; ++i)
    v.push_back(FormatDateTime(TimeFormats[i], 1.0 / 24) + " + " + FormatDateTime(TimeFormats[i], 13.0 / 24));
  return v;
}

int UnitTextPosition(const std::string &units) {
  for (int i = 0; i < 12; ++i)
    if (LangText::App(size_t(6469 + 4 * i)) == units) return i;
  return 12;
}

std::string UnitTextAt(int position, const std::string &own) {
  // Keeps the user's own text for any position outside 0..11.
  return position >= 0 && position < 12 ? LangText::App(size_t(6469 + 4 * position)) : own;
}
