#include "app/QueuedPrint.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "app/ProgramPaths.h"
#include "shared/FileReplace.h"
#include "shared/RegularFile.h"

namespace QueuedPrint {

namespace {
constexpr size_t MaxBytes = 4096, MaxJobs = 64, MaxName = 255;
}

std::string FileName() { return ProgramPaths::ConfigDir() + "travune-queued-print.txt"; }

bool Remember(const TQueuedPrint &print) {
  if (print.Printer.empty() || print.Printer.size() > MaxName || print.Printer.find('\n') != std::string::npos) return false;
  std::ostringstream out;
  out << print.Printer << '\n';
  for (size_t i = 0; i < print.Jobs.size() && i < MaxJobs; ++i) out << print.Jobs[i] << '\n';
  return !FileReplace::WriteWhole(FileName(), out.str());
}

std::optional<TQueuedPrint> Recall() {
  std::string text;
  if (RegularFile::Read(FileName(), MaxBytes, text) != RegularFile::rfOk) return std::nullopt;
  std::istringstream lines(text);
  TQueuedPrint p;
  if (!std::getline(lines, p.Printer) || p.Printer.empty() || p.Printer.size() > MaxName) return std::nullopt;
  for (const char c : p.Printer)
    if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    int id = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), id);
    if (ec != std::errc() || end != line.data() + line.size() || id <= 0 || p.Jobs.size() >= MaxJobs) return std::nullopt;
    p.Jobs.push_back(id);
  }
  if (p.Jobs.empty()) return std::nullopt;
  return p;
}

void Forget() { std::remove(FileName().c_str()); }

}  // namespace QueuedPrint
