// The jobs of a print on the instrument's port, kept beside "Quorel.ini"
// from their submission until they are printed or cancelled, so that a start
// after the program ended with them queued (the print service did not take
// the cancel, or the program was killed) looks for them before it opens the
// port. Each job is kept with what makes it the program's own (id, job name
// with its token, user, creation time), so that a job another program got
// the same id for after a restart of the service is never taken for it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/print/PrinterInfo.h"
#include "shared/FileFault.h"

struct TQueuedPrint {
  std::string Printer;
  std::vector<TOwnJob> Jobs;
};

namespace QueuedPrint {

std::string FileName();
// The record's text: the printer on the first line, then one job a line
// (id, creation time, user, job name, separated by tabs). An id the service
// had not given yet, or a creation time it did not tell, is "-".
std::string Format(const TQueuedPrint &print);
// False when the record could not be written.
bool Remember(const TQueuedPrint &print);
// The record of an earlier run; none when there is none or it is not one
// (bounded in size, every field checked): a job name without the print's
// token, or a creation time of 0, makes no record. A file the system does
// not let be read (its permissions, an I/O error) is none either, with the
// reason in *unreadable: not provably a record, so not one to remove.
std::optional<TQueuedPrint> Recall(TFileFault *unreadable = nullptr);
void Forget();

}  // namespace QueuedPrint
