// The work the program carries on by itself over many passes of the event
// loop, and what may arrive meanwhile. Each run is asked of the state of its
// owner (TMainWindow::RunsUnderWay); what an arrival does when it meets one
// is decided here, once for every path the arrival comes by.
#pragma once

#include <array>
#include <cstdint>

enum class TLongRun : uint8_t {
  Recording,        // the recorder's recording
  AutomaticSaving,  // automatic saving, from record to record
  VoltmeterLog,     // the voltmeter's log under its Stop box
  AutoSetup,        // the scope's auto setup, over several records
  Dft,              // the spectrum's DFT under its progress box
  PrintWait,        // a print waiting on the print service
  ProgressRead,     // a data set read under its progress box
};
inline constexpr std::array kLongRuns{TLongRun::Recording, TLongRun::AutomaticSaving, TLongRun::VoltmeterLog,
                                      TLongRun::AutoSetup, TLongRun::Dft,             TLongRun::PrintWait,
                                      TLongRun::ProgressRead};

enum class TArrival : uint8_t {
  FileIntoItsWindow,     // a settings file or data set for the window the run goes on in
  FileClosingItsWindow,  // one that closes or replaces that window ("QUIT.SET" among them)
  PortTaken,             // another program takes the port (a pause)
  InstrumentButton,      // another instrument's bar button
  CloseBox,              // the run's window's close box
  LanguageChange,        // every window redrawn in another language
  Exit,                  // the program ends
};
inline constexpr std::array kArrivals{TArrival::FileIntoItsWindow, TArrival::FileClosingItsWindow,
                                      TArrival::PortTaken,         TArrival::InstrumentButton,
                                      TArrival::CloseBox,          TArrival::LanguageChange,
                                      TArrival::Exit};

enum class TMeeting : uint8_t {
  Waits,         // the arrival takes effect once the run has ended
  EndsRunFirst,  // the run ends whole (its last set written), then the arrival asks and acts
};

// An arrival that would leave a run going on unseen (its window closed or
// hidden, the port or the program gone) ends it first; anything else waits.
// A read ends whole in moments and a voltmeter log only by its own Stop box
// (the program's end asks first): what arrives waits for them.
TMeeting MeetingOf(TLongRun run, TArrival arrival);
