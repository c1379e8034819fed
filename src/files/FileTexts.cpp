/*
 * Turns faults and exceptions of the file code into sentences, in the language of the TFileTexts
 * passed in. ShownText picks the wording by the exception's type; FaultText and DataFaultText
 * choose the sentence, and TextWithArgs puts in the values. DefaultFileTexts supplies the English
 * form, which EDataFileError uses for what() and ProblemOf for its second text.
 */
#include "files/FileTexts.h"

#include <cerrno>
#include <cstring>

#include "files/AtomicFile.h"
#include "files/DatWriter.h"
#include "files/DateTimeParts.h"
#include "shared/IniFile.h"

using namespace tfiles;

const TFileTexts &DefaultFileTexts() {
  // Built once, on the first call. The reference handed out stays valid until the program ends.
  static const TFileTexts texts = [] {
    TFileTexts t;
    // Copied into the function, because t is a local that the stored function outlives. A moment
    // of 0 gives "Measurement performed at: December 30, 1899 at 00:00:00".
    const auto months = t.LongMonthNames;
    t.FormatMeasureMoment = [months](double moment) {
      const TDateTimeParts p = DecodeDateTimeParts(moment);
      return "Measurement performed at: " + months[static_cast<std::size_t>(p.Month - 1)] + " " +
             std::to_string(p.Day) + ", " + std::to_string(p.Year) + " at " + PadDigits(p.Hour, 2) +
             ":" + PadDigits(p.Minute, 2) + ":" + PadDigits(p.Second, 2);
    };
    return t;
  }();
  return texts;
}

std::string TextWithArgs(const std::string &text, std::initializer_list<std::string> args) {
  return TextWithArgs(text, std::vector<std::string>(args));
}

