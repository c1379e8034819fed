// The language texts the file code shows or writes. The main window fills one
// from its text records (offsets in the comments); the defaults are the
// English texts, so that the file code and its tests run without a language.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "shared/FileFault.h"

class EFileError;

// What is wrong with a data file set a user's file can cause (EDataFileError).
enum class TDataFault : uint8_t {
  Program,         // no user's file causes it: what() alone
  NotOfThisSave,   // %1 does not belong to %2
  RecordTooLong,   // %1 samples
  BadRecordLength, // %1
  TooShort,        // holds %1, settings give %2
  TooLong,         // settings give %1, %2 bytes
  NoSection,
  MoreSamples,     // settings give %1
  NoSampleLine,    // line %1, its text %2
  VoltLogHeads,    // a voltmeter log whose column heads are not recognised
};

struct TFileTexts {
  std::string DatExt = "DAT";  // 5420
  std::string GegExt = "GEG";  // 5424
  std::string RefExt = "REF";  // 5428
  std::string SetExt = "SET";  // 5432
  std::array<std::string, 3> AsciiComments{  // 5889, 6040, 6191
      "; ASCII waveform file for Quorel Windows software",
      "; Each line is a measurement point and consists of:",
      "; Sample number, Time related to trigger point, Value Ch1, Value Ch2, Value Ch3, "
      "Value Ch4, Value Ref1, Value Ref2, Value Ref3, Value Ref4"};
  std::string ScopeSection = "SCOPE";        // 6442
  std::string TransSection = "TRANS";        // 6451
  std::string SpectrumSection = "SPECTRUM";  // 6460
  // Full month names of the current language, January first.
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",
                                             "May",     "June",     "July",      "August",
                                             "September", "October", "November", "December"};
  std::string ReadingDataFromFile = "Reading data from file";                    // 8503
  std::string RestoringSettings = "Restoring instrument settings";               // 41413
  std::string SettingsRestored = "Instrument settings restored";                 // 41479
  std::string Reading = "Reading ";                                              // 8614
  std::string Samples = " samples";                                              // 7013
  std::string FileMissing = "File missing: ";                                    // 322
  std::string AssumedVoltTime =
      "Unable to determine measure time from voltmeter data file, using 0.05 sec";  // 506
  std::string NotEnoughDiskSpace = "Not enough disk space";                      // 240
  // Auto Disk dialog.
  std::string AutoDiskCaption = "Auto Disk";              // 13831
  std::string AutoDiskWaiting = " - waiting...";          // 14275
  std::string AutoDiskWriting = " - writing...";          // 14386
  std::string AutoDiskTitle = "Auto Disk measurements";  // 13942
  std::string AutoDiskPrefixLabel = "File name for auto disk files:";  // 14053
  std::string StartButton = "Start";                      // 6920
  std::string CancelButton = "Cancel";                    // 6796
  std::string StopButton = "Stop";                        // 6951
  std::string TimeOutInfinite = "Time out infinite";      // 10501
  std::string WritingFile = "Writing file: ";             // 13720
  std::string FreeDiskSpace = "Free disk space: ";        // 14164
  std::string KBytes = " Kbytes";                         // 7261
  std::string MBytes = " MBytes";                         // 7292
  std::string GBytes = " GBytes";                         // 7323
  std::string Ellipsis = " ...";                          // menu text 5
  // The program's own sentences (TOwnStrings); "%1".. take values (TextWithArgs).
  std::string LinesLeftOut =
      "%1: only the first %2 of the log's %3 lines were read, as many as a record holds; the rest was left out";
  std::string VoltLogHeadsUnknown =
      "the column heads of this voltmeter log were not recognised (a last header line naming the displays, such "
      "as \"Display 1,1\"), so its values cannot be read";
  std::string PrefixRefused = "\"%1\" cannot be used as a file name prefix";
  std::string NoSuchDirectory = "%1: no such directory";
  std::string SettingsFileNotWritten = "Cannot write the settings file %1";
  std::string SectionsNotMade = "%1: a window's sections could not be made";
  std::string RecordNotMeasuredToTrigger =
      "%1 was not written: the record was not measured up to its trigger point (the trigger came before the "
      "memory held its pre-trigger part).";
  std::string SpaceNeeded = "%1 needs %2 bytes, %3 free";
  std::string NoSuchSettingsFile = "no such settings file";
  std::string SettingsFileNoSection = "no settings file: it has no section";
  std::string NotSettingsNorData = "neither a settings file (.%1) nor a data file set (.%2)";
  // A file that could not be read or written (TFileFault, EFileError).
  std::string ErrorOpening = "Error opening %1 : %2";
  std::string ErrorWritingFile = "Error writing file %1: %2";
  std::string FileReadOnly = "%1 is read only";
  std::string NotRegularFile = "not a regular file";
  // The language's words for the system's commonest faults (a missing
  // folder or file, no permission); empty: the system's own text, set apart.
  std::string PathNotFound, AccessDenied;
  std::string FileTooLarge = "too large (%1 bytes; a file of this kind holds at most %2)";
  std::string FileGrewTooLarge = "too large (a file of this kind holds at most %1 bytes)";
  std::string ImageEncoderFailed = "the %1 encoder failed";
  std::string NoImageType = "no image type (bmp, jpg, gif) has that extension";
  std::string FileIsLink = "a symbolic link: nothing is read or written through it (the link and its file stay as they are)";
  std::string RefFileNotWritten = "Cannot write the reference file %1";
  // A data file set that cannot be taken (TDataFault, in its order from NotOfThisSave).
  std::array<std::string, 8> DataFaults{
      "%1 does not belong to %2: the files come from different saves (an interrupted save?). Nothing was loaded.",
      "The record of %1 samples does not fit the sample buffers",
      "The settings of the data file give an invalid record length (%1)",
      "The data file is too short: it holds %1 samples, its settings give %2",
      "The data file is longer than the %1 samples its settings give (%2 bytes)",
      "This is no ASCII data file: its section line is missing",
      "The data file holds more than the %1 samples its settings give",
      "Line %1 of the data file is no sample line: %2"};

  // The measurement moment in the date-time format of text 4688; the default
  // gives the English form.
  std::function<std::string(double)> FormatMeasureMoment;
};

