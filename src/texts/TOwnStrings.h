// TOwnStrings: generated from OwnStrings.fields by travune_recordgen; do not edit.
#pragma once

#include <cstddef>

#include "shared/Rtl.h"
#include "texts/TextField.h"

#pragma pack(push, 1)
struct TOwnStrings {
  ShortString<40> NoWaveformLoaded;  // 0
  ShortString<200> PrintServiceNoAnswer;  // 41
  ShortString<230> PrintQueueConfirm;  // 242
  ShortString<180> PrintNotTaken;  // 473
  ShortString<80> ProgramSettingsNotSaved;  // 654
  ShortString<80> PresetsNotSaved;  // 735
  ShortString<40> ExitWithoutSaving;  // 816
  ShortString<30> GoOn;  // 857
  ShortString<180> ReplaceUnreadableIni;  // 888
  ShortString<80> HelpFileMissing;  // 1069
  ShortString<80> ImageNoMemory;  // 1150
  ShortString<60> ErrorWritingFile;  // 1231
  ShortString<60> FileExistsOverwrite;  // 1292
  ShortString<60> ErrorOpening;  // 1353
  ShortString<60> NoBrowser;  // 1414
  ShortString<80> LogNameRefused;  // 1475
  ShortString<80> LogSettingsNotWritten;  // 1556
  ShortString<80> NoSoundOutput;  // 1637
  ShortString<80> NoWholePeriod;  // 1718
  ShortString<220> LinesLeftOut;  // 1799
  ShortString<230> VoltLogHeadsUnknown;  // 2020
  ShortString<80> DefaultSettingsUsed;  // 2251
  ShortString<100> PrefixRefused;  // 2332
  ShortString<60> NoSuchDirectory;  // 2433
  ShortString<80> SettingsFileNotWritten;  // 2494
  ShortString<80> SectionsNotMade;  // 2575
  ShortString<100> ToneFileUnreadable;  // 2656
  ShortString<100> NoToneOutput;  // 2757
  ShortString<100> ToneOutputStopped;  // 2858
  ShortString<100> SpeakerUnwritable;  // 2959
  ShortString<140> PrintNotPrinted;  // 3060
  ShortString<255> PrintLeftQueued;  // 3201
  ShortString<140> PrintLookedForAtStart;  // 3457
  ShortString<140> PrintCancelItYourself;  // 3598
  ShortString<255> PrintFoundCancelled;  // 3739
  ShortString<255> PrintFoundNotCancelled;  // 3995
  ShortString<80> PrinterNoneInstalled;  // 4251
  ShortString<100> PrintServiceSilent;  // 4332
  ShortString<80> PrintServiceSays;  // 4433
  ShortString<80> SpaceNeeded;  // 4514
  ShortString<80> NoSuchSettingsFile;  // 4595
  ShortString<100> SettingsFileNoSection;  // 4676
  ShortString<160> NotSettingsNorData;  // 4777
  ShortString<60> LogPathNotFound;  // 4938
  ShortString<60> LogAccessDenied;  // 4999
  ShortString<120> LogSharingViolation;  // 5060
  ShortString<60> LogIoError;  // 5181
  ShortString<120> SignalTooFast;  // 5242
  ShortString<60> FileReadOnly;  // 5363
  ShortString<60> NotRegularFile;  // 5424
  ShortString<120> FileTooLarge;  // 5485
  ShortString<120> FileGrewTooLarge;  // 5606
  ShortString<60> ImageEncoderFailed;  // 5727
  ShortString<100> NoImageType;  // 5788
  ShortString<80> RefFileNotWritten;  // 5889
  ShortString<230> DataNotOfThisSave;  // 5970
  ShortString<120> DataRecordTooLong;  // 6201
  ShortString<120> DataBadRecordLength;  // 6322
  ShortString<140> DataTooShort;  // 6443
  ShortString<140> DataTooLong;  // 6584
  ShortString<120> DataNoSection;  // 6725
  ShortString<140> DataMoreSamples;  // 6846
  ShortString<120> DataNoSampleLine;  // 6987
  ShortString<140> PortUnknownBackend;  // 7108
  ShortString<160> PortNeedsRoot;  // 7249
  ShortString<120> PortNoDirectAccess;  // 7410
  ShortString<60> PortNoSuchPort;  // 7531
  ShortString<160> PortAbsent;  // 7592
  ShortString<140> PortNoPermission;  // 7753
  ShortString<60> PortCannotOpen;  // 7894
  ShortString<100> PortInUse;  // 7955
  ShortString<80> PortIopermFailed;  // 8056
  ShortString<160> NoRecordToWrite;  // 8137
  ShortString<160> FileIsLink;  // 8298
  ShortString<160> PrintEndCancelling;  // 8459
  ShortString<255> PrintFoundLost;  // 8620
  ShortString<140> PrintCancelling;  // 8876
  ShortString<255> PrintFoundAsk;  // 9017
  ShortString<255> UnsavedRecordQuestion;  // 9273
  ShortString<40> DiscardRecord;  // 9529
  ShortString<60> LeaveFileUnopened;  // 9570
  ShortString<200> ProgramTakenOver;  // 9631
  ShortString<200> SettingsFolderAdvice;  // 9832
  ShortString<160> RecordNotMeasuredToTrigger;  // 10033
  ShortString<60> RecordTooShort;  // 10194
  ShortString<100> AutoSetupTrying;  // 10255
  ShortString<30> PrintPageNumber;  // 10356
  ShortString<120> PrintGraphLandscape;  // 10387
  ShortString<255> UnsavedCloseQuestion;  // 10508
  ShortString<40> StayWithRecord;  // 10764
  ShortString<255> LogNoRoomForEnd;  // 10805
  ShortString<255> LogEndQuestion;  // 11061
  ShortString<40> EndLog;  // 11317
  ShortString<30> PrinterOnPort;  // 11358
  ShortString<255> HelpInEnglishQuestion;  // 11389
  ShortString<255> PrintIntoFileInstead;  // 11645
  ShortString<255> StartNotReached;  // 11901
  ShortString<255> StartNotStarted;  // 12157
  ShortString<120> StartFileNotOpened;  // 12413
  ShortString<200> NumberTwoDecimalMarks;  // 12534
  ShortString<255> AutoSetupFewMeasured;  // 12735
};
#pragma pack(pop)

