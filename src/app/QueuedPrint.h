// The jobs of a print on the instrument's port that the program could not
// cancel when it ended (the print service did not answer): kept beside
// "Quorel.ini" so that the next start looks for them before it opens the port.
// Each job is kept with what makes it the program's own (id, job name with
// its token, user, creation time), so that a job another program got the
// same id for after a restart of the service is never taken for it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/print/PrinterInfo.h"

struct TQueuedPrint {
  std::string Printer;
  std::vector<TOwnJob> Jobs;
};

namespace QueuedPrint {

std::string FileName();
// The record's text: the printer on the first line, then one job a line
// (id, creation time, user, job name, separated by tabs).
std::string Format(const TQueuedPrint &print);
// False when the record could not be written.
bool Remember(const TQueuedPrint &print);
// The record of an earlier run; none when there is none or it is not one
// (bounded in size, every field checked).
std::optional<TQueuedPrint> Recall();
void Forget();

}  // namespace QueuedPrint
