// The jobs of a print on the instrument's port that the program could not
// cancel when it ended (the print service did not answer): kept beside
// "Quorel.ini" so that the next start looks for them before it opens the port.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct TQueuedPrint {
  std::string Printer;
  std::vector<int> Jobs;
};

namespace QueuedPrint {

std::string FileName();
// False when the record could not be written.
bool Remember(const TQueuedPrint &print);
// The record of an earlier run; none when there is none or it is not one
// (a printer name on the first line, job ids after it, bounded in size).
std::optional<TQueuedPrint> Recall();
void Forget();

}  // namespace QueuedPrint
