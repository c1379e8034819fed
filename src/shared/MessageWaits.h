// Work that lets pending messages run before it is done (a wait, a progress
// step, the recording loop, the driver's arming) goes through Process, so
// that what other programs ask for can tell that it would land in the middle
// of such work and wait until it has ended.
#pragma once

#include <QEventLoop>

namespace MessageWaits {

// Processes pending messages on behalf of the work in progress.
void Process(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
// How many such calls are running now (0: none is).
int Depth();

}  // namespace MessageWaits