const TFileTexts &DefaultFileTexts();

// Passes every text of t that a box, a dialog or a label shows through `as`;
// what the files carry (extensions, section names, comments, month names,
// the measurement moment) keeps its bytes. The main window turns the shown
// ones into UTF-8, the form of the file names and system texts joined to them.
void ConvertShownTexts(TFileTexts &t, const std::function<std::string(std::string_view)> &as);

// `text` with "%1", "%2", ... replaced by args in turn, as QString::arg does.
std::string TextWithArgs(const std::string &text, std::initializer_list<std::string> args);
std::string TextWithArgs(const std::string &text, const std::vector<std::string> &args);

// A fault in the language's words; the system's or an encoder's own text is
// kept as they give it, after the language's sentence. file: the target a
// read-only fault names.
// The system's fault errnum in the language's words where it has them
// (SystemFaultShown), else the system's own text set apart in parentheses.
std::string SystemFaultShown(int errnum, const TFileTexts &texts);
std::string FaultText(const TFileFault &fault, const TFileTexts &texts, const std::string &file = {});
// A file error as a box shows it: "Error writing file %1: %2", "Error opening
// %1 : %2", "%1 is read only", or the fault alone where the caller names the file.
std::string FileErrorShown(const EFileError &e, const TFileTexts &texts);
// What a box shows of an exception carried up from the file code: a file
// error in the language, any other's what().
std::string ShownText(const std::exception &e, const TFileTexts &texts);
// A data fault in the words of `texts`; EDataFileError's what() is the one of
// the default (English) texts.
std::string DataFaultText(TDataFault kind, const std::vector<std::string> &values, const TFileTexts &texts);
// A problem worded by one of the sentences of the texts (with "%1".. taking
// args): in the language for the user's box, in the default English of the
// same sentence for a peer, so that a peer never gets the language's bytes.
TFileProblem ProblemOf(const TFileTexts &texts, const std::string TFileTexts::*sentence,
                       std::initializer_list<std::string> args = {});
