#include "app/ShownFaults.h"

#include "app/LangText.h"
#include "files/FileTextsFromRecords.h"

namespace {

// In UTF-8, like the file names and the system's texts they are joined to.
TFileTexts FaultTexts() {
  TFileTexts t = DefaultFileTexts();
  if (const TOwnStrings *own = LangText::OwnRecord())
    TakeOwnTexts(t, *own, [](std::string_view bytes) { return LangText::Decode(bytes).toStdString(); });
  return t;
}

}  // namespace

QString ShownQ(const TFileFault &fault, const std::string &file) { return QString::fromStdString(FaultText(fault, FaultTexts(), file)); }

QString ShownQ(const std::exception &e) { return QString::fromStdString(ShownText(e, FaultTexts())); }
