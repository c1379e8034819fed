#include "app/LongRuns.h"

TMeeting MeetingOf(TLongRun run, TArrival arrival) {
  const bool leavesRunUnseen = arrival != TArrival::FileIntoItsWindow && arrival != TArrival::LanguageChange;
  switch (run) {
    case TLongRun::ProgressRead: return TMeeting::Waits;
    case TLongRun::VoltmeterLog: return arrival == TArrival::Exit ? TMeeting::EndsRunFirst : TMeeting::Waits;
    // A print is of what the window showed when it was asked for: only the
    // program's end gives up its wait.
    case TLongRun::PrintWait: return arrival == TArrival::Exit ? TMeeting::EndsRunFirst : TMeeting::Waits;
    // Its box is the user's, above every window: only the program's end
    // reaches past it (a recording under it meets the rest as a recording).
    case TLongRun::AutomaticSaving: return arrival == TArrival::Exit ? TMeeting::EndsRunFirst : TMeeting::Waits;
    // The DFT takes nothing from the port.
    case TLongRun::Dft:
      if (arrival == TArrival::PortTaken) return TMeeting::Waits;
      break;
    // Its search would overwrite a file's settings with its own, and it
    // waits for records a file may hold: it ends (the settings from before
    // it back) before anything else than a redraw.
    case TLongRun::AutoSetup: return arrival == TArrival::LanguageChange ? TMeeting::Waits : TMeeting::EndsRunFirst;
    case TLongRun::Recording: break;
  }
  return leavesRunUnseen ? TMeeting::EndsRunFirst : TMeeting::Waits;
}

std::string_view LongRunName(TLongRun run) {
  switch (run) {
    case TLongRun::Recording: return "recording";
    case TLongRun::AutomaticSaving: return "automatic saving";
    case TLongRun::VoltmeterLog: return "voltmeter log";
    case TLongRun::AutoSetup: return "auto setup";
    case TLongRun::Dft: return "DFT";
    case TLongRun::PrintWait: return "print's wait";
    case TLongRun::ProgressRead: return "read with progress";
  }
  return "?";
}

std::string_view ArrivalName(TArrival arrival) {
  switch (arrival) {
    case TArrival::FileIntoItsWindow: return "a file for its window";
    case TArrival::FileClosingItsWindow: return "a file closing its window";
    case TArrival::PortTaken: return "a pause";
    case TArrival::InstrumentButton: return "another instrument's button";
    case TArrival::CloseBox: return "its close box";
    case TArrival::LanguageChange: return "a language change";
    case TArrival::Exit: return "Exit";
  }
  return "?";
}