std::string TextWithArgs(const std::string &text, const std::vector<std::string> &args) {
  // In one pass, as QString::arg does: a value that holds "%2" stays as it is.
  std::string out;
  std::vector<bool> used(args.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Just one digit is read, so "%10" is "%1" followed by a 0.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const std::size_t k = static_cast<std::size_t>(text[i + 1] - '1');
      // A place without an argument, or one already filled, stays as written: with two arguments
      // "%3" remains "%3".
      if (k < args.size() && !used[k]) {
        used[k] = true;
        out += args[k];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string FaultText(const TFileFault &f, const TFileTexts &texts, const std::string &file) {
  switch (f.Code) {
    case TFileFaultCode::None: return {};
    case TFileFaultCode::System: return SystemFaultShown(f.Errno, texts);
    case TFileFaultCode::NotRegular: return texts.NotRegularFile;
    case TFileFaultCode::TooLarge: return TextWithArgs(texts.FileTooLarge, {std::to_string(f.Size), std::to_string(f.Max)});
    case TFileFaultCode::GrewTooLarge: return TextWithArgs(texts.FileGrewTooLarge, {std::to_string(f.Max)});
    case TFileFaultCode::ReadOnly: return TextWithArgs(texts.FileReadOnly, {file});
    case TFileFaultCode::EncoderFailed:
      return TextWithArgs(texts.ImageEncoderFailed, {f.Detail}) + (f.Library.empty() ? std::string() : ": " + f.Library);
    case TFileFaultCode::NoImageType: return texts.NoImageType;
    case TFileFaultCode::Link: return texts.FileIsLink;
  }
  return {};
}

std::string SystemFaultShown(int errnum, const TFileTexts &texts) {
  // An empty text means the language has no words for this fault, as in the defaults; the system's
  // message is then shown in parentheses.
  if ((errnum == ENOENT || errnum == ENOTDIR) && !texts.PathNotFound.empty()) return texts.PathNotFound;
  if ((errnum == EACCES || errnum == EPERM) && !texts.AccessDenied.empty()) return texts.AccessDenied;
  return "(" + std::string(std::strerror(errnum)) + ")";
}

std::string FileErrorShown(const EFileError &e, const TFileTexts &texts) {
  const std::string fault = FaultText(e.Fault(), texts, e.File());
  // The read-only sentence already names the file, so wrapping it would name the file twice.
  if (e.Act() == EFileError::faNone || e.Fault().Code == TFileFaultCode::ReadOnly) return fault;
  return TextWithArgs(e.Act() == EFileError::faRead ? texts.ErrorOpening : texts.ErrorWritingFile, {e.File(), fault});
}

std::string ShownText(const std::exception &e, const TFileTexts &texts) {
  if (const auto *file = dynamic_cast<const EFileError *>(&e)) return FileErrorShown(*file, texts);
  // Faults of kind Program have no sentence in the texts and fall through to what(), as do
  // settings-file errors that carry no fault.
  if (const auto *data = dynamic_cast<const EDataFileError *>(&e); data && data->Kind() != TDataFault::Program)
    return DataFaultText(data->Kind(), data->Values(), texts);
  if (const auto *ini = dynamic_cast<const EIniFileError *>(&e); ini && ini->Fault())
    return TextWithArgs(ini->Writing() ? texts.ErrorWritingFile : texts.ErrorOpening, {ini->File(), FaultText(ini->Fault(), texts)});
  return e.what();
}

std::string DataFaultText(TDataFault kind, const std::vector<std::string> &values, const TFileTexts &texts) {
  if (kind == TDataFault::Program) return {};
  if (kind == TDataFault::VoltLogHeads) return texts.VoltLogHeadsUnknown;
  // Program is 0 and has no sentence, so the kinds are shifted by one: NotOfThisSave (1) takes
  // entry 0, NoSampleLine (8) entry 7. VoltLogHeads (9) would lie past the end and is handled
  // above. A new kind with a sentence belongs before VoltLogHeads, in the same position in both
  // lists.
  return TextWithArgs(texts.DataFaults[static_cast<std::size_t>(kind) - 1], values);
}

TFileProblem ProblemOf(const TFileTexts &texts, const std::string TFileTexts::*sentence, std::initializer_list<std::string> args) {
  // The sentence is given as a member pointer, so that the same one can be taken from both sets of
  // texts.
  return {TextWithArgs(texts.*sentence, args), TextWithArgs(DefaultFileTexts().*sentence, args)};
}

EDataFileError::EDataFileError(TDataFault kind, std::vector<std::string> values)
    : std::runtime_error(DataFaultText(kind, values, DefaultFileTexts())),
      kind_(kind), values_(std::move(values)) {}

// Call it once for a given t: a second call would pass already converted texts through `as` again.
// A shown text added to TFileTexts is converted only if it is listed here.
void ConvertShownTexts(TFileTexts &t, const std::function<std::string(std::string_view)> &as) {
  for (std::string *text :
       {&t.ReadingDataFromFile, &t.RestoringSettings, &t.SettingsRestored, &t.Reading, &t.Samples, &t.FileMissing,
        &t.AssumedVoltTime, &t.NotEnoughDiskSpace, &t.AutoDiskCaption, &t.AutoDiskWaiting, &t.AutoDiskWriting,
        &t.AutoDiskTitle, &t.AutoDiskPrefixLabel, &t.StartButton, &t.CancelButton, &t.StopButton, &t.TimeOutInfinite,
        &t.WritingFile, &t.FreeDiskSpace, &t.KBytes, &t.MBytes, &t.GBytes, &t.Ellipsis, &t.LinesLeftOut,
        &t.VoltLogHeadsUnknown, &t.PrefixRefused, &t.NoSuchDirectory, &t.SettingsFileNotWritten, &t.SectionsNotMade,
        &t.SpaceNeeded, &t.NoSuchSettingsFile, &t.SettingsFileNoSection, &t.NotSettingsNorData, &t.ErrorOpening,
        &t.ErrorWritingFile, &t.FileReadOnly, &t.NotRegularFile, &t.FileTooLarge, &t.FileGrewTooLarge,
        &t.ImageEncoderFailed, &t.NoImageType, &t.FileIsLink, &t.RefFileNotWritten, &t.PathNotFound,
        &t.AccessDenied})
    *text = as(*text);
  for (std::string &text : t.DataFaults) text = as(text);
}
