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