inline constexpr std::size_t kOwnStringsSize = 12991;
inline constexpr std::size_t kOwnStringsFieldCount = 101;

static_assert(sizeof(TOwnStrings) == 12991);
static_assert(alignof(TOwnStrings) == 1);
static_assert(offsetof(TOwnStrings, NoWaveformLoaded) == 0);
static_assert(offsetof(TOwnStrings, PrintServiceNoAnswer) == 41);
static_assert(offsetof(TOwnStrings, PrintQueueConfirm) == 242);
static_assert(offsetof(TOwnStrings, PrintNotTaken) == 473);
static_assert(offsetof(TOwnStrings, ProgramSettingsNotSaved) == 654);
static_assert(offsetof(TOwnStrings, PresetsNotSaved) == 735);
static_assert(offsetof(TOwnStrings, ExitWithoutSaving) == 816);
static_assert(offsetof(TOwnStrings, GoOn) == 857);
static_assert(offsetof(TOwnStrings, ReplaceUnreadableIni) == 888);
static_assert(offsetof(TOwnStrings, HelpFileMissing) == 1069);
static_assert(offsetof(TOwnStrings, ImageNoMemory) == 1150);
static_assert(offsetof(TOwnStrings, ErrorWritingFile) == 1231);
static_assert(offsetof(TOwnStrings, FileExistsOverwrite) == 1292);
static_assert(offsetof(TOwnStrings, ErrorOpening) == 1353);
static_assert(offsetof(TOwnStrings, NoBrowser) == 1414);
static_assert(offsetof(TOwnStrings, LogNameRefused) == 1475);
static_assert(offsetof(TOwnStrings, LogSettingsNotWritten) == 1556);
static_assert(offsetof(TOwnStrings, NoSoundOutput) == 1637);
static_assert(offsetof(TOwnStrings, NoWholePeriod) == 1718);
static_assert(offsetof(TOwnStrings, LinesLeftOut) == 1799);
static_assert(offsetof(TOwnStrings, VoltLogHeadsUnknown) == 2020);
static_assert(offsetof(TOwnStrings, DefaultSettingsUsed) == 2251);
static_assert(offsetof(TOwnStrings, PrefixRefused) == 2332);
static_assert(offsetof(TOwnStrings, NoSuchDirectory) == 2433);
static_assert(offsetof(TOwnStrings, SettingsFileNotWritten) == 2494);
static_assert(offsetof(TOwnStrings, SectionsNotMade) == 2575);
static_assert(offsetof(TOwnStrings, ToneFileUnreadable) == 2656);
static_assert(offsetof(TOwnStrings, NoToneOutput) == 2757);
static_assert(offsetof(TOwnStrings, ToneOutputStopped) == 2858);
static_assert(offsetof(TOwnStrings, SpeakerUnwritable) == 2959);
static_assert(offsetof(TOwnStrings, PrintNotPrinted) == 3060);
static_assert(offsetof(TOwnStrings, PrintLeftQueued) == 3201);
static_assert(offsetof(TOwnStrings, PrintLookedForAtStart) == 3457);
static_assert(offsetof(TOwnStrings, PrintCancelItYourself) == 3598);
static_assert(offsetof(TOwnStrings, PrintFoundCancelled) == 3739);
static_assert(offsetof(TOwnStrings, PrintFoundNotCancelled) == 3995);
static_assert(offsetof(TOwnStrings, PrinterNoneInstalled) == 4251);
static_assert(offsetof(TOwnStrings, PrintServiceSilent) == 4332);
static_assert(offsetof(TOwnStrings, PrintServiceSays) == 4433);
static_assert(offsetof(TOwnStrings, SpaceNeeded) == 4514);
static_assert(offsetof(TOwnStrings, NoSuchSettingsFile) == 4595);
static_assert(offsetof(TOwnStrings, SettingsFileNoSection) == 4676);
static_assert(offsetof(TOwnStrings, NotSettingsNorData) == 4777);
static_assert(offsetof(TOwnStrings, LogPathNotFound) == 4938);
static_assert(offsetof(TOwnStrings, LogAccessDenied) == 4999);
static_assert(offsetof(TOwnStrings, LogSharingViolation) == 5060);
static_assert(offsetof(TOwnStrings, LogIoError) == 5181);
static_assert(offsetof(TOwnStrings, SignalTooFast) == 5242);
static_assert(offsetof(TOwnStrings, FileReadOnly) == 5363);
static_assert(offsetof(TOwnStrings, NotRegularFile) == 5424);
static_assert(offsetof(TOwnStrings, FileTooLarge) == 5485);
static_assert(offsetof(TOwnStrings, FileGrewTooLarge) == 5606);
static_assert(offsetof(TOwnStrings, ImageEncoderFailed) == 5727);
static_assert(offsetof(TOwnStrings, NoImageType) == 5788);
static_assert(offsetof(TOwnStrings, RefFileNotWritten) == 5889);
static_assert(offsetof(TOwnStrings, DataNotOfThisSave) == 5970);
static_assert(offsetof(TOwnStrings, DataRecordTooLong) == 6201);
static_assert(offsetof(TOwnStrings, DataBadRecordLength) == 6322);
static_assert(offsetof(TOwnStrings, DataTooShort) == 6443);
static_assert(offsetof(TOwnStrings, DataTooLong) == 6584);
static_assert(offsetof(TOwnStrings, DataNoSection) == 6725);
static_assert(offsetof(TOwnStrings, DataMoreSamples) == 6846);
static_assert(offsetof(TOwnStrings, DataNoSampleLine) == 6987);
static_assert(offsetof(TOwnStrings, PortUnknownBackend) == 7108);
static_assert(offsetof(TOwnStrings, PortNeedsRoot) == 7249);
static_assert(offsetof(TOwnStrings, PortNoDirectAccess) == 7410);
static_assert(offsetof(TOwnStrings, PortNoSuchPort) == 7531);
static_assert(offsetof(TOwnStrings, PortAbsent) == 7592);
static_assert(offsetof(TOwnStrings, PortNoPermission) == 7753);
static_assert(offsetof(TOwnStrings, PortCannotOpen) == 7894);
static_assert(offsetof(TOwnStrings, PortInUse) == 7955);
static_assert(offsetof(TOwnStrings, PortIopermFailed) == 8056);
static_assert(offsetof(TOwnStrings, NoRecordToWrite) == 8137);
static_assert(offsetof(TOwnStrings, FileIsLink) == 8298);
static_assert(offsetof(TOwnStrings, PrintEndCancelling) == 8459);
static_assert(offsetof(TOwnStrings, PrintFoundLost) == 8620);
static_assert(offsetof(TOwnStrings, PrintCancelling) == 8876);
static_assert(offsetof(TOwnStrings, PrintFoundAsk) == 9017);
static_assert(offsetof(TOwnStrings, UnsavedRecordQuestion) == 9273);
static_assert(offsetof(TOwnStrings, DiscardRecord) == 9529);
static_assert(offsetof(TOwnStrings, LeaveFileUnopened) == 9570);
static_assert(offsetof(TOwnStrings, ProgramTakenOver) == 9631);
static_assert(offsetof(TOwnStrings, SettingsFolderAdvice) == 9832);
static_assert(offsetof(TOwnStrings, RecordNotMeasuredToTrigger) == 10033);
static_assert(offsetof(TOwnStrings, RecordTooShort) == 10194);
static_assert(offsetof(TOwnStrings, AutoSetupTrying) == 10255);
static_assert(offsetof(TOwnStrings, PrintPageNumber) == 10356);
static_assert(offsetof(TOwnStrings, PrintGraphLandscape) == 10387);
static_assert(offsetof(TOwnStrings, UnsavedCloseQuestion) == 10508);
static_assert(offsetof(TOwnStrings, StayWithRecord) == 10764);
static_assert(offsetof(TOwnStrings, LogNoRoomForEnd) == 10805);
static_assert(offsetof(TOwnStrings, LogEndQuestion) == 11061);
static_assert(offsetof(TOwnStrings, EndLog) == 11317);
static_assert(offsetof(TOwnStrings, PrinterOnPort) == 11358);
static_assert(offsetof(TOwnStrings, HelpInEnglishQuestion) == 11389);
static_assert(offsetof(TOwnStrings, PrintIntoFileInstead) == 11645);
static_assert(offsetof(TOwnStrings, StartNotReached) == 11901);
static_assert(offsetof(TOwnStrings, StartNotStarted) == 12157);
static_assert(offsetof(TOwnStrings, StartFileNotOpened) == 12413);
static_assert(offsetof(TOwnStrings, NumberTwoDecimalMarks) == 12534);
static_assert(offsetof(TOwnStrings, AutoSetupFewMeasured) == 12735);

