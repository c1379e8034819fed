/*
 * Turns a file fault, an exception or a port fault into one QString for display. The overloads for
 * files and exceptions pass the table built by FaultTexts to the shared fault formatters, while
 * the one for ports takes its sentence straight from LangText and uses the table only for a system
 * error. That table is built anew on each call, so a change of language shows in the next message.
 */
#include "app/ShownFaults.h"

#include <cstring>

#include "app/LangText.h"
#include "files/FileTextsFromRecords.h"

namespace {

// In UTF-8, like the file names and the system's texts they are joined to.
TFileTexts FaultTexts() {
  // The defaults come first, so the table is filled even when no language record is there to
  // replace them.
  TFileTexts t = DefaultFileTexts();
  if (const TOwnStrings *own = LangText::OwnRecord())
    TakeOwnTexts(t, *own, [](std::string_view bytes) { return LangText::Decode(bytes).toStdString(); });
  return t;
}

}  // namespace

QString ShownQ(const TFileFault &fault, const std::string &file) { return QString::fromStdString(FaultText(fault, FaultTexts(), file)); }

QString WithCauseQ(const QString &text, const QString &cause) {
  if (cause.isEmpty()) return text;
  // Only the first and last characters are looked at: "(Disk full)" is joined with a space, "Disk
  // full" becomes " (Disk full)".
  if (cause.startsWith(QLatin1Char('(')) && cause.endsWith(QLatin1Char(')'))) return text + QLatin1Char(' ') + cause;
  return text + QStringLiteral(" (") + cause + QLatin1Char(')');
}

QString ShownQ(const std::exception &e) { return QString::fromStdString(ShownText(e, FaultTexts())); }

QString ShownQ(const TPortFault &f) {
  const QString name = QString::fromStdString(f.Name);
  QString text;
  switch (f.Code) {
    // Returns before the fallback below, which would otherwise take the empty text for a missing
    // translation.
    case TPortFault::pfNone: return {};
    case TPortFault::pfUnknownBackend: text = LangText::OwnQ(&TOwnStrings::PortUnknownBackend).arg(name); break;
    case TPortFault::pfNeedsRoot: text = LangText::OwnQ(&TOwnStrings::PortNeedsRoot); break;
    case TPortFault::pfNoDirectAccess: text = LangText::OwnQ(&TOwnStrings::PortNoDirectAccess); break;
    case TPortFault::pfNoSuchPort: text = LangText::OwnQ(&TOwnStrings::PortNoSuchPort).arg(name); break;
    case TPortFault::pfAbsent: text = LangText::OwnQ(&TOwnStrings::PortAbsent).arg(name); break;
    case TPortFault::pfNoPermission: text = LangText::OwnQ(&TOwnStrings::PortNoPermission).arg(name); break;
    case TPortFault::pfCannotOpen: text = LangText::OwnQ(&TOwnStrings::PortCannotOpen).arg(name); break;
    case TPortFault::pfInUse: text = LangText::OwnQ(&TOwnStrings::PortInUse).arg(name); break;
    case TPortFault::pfIopermFailed: text = LangText::OwnQ(&TOwnStrings::PortIopermFailed).arg(name); break;
  }
  // Without a language bound yet, the log's English.
  if (text.isEmpty()) return QString::fromStdString(EnglishText(f));
  // An Errno of 0 means there is no system error to append.
  return f.Errno ? text + QStringLiteral(": ") + QString::fromStdString(SystemFaultShown(f.Errno, FaultTexts())) : text;
}
