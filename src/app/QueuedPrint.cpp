/*
 * Keeps one print's queued jobs in a small text file in the configuration directory. Remember
 * checks the printer and each job before Format turns them into lines and the file is replaced;
 * Recall parses the lines back and applies the same job check. One bad line discards the whole
 * record, so a caller gets a complete list or none.
 */
#include "app/QueuedPrint.h"

#include <charconv>
#include <sstream>

#include "app/ProgramPaths.h"
#include "shared/FileReplace.h"
#include "shared/RegularFile.h"

namespace QueuedPrint {

namespace {
constexpr size_t MaxBytes = 16384, MaxJobs = 64, MaxName = 255;

bool Printable(const std::string &s) {
  // Refusing control characters also keeps tabs and line ends, the record's separators, out of the
  // stored fields.
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

bool Field(const std::string &s) { return !s.empty() && s.size() <= MaxName && Printable(s); }

constexpr const char *Unknown = "-";

// A job as the program itself records one: a name with the print's token, an
// id the service gave or none yet, a creation time the service told or none
// (never 0), and none while the id is not there.
bool Recordable(const TOwnJob &j) {
  return j.Id >= 0 && Field(j.User) && Field(j.Name) && CarriesOwnToken(j.Name) &&
         (j.Created > 0 || j.Created == kCreationUnknown) && (j.Id > 0 || j.Created == kCreationUnknown);
}

template <class T>
bool Number(const std::string &s, T &out) {
  // The whole string must be consumed, so "12x" and an empty field both fail, as does a value too
  // large for the type.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}
}  // namespace

std::string FileName() { return ProgramPaths::ConfigDir() + "travune-queued-print.txt"; }

std::string Format(const TQueuedPrint &print) {
  std::string text = print.Printer + '\n';
  for (size_t i = 0; i < print.Jobs.size() && i < MaxJobs; ++i) {
    const TOwnJob &j = print.Jobs[i];
    text += (j.Id > 0 ? std::to_string(j.Id) : std::string(Unknown)) + '\t' +
            (j.Created == kCreationUnknown ? std::string(Unknown) : std::to_string(j.Created)) + '\t' + j.User + '\t' + j.Name + '\n';
  }
  return text;
}

bool Remember(const TQueuedPrint &print) {
  if (!Field(print.Printer)) return false;
  // The printer is stored once for all jobs, so a job on another printer could not be restored and
  // is refused.
  for (const TOwnJob &j : print.Jobs)
    if (!Recordable(j) || j.Printer != print.Printer) return false;
  const std::string text = Format(print);
  // WriteWhole's result converts to true on failure, hence the negation.
  return !FileReplace::WriteWhole(FileName(), text);
}

std::optional<TQueuedPrint> Recall(TFileFault *unreadable) {
  std::string text;
  TFileFault why;
  if (RegularFile::Read(FileName(), MaxBytes, text, &why) != RegularFile::rfOk) {
    // Other read failures, and text that proves malformed below, leave *unreadable as the caller
    // set it.
    if (unreadable && why.Code == TFileFaultCode::System) *unreadable = why;
    return std::nullopt;
  }
  std::istringstream lines(text);
  TQueuedPrint p;
  if (!std::getline(lines, p.Printer) || !Field(p.Printer)) return std::nullopt;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    // id, creation time and user up to their tabs; the job name is the rest.
    std::string fields[4];
    size_t at = 0;
    for (int f = 0; f < 3; ++f) {
      const size_t tab = line.find('\t', at);
      if (tab == std::string::npos) return std::nullopt;
      fields[f] = line.substr(at, tab - at);
      at = tab + 1;
    }
    fields[3] = line.substr(at);
    TOwnJob j;
    j.Printer = p.Printer;
    // A dash is the only way to say unknown: an id or time written as 0 is refused, while "-"
    // becomes id 0 or kCreationUnknown.
    const bool idGiven = fields[0] != Unknown, timeTold = fields[1] != Unknown;
    if ((idGiven && (!Number(fields[0], j.Id) || j.Id <= 0)) || (timeTold && (!Number(fields[1], j.Created) || j.Created <= 0)) ||
        p.Jobs.size() >= MaxJobs)
      return std::nullopt;
    if (!idGiven) j.Id = 0;
    if (!timeTold) j.Created = kCreationUnknown;
    j.User = fields[2];
    j.Name = fields[3];
    // Catches what parsing alone lets through, such as a creation time beside a "-" id.
    if (!Recordable(j)) return std::nullopt;
    p.Jobs.push_back(j);
  }
  if (p.Jobs.empty()) return std::nullopt;
  return p;
}

void Forget() { FileReplace::RemoveIfRegular(FileName()); }

}  // namespace QueuedPrint
