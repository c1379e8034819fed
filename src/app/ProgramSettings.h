// The rules of the program settings dialog that need no widgets: the
// start-up instruments, the start-up settings file of the first of them, the
// date and time style samples and the unit texts kept across a language
// change. Used by ProgramSettingsDlg and the main window's language change.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TApplicationSettings;

// Start-up instrument bits: 1 scope, 2 voltmeter, 4 transient recorder, 8 spectrum analyser.
struct TStartupBoxes {
  std::array<bool, 4> Checked{};  // scope, voltmeter, recorder, spectrum
  std::array<bool, 4> Enabled{};
  bool FileControls = false;
};
// The boxes after a change to `choice`: the recorder starts only alone.
TStartupBoxes StartupBoxesFor(uint8_t choice);
// The bits of the ticked boxes.
uint8_t StartupChoiceOf(const std::array<bool, 4> &checked);

// The settings file of the first instrument in `choice` (order scope,
// voltmeter, recorder, spectrum); empty when none.
std::string StartupSetFile(const TApplicationSettings &s, uint8_t choice);
// Sets it; false when no instrument is chosen.
bool SetStartupSetFile(TApplicationSettings &s, uint8_t choice, const std::string &name);

// The date styles applied to 20 January 1997, and the time styles as
// "01:00:00 + 13:00:00" in each style.
std::vector<std::string> DateStyleSamples();
std::vector<std::string> TimeStyleSamples();

// Position 0..11 of a units text among the twelve unit texts of the loaded
// language (application texts 6469, 6473, ... 6513), 12 when none matches.
int UnitTextPosition(const std::string &units);
// The loaded language's unit text at a position; `own` for position 12.
std::string UnitTextAt(int position, const std::string &own);