// Every field in order of offset.
inline constexpr TextFieldInfo kOwnStringsFields[101] = {
    {0, 40, "NoWaveformLoaded"},
    {41, 200, "PrintServiceNoAnswer"},
    {242, 230, "PrintQueueConfirm"},
    {473, 180, "PrintNotTaken"},
    {654, 80, "ProgramSettingsNotSaved"},
    {735, 80, "PresetsNotSaved"},
    {816, 40, "ExitWithoutSaving"},
    {857, 30, "GoOn"},
    {888, 180, "ReplaceUnreadableIni"},
    {1069, 80, "HelpFileMissing"},
    {1150, 80, "ImageNoMemory"},
    {1231, 60, "ErrorWritingFile"},
    {1292, 60, "FileExistsOverwrite"},
    {1353, 60, "ErrorOpening"},
    {1414, 60, "NoBrowser"},
    {1475, 80, "LogNameRefused"},
    {1556, 80, "LogSettingsNotWritten"},
    {1637, 80, "NoSoundOutput"},
    {1718, 80, "NoWholePeriod"},
    {1799, 220, "LinesLeftOut"},
    {2020, 230, "VoltLogHeadsUnknown"},
    {2251, 80, "DefaultSettingsUsed"},
    {2332, 100, "PrefixRefused"},
    {2433, 60, "NoSuchDirectory"},
    {2494, 80, "SettingsFileNotWritten"},
    {2575, 80, "SectionsNotMade"},
    {2656, 100, "ToneFileUnreadable"},
    {2757, 100, "NoToneOutput"},
    {2858, 100, "ToneOutputStopped"},
    {2959, 100, "SpeakerUnwritable"},
    {3060, 140, "PrintNotPrinted"},
    {3201, 255, "PrintLeftQueued"},
    {3457, 140, "PrintLookedForAtStart"},
    {3598, 140, "PrintCancelItYourself"},
    {3739, 255, "PrintFoundCancelled"},
    {3995, 255, "PrintFoundNotCancelled"},
    {4251, 80, "PrinterNoneInstalled"},
    {4332, 100, "PrintServiceSilent"},
    {4433, 80, "PrintServiceSays"},
    {4514, 80, "SpaceNeeded"},
    {4595, 80, "NoSuchSettingsFile"},
    {4676, 100, "SettingsFileNoSection"},
    {4777, 160, "NotSettingsNorData"},
    {4938, 60, "LogPathNotFound"},
    {4999, 60, "LogAccessDenied"},
    {5060, 120, "LogSharingViolation"},
    {5181, 60, "LogIoError"},
    {5242, 120, "SignalTooFast"},
    {5363, 60, "FileReadOnly"},
    {5424, 60, "NotRegularFile"},
    {5485, 120, "FileTooLarge"},
    {5606, 120, "FileGrewTooLarge"},
    {5727, 60, "ImageEncoderFailed"},
    {5788, 100, "NoImageType"},
    {5889, 80, "RefFileNotWritten"},
    {5970, 230, "DataNotOfThisSave"},
    {6201, 120, "DataRecordTooLong"},
    {6322, 120, "DataBadRecordLength"},
    {6443, 140, "DataTooShort"},
    {6584, 140, "DataTooLong"},
    {6725, 120, "DataNoSection"},
    {6846, 140, "DataMoreSamples"},
    {6987, 120, "DataNoSampleLine"},
    {7108, 140, "PortUnknownBackend"},
    {7249, 160, "PortNeedsRoot"},
    {7410, 120, "PortNoDirectAccess"},
    {7531, 60, "PortNoSuchPort"},
    {7592, 160, "PortAbsent"},
    {7753, 140, "PortNoPermission"},
    {7894, 60, "PortCannotOpen"},
    {7955, 100, "PortInUse"},
    {8056, 80, "PortIopermFailed"},
    {8137, 160, "NoRecordToWrite"},
    {8298, 160, "FileIsLink"},
    {8459, 160, "PrintEndCancelling"},
    {8620, 255, "PrintFoundLost"},
    {8876, 140, "PrintCancelling"},
    {9017, 255, "PrintFoundAsk"},
    {9273, 255, "UnsavedRecordQuestion"},
    {9529, 40, "DiscardRecord"},
    {9570, 60, "LeaveFileUnopened"},
    {9631, 200, "ProgramTakenOver"},
    {9832, 200, "SettingsFolderAdvice"},
    {10033, 160, "RecordNotMeasuredToTrigger"},
    {10194, 60, "RecordTooShort"},
    {10255, 100, "AutoSetupTrying"},
    {10356, 30, "PrintPageNumber"},
    {10387, 120, "PrintGraphLandscape"},
    {10508, 255, "UnsavedCloseQuestion"},
    {10764, 40, "StayWithRecord"},
    {10805, 255, "LogNoRoomForEnd"},
    {11061, 255, "LogEndQuestion"},
    {11317, 40, "EndLog"},
    {11358, 30, "PrinterOnPort"},
    {11389, 255, "HelpInEnglishQuestion"},
    {11645, 255, "PrintIntoFileInstead"},
    {11901, 255, "StartNotReached"},
    {12157, 255, "StartNotStarted"},
    {12413, 120, "StartFileNotOpened"},
    {12534, 200, "NumberTwoDecimalMarks"},
    {12735, 255, "AutoSetupFewMeasured"},
};
