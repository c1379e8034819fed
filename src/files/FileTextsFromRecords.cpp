/*
 * Builds the texts the file code uses from the loaded language's string records. A default set is
 * made first, fixed record offsets then overwrite the texts the language supplies, and the
 * program's own sentences follow from an optional further record. TakeOwnTexts also works alone,
 * with a conversion, to put those sentences into an existing set in another form.
 */
#include "files/FileTextsFromRecords.h"

#include "shared/Rtl.h"
#include "texts/TextRecords.h"
#include "texts/TOwnStrings.h"

TFileTexts FileTextsFromRecords(const TAppStrings &app, const TMenuStrings &menu, const TFormatSettings &fs,
                                const TOwnStrings *own) {
  TFileTexts t = DefaultFileTexts();
  // The text is copied into a std::string, so the finished set does not depend on the lifetime of
  // app.
  auto a = [&app](std::size_t offset) { return std::string(AppText(app, offset)); };
  t.DatExt = a(5420);
  t.GegExt = a(5424);
  t.RefExt = a(5428);
  t.SetExt = a(5432);
  t.AsciiComments = {a(5889), a(6040), a(6191)};
  t.ScopeSection = a(6442);
  t.TransSection = a(6451);
  t.SpectrumSection = a(6460);
  t.LongMonthNames = fs.LongMonthNames;
  t.ReadingDataFromFile = a(8503);
  t.RestoringSettings = a(41413);
  t.SettingsRestored = a(41479);
  t.Reading = a(8614);
  t.Samples = a(7013);
  t.FileMissing = a(322);
  t.AssumedVoltTime = a(506);
  t.NotEnoughDiskSpace = a(240);
  t.AutoDiskCaption = a(13831);
  t.AutoDiskWaiting = a(14275);
  t.AutoDiskWriting = a(14386);
  t.AutoDiskTitle = a(13942);
  t.AutoDiskPrefixLabel = a(14053);
  t.StartButton = a(6920);
  t.CancelButton = a(6796);
  t.StopButton = a(6951);
  t.TimeOutInfinite = a(10501);
  t.WritingFile = a(13720);
  t.FreeDiskSpace = a(14164);
  t.KBytes = a(7261);
  t.MBytes = a(7292);
  t.GBytes = a(7323);
  t.Ellipsis = std::string(MenuText(menu, 5));
  // Called without a conversion, so the sentences keep the bytes they have in own; a null own
  // leaves those of DefaultFileTexts.
  if (own) TakeOwnTexts(t, *own);
  const std::string pattern = a(4688);
  const TFormatSettings settings = fs;
  // Pattern and settings are captured by value, because the function can be called after this one
  // has returned, when fs may be gone.
  t.FormatMeasureMoment = [pattern, settings](double moment) { return FormatDateTime(pattern, moment, settings); };
  return t;
}

void TakeOwnTexts(TFileTexts &t, const TOwnStrings &own, const std::function<std::string(std::string_view)> &as) {
  auto take = [&as](std::string &text, std::string_view own) {
    // An empty field leaves the text already in t. Otherwise an empty as copies the bytes
    // unchanged.
    if (!own.empty()) text = as ? as(own) : std::string(own);
  };
  take(t.LinesLeftOut, own.LinesLeftOut.view());
  take(t.VoltLogHeadsUnknown, own.VoltLogHeadsUnknown.view());
  take(t.PrefixRefused, own.PrefixRefused.view());
  take(t.NoSuchDirectory, own.NoSuchDirectory.view());
  take(t.SettingsFileNotWritten, own.SettingsFileNotWritten.view());
  take(t.SectionsNotMade, own.SectionsNotMade.view());
  take(t.RecordNotMeasuredToTrigger, own.RecordNotMeasuredToTrigger.view());
  take(t.SpaceNeeded, own.SpaceNeeded.view());
  take(t.NoSuchSettingsFile, own.NoSuchSettingsFile.view());
  take(t.SettingsFileNoSection, own.SettingsFileNoSection.view());
  take(t.NotSettingsNorData, own.NotSettingsNorData.view());
  take(t.ErrorOpening, own.ErrorOpening.view());
  take(t.ErrorWritingFile, own.ErrorWritingFile.view());
  take(t.FileReadOnly, own.FileReadOnly.view());
  take(t.NotRegularFile, own.NotRegularFile.view());
  take(t.PathNotFound, own.LogPathNotFound.view());
  take(t.AccessDenied, own.LogAccessDenied.view());
  take(t.FileTooLarge, own.FileTooLarge.view());
  take(t.FileGrewTooLarge, own.FileGrewTooLarge.view());
  take(t.ImageEncoderFailed, own.ImageEncoderFailed.view());
  take(t.NoImageType, own.NoImageType.view());
  take(t.FileIsLink, own.FileIsLink.view());
  take(t.RefFileNotWritten, own.RefFileNotWritten.view());
  // The order here is the index order of t.DataFaults, since the loop below pairs the two by
  // position. The assertion catches a differing count, but not two entries swapped.
  const std::string_view faults[] = {own.DataNotOfThisSave.view(), own.DataRecordTooLong.view(),
                                     own.DataBadRecordLength.view(), own.DataTooShort.view(),
                                     own.DataTooLong.view(), own.DataNoSection.view(),
                                     own.DataMoreSamples.view(), own.DataNoSampleLine.view()};
  static_assert(std::size(faults) == std::tuple_size_v<decltype(t.DataFaults)>);
  for (std::size_t k = 0; k < t.DataFaults.size(); ++k) take(t.DataFaults[k], faults[k]);
}
