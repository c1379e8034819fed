// TAppStrings: generated from AppStrings.fields by travune_recordgen; do not edit.
#pragma once

#include <cstddef>

#include "shared/Rtl.h"
#include "texts/TextField.h"

#pragma pack(push, 1)
struct TAppStrings {
  ShortString<30> MakerName;  // 0
  ShortString<30> VersionText;  // 31
  ShortString<52> MakerNotice;  // 62
  ShortString<20> LanguageFileName;  // 115
  ShortString<20> HelpFileName;  // 136
  ShortString<30> MakerWebAddress;  // 157
  ShortString<30> MakerMailAddress;  // 188
  ShortString<20> DealerFileName;  // 219
  ShortString<40> NotEnoughDiskSpace;  // 240
  ShortString<40> MaximumNumberOfFilesReached;  // 281
  ShortString<40> FileMissing;  // 322
  ShortString<40> UnknownFileFormat;  // 363
  ShortString<40> WrongFileFormat;  // 404
  ShortString<60> DataFileIsForOtherHardware;  // 445
  ShortString<120> UnableToDetermineMeasureTimeFrom;  // 506
  ShortString<40> CaptionOscilloscope;  // 627
  ShortString<40> CaptionSquareWaveGenerator;  // 668
  ShortString<40> CaptionNumberInputRequired;  // 709
  ShortString<40> CaptionTextInputRequired;  // 750
  ShortString<40> CaptionColorSelection;  // 791
  ShortString<40> CaptionPrint;  // 832
  ShortString<40> CaptionInformation;  // 873
  ShortString<60> SquareWaveGenerator;  // 914
  ShortString<60> FrequencyCanBeSetBetween100Hz;  // 975
  ShortString<60> Output1036;  // 1036
  ShortString<60> OutputFrequency;  // 1097
  ShortString<35> Preview;  // 1158
  ShortString<35> HardcopyPreview;  // 1194
  ShortString<35> ColorPrintOut;  // 1230
  ShortString<35> PrintMarkers;  // 1266
  ShortString<70> HardwareProblem;  // 1302
  ShortString<70> InstrumentNotFound;  // 1373
  ShortString<70> PossibleCausesAre;  // 1444
  ShortString<70> InstrumentNotConnectedToThePrinter;  // 1515
  ShortString<70> InstrumentNotSwitchedOn;  // 1586
  ShortString<70> PrinterPortNotAvailablePrinterBusy;  // 1657
  ShortString<70> InterfaceCardNotPresent;  // 1728
  ShortString<70> InvalidHardwareIOAddressSet;  // 1799
  ShortString<70> InstrumentNotConnectedToUSB;  // 1870
  ShortString<70> USBCanNotDeliverEnoughPower;  // 1941
  ShortString<70> DriverIsNotFound;  // 2012
  ShortString<30> SearchAgain;  // 2083
  ShortString<30> Setup2114;  // 2114
  ShortString<30> Ignore;  // 2145
  ShortString<30> Close;  // 2176
  ShortString<120> PrinterResolutionProblem;  // 2207
  ShortString<120> TheHardcopyFunctionSupportsPrintersUp;  // 2328
  ShortString<120> ThePrinterYouSelectedIsOutside;  // 2449
  ShortString<120> ThereAreThreeSolutions;  // 2570
  ShortString<120> ChooseAnotherPrinter;  // 2691
  ShortString<120> ChooseASmallerPaperSize;  // 2812
  ShortString<120> ChooseALowerPrinterResolution;  // 2933
  ShortString<120> InstrumentAndPrinterAtTheSame;  // 3054
  ShortString<120> Hardcopy;  // 3175
  ShortString<120> ThePrinterYouSelectedIsConnected;  // 3296
  ShortString<120> ToBeAbleToPrintYou;  // 3417
  ShortString<120> IfYouWantToSelectAnother;  // 3538
  ShortString<120> IfYouWantToPrintDisconnect;  // 3659
  ShortString<120> ThenChooseContinue;  // 3780
  ShortString<120> PrintingIsNotPossible;  // 3901
  ShortString<120> HardcopyOutputIsGenerated;  // 4022
  ShortString<120> WaitingForPrintManagerToBe;  // 4143
  ShortString<120> PrintqueueIsEmptyWaitingUntilWindows;  // 4264
  ShortString<120> WindowsHasUnlockedThePrinterPort;  // 4385
  ShortString<120> ThenConnectTheInstrumentToThe;  // 4506
  ShortString<60> QuorelOscilloscopeHardcopy;  // 4627
  ShortString<60> MeasurementTimeFormat;  // 4688
  ShortString<60> SamplingFrequency;  // 4749
  ShortString<60> RecordLength;  // 4810
  ShortString<60> CursorValuesForChannel;  // 4871
  ShortString<60> PreTriggerValue;  // 4932
  ShortString<60> EnterThePreTriggerValue4993;  // 4993
  ShortString<60> InPercent;  // 5054
  ShortString<60> InNumberOfSamples;  // 5115
  ShortString<60> InNumberOfSeconds;  // 5176
  ShortString<60> PercentSign;  // 5237
  ShortString<60> HintDatafilesDATDAT;  // 5298
  ShortString<60> HintSettingfilesSETSET;  // 5359
  ShortString<3> ExtDAT;  // 5420
  ShortString<3> ExtGEG;  // 5424
  ShortString<3> ExtREF;  // 5428
  ShortString<3> ExtSET;  // 5432
  ShortString<150> SetFileHeaderLine1;  // 5436
  ShortString<150> SetFileHeaderLine2;  // 5587
  ShortString<150> SetFileHeaderLine3;  // 5738
  ShortString<150> AsciiFileHeaderLine1;  // 5889
  ShortString<150> AsciiFileHeaderLine2;  // 6040
  ShortString<250> AsciiFileHeaderLine3;  // 6191
  ShortString<8> SectionScope;  // 6442
  ShortString<8> SectionTrans;  // 6451
  ShortString<8> SectionSpectrum;  // 6460
  ShortString<3> UnitVolt;  // 6469
  ShortString<3> UnitAmpere;  // 6473
  ShortString<3> UnitDegreeC;  // 6477
  ShortString<3> UnitDegreeF;  // 6481
  ShortString<3> UnitWatt;  // 6485
  ShortString<3> UnitPercent;  // 6489
  ShortString<3> UnitMeter;  // 6493
  ShortString<3> UnitKilogram;  // 6497
  ShortString<3> UnitNewton;  // 6501
  ShortString<3> UnitCoulomb;  // 6505
  ShortString<3> UnitBar;  // 6509
  ShortString<3> UnitHertz;  // 6513
  ShortString<30> S;  // 6517
  ShortString<30> Hz6548;  // 6548
  ShortString<30> Hz6579;  // 6579
  ShortString<30> DB;  // 6610
  ShortString<30> AC;  // 6641
  ShortString<30> DC6672;  // 6672
  ShortString<30> Auto;  // 6703
  ShortString<30> Ratio1To1;  // 6734
  ShortString<30> Continue;  // 6765
  ShortString<30> Cancel;  // 6796
  ShortString<30> Default;  // 6827
  ShortString<30> Print;  // 6858
  ShortString<30> Setup6889;  // 6889
  ShortString<30> Start;  // 6920
  ShortString<30> Stop;  // 6951
  ShortString<30> SSec;  // 6982
  ShortString<30> Samples;  // 7013
  ShortString<30> Sec;  // 7044
  ShortString<30> Points;  // 7075
  ShortString<30> Components;  // 7106
  ShortString<30> Ref;  // 7137
  ShortString<30> DollarSign;  // 7168
  ShortString<30> Ampersand;  // 7199
  ShortString<30> Zero;  // 7230
  ShortString<30> Kbytes;  // 7261
  ShortString<30> MBytes;  // 7292
  ShortString<30> GBytes;  // 7323
  ShortString<30> And;  // 7354
  ShortString<30> MicroSign;  // 7385
  ShortString<30> PrefixKilo;  // 7416
  ShortString<30> PrefixMega;  // 7447
  ShortString<30> ProbeRatio1To1;  // 7478
  ShortString<30> ProbeRatio1To10;  // 7509
  ShortString<30> Ch7540;  // 7540
  ShortString<30> Ext;  // 7571
  ShortString<30> Ch1AndCh2;  // 7602
  ShortString<30> Ch1OrCh2;  // 7633
  ShortString<30> Ch1XorCh2;  // 7664
  ShortString<30> Trigsource;  // 7695
  ShortString<110> NotFound;  // 7726
  ShortString<110> LPT;  // 7837
  ShortString<110> LPT1;  // 7948
  ShortString<110> LPT2;  // 8059
  ShortString<110> LPT3;  // 8170
  ShortString<110> CalFile;  // 8281
  ShortString<110> LoadingCalibrationFile;  // 8392
  ShortString<110> ReadingDataFromFile;  // 8503
  ShortString<110> Reading;  // 8614
  ShortString<110> ValidValuesAreBetween;  // 8725
  ShortString<110> EnterTheMeasurementUnitMax5;  // 8836
  ShortString<110> EnterTheDCLevelHardwareOffset;  // 8947
  ShortString<110> EnterTheSoftwareGain;  // 9058
  ShortString<110> EnterTheSoftwareOffsetInVolts;  // 9169
  ShortString<110> EnterTheUnitsGain;  // 9280
  ShortString<110> EnterTheUnitsOffset;  // 9391
  ShortString<110> EnterTheHorizontalDisplayOffsetIn;  // 9502
  ShortString<110> EnterTheHorizontalDisplayGain;  // 9613
  ShortString<110> EnterTheSampleFrequency;  // 9724
  ShortString<110> EnterTheFrequencyRange;  // 9835
  ShortString<110> EnterTheRecordLength;  // 9946
  ShortString<110> EnterTheTriggerLevelInVolts;  // 10057
  ShortString<110> AutoLevelTriggering;  // 10168
  ShortString<110> EnterTheTriggerHysteresisInVolts;  // 10279
  ShortString<110> EnterTheTriggerTimeOutIn;  // 10390
  ShortString<110> TimeOutInfinite;  // 10501
  ShortString<110> EnterTheMinimumDipTimeTo;  // 10612
  ShortString<110> EnterThePreTriggerValue10723;  // 10723
  ShortString<110> ResetEnvelopeAfterMeasurements1Infinite;  // 10834
  ShortString<110> WriteWaveformToDisk;  // 10945
  ShortString<110> ReadWaveformFromDisk;  // 11056
  ShortString<110> WriteInstrumentSettingToDisk;  // 11167
  ShortString<110> ReadInstrumentSettingFromDisk;  // 11278
  ShortString<110> UserDefined;  // 11389
  ShortString<110> SelectAColorFor;  // 11500
  ShortString<110> Ch11611;  // 11611
  ShortString<110> Math;  // 11722
  ShortString<110> Reference;  // 11833
  ShortString<110> TimeBase;  // 11944
  ShortString<110> Trigger;  // 12055
  ShortString<110> Background;  // 12166
  ShortString<110> Grid;  // 12277
  ShortString<110> Cursors;  // 12388
  ShortString<110> ThisColorIsAlreadyUsedAs;  // 12499
  ShortString<110> Color;  // 12610
  ShortString<110> EnterCommentForTheReference;  // 12721
  ShortString<110> EnterDefaultText;  // 12832
  ShortString<110> ThisTextAppearsOnAllHardcopy;  // 12943
  ShortString<110> EnterCommentForThisMeasurement;  // 13054
  ShortString<110> EnterADirectoryNameForTheOscilloscopeDataFiles;  // 13165
  ShortString<110> EnterADirectoryNameForTheVoltmeterDataFiles;  // 13276
  ShortString<110> EnterADirectoryNameForTheTransientRecorderDataFiles;  // 13387
  ShortString<110> EnterADirectoryNameForTheSpectrumAnalyzerDataFiles;  // 13498
  ShortString<110> EnterADirctoryNameForThe;  // 13609
  ShortString<110> WritingFile;  // 13720
  ShortString<110> AutoDisk;  // 13831
  ShortString<110> AutoDiskMeasurements;  // 13942
  ShortString<110> FileNameForAutoDiskFiles;  // 14053
  ShortString<110> FreeDiskSpace;  // 14164
  ShortString<110> Waiting;  // 14275
  ShortString<110> Writing;  // 14386
  ShortString<110> IOHardwareAddress;  // 14497
  ShortString<110> SetTheIOHardwareAddress;  // 14608
  ShortString<110> RequiredDIPSwitchSetting;  // 14719
  ShortString<110> IOAddress;  // 14830
  ShortString<110> InvalidIOAddressOutsideSave;  // 14941
  ShortString<110> TransientRecorder;  // 15052
  ShortString<110> TransientRecorderMeasureSpeed;  // 15163
  ShortString<110> UseTheNumberOfSamplesAndTheTimeBetween2Samples;  // 15274
  ShortString<110> UseTheTimeBetween2Samples;  // 15385
  ShortString<110> UseTheNumberOfSamplesAndTheTotalMeasuringTime;  // 15496
  ShortString<110> TotalMeasuringTimeInSec;  // 15607
  ShortString<110> NumberOfSamples;  // 15718
  ShortString<110> TimeBetweenTwoSamples;  // 15829
  ShortString<110> N001Sec16384000;  // 15940
  ShortString<110> N132760;  // 16051
  ShortString<110> N001Sec500Sec;  // 16162
  ShortString<110> SpectrumAnalyzer;  // 16273
  ShortString<110> EnterTheHorizontalOffsetInHz;  // 16384
  ShortString<110> Rectangle;  // 16495
  ShortString<110> Hanning;  // 16606
  ShortString<110> Hamming;  // 16717
  ShortString<110> Bartlett;  // 16828
  ShortString<110> Blackman;  // 16939
  ShortString<110> Parzen;  // 17050
  ShortString<110> Welch;  // 17161
  ShortString<110> BlackmanHarris;  // 17272
  ShortString<110> Spectrum;  // 17383
  ShortString<110> Of;  // 17494
  ShortString<110> ChClippedDistortion;  // 17605
  ShortString<110> WindowSelection;  // 17716
  ShortString<110> SelectAWindowFunction;  // 17827
  ShortString<110> WhenAPeriodicSignalDoesNot;  // 17938
  ShortString<110> TheFFTIntroducesFalseFrequencyComponents;  // 18049
  ShortString<110> FrequencyComponentUsingAWindowFunction;  // 18160
  ShortString<110> TheRectangleWindowDoesNothingTo;  // 18271
  ShortString<110> TotalHarmonicDistortion;  // 18382
  ShortString<110> Amplitude;  // 18493
  ShortString<110> Harmonics;  // 18604
  ShortString<110> THD;  // 18715
  ShortString<110> BaseFrequency;  // 18826
  ShortString<110> AmplitudesAreRMSValues;  // 18937
  ShortString<110> EnterTheMaxNumberOfHarmonics;  // 19048
  ShortString<110> UsedMax;  // 19159
  ShortString<110> HarmonicsToCalculateTheTHD;  // 19270
  ShortString<110> DFT;  // 19381
  ShortString<110> CommentText;  // 19492
  ShortString<110> EnterTextForTheComment;  // 19603
  ShortString<110> CommentColorSelection;  // 19714
  ShortString<110> SelectColorsForTheComment;  // 19825
  ShortString<110> UseTheLeftMouseButtonFor;  // 19936
  ShortString<110> UseTheRightMouseButtonFor;  // 20047
  ShortString<110> RightMouseButtonForMenu;  // 20158
  ShortString<110> HintDragToAdjustChTriggerLevel;  // 20269
  ShortString<110> HintDragToAdjustChTriggerHysteresis;  // 20380
  ShortString<110> HintChUnitsUnitsOfMeasureFor;  // 20491
  ShortString<110> HintChCouplingSignalCouplingCh;  // 20602
  ShortString<110> DragToAdjustTheChDisplayGain;  // 20713
  ShortString<110> DragToAdjustTheChDisplayOffset;  // 20824
  ShortString<110> HintChAutoRangingChSensitivityAuto;  // 20935
  ShortString<110> HintChInvertToggleTheChInvert;  // 21046
  ShortString<110> HintChViewStandardSettingOffset0;  // 21157
  ShortString<110> HintChViewSplitScreenUpperHalf;  // 21268
  ShortString<110> HintChViewSplitScreenLowerHalf;  // 21379
  ShortString<110> HintChViewUserSetting;  // 21490
  ShortString<110> HintChViewFullScreenOffset0;  // 21601
  ShortString<110> HintChProbeAttenuationToggleTheCh;  // 21712
  ShortString<110> HintBNCUseTheBNCInputFor;  // 21823
  ShortString<110> HintVoltageUseCh2AsAVolt;  // 21934
  ShortString<110> HintResistanceUseCh2AsAResistance;  // 22045
  ShortString<110> HintCurrentUseCh2AsACurrent;  // 22156
  ShortString<110> HintHorView50PreTriggerViewCompleteRecord;  // 22267
  ShortString<110> HintHorView50PreTriggerViewPostTrigger;  // 22378
  ShortString<110> HintHorViewUserSetting;  // 22489
  ShortString<110> HintHorView0PreTriggerView;  // 22600
  ShortString<110> HintHorView100PreTriggerView;  // 22711
  ShortString<110> HintTheCurrentSamplingFrequency;  // 22822
  ShortString<110> HintTheCurrentRecordLength;  // 22933
  ShortString<110> HintRecordViewAdjustRecordViewOffset;  // 23044
  ShortString<110> HintOffsetDragToAdjustRecordView;  // 23155
  ShortString<110> HintGainDragToAdjustRecordView;  // 23266
  ShortString<110> HintOffsetClickToIncreaseDecreaseRecord;  // 23377
  ShortString<110> HintTimeAxis;  // 23488
  ShortString<110> HintCursors;  // 23599
  ShortString<110> HintDoubleClickToSwitchChannelOn;  // 23710
  ShortString<110> HintAdjustTriggerPoint;  // 23821
  ShortString<110> HintDragToAdjustTheTriggerPoint;  // 23932
  ShortString<110> HintClickToIncreaseDecreaseTheTrigger;  // 24043
  ShortString<110> HintTriggerWhenLitTheOscilloscopeIs;  // 24154
  ShortString<110> HintTriggerSetTheTriggerSystem;  // 24265
  ShortString<110> HintRefToggleReference;  // 24376
  ShortString<110> HintStopStopContinuousMeasuring;  // 24487
  ShortString<110> HintStartStartContinuousMeasuring;  // 24598
  ShortString<110> HintOneShotPerformASingleMeasurement;  // 24709
  ShortString<110> HintCopyToRefCopyChannelWaveforms;  // 24820
  ShortString<110> HintWriteWaveformSaveAllWaveformsTo;  // 24931
  ShortString<110> HintReadWaveformReadSavedWaveformsFrom;  // 25042
  ShortString<110> HintPrintMakeAHardcopyOfThe;  // 25153
  ShortString<110> HintMathSetupMathSignal;  // 25264
  ShortString<110> HintZoomZoomInToASpecific;  // 25375
  ShortString<110> HintSelectTheFirstCornerOfThe;  // 25486
  ShortString<110> HintSelectTheOppositeCornerOfThe;  // 25597
  ShortString<110> HintInterpolationToggleInterpolation;  // 25708
  ShortString<110> HintEnvelopeModeSwitchEnvelopeModeOn;  // 25819
  ShortString<110> HintAutoSetupTheScopeWillSetup;  // 25930
  ShortString<110> HintNoCompletePeriodFound;  // 26041
  ShortString<110> HintComment;  // 26152
  ShortString<110> HintCommentAddACommentLabel;  // 26263
  ShortString<110> HintHorViewResetHorizontalViewGain;  // 26374
  ShortString<110> HintStartStartTransientRecording;  // 26485
  ShortString<110> HintStopStopTransientRecording;  // 26596
  ShortString<110> HintMissedSamplesMissedASampleWhile;  // 26707
  ShortString<110> HintEraseEraseTheTransientRecorderScreen;  // 26818
  ShortString<110> HintWindowSelectAWindowFunctionTo;  // 26929
  ShortString<110> HintAveragingStatistics;  // 27040
  ShortString<110> HintAveragingAverageANumberOfMeasurements;  // 27151
  ShortString<110> HintFrequencyAxis;  // 27262
  ShortString<110> HintHarmonicDistortionDetermineTheTotalHarmonic;  // 27373
  ShortString<110> HintDFTPerformADiscreteFourierTransform;  // 27484
  ShortString<110> HintTheCurrentlySetWindowFunction;  // 27595
  ShortString<110> HintClippedIfLitAnInputSignal;  // 27706
  ShortString<110> HintPrintWriteTheMeasuredValuesTo;  // 27817
  ShortString<110> HintSaveWriteTheMeasuredValuesTo;  // 27928
  ShortString<110> DBm;  // 28039
  ShortString<110> Blank;  // 28150
  ShortString<110> ChannelSensitivity;  // 28261
  ShortString<110> LO;  // 28372
  ShortString<110> HI;  // 28483
  ShortString<110> PASS;  // 28594
  ShortString<110> FAIL;  // 28705
  ShortString<110> Dashes;  // 28816
  ShortString<110> Page;  // 28927
  ShortString<110> TimeBetweenMeasurements;  // 29038
  ShortString<110> MeasuringDisplay;  // 29149
  ShortString<110> DisplayMeasurementDisplay;  // 29260
  ShortString<110> RELON;  // 29371
  ShortString<110> ImpendanceDisplay;  // 29482
  ShortString<110> LowValueDisplay;  // 29593
  ShortString<110> HighValueDisplay;  // 29704
  ShortString<110> Date;  // 29815
  ShortString<110> Time;  // 29926
  ShortString<110> Display;  // 30037
  ShortString<110> PaperOrientationWillBeSetTo;  // 30148
  ShortString<110> WritingMeasurementsToPrinter;  // 30259
  ShortString<110> WritingMeasurementsToDisk;  // 30370
  ShortString<110> TypeUnitsOfMeasureMax;  // 30481
  ShortString<110> Characters;  // 30592
  ShortString<110> TypeHysteresisInPercentageOfPrevious;  // 30703
  ShortString<110> TypeTimeBetweenMeasurementsInSeconds;  // 30814
  ShortString<110> TypeResistanceInOhm;  // 30925
  ShortString<110> TypeTheRelativeValue;  // 31036
  ShortString<110> TypeTheLowValue;  // 31147
  ShortString<110> TypeTheHighValue;  // 31258
  ShortString<110> TypeTheStringToPlaceAbove;  // 31369
  ShortString<110> Save31480;  // 31480
  ShortString<110> Measurement31591;  // 31591
  ShortString<110> Hysteresis;  // 31702
  ShortString<110> UnitsPerMeasurementUnit;  // 31813
  ShortString<110> UnitsOfMeasure;  // 31924
  ShortString<110> SetImpendanceValue;  // 32035
  ShortString<110> SetRelativeValue;  // 32146
  ShortString<110> RelativeMeasuring;  // 32257
  ShortString<110> SetLowValue;  // 32368
  ShortString<110> SetHighValue;  // 32479
  ShortString<110> DisplayMeasuredValue;  // 32590
  ShortString<110> NumbersPrecision;  // 32701
  ShortString<110> ShowDisplay;  // 32812
  ShortString<110> ShowBarGraph;  // 32923
  ShortString<110> Save33034;  // 33034
  ShortString<110> ResetMinAndMaxValuesOf;  // 33145
  ShortString<110> DisplaySettings;  // 33256
  ShortString<110> HighSound;  // 33367
  ShortString<110> LowSound;  // 33478
  ShortString<110> PassSound;  // 33589
  ShortString<110> FailSound;  // 33700
  ShortString<110> SoundSettings;  // 33811
  ShortString<110> Channel;  // 33922
  ShortString<110> ChannelSettings;  // 34033
  ShortString<110> InputRange;  // 34144
  ShortString<110> Coupling;  // 34255
  ShortString<110> MeasureChannel;  // 34366
  ShortString<110> SoundDevice;  // 34477
  ShortString<110> ResetMinAndMaxValues;  // 34588
  ShortString<110> CURSORREADOUT;  // 34699
  ShortString<110> CursorReadout;  // 34810
  ShortString<110> Overflow;  // 34921
  ShortString<110> Disabled;  // 35032
  ShortString<110> VUs;  // 35143
  ShortString<110> LetterC;  // 35254
  ShortString<110> Measurement35365;  // 35365
  ShortString<110> Value;  // 35476
  ShortString<110> Unit;  // 35587
  ShortString<110> ProgramSettings;  // 35698
  ShortString<110> ActiveInstrumentsAtStartup;  // 35809
  ShortString<110> LoadSettings;  // 35920
  ShortString<110> SaveSettings;  // 36031
  ShortString<110> InstrumentTaskbarAlwaysOnTop;  // 36142
  ShortString<110> HintSetFilesSetSetAllFiles;  // 36253
  ShortString<110> Device;  // 36364
  ShortString<110> HardwareAddress;  // 36475
  ShortString<110> InstrumentResolution;  // 36586
  ShortString<110> Bits;  // 36697
  ShortString<110> CalibrationDate;  // 36808
  ShortString<110> SerialNumber;  // 36919
  ShortString<50> Information;  // 37030
  ShortString<50> Error;  // 37081
  ShortString<60> ErrorWritingToDiskDiskFull37132;  // 37132
  ShortString<50> Common;  // 37193
  ShortString<50> DateAndTime;  // 37244
  ShortString<50> Hardware;  // 37295
  ShortString<50> DutyCycle;  // 37346
  ShortString<50> ActiveInstruments;  // 37397
  ShortString<50> DateStyle;  // 37448
  ShortString<50> TimeStyle;  // 37499
  ShortString<50> Normal;  // 37550
  ShortString<50> Inverted;  // 37601
  ShortString<50> DCHardwareOffset;  // 37652
  ShortString<50> Clear;  // 37703
  ShortString<50> ChangeFilename;  // 37754
  ShortString<50> InstrumentSettingsFile;  // 37805
  ShortString<50> CalibrationSettings;  // 37856
  ShortString<50> Help;  // 37907
  ShortString<50> SaveValues;  // 37958
  ShortString<50> LoadValues;  // 38009
  ShortString<50> Apply38060;  // 38060
  ShortString<50> CheckCal;  // 38111
  ShortString<50> CalibrationHasFailed;  // 38162
  ShortString<50> Ch38213;  // 38213
  ShortString<50> Gain;  // 38264
  ShortString<50> Offset;  // 38315
  ShortString<50> MixedMeasuremode;  // 38366
  ShortString<80> SelectFileWithCalibrationValues;  // 38417
  ShortString<80> ErrorWritingToDiskDiskFull38498;  // 38498
  ShortString<80> ErrorReadingData;  // 38579
  ShortString<80> FileNotFound;  // 38660
  ShortString<80> HintCalibrationFilesCalAllFiles;  // 38741
  ShortString<80> CAL;  // 38822
  ShortString<90> TypeAFilenameToSaveCalibration;  // 38903
  ShortString<90> WrongCalibrationFileValuesAreNot;  // 38994
  ShortString<60> AdjustCalValues;  // 39085
  ShortString<60> RestoreFactoryCal;  // 39146
  ShortString<60> UseCalFile;  // 39207
  ShortString<60> ChangeCalFile;  // 39268
  ShortString<60> Reserved39329;  // 39329
  ShortString<60> NumberOfPostSamplesTakenToo;  // 39390
  ShortString<30> Gain1;  // 39451
  ShortString<30> Gain2;  // 39482
  ShortString<30> Gain3;  // 39513
  ShortString<30> Gain4;  // 39544
  ShortString<30> Gain5;  // 39575
  ShortString<30> Gain6;  // 39606
  ShortString<30> Gain7;  // 39637
  ShortString<30> Gain8;  // 39668
  ShortString<30> Gain9;  // 39699
  ShortString<30> Gain10;  // 39730
  ShortString<30> Offset1;  // 39761
  ShortString<30> Offset2;  // 39792
  ShortString<30> Offset3;  // 39823
  ShortString<30> Offset4;  // 39854
  ShortString<30> Offset5;  // 39885
  ShortString<30> Offset6;  // 39916
  ShortString<30> Offset7;  // 39947
  ShortString<30> Offset8;  // 39978
  ShortString<30> Offset9;  // 40009
  ShortString<30> Offset10;  // 40040
  ShortString<15> SoundNone;  // 40071
  ShortString<15> Sound100Hz;  // 40087
  ShortString<15> Sound200Hz;  // 40103
  ShortString<15> Sound500Hz;  // 40119
  ShortString<15> Sound1kHz;  // 40135
  ShortString<15> Sound2kHz;  // 40151
  ShortString<15> Sound5kHz;  // 40167
  ShortString<15> Sound10kHz;  // 40183
  ShortString<40> PCSpeaker;  // 40199
  ShortString<40> WavDevice;  // 40240
  ShortString<40> GeneralMIDIDevice;  // 40281
  ShortString<25> FunctionGenerator;  // 40322
  ShortString<25> Sine;  // 40348
  ShortString<25> Triangle;  // 40374
  ShortString<25> Square;  // 40400
  ShortString<25> DC40426;  // 40426
  ShortString<25> WhiteNoise;  // 40452
  ShortString<25> File;  // 40478
  ShortString<25> Sweep;  // 40504
  ShortString<25> Symmetry;  // 40530
  ShortString<25> DCOffset;  // 40556
  ShortString<25> Polarity;  // 40582
  ShortString<25> Presets;  // 40608
  ShortString<25> BurstMode;  // 40634
  ShortString<25> Mid;  // 40660
  ShortString<25> Output40686;  // 40686
  ShortString<40> ClickToOpenExtendedSettingsPane;  // 40712
  ShortString<65> SweepGeneratorSettings;  // 40753
  ShortString<65> FullyControlledBySpectrumAnalyzer;  // 40819
  ShortString<65> Manual;  // 40885
  ShortString<65> StartFrequency;  // 40951
  ShortString<65> StopFrequency;  // 41017
  ShortString<65> FrequencyStep;  // 41083
  ShortString<65> FrequencyStepRelatedToSpectrumLength;  // 41149
  ShortString<65> TimeFrequencyStep;  // 41215
  ShortString<65> ConvertingFromDOSDataFile;  // 41281
  ShortString<65> ConvertingFromVRKDataFile;  // 41347
  ShortString<65> RestoringInstrumentSettings;  // 41413
  ShortString<65> InstrumentSettingsRestored;  // 41479
  ShortString<11> Confirm;  // 41545
  ShortString<255> ThisRemovesAllMemosFromThe;  // 41557
  ShortString<10> LongMonthNames[12];  // 41813
  ShortString<8> ShortMonthNames[12];  // 41945
  ShortString<11> LongDayNames[7];  // 42053
  ShortString<4> ShortDayNames[7];  // 42137
  ShortString<50> Password;  // 42172
  ShortString<50> ChangeThePassword;  // 42223
  ShortString<50> PasswordRequired;  // 42274
  ShortString<50> EnterThePassword;  // 42325
  ShortString<50> EnterCurrentPassword;  // 42376
  ShortString<50> EnterNewPassword;  // 42427
  ShortString<50> ConfirmNewPassword;  // 42478
  ShortString<50> Apply42529;  // 42529
  ShortString<255> ChangeTheCurrentProgramSettingsPassword;  // 42580
  ShortString<40> ChTriggerLevelAndHysteresis;  // 42836
  ShortString<28> AutoTriggerLevel;  // 42877
  ShortString<61> AtPercentageBetweenMinValueAnd;  // 42906
  ShortString<67> AtPercentageBetweenAverageLevelAndMaxValueOfTheSignal;  // 42968
  ShortString<67> AtPercentageBetweenAverageLevelAndMinValueOfTheSignal;  // 43036
  ShortString<16> TriggerLevel;  // 43104
  ShortString<66> AtPercentageOfSignalSize;  // 43121
  ShortString<66> AtPercentageOfFullScreenValue;  // 43188
  ShortString<50> SaveWaveformAsImage;  // 43255
  ShortString<135> ThisOptionSavesTheScreenOf;  // 43306
  ShortString<187> ThisOptionMakesAPrintOutToFileInLowResolutionThe;  // 43442
  ShortString<190> ThisOptionMakesAPrintOutToFileInMediumResolutionThe;  // 43630
  ShortString<189> ThisOptionMakesAPrintOutToFileInHighResolutionThe;  // 43821
  ShortString<29> SaveTheImageInColour;  // 44011
  ShortString<36> SaveTheImageInGrayScale;  // 44041
  ShortString<192> ALosslessCompressedImageFormatWidely;  // 44078
  ShortString<133> ALosslessUncompressedImageFormatWidely;  // 44271
  ShortString<255> ALossyCompressedImageFormatSpecifically;  // 44405
  ShortString<16> TypeOfImage;  // 44661
  ShortString<35> ScreenDumpOfActiveInstrument;  // 44678
  ShortString<39> HardcopyToImageLowResolution;  // 44714
  ShortString<41> HardcopyToImageMediumResolution;  // 44754
  ShortString<39> HardcopyToImageHighResolution;  // 44796
  ShortString<15> ColourSetting;  // 44836
  ShortString<6> Colour;  // 44852
  ShortString<12> Grayscale;  // 44859
  ShortString<15> FileFormat;  // 44872
  ShortString<32> GraphicInterchangeFormatGIF;  // 44888
  ShortString<12> BitmapBMP;  // 44921
  ShortString<38> JointPhotographicExpertsGroupJPG;  // 44934
};
#pragma pack(pop)

inline constexpr std::size_t kAppStringsSize = 44973;
inline constexpr std::size_t kAppStringsFieldCount = 585;

static_assert(sizeof(TAppStrings) == 44973);
static_assert(alignof(TAppStrings) == 1);
static_assert(offsetof(TAppStrings, MakerName) == 0);
static_assert(offsetof(TAppStrings, VersionText) == 31);
static_assert(offsetof(TAppStrings, MakerNotice) == 62);
static_assert(offsetof(TAppStrings, LanguageFileName) == 115);
static_assert(offsetof(TAppStrings, HelpFileName) == 136);
static_assert(offsetof(TAppStrings, MakerWebAddress) == 157);
static_assert(offsetof(TAppStrings, MakerMailAddress) == 188);
static_assert(offsetof(TAppStrings, DealerFileName) == 219);
static_assert(offsetof(TAppStrings, NotEnoughDiskSpace) == 240);
static_assert(offsetof(TAppStrings, MaximumNumberOfFilesReached) == 281);
static_assert(offsetof(TAppStrings, FileMissing) == 322);
static_assert(offsetof(TAppStrings, UnknownFileFormat) == 363);
static_assert(offsetof(TAppStrings, WrongFileFormat) == 404);
static_assert(offsetof(TAppStrings, DataFileIsForOtherHardware) == 445);
static_assert(offsetof(TAppStrings, UnableToDetermineMeasureTimeFrom) == 506);
static_assert(offsetof(TAppStrings, CaptionOscilloscope) == 627);
static_assert(offsetof(TAppStrings, CaptionSquareWaveGenerator) == 668);
static_assert(offsetof(TAppStrings, CaptionNumberInputRequired) == 709);
static_assert(offsetof(TAppStrings, CaptionTextInputRequired) == 750);
static_assert(offsetof(TAppStrings, CaptionColorSelection) == 791);
static_assert(offsetof(TAppStrings, CaptionPrint) == 832);
static_assert(offsetof(TAppStrings, CaptionInformation) == 873);
static_assert(offsetof(TAppStrings, SquareWaveGenerator) == 914);
static_assert(offsetof(TAppStrings, FrequencyCanBeSetBetween100Hz) == 975);
static_assert(offsetof(TAppStrings, Output1036) == 1036);
static_assert(offsetof(TAppStrings, OutputFrequency) == 1097);
static_assert(offsetof(TAppStrings, Preview) == 1158);
static_assert(offsetof(TAppStrings, HardcopyPreview) == 1194);
static_assert(offsetof(TAppStrings, ColorPrintOut) == 1230);
static_assert(offsetof(TAppStrings, PrintMarkers) == 1266);
static_assert(offsetof(TAppStrings, HardwareProblem) == 1302);
static_assert(offsetof(TAppStrings, InstrumentNotFound) == 1373);
static_assert(offsetof(TAppStrings, PossibleCausesAre) == 1444);
static_assert(offsetof(TAppStrings, InstrumentNotConnectedToThePrinter) == 1515);
static_assert(offsetof(TAppStrings, InstrumentNotSwitchedOn) == 1586);
static_assert(offsetof(TAppStrings, PrinterPortNotAvailablePrinterBusy) == 1657);
static_assert(offsetof(TAppStrings, InterfaceCardNotPresent) == 1728);
static_assert(offsetof(TAppStrings, InvalidHardwareIOAddressSet) == 1799);
static_assert(offsetof(TAppStrings, InstrumentNotConnectedToUSB) == 1870);
static_assert(offsetof(TAppStrings, USBCanNotDeliverEnoughPower) == 1941);
static_assert(offsetof(TAppStrings, DriverIsNotFound) == 2012);
static_assert(offsetof(TAppStrings, SearchAgain) == 2083);
static_assert(offsetof(TAppStrings, Setup2114) == 2114);
static_assert(offsetof(TAppStrings, Ignore) == 2145);
static_assert(offsetof(TAppStrings, Close) == 2176);
static_assert(offsetof(TAppStrings, PrinterResolutionProblem) == 2207);
static_assert(offsetof(TAppStrings, TheHardcopyFunctionSupportsPrintersUp) == 2328);
static_assert(offsetof(TAppStrings, ThePrinterYouSelectedIsOutside) == 2449);
static_assert(offsetof(TAppStrings, ThereAreThreeSolutions) == 2570);
static_assert(offsetof(TAppStrings, ChooseAnotherPrinter) == 2691);
static_assert(offsetof(TAppStrings, ChooseASmallerPaperSize) == 2812);
static_assert(offsetof(TAppStrings, ChooseALowerPrinterResolution) == 2933);
static_assert(offsetof(TAppStrings, InstrumentAndPrinterAtTheSame) == 3054);
static_assert(offsetof(TAppStrings, Hardcopy) == 3175);
static_assert(offsetof(TAppStrings, ThePrinterYouSelectedIsConnected) == 3296);
static_assert(offsetof(TAppStrings, ToBeAbleToPrintYou) == 3417);
static_assert(offsetof(TAppStrings, IfYouWantToSelectAnother) == 3538);
static_assert(offsetof(TAppStrings, IfYouWantToPrintDisconnect) == 3659);
static_assert(offsetof(TAppStrings, ThenChooseContinue) == 3780);
static_assert(offsetof(TAppStrings, PrintingIsNotPossible) == 3901);
static_assert(offsetof(TAppStrings, HardcopyOutputIsGenerated) == 4022);
static_assert(offsetof(TAppStrings, WaitingForPrintManagerToBe) == 4143);
static_assert(offsetof(TAppStrings, PrintqueueIsEmptyWaitingUntilWindows) == 4264);
static_assert(offsetof(TAppStrings, WindowsHasUnlockedThePrinterPort) == 4385);
static_assert(offsetof(TAppStrings, ThenConnectTheInstrumentToThe) == 4506);
static_assert(offsetof(TAppStrings, QuorelOscilloscopeHardcopy) == 4627);
static_assert(offsetof(TAppStrings, MeasurementTimeFormat) == 4688);
static_assert(offsetof(TAppStrings, SamplingFrequency) == 4749);
static_assert(offsetof(TAppStrings, RecordLength) == 4810);
static_assert(offsetof(TAppStrings, CursorValuesForChannel) == 4871);
static_assert(offsetof(TAppStrings, PreTriggerValue) == 4932);
static_assert(offsetof(TAppStrings, EnterThePreTriggerValue4993) == 4993);
static_assert(offsetof(TAppStrings, InPercent) == 5054);
static_assert(offsetof(TAppStrings, InNumberOfSamples) == 5115);
static_assert(offsetof(TAppStrings, InNumberOfSeconds) == 5176);
static_assert(offsetof(TAppStrings, PercentSign) == 5237);
static_assert(offsetof(TAppStrings, HintDatafilesDATDAT) == 5298);
static_assert(offsetof(TAppStrings, HintSettingfilesSETSET) == 5359);
static_assert(offsetof(TAppStrings, ExtDAT) == 5420);
static_assert(offsetof(TAppStrings, ExtGEG) == 5424);
static_assert(offsetof(TAppStrings, ExtREF) == 5428);
static_assert(offsetof(TAppStrings, ExtSET) == 5432);
static_assert(offsetof(TAppStrings, SetFileHeaderLine1) == 5436);
static_assert(offsetof(TAppStrings, SetFileHeaderLine2) == 5587);
static_assert(offsetof(TAppStrings, SetFileHeaderLine3) == 5738);
static_assert(offsetof(TAppStrings, AsciiFileHeaderLine1) == 5889);
static_assert(offsetof(TAppStrings, AsciiFileHeaderLine2) == 6040);
static_assert(offsetof(TAppStrings, AsciiFileHeaderLine3) == 6191);
static_assert(offsetof(TAppStrings, SectionScope) == 6442);
static_assert(offsetof(TAppStrings, SectionTrans) == 6451);
static_assert(offsetof(TAppStrings, SectionSpectrum) == 6460);
static_assert(offsetof(TAppStrings, UnitVolt) == 6469);
static_assert(offsetof(TAppStrings, UnitAmpere) == 6473);
static_assert(offsetof(TAppStrings, UnitDegreeC) == 6477);
static_assert(offsetof(TAppStrings, UnitDegreeF) == 6481);
static_assert(offsetof(TAppStrings, UnitWatt) == 6485);
static_assert(offsetof(TAppStrings, UnitPercent) == 6489);
static_assert(offsetof(TAppStrings, UnitMeter) == 6493);
static_assert(offsetof(TAppStrings, UnitKilogram) == 6497);
static_assert(offsetof(TAppStrings, UnitNewton) == 6501);
static_assert(offsetof(TAppStrings, UnitCoulomb) == 6505);
static_assert(offsetof(TAppStrings, UnitBar) == 6509);
static_assert(offsetof(TAppStrings, UnitHertz) == 6513);
static_assert(offsetof(TAppStrings, S) == 6517);
static_assert(offsetof(TAppStrings, Hz6548) == 6548);
static_assert(offsetof(TAppStrings, Hz6579) == 6579);
static_assert(offsetof(TAppStrings, DB) == 6610);
static_assert(offsetof(TAppStrings, AC) == 6641);
static_assert(offsetof(TAppStrings, DC6672) == 6672);
static_assert(offsetof(TAppStrings, Auto) == 6703);
static_assert(offsetof(TAppStrings, Ratio1To1) == 6734);
static_assert(offsetof(TAppStrings, Continue) == 6765);
static_assert(offsetof(TAppStrings, Cancel) == 6796);
static_assert(offsetof(TAppStrings, Default) == 6827);
static_assert(offsetof(TAppStrings, Print) == 6858);
static_assert(offsetof(TAppStrings, Setup6889) == 6889);
static_assert(offsetof(TAppStrings, Start) == 6920);
static_assert(offsetof(TAppStrings, Stop) == 6951);
static_assert(offsetof(TAppStrings, SSec) == 6982);
static_assert(offsetof(TAppStrings, Samples) == 7013);
static_assert(offsetof(TAppStrings, Sec) == 7044);
static_assert(offsetof(TAppStrings, Points) == 7075);
static_assert(offsetof(TAppStrings, Components) == 7106);
static_assert(offsetof(TAppStrings, Ref) == 7137);
static_assert(offsetof(TAppStrings, DollarSign) == 7168);
static_assert(offsetof(TAppStrings, Ampersand) == 7199);
static_assert(offsetof(TAppStrings, Zero) == 7230);
static_assert(offsetof(TAppStrings, Kbytes) == 7261);
static_assert(offsetof(TAppStrings, MBytes) == 7292);
static_assert(offsetof(TAppStrings, GBytes) == 7323);
static_assert(offsetof(TAppStrings, And) == 7354);
static_assert(offsetof(TAppStrings, MicroSign) == 7385);
static_assert(offsetof(TAppStrings, PrefixKilo) == 7416);
static_assert(offsetof(TAppStrings, PrefixMega) == 7447);
static_assert(offsetof(TAppStrings, ProbeRatio1To1) == 7478);
static_assert(offsetof(TAppStrings, ProbeRatio1To10) == 7509);
static_assert(offsetof(TAppStrings, Ch7540) == 7540);
static_assert(offsetof(TAppStrings, Ext) == 7571);
static_assert(offsetof(TAppStrings, Ch1AndCh2) == 7602);
static_assert(offsetof(TAppStrings, Ch1OrCh2) == 7633);
static_assert(offsetof(TAppStrings, Ch1XorCh2) == 7664);
static_assert(offsetof(TAppStrings, Trigsource) == 7695);
static_assert(offsetof(TAppStrings, NotFound) == 7726);
static_assert(offsetof(TAppStrings, LPT) == 7837);
static_assert(offsetof(TAppStrings, LPT1) == 7948);
static_assert(offsetof(TAppStrings, LPT2) == 8059);
static_assert(offsetof(TAppStrings, LPT3) == 8170);
static_assert(offsetof(TAppStrings, CalFile) == 8281);
static_assert(offsetof(TAppStrings, LoadingCalibrationFile) == 8392);
static_assert(offsetof(TAppStrings, ReadingDataFromFile) == 8503);
static_assert(offsetof(TAppStrings, Reading) == 8614);
static_assert(offsetof(TAppStrings, ValidValuesAreBetween) == 8725);
static_assert(offsetof(TAppStrings, EnterTheMeasurementUnitMax5) == 8836);
static_assert(offsetof(TAppStrings, EnterTheDCLevelHardwareOffset) == 8947);
static_assert(offsetof(TAppStrings, EnterTheSoftwareGain) == 9058);
static_assert(offsetof(TAppStrings, EnterTheSoftwareOffsetInVolts) == 9169);
static_assert(offsetof(TAppStrings, EnterTheUnitsGain) == 9280);
static_assert(offsetof(TAppStrings, EnterTheUnitsOffset) == 9391);
static_assert(offsetof(TAppStrings, EnterTheHorizontalDisplayOffsetIn) == 9502);
static_assert(offsetof(TAppStrings, EnterTheHorizontalDisplayGain) == 9613);
static_assert(offsetof(TAppStrings, EnterTheSampleFrequency) == 9724);
static_assert(offsetof(TAppStrings, EnterTheFrequencyRange) == 9835);
static_assert(offsetof(TAppStrings, EnterTheRecordLength) == 9946);
static_assert(offsetof(TAppStrings, EnterTheTriggerLevelInVolts) == 10057);
static_assert(offsetof(TAppStrings, AutoLevelTriggering) == 10168);
static_assert(offsetof(TAppStrings, EnterTheTriggerHysteresisInVolts) == 10279);
static_assert(offsetof(TAppStrings, EnterTheTriggerTimeOutIn) == 10390);
static_assert(offsetof(TAppStrings, TimeOutInfinite) == 10501);
static_assert(offsetof(TAppStrings, EnterTheMinimumDipTimeTo) == 10612);
static_assert(offsetof(TAppStrings, EnterThePreTriggerValue10723) == 10723);
static_assert(offsetof(TAppStrings, ResetEnvelopeAfterMeasurements1Infinite) == 10834);
static_assert(offsetof(TAppStrings, WriteWaveformToDisk) == 10945);
static_assert(offsetof(TAppStrings, ReadWaveformFromDisk) == 11056);
static_assert(offsetof(TAppStrings, WriteInstrumentSettingToDisk) == 11167);
static_assert(offsetof(TAppStrings, ReadInstrumentSettingFromDisk) == 11278);
static_assert(offsetof(TAppStrings, UserDefined) == 11389);
static_assert(offsetof(TAppStrings, SelectAColorFor) == 11500);
static_assert(offsetof(TAppStrings, Ch11611) == 11611);
static_assert(offsetof(TAppStrings, Math) == 11722);
static_assert(offsetof(TAppStrings, Reference) == 11833);
static_assert(offsetof(TAppStrings, TimeBase) == 11944);
static_assert(offsetof(TAppStrings, Trigger) == 12055);
static_assert(offsetof(TAppStrings, Background) == 12166);
static_assert(offsetof(TAppStrings, Grid) == 12277);
static_assert(offsetof(TAppStrings, Cursors) == 12388);
static_assert(offsetof(TAppStrings, ThisColorIsAlreadyUsedAs) == 12499);
static_assert(offsetof(TAppStrings, Color) == 12610);
static_assert(offsetof(TAppStrings, EnterCommentForTheReference) == 12721);
static_assert(offsetof(TAppStrings, EnterDefaultText) == 12832);
static_assert(offsetof(TAppStrings, ThisTextAppearsOnAllHardcopy) == 12943);
static_assert(offsetof(TAppStrings, EnterCommentForThisMeasurement) == 13054);
static_assert(offsetof(TAppStrings, EnterADirectoryNameForTheOscilloscopeDataFiles) == 13165);
static_assert(offsetof(TAppStrings, EnterADirectoryNameForTheVoltmeterDataFiles) == 13276);
static_assert(offsetof(TAppStrings, EnterADirectoryNameForTheTransientRecorderDataFiles) == 13387);
static_assert(offsetof(TAppStrings, EnterADirectoryNameForTheSpectrumAnalyzerDataFiles) == 13498);
static_assert(offsetof(TAppStrings, EnterADirctoryNameForThe) == 13609);
static_assert(offsetof(TAppStrings, WritingFile) == 13720);
static_assert(offsetof(TAppStrings, AutoDisk) == 13831);
static_assert(offsetof(TAppStrings, AutoDiskMeasurements) == 13942);
static_assert(offsetof(TAppStrings, FileNameForAutoDiskFiles) == 14053);
static_assert(offsetof(TAppStrings, FreeDiskSpace) == 14164);
static_assert(offsetof(TAppStrings, Waiting) == 14275);
static_assert(offsetof(TAppStrings, Writing) == 14386);
static_assert(offsetof(TAppStrings, IOHardwareAddress) == 14497);
static_assert(offsetof(TAppStrings, SetTheIOHardwareAddress) == 14608);
static_assert(offsetof(TAppStrings, RequiredDIPSwitchSetting) == 14719);
static_assert(offsetof(TAppStrings, IOAddress) == 14830);
static_assert(offsetof(TAppStrings, InvalidIOAddressOutsideSave) == 14941);
static_assert(offsetof(TAppStrings, TransientRecorder) == 15052);
static_assert(offsetof(TAppStrings, TransientRecorderMeasureSpeed) == 15163);
static_assert(offsetof(TAppStrings, UseTheNumberOfSamplesAndTheTimeBetween2Samples) == 15274);
static_assert(offsetof(TAppStrings, UseTheTimeBetween2Samples) == 15385);
static_assert(offsetof(TAppStrings, UseTheNumberOfSamplesAndTheTotalMeasuringTime) == 15496);
static_assert(offsetof(TAppStrings, TotalMeasuringTimeInSec) == 15607);
static_assert(offsetof(TAppStrings, NumberOfSamples) == 15718);
static_assert(offsetof(TAppStrings, TimeBetweenTwoSamples) == 15829);
static_assert(offsetof(TAppStrings, N001Sec16384000) == 15940);
static_assert(offsetof(TAppStrings, N132760) == 16051);
static_assert(offsetof(TAppStrings, N001Sec500Sec) == 16162);
static_assert(offsetof(TAppStrings, SpectrumAnalyzer) == 16273);
static_assert(offsetof(TAppStrings, EnterTheHorizontalOffsetInHz) == 16384);
static_assert(offsetof(TAppStrings, Rectangle) == 16495);
static_assert(offsetof(TAppStrings, Hanning) == 16606);
static_assert(offsetof(TAppStrings, Hamming) == 16717);
static_assert(offsetof(TAppStrings, Bartlett) == 16828);
static_assert(offsetof(TAppStrings, Blackman) == 16939);
static_assert(offsetof(TAppStrings, Parzen) == 17050);
static_assert(offsetof(TAppStrings, Welch) == 17161);
static_assert(offsetof(TAppStrings, BlackmanHarris) == 17272);
static_assert(offsetof(TAppStrings, Spectrum) == 17383);
static_assert(offsetof(TAppStrings, Of) == 17494);
static_assert(offsetof(TAppStrings, ChClippedDistortion) == 17605);
static_assert(offsetof(TAppStrings, WindowSelection) == 17716);
static_assert(offsetof(TAppStrings, SelectAWindowFunction) == 17827);
static_assert(offsetof(TAppStrings, WhenAPeriodicSignalDoesNot) == 17938);
static_assert(offsetof(TAppStrings, TheFFTIntroducesFalseFrequencyComponents) == 18049);
static_assert(offsetof(TAppStrings, FrequencyComponentUsingAWindowFunction) == 18160);
static_assert(offsetof(TAppStrings, TheRectangleWindowDoesNothingTo) == 18271);
static_assert(offsetof(TAppStrings, TotalHarmonicDistortion) == 18382);
static_assert(offsetof(TAppStrings, Amplitude) == 18493);
static_assert(offsetof(TAppStrings, Harmonics) == 18604);
static_assert(offsetof(TAppStrings, THD) == 18715);
static_assert(offsetof(TAppStrings, BaseFrequency) == 18826);
static_assert(offsetof(TAppStrings, AmplitudesAreRMSValues) == 18937);
static_assert(offsetof(TAppStrings, EnterTheMaxNumberOfHarmonics) == 19048);
static_assert(offsetof(TAppStrings, UsedMax) == 19159);
static_assert(offsetof(TAppStrings, HarmonicsToCalculateTheTHD) == 19270);
static_assert(offsetof(TAppStrings, DFT) == 19381);
static_assert(offsetof(TAppStrings, CommentText) == 19492);
static_assert(offsetof(TAppStrings, EnterTextForTheComment) == 19603);
static_assert(offsetof(TAppStrings, CommentColorSelection) == 19714);
static_assert(offsetof(TAppStrings, SelectColorsForTheComment) == 19825);
static_assert(offsetof(TAppStrings, UseTheLeftMouseButtonFor) == 19936);
static_assert(offsetof(TAppStrings, UseTheRightMouseButtonFor) == 20047);
static_assert(offsetof(TAppStrings, RightMouseButtonForMenu) == 20158);
static_assert(offsetof(TAppStrings, HintDragToAdjustChTriggerLevel) == 20269);
static_assert(offsetof(TAppStrings, HintDragToAdjustChTriggerHysteresis) == 20380);
static_assert(offsetof(TAppStrings, HintChUnitsUnitsOfMeasureFor) == 20491);
static_assert(offsetof(TAppStrings, HintChCouplingSignalCouplingCh) == 20602);
static_assert(offsetof(TAppStrings, DragToAdjustTheChDisplayGain) == 20713);
static_assert(offsetof(TAppStrings, DragToAdjustTheChDisplayOffset) == 20824);
static_assert(offsetof(TAppStrings, HintChAutoRangingChSensitivityAuto) == 20935);
static_assert(offsetof(TAppStrings, HintChInvertToggleTheChInvert) == 21046);
static_assert(offsetof(TAppStrings, HintChViewStandardSettingOffset0) == 21157);
static_assert(offsetof(TAppStrings, HintChViewSplitScreenUpperHalf) == 21268);
static_assert(offsetof(TAppStrings, HintChViewSplitScreenLowerHalf) == 21379);
static_assert(offsetof(TAppStrings, HintChViewUserSetting) == 21490);
static_assert(offsetof(TAppStrings, HintChViewFullScreenOffset0) == 21601);
static_assert(offsetof(TAppStrings, HintChProbeAttenuationToggleTheCh) == 21712);
static_assert(offsetof(TAppStrings, HintBNCUseTheBNCInputFor) == 21823);
static_assert(offsetof(TAppStrings, HintVoltageUseCh2AsAVolt) == 21934);
static_assert(offsetof(TAppStrings, HintResistanceUseCh2AsAResistance) == 22045);
static_assert(offsetof(TAppStrings, HintCurrentUseCh2AsACurrent) == 22156);
static_assert(offsetof(TAppStrings, HintHorView50PreTriggerViewCompleteRecord) == 22267);
static_assert(offsetof(TAppStrings, HintHorView50PreTriggerViewPostTrigger) == 22378);
static_assert(offsetof(TAppStrings, HintHorViewUserSetting) == 22489);
static_assert(offsetof(TAppStrings, HintHorView0PreTriggerView) == 22600);
static_assert(offsetof(TAppStrings, HintHorView100PreTriggerView) == 22711);
static_assert(offsetof(TAppStrings, HintTheCurrentSamplingFrequency) == 22822);
static_assert(offsetof(TAppStrings, HintTheCurrentRecordLength) == 22933);
static_assert(offsetof(TAppStrings, HintRecordViewAdjustRecordViewOffset) == 23044);
static_assert(offsetof(TAppStrings, HintOffsetDragToAdjustRecordView) == 23155);
static_assert(offsetof(TAppStrings, HintGainDragToAdjustRecordView) == 23266);
static_assert(offsetof(TAppStrings, HintOffsetClickToIncreaseDecreaseRecord) == 23377);
static_assert(offsetof(TAppStrings, HintTimeAxis) == 23488);
static_assert(offsetof(TAppStrings, HintCursors) == 23599);
static_assert(offsetof(TAppStrings, HintDoubleClickToSwitchChannelOn) == 23710);
static_assert(offsetof(TAppStrings, HintAdjustTriggerPoint) == 23821);
static_assert(offsetof(TAppStrings, HintDragToAdjustTheTriggerPoint) == 23932);
static_assert(offsetof(TAppStrings, HintClickToIncreaseDecreaseTheTrigger) == 24043);
static_assert(offsetof(TAppStrings, HintTriggerWhenLitTheOscilloscopeIs) == 24154);
static_assert(offsetof(TAppStrings, HintTriggerSetTheTriggerSystem) == 24265);
static_assert(offsetof(TAppStrings, HintRefToggleReference) == 24376);
static_assert(offsetof(TAppStrings, HintStopStopContinuousMeasuring) == 24487);
static_assert(offsetof(TAppStrings, HintStartStartContinuousMeasuring) == 24598);
static_assert(offsetof(TAppStrings, HintOneShotPerformASingleMeasurement) == 24709);
static_assert(offsetof(TAppStrings, HintCopyToRefCopyChannelWaveforms) == 24820);
static_assert(offsetof(TAppStrings, HintWriteWaveformSaveAllWaveformsTo) == 24931);
static_assert(offsetof(TAppStrings, HintReadWaveformReadSavedWaveformsFrom) == 25042);
static_assert(offsetof(TAppStrings, HintPrintMakeAHardcopyOfThe) == 25153);
static_assert(offsetof(TAppStrings, HintMathSetupMathSignal) == 25264);
static_assert(offsetof(TAppStrings, HintZoomZoomInToASpecific) == 25375);
static_assert(offsetof(TAppStrings, HintSelectTheFirstCornerOfThe) == 25486);
static_assert(offsetof(TAppStrings, HintSelectTheOppositeCornerOfThe) == 25597);
static_assert(offsetof(TAppStrings, HintInterpolationToggleInterpolation) == 25708);
static_assert(offsetof(TAppStrings, HintEnvelopeModeSwitchEnvelopeModeOn) == 25819);
static_assert(offsetof(TAppStrings, HintAutoSetupTheScopeWillSetup) == 25930);
static_assert(offsetof(TAppStrings, HintNoCompletePeriodFound) == 26041);
static_assert(offsetof(TAppStrings, HintComment) == 26152);
static_assert(offsetof(TAppStrings, HintCommentAddACommentLabel) == 26263);
static_assert(offsetof(TAppStrings, HintHorViewResetHorizontalViewGain) == 26374);
static_assert(offsetof(TAppStrings, HintStartStartTransientRecording) == 26485);
static_assert(offsetof(TAppStrings, HintStopStopTransientRecording) == 26596);
static_assert(offsetof(TAppStrings, HintMissedSamplesMissedASampleWhile) == 26707);
static_assert(offsetof(TAppStrings, HintEraseEraseTheTransientRecorderScreen) == 26818);
static_assert(offsetof(TAppStrings, HintWindowSelectAWindowFunctionTo) == 26929);
static_assert(offsetof(TAppStrings, HintAveragingStatistics) == 27040);
static_assert(offsetof(TAppStrings, HintAveragingAverageANumberOfMeasurements) == 27151);
static_assert(offsetof(TAppStrings, HintFrequencyAxis) == 27262);
static_assert(offsetof(TAppStrings, HintHarmonicDistortionDetermineTheTotalHarmonic) == 27373);
static_assert(offsetof(TAppStrings, HintDFTPerformADiscreteFourierTransform) == 27484);
static_assert(offsetof(TAppStrings, HintTheCurrentlySetWindowFunction) == 27595);
static_assert(offsetof(TAppStrings, HintClippedIfLitAnInputSignal) == 27706);
static_assert(offsetof(TAppStrings, HintPrintWriteTheMeasuredValuesTo) == 27817);
static_assert(offsetof(TAppStrings, HintSaveWriteTheMeasuredValuesTo) == 27928);
static_assert(offsetof(TAppStrings, DBm) == 28039);
static_assert(offsetof(TAppStrings, Blank) == 28150);
static_assert(offsetof(TAppStrings, ChannelSensitivity) == 28261);
static_assert(offsetof(TAppStrings, LO) == 28372);
static_assert(offsetof(TAppStrings, HI) == 28483);
static_assert(offsetof(TAppStrings, PASS) == 28594);
static_assert(offsetof(TAppStrings, FAIL) == 28705);
static_assert(offsetof(TAppStrings, Dashes) == 28816);
static_assert(offsetof(TAppStrings, Page) == 28927);
static_assert(offsetof(TAppStrings, TimeBetweenMeasurements) == 29038);
static_assert(offsetof(TAppStrings, MeasuringDisplay) == 29149);
static_assert(offsetof(TAppStrings, DisplayMeasurementDisplay) == 29260);
static_assert(offsetof(TAppStrings, RELON) == 29371);
static_assert(offsetof(TAppStrings, ImpendanceDisplay) == 29482);
static_assert(offsetof(TAppStrings, LowValueDisplay) == 29593);
static_assert(offsetof(TAppStrings, HighValueDisplay) == 29704);
static_assert(offsetof(TAppStrings, Date) == 29815);
static_assert(offsetof(TAppStrings, Time) == 29926);
static_assert(offsetof(TAppStrings, Display) == 30037);
static_assert(offsetof(TAppStrings, PaperOrientationWillBeSetTo) == 30148);
static_assert(offsetof(TAppStrings, WritingMeasurementsToPrinter) == 30259);
static_assert(offsetof(TAppStrings, WritingMeasurementsToDisk) == 30370);
static_assert(offsetof(TAppStrings, TypeUnitsOfMeasureMax) == 30481);
static_assert(offsetof(TAppStrings, Characters) == 30592);
static_assert(offsetof(TAppStrings, TypeHysteresisInPercentageOfPrevious) == 30703);
static_assert(offsetof(TAppStrings, TypeTimeBetweenMeasurementsInSeconds) == 30814);
static_assert(offsetof(TAppStrings, TypeResistanceInOhm) == 30925);
static_assert(offsetof(TAppStrings, TypeTheRelativeValue) == 31036);
static_assert(offsetof(TAppStrings, TypeTheLowValue) == 31147);
static_assert(offsetof(TAppStrings, TypeTheHighValue) == 31258);
static_assert(offsetof(TAppStrings, TypeTheStringToPlaceAbove) == 31369);
static_assert(offsetof(TAppStrings, Save31480) == 31480);
static_assert(offsetof(TAppStrings, Measurement31591) == 31591);
static_assert(offsetof(TAppStrings, Hysteresis) == 31702);
static_assert(offsetof(TAppStrings, UnitsPerMeasurementUnit) == 31813);
static_assert(offsetof(TAppStrings, UnitsOfMeasure) == 31924);
static_assert(offsetof(TAppStrings, SetImpendanceValue) == 32035);
static_assert(offsetof(TAppStrings, SetRelativeValue) == 32146);
static_assert(offsetof(TAppStrings, RelativeMeasuring) == 32257);
static_assert(offsetof(TAppStrings, SetLowValue) == 32368);
static_assert(offsetof(TAppStrings, SetHighValue) == 32479);
static_assert(offsetof(TAppStrings, DisplayMeasuredValue) == 32590);
static_assert(offsetof(TAppStrings, NumbersPrecision) == 32701);
static_assert(offsetof(TAppStrings, ShowDisplay) == 32812);
static_assert(offsetof(TAppStrings, ShowBarGraph) == 32923);
static_assert(offsetof(TAppStrings, Save33034) == 33034);
static_assert(offsetof(TAppStrings, ResetMinAndMaxValuesOf) == 33145);
static_assert(offsetof(TAppStrings, DisplaySettings) == 33256);
static_assert(offsetof(TAppStrings, HighSound) == 33367);
static_assert(offsetof(TAppStrings, LowSound) == 33478);
static_assert(offsetof(TAppStrings, PassSound) == 33589);
static_assert(offsetof(TAppStrings, FailSound) == 33700);
static_assert(offsetof(TAppStrings, SoundSettings) == 33811);
static_assert(offsetof(TAppStrings, Channel) == 33922);
static_assert(offsetof(TAppStrings, ChannelSettings) == 34033);
static_assert(offsetof(TAppStrings, InputRange) == 34144);
static_assert(offsetof(TAppStrings, Coupling) == 34255);
static_assert(offsetof(TAppStrings, MeasureChannel) == 34366);
static_assert(offsetof(TAppStrings, SoundDevice) == 34477);
static_assert(offsetof(TAppStrings, ResetMinAndMaxValues) == 34588);
static_assert(offsetof(TAppStrings, CURSORREADOUT) == 34699);
static_assert(offsetof(TAppStrings, CursorReadout) == 34810);
static_assert(offsetof(TAppStrings, Overflow) == 34921);
static_assert(offsetof(TAppStrings, Disabled) == 35032);
static_assert(offsetof(TAppStrings, VUs) == 35143);
static_assert(offsetof(TAppStrings, LetterC) == 35254);
static_assert(offsetof(TAppStrings, Measurement35365) == 35365);
static_assert(offsetof(TAppStrings, Value) == 35476);
static_assert(offsetof(TAppStrings, Unit) == 35587);
static_assert(offsetof(TAppStrings, ProgramSettings) == 35698);
static_assert(offsetof(TAppStrings, ActiveInstrumentsAtStartup) == 35809);
static_assert(offsetof(TAppStrings, LoadSettings) == 35920);
static_assert(offsetof(TAppStrings, SaveSettings) == 36031);
static_assert(offsetof(TAppStrings, InstrumentTaskbarAlwaysOnTop) == 36142);
static_assert(offsetof(TAppStrings, HintSetFilesSetSetAllFiles) == 36253);
static_assert(offsetof(TAppStrings, Device) == 36364);
static_assert(offsetof(TAppStrings, HardwareAddress) == 36475);
static_assert(offsetof(TAppStrings, InstrumentResolution) == 36586);
static_assert(offsetof(TAppStrings, Bits) == 36697);
static_assert(offsetof(TAppStrings, CalibrationDate) == 36808);
static_assert(offsetof(TAppStrings, SerialNumber) == 36919);
static_assert(offsetof(TAppStrings, Information) == 37030);
static_assert(offsetof(TAppStrings, Error) == 37081);
static_assert(offsetof(TAppStrings, ErrorWritingToDiskDiskFull37132) == 37132);
static_assert(offsetof(TAppStrings, Common) == 37193);
static_assert(offsetof(TAppStrings, DateAndTime) == 37244);
static_assert(offsetof(TAppStrings, Hardware) == 37295);
static_assert(offsetof(TAppStrings, DutyCycle) == 37346);
static_assert(offsetof(TAppStrings, ActiveInstruments) == 37397);
static_assert(offsetof(TAppStrings, DateStyle) == 37448);
static_assert(offsetof(TAppStrings, TimeStyle) == 37499);
static_assert(offsetof(TAppStrings, Normal) == 37550);
static_assert(offsetof(TAppStrings, Inverted) == 37601);
static_assert(offsetof(TAppStrings, DCHardwareOffset) == 37652);
static_assert(offsetof(TAppStrings, Clear) == 37703);
static_assert(offsetof(TAppStrings, ChangeFilename) == 37754);
static_assert(offsetof(TAppStrings, InstrumentSettingsFile) == 37805);
static_assert(offsetof(TAppStrings, CalibrationSettings) == 37856);
static_assert(offsetof(TAppStrings, Help) == 37907);
static_assert(offsetof(TAppStrings, SaveValues) == 37958);
static_assert(offsetof(TAppStrings, LoadValues) == 38009);
static_assert(offsetof(TAppStrings, Apply38060) == 38060);
static_assert(offsetof(TAppStrings, CheckCal) == 38111);
static_assert(offsetof(TAppStrings, CalibrationHasFailed) == 38162);
static_assert(offsetof(TAppStrings, Ch38213) == 38213);
static_assert(offsetof(TAppStrings, Gain) == 38264);
static_assert(offsetof(TAppStrings, Offset) == 38315);
static_assert(offsetof(TAppStrings, MixedMeasuremode) == 38366);
static_assert(offsetof(TAppStrings, SelectFileWithCalibrationValues) == 38417);
static_assert(offsetof(TAppStrings, ErrorWritingToDiskDiskFull38498) == 38498);
static_assert(offsetof(TAppStrings, ErrorReadingData) == 38579);
static_assert(offsetof(TAppStrings, FileNotFound) == 38660);
static_assert(offsetof(TAppStrings, HintCalibrationFilesCalAllFiles) == 38741);
static_assert(offsetof(TAppStrings, CAL) == 38822);
static_assert(offsetof(TAppStrings, TypeAFilenameToSaveCalibration) == 38903);
static_assert(offsetof(TAppStrings, WrongCalibrationFileValuesAreNot) == 38994);
static_assert(offsetof(TAppStrings, AdjustCalValues) == 39085);
static_assert(offsetof(TAppStrings, RestoreFactoryCal) == 39146);
static_assert(offsetof(TAppStrings, UseCalFile) == 39207);
static_assert(offsetof(TAppStrings, ChangeCalFile) == 39268);
static_assert(offsetof(TAppStrings, Reserved39329) == 39329);
static_assert(offsetof(TAppStrings, NumberOfPostSamplesTakenToo) == 39390);
static_assert(offsetof(TAppStrings, Gain1) == 39451);
static_assert(offsetof(TAppStrings, Gain2) == 39482);
static_assert(offsetof(TAppStrings, Gain3) == 39513);
static_assert(offsetof(TAppStrings, Gain4) == 39544);
static_assert(offsetof(TAppStrings, Gain5) == 39575);
static_assert(offsetof(TAppStrings, Gain6) == 39606);
static_assert(offsetof(TAppStrings, Gain7) == 39637);
static_assert(offsetof(TAppStrings, Gain8) == 39668);
static_assert(offsetof(TAppStrings, Gain9) == 39699);
static_assert(offsetof(TAppStrings, Gain10) == 39730);
static_assert(offsetof(TAppStrings, Offset1) == 39761);
static_assert(offsetof(TAppStrings, Offset2) == 39792);
static_assert(offsetof(TAppStrings, Offset3) == 39823);
static_assert(offsetof(TAppStrings, Offset4) == 39854);
static_assert(offsetof(TAppStrings, Offset5) == 39885);
static_assert(offsetof(TAppStrings, Offset6) == 39916);
static_assert(offsetof(TAppStrings, Offset7) == 39947);
static_assert(offsetof(TAppStrings, Offset8) == 39978);
static_assert(offsetof(TAppStrings, Offset9) == 40009);
static_assert(offsetof(TAppStrings, Offset10) == 40040);
static_assert(offsetof(TAppStrings, SoundNone) == 40071);
static_assert(offsetof(TAppStrings, Sound100Hz) == 40087);
static_assert(offsetof(TAppStrings, Sound200Hz) == 40103);
static_assert(offsetof(TAppStrings, Sound500Hz) == 40119);
static_assert(offsetof(TAppStrings, Sound1kHz) == 40135);
static_assert(offsetof(TAppStrings, Sound2kHz) == 40151);
static_assert(offsetof(TAppStrings, Sound5kHz) == 40167);
static_assert(offsetof(TAppStrings, Sound10kHz) == 40183);
static_assert(offsetof(TAppStrings, PCSpeaker) == 40199);
static_assert(offsetof(TAppStrings, WavDevice) == 40240);
static_assert(offsetof(TAppStrings, GeneralMIDIDevice) == 40281);
static_assert(offsetof(TAppStrings, FunctionGenerator) == 40322);
static_assert(offsetof(TAppStrings, Sine) == 40348);
static_assert(offsetof(TAppStrings, Triangle) == 40374);
static_assert(offsetof(TAppStrings, Square) == 40400);
static_assert(offsetof(TAppStrings, DC40426) == 40426);
static_assert(offsetof(TAppStrings, WhiteNoise) == 40452);
static_assert(offsetof(TAppStrings, File) == 40478);
static_assert(offsetof(TAppStrings, Sweep) == 40504);
static_assert(offsetof(TAppStrings, Symmetry) == 40530);
static_assert(offsetof(TAppStrings, DCOffset) == 40556);
static_assert(offsetof(TAppStrings, Polarity) == 40582);
static_assert(offsetof(TAppStrings, Presets) == 40608);
static_assert(offsetof(TAppStrings, BurstMode) == 40634);
static_assert(offsetof(TAppStrings, Mid) == 40660);
static_assert(offsetof(TAppStrings, Output40686) == 40686);
static_assert(offsetof(TAppStrings, ClickToOpenExtendedSettingsPane) == 40712);
static_assert(offsetof(TAppStrings, SweepGeneratorSettings) == 40753);
static_assert(offsetof(TAppStrings, FullyControlledBySpectrumAnalyzer) == 40819);
static_assert(offsetof(TAppStrings, Manual) == 40885);
static_assert(offsetof(TAppStrings, StartFrequency) == 40951);
static_assert(offsetof(TAppStrings, StopFrequency) == 41017);
static_assert(offsetof(TAppStrings, FrequencyStep) == 41083);
static_assert(offsetof(TAppStrings, FrequencyStepRelatedToSpectrumLength) == 41149);
static_assert(offsetof(TAppStrings, TimeFrequencyStep) == 41215);
static_assert(offsetof(TAppStrings, ConvertingFromDOSDataFile) == 41281);
static_assert(offsetof(TAppStrings, ConvertingFromVRKDataFile) == 41347);
static_assert(offsetof(TAppStrings, RestoringInstrumentSettings) == 41413);
static_assert(offsetof(TAppStrings, InstrumentSettingsRestored) == 41479);
static_assert(offsetof(TAppStrings, Confirm) == 41545);
static_assert(offsetof(TAppStrings, ThisRemovesAllMemosFromThe) == 41557);
static_assert(offsetof(TAppStrings, LongMonthNames[0]) == 41813);
static_assert(offsetof(TAppStrings, LongMonthNames[1]) == 41824);
static_assert(offsetof(TAppStrings, LongMonthNames[2]) == 41835);
static_assert(offsetof(TAppStrings, LongMonthNames[3]) == 41846);
static_assert(offsetof(TAppStrings, LongMonthNames[4]) == 41857);
static_assert(offsetof(TAppStrings, LongMonthNames[5]) == 41868);
static_assert(offsetof(TAppStrings, LongMonthNames[6]) == 41879);
static_assert(offsetof(TAppStrings, LongMonthNames[7]) == 41890);
static_assert(offsetof(TAppStrings, LongMonthNames[8]) == 41901);
static_assert(offsetof(TAppStrings, LongMonthNames[9]) == 41912);
static_assert(offsetof(TAppStrings, LongMonthNames[10]) == 41923);
static_assert(offsetof(TAppStrings, LongMonthNames[11]) == 41934);
static_assert(offsetof(TAppStrings, ShortMonthNames[0]) == 41945);
static_assert(offsetof(TAppStrings, ShortMonthNames[1]) == 41954);
static_assert(offsetof(TAppStrings, ShortMonthNames[2]) == 41963);
static_assert(offsetof(TAppStrings, ShortMonthNames[3]) == 41972);
static_assert(offsetof(TAppStrings, ShortMonthNames[4]) == 41981);
static_assert(offsetof(TAppStrings, ShortMonthNames[5]) == 41990);
static_assert(offsetof(TAppStrings, ShortMonthNames[6]) == 41999);
static_assert(offsetof(TAppStrings, ShortMonthNames[7]) == 42008);
static_assert(offsetof(TAppStrings, ShortMonthNames[8]) == 42017);
static_assert(offsetof(TAppStrings, ShortMonthNames[9]) == 42026);
static_assert(offsetof(TAppStrings, ShortMonthNames[10]) == 42035);
static_assert(offsetof(TAppStrings, ShortMonthNames[11]) == 42044);
static_assert(offsetof(TAppStrings, LongDayNames[0]) == 42053);
static_assert(offsetof(TAppStrings, LongDayNames[1]) == 42065);
static_assert(offsetof(TAppStrings, LongDayNames[2]) == 42077);
static_assert(offsetof(TAppStrings, LongDayNames[3]) == 42089);
static_assert(offsetof(TAppStrings, LongDayNames[4]) == 42101);
static_assert(offsetof(TAppStrings, LongDayNames[5]) == 42113);
static_assert(offsetof(TAppStrings, LongDayNames[6]) == 42125);
static_assert(offsetof(TAppStrings, ShortDayNames[0]) == 42137);
static_assert(offsetof(TAppStrings, ShortDayNames[1]) == 42142);
static_assert(offsetof(TAppStrings, ShortDayNames[2]) == 42147);
static_assert(offsetof(TAppStrings, ShortDayNames[3]) == 42152);
static_assert(offsetof(TAppStrings, ShortDayNames[4]) == 42157);
static_assert(offsetof(TAppStrings, ShortDayNames[5]) == 42162);
static_assert(offsetof(TAppStrings, ShortDayNames[6]) == 42167);
static_assert(offsetof(TAppStrings, Password) == 42172);
static_assert(offsetof(TAppStrings, ChangeThePassword) == 42223);
static_assert(offsetof(TAppStrings, PasswordRequired) == 42274);
static_assert(offsetof(TAppStrings, EnterThePassword) == 42325);
static_assert(offsetof(TAppStrings, EnterCurrentPassword) == 42376);
static_assert(offsetof(TAppStrings, EnterNewPassword) == 42427);
static_assert(offsetof(TAppStrings, ConfirmNewPassword) == 42478);
static_assert(offsetof(TAppStrings, Apply42529) == 42529);
static_assert(offsetof(TAppStrings, ChangeTheCurrentProgramSettingsPassword) == 42580);
static_assert(offsetof(TAppStrings, ChTriggerLevelAndHysteresis) == 42836);
static_assert(offsetof(TAppStrings, AutoTriggerLevel) == 42877);
static_assert(offsetof(TAppStrings, AtPercentageBetweenMinValueAnd) == 42906);
static_assert(offsetof(TAppStrings, AtPercentageBetweenAverageLevelAndMaxValueOfTheSignal) == 42968);
static_assert(offsetof(TAppStrings, AtPercentageBetweenAverageLevelAndMinValueOfTheSignal) == 43036);
static_assert(offsetof(TAppStrings, TriggerLevel) == 43104);
static_assert(offsetof(TAppStrings, AtPercentageOfSignalSize) == 43121);
static_assert(offsetof(TAppStrings, AtPercentageOfFullScreenValue) == 43188);
static_assert(offsetof(TAppStrings, SaveWaveformAsImage) == 43255);
static_assert(offsetof(TAppStrings, ThisOptionSavesTheScreenOf) == 43306);
static_assert(offsetof(TAppStrings, ThisOptionMakesAPrintOutToFileInLowResolutionThe) == 43442);
static_assert(offsetof(TAppStrings, ThisOptionMakesAPrintOutToFileInMediumResolutionThe) == 43630);
static_assert(offsetof(TAppStrings, ThisOptionMakesAPrintOutToFileInHighResolutionThe) == 43821);
static_assert(offsetof(TAppStrings, SaveTheImageInColour) == 44011);
static_assert(offsetof(TAppStrings, SaveTheImageInGrayScale) == 44041);
static_assert(offsetof(TAppStrings, ALosslessCompressedImageFormatWidely) == 44078);
static_assert(offsetof(TAppStrings, ALosslessUncompressedImageFormatWidely) == 44271);
static_assert(offsetof(TAppStrings, ALossyCompressedImageFormatSpecifically) == 44405);
static_assert(offsetof(TAppStrings, TypeOfImage) == 44661);
static_assert(offsetof(TAppStrings, ScreenDumpOfActiveInstrument) == 44678);
static_assert(offsetof(TAppStrings, HardcopyToImageLowResolution) == 44714);
static_assert(offsetof(TAppStrings, HardcopyToImageMediumResolution) == 44754);
static_assert(offsetof(TAppStrings, HardcopyToImageHighResolution) == 44796);
static_assert(offsetof(TAppStrings, ColourSetting) == 44836);
static_assert(offsetof(TAppStrings, Colour) == 44852);
static_assert(offsetof(TAppStrings, Grayscale) == 44859);
static_assert(offsetof(TAppStrings, FileFormat) == 44872);
static_assert(offsetof(TAppStrings, GraphicInterchangeFormatGIF) == 44888);
static_assert(offsetof(TAppStrings, BitmapBMP) == 44921);
static_assert(offsetof(TAppStrings, JointPhotographicExpertsGroupJPG) == 44934);

// Every field in order of offset.
inline constexpr TextFieldInfo kAppStringsFields[585] = {
    {0, 30, "MakerName"},
    {31, 30, "VersionText"},
    {62, 52, "MakerNotice"},
    {115, 20, "LanguageFileName"},
    {136, 20, "HelpFileName"},
    {157, 30, "MakerWebAddress"},
    {188, 30, "MakerMailAddress"},
    {219, 20, "DealerFileName"},
    {240, 40, "NotEnoughDiskSpace"},
    {281, 40, "MaximumNumberOfFilesReached"},
    {322, 40, "FileMissing"},
    {363, 40, "UnknownFileFormat"},
    {404, 40, "WrongFileFormat"},
    {445, 60, "DataFileIsForOtherHardware"},
    {506, 120, "UnableToDetermineMeasureTimeFrom"},
    {627, 40, "CaptionOscilloscope"},
    {668, 40, "CaptionSquareWaveGenerator"},
    {709, 40, "CaptionNumberInputRequired"},
    {750, 40, "CaptionTextInputRequired"},
    {791, 40, "CaptionColorSelection"},
    {832, 40, "CaptionPrint"},
    {873, 40, "CaptionInformation"},
    {914, 60, "SquareWaveGenerator"},
    {975, 60, "FrequencyCanBeSetBetween100Hz"},
    {1036, 60, "Output1036"},
    {1097, 60, "OutputFrequency"},
    {1158, 35, "Preview"},
    {1194, 35, "HardcopyPreview"},
    {1230, 35, "ColorPrintOut"},
    {1266, 35, "PrintMarkers"},
    {1302, 70, "HardwareProblem"},
    {1373, 70, "InstrumentNotFound"},
    {1444, 70, "PossibleCausesAre"},
    {1515, 70, "InstrumentNotConnectedToThePrinter"},
    {1586, 70, "InstrumentNotSwitchedOn"},
    {1657, 70, "PrinterPortNotAvailablePrinterBusy"},
    {1728, 70, "InterfaceCardNotPresent"},
    {1799, 70, "InvalidHardwareIOAddressSet"},
    {1870, 70, "InstrumentNotConnectedToUSB"},
    {1941, 70, "USBCanNotDeliverEnoughPower"},
    {2012, 70, "DriverIsNotFound"},
    {2083, 30, "SearchAgain"},
    {2114, 30, "Setup2114"},
    {2145, 30, "Ignore"},
    {2176, 30, "Close"},
    {2207, 120, "PrinterResolutionProblem"},
    {2328, 120, "TheHardcopyFunctionSupportsPrintersUp"},
    {2449, 120, "ThePrinterYouSelectedIsOutside"},
    {2570, 120, "ThereAreThreeSolutions"},
    {2691, 120, "ChooseAnotherPrinter"},
    {2812, 120, "ChooseASmallerPaperSize"},
    {2933, 120, "ChooseALowerPrinterResolution"},
    {3054, 120, "InstrumentAndPrinterAtTheSame"},
    {3175, 120, "Hardcopy"},
    {3296, 120, "ThePrinterYouSelectedIsConnected"},
    {3417, 120, "ToBeAbleToPrintYou"},
    {3538, 120, "IfYouWantToSelectAnother"},
    {3659, 120, "IfYouWantToPrintDisconnect"},
    {3780, 120, "ThenChooseContinue"},
    {3901, 120, "PrintingIsNotPossible"},
    {4022, 120, "HardcopyOutputIsGenerated"},
    {4143, 120, "WaitingForPrintManagerToBe"},
    {4264, 120, "PrintqueueIsEmptyWaitingUntilWindows"},
    {4385, 120, "WindowsHasUnlockedThePrinterPort"},
    {4506, 120, "ThenConnectTheInstrumentToThe"},
    {4627, 60, "QuorelOscilloscopeHardcopy"},
    {4688, 60, "MeasurementTimeFormat"},
    {4749, 60, "SamplingFrequency"},
    {4810, 60, "RecordLength"},
    {4871, 60, "CursorValuesForChannel"},
    {4932, 60, "PreTriggerValue"},
    {4993, 60, "EnterThePreTriggerValue4993"},
    {5054, 60, "InPercent"},
    {5115, 60, "InNumberOfSamples"},
    {5176, 60, "InNumberOfSeconds"},
    {5237, 60, "PercentSign"},
    {5298, 60, "HintDatafilesDATDAT"},
    {5359, 60, "HintSettingfilesSETSET"},
    {5420, 3, "ExtDAT"},
    {5424, 3, "ExtGEG"},
    {5428, 3, "ExtREF"},
    {5432, 3, "ExtSET"},
    {5436, 150, "SetFileHeaderLine1"},
    {5587, 150, "SetFileHeaderLine2"},
    {5738, 150, "SetFileHeaderLine3"},
    {5889, 150, "AsciiFileHeaderLine1"},
    {6040, 150, "AsciiFileHeaderLine2"},
    {6191, 250, "AsciiFileHeaderLine3"},
    {6442, 8, "SectionScope"},
    {6451, 8, "SectionTrans"},
    {6460, 8, "SectionSpectrum"},
    {6469, 3, "UnitVolt"},
    {6473, 3, "UnitAmpere"},
    {6477, 3, "UnitDegreeC"},
    {6481, 3, "UnitDegreeF"},
    {6485, 3, "UnitWatt"},
    {6489, 3, "UnitPercent"},
    {6493, 3, "UnitMeter"},
    {6497, 3, "UnitKilogram"},
    {6501, 3, "UnitNewton"},
    {6505, 3, "UnitCoulomb"},
    {6509, 3, "UnitBar"},
    {6513, 3, "UnitHertz"},
    {6517, 30, "S"},
    {6548, 30, "Hz6548"},
    {6579, 30, "Hz6579"},
    {6610, 30, "DB"},
    {6641, 30, "AC"},
    {6672, 30, "DC6672"},
    {6703, 30, "Auto"},
    {6734, 30, "Ratio1To1"},
    {6765, 30, "Continue"},
    {6796, 30, "Cancel"},
    {6827, 30, "Default"},
    {6858, 30, "Print"},
    {6889, 30, "Setup6889"},
    {6920, 30, "Start"},
    {6951, 30, "Stop"},
    {6982, 30, "SSec"},
    {7013, 30, "Samples"},
    {7044, 30, "Sec"},
    {7075, 30, "Points"},
    {7106, 30, "Components"},
    {7137, 30, "Ref"},
    {7168, 30, "DollarSign"},
    {7199, 30, "Ampersand"},
    {7230, 30, "Zero"},
    {7261, 30, "Kbytes"},
    {7292, 30, "MBytes"},
    {7323, 30, "GBytes"},
    {7354, 30, "And"},
    {7385, 30, "MicroSign"},
    {7416, 30, "PrefixKilo"},
    {7447, 30, "PrefixMega"},
    {7478, 30, "ProbeRatio1To1"},
    {7509, 30, "ProbeRatio1To10"},
    {7540, 30, "Ch7540"},
    {7571, 30, "Ext"},
    {7602, 30, "Ch1AndCh2"},
    {7633, 30, "Ch1OrCh2"},
    {7664, 30, "Ch1XorCh2"},
    {7695, 30, "Trigsource"},
    {7726, 110, "NotFound"},
    {7837, 110, "LPT"},
    {7948, 110, "LPT1"},
    {8059, 110, "LPT2"},
    {8170, 110, "LPT3"},
    {8281, 110, "CalFile"},
    {8392, 110, "LoadingCalibrationFile"},
    {8503, 110, "ReadingDataFromFile"},
    {8614, 110, "Reading"},
    {8725, 110, "ValidValuesAreBetween"},
    {8836, 110, "EnterTheMeasurementUnitMax5"},
    {8947, 110, "EnterTheDCLevelHardwareOffset"},
    {9058, 110, "EnterTheSoftwareGain"},
    {9169, 110, "EnterTheSoftwareOffsetInVolts"},
    {9280, 110, "EnterTheUnitsGain"},
    {9391, 110, "EnterTheUnitsOffset"},
    {9502, 110, "EnterTheHorizontalDisplayOffsetIn"},
    {9613, 110, "EnterTheHorizontalDisplayGain"},
    {9724, 110, "EnterTheSampleFrequency"},
    {9835, 110, "EnterTheFrequencyRange"},
    {9946, 110, "EnterTheRecordLength"},
    {10057, 110, "EnterTheTriggerLevelInVolts"},
    {10168, 110, "AutoLevelTriggering"},
    {10279, 110, "EnterTheTriggerHysteresisInVolts"},
    {10390, 110, "EnterTheTriggerTimeOutIn"},
    {10501, 110, "TimeOutInfinite"},
    {10612, 110, "EnterTheMinimumDipTimeTo"},
    {10723, 110, "EnterThePreTriggerValue10723"},
    {10834, 110, "ResetEnvelopeAfterMeasurements1Infinite"},
    {10945, 110, "WriteWaveformToDisk"},
    {11056, 110, "ReadWaveformFromDisk"},
    {11167, 110, "WriteInstrumentSettingToDisk"},
    {11278, 110, "ReadInstrumentSettingFromDisk"},
    {11389, 110, "UserDefined"},
    {11500, 110, "SelectAColorFor"},
    {11611, 110, "Ch11611"},
    {11722, 110, "Math"},
    {11833, 110, "Reference"},
    {11944, 110, "TimeBase"},
    {12055, 110, "Trigger"},
    {12166, 110, "Background"},
    {12277, 110, "Grid"},
    {12388, 110, "Cursors"},
    {12499, 110, "ThisColorIsAlreadyUsedAs"},
    {12610, 110, "Color"},
    {12721, 110, "EnterCommentForTheReference"},
    {12832, 110, "EnterDefaultText"},
    {12943, 110, "ThisTextAppearsOnAllHardcopy"},
    {13054, 110, "EnterCommentForThisMeasurement"},
    {13165, 110, "EnterADirectoryNameForTheOscilloscopeDataFiles"},
    {13276, 110, "EnterADirectoryNameForTheVoltmeterDataFiles"},
    {13387, 110, "EnterADirectoryNameForTheTransientRecorderDataFiles"},
    {13498, 110, "EnterADirectoryNameForTheSpectrumAnalyzerDataFiles"},
    {13609, 110, "EnterADirctoryNameForThe"},
    {13720, 110, "WritingFile"},
    {13831, 110, "AutoDisk"},
    {13942, 110, "AutoDiskMeasurements"},
    {14053, 110, "FileNameForAutoDiskFiles"},
    {14164, 110, "FreeDiskSpace"},
    {14275, 110, "Waiting"},
    {14386, 110, "Writing"},
    {14497, 110, "IOHardwareAddress"},
    {14608, 110, "SetTheIOHardwareAddress"},
    {14719, 110, "RequiredDIPSwitchSetting"},
    {14830, 110, "IOAddress"},
    {14941, 110, "InvalidIOAddressOutsideSave"},
    {15052, 110, "TransientRecorder"},
    {15163, 110, "TransientRecorderMeasureSpeed"},
    {15274, 110, "UseTheNumberOfSamplesAndTheTimeBetween2Samples"},
    {15385, 110, "UseTheTimeBetween2Samples"},
    {15496, 110, "UseTheNumberOfSamplesAndTheTotalMeasuringTime"},
    {15607, 110, "TotalMeasuringTimeInSec"},
    {15718, 110, "NumberOfSamples"},
    {15829, 110, "TimeBetweenTwoSamples"},
    {15940, 110, "N001Sec16384000"},
    {16051, 110, "N132760"},
    {16162, 110, "N001Sec500Sec"},
    {16273, 110, "SpectrumAnalyzer"},
    {16384, 110, "EnterTheHorizontalOffsetInHz"},
    {16495, 110, "Rectangle"},
    {16606, 110, "Hanning"},
    {16717, 110, "Hamming"},
    {16828, 110, "Bartlett"},
    {16939, 110, "Blackman"},
    {17050, 110, "Parzen"},
    {17161, 110, "Welch"},
    {17272, 110, "BlackmanHarris"},
    {17383, 110, "Spectrum"},
    {17494, 110, "Of"},
    {17605, 110, "ChClippedDistortion"},
    {17716, 110, "WindowSelection"},
    {17827, 110, "SelectAWindowFunction"},
    {17938, 110, "WhenAPeriodicSignalDoesNot"},
    {18049, 110, "TheFFTIntroducesFalseFrequencyComponents"},
    {18160, 110, "FrequencyComponentUsingAWindowFunction"},
    {18271, 110, "TheRectangleWindowDoesNothingTo"},
    {18382, 110, "TotalHarmonicDistortion"},
    {18493, 110, "Amplitude"},
    {18604, 110, "Harmonics"},
    {18715, 110, "THD"},
    {18826, 110, "BaseFrequency"},
    {18937, 110, "AmplitudesAreRMSValues"},
    {19048, 110, "EnterTheMaxNumberOfHarmonics"},
    {19159, 110, "UsedMax"},
    {19270, 110, "HarmonicsToCalculateTheTHD"},
    {19381, 110, "DFT"},
    {19492, 110, "CommentText"},
    {19603, 110, "EnterTextForTheComment"},
    {19714, 110, "CommentColorSelection"},
    {19825, 110, "SelectColorsForTheComment"},
    {19936, 110, "UseTheLeftMouseButtonFor"},
    {20047, 110, "UseTheRightMouseButtonFor"},
    {20158, 110, "RightMouseButtonForMenu"},
    {20269, 110, "HintDragToAdjustChTriggerLevel"},
    {20380, 110, "HintDragToAdjustChTriggerHysteresis"},
    {20491, 110, "HintChUnitsUnitsOfMeasureFor"},
    {20602, 110, "HintChCouplingSignalCouplingCh"},
    {20713, 110, "DragToAdjustTheChDisplayGain"},
    {20824, 110, "DragToAdjustTheChDisplayOffset"},
    {20935, 110, "HintChAutoRangingChSensitivityAuto"},
    {21046, 110, "HintChInvertToggleTheChInvert"},
    {21157, 110, "HintChViewStandardSettingOffset0"},
    {21268, 110, "HintChViewSplitScreenUpperHalf"},
    {21379, 110, "HintChViewSplitScreenLowerHalf"},
    {21490, 110, "HintChViewUserSetting"},
    {21601, 110, "HintChViewFullScreenOffset0"},
    {21712, 110, "HintChProbeAttenuationToggleTheCh"},
    {21823, 110, "HintBNCUseTheBNCInputFor"},
    {21934, 110, "HintVoltageUseCh2AsAVolt"},
    {22045, 110, "HintResistanceUseCh2AsAResistance"},
    {22156, 110, "HintCurrentUseCh2AsACurrent"},
    {22267, 110, "HintHorView50PreTriggerViewCompleteRecord"},
    {22378, 110, "HintHorView50PreTriggerViewPostTrigger"},
    {22489, 110, "HintHorViewUserSetting"},
    {22600, 110, "HintHorView0PreTriggerView"},
    {22711, 110, "HintHorView100PreTriggerView"},
    {22822, 110, "HintTheCurrentSamplingFrequency"},
    {22933, 110, "HintTheCurrentRecordLength"},
    {23044, 110, "HintRecordViewAdjustRecordViewOffset"},
    {23155, 110, "HintOffsetDragToAdjustRecordView"},
    {23266, 110, "HintGainDragToAdjustRecordView"},
    {23377, 110, "HintOffsetClickToIncreaseDecreaseRecord"},
    {23488, 110, "HintTimeAxis"},
    {23599, 110, "HintCursors"},
    {23710, 110, "HintDoubleClickToSwitchChannelOn"},
    {23821, 110, "HintAdjustTriggerPoint"},
    {23932, 110, "HintDragToAdjustTheTriggerPoint"},
    {24043, 110, "HintClickToIncreaseDecreaseTheTrigger"},
    {24154, 110, "HintTriggerWhenLitTheOscilloscopeIs"},
    {24265, 110, "HintTriggerSetTheTriggerSystem"},
    {24376, 110, "HintRefToggleReference"},
    {24487, 110, "HintStopStopContinuousMeasuring"},
    {24598, 110, "HintStartStartContinuousMeasuring"},
    {24709, 110, "HintOneShotPerformASingleMeasurement"},
    {24820, 110, "HintCopyToRefCopyChannelWaveforms"},
    {24931, 110, "HintWriteWaveformSaveAllWaveformsTo"},
    {25042, 110, "HintReadWaveformReadSavedWaveformsFrom"},
    {25153, 110, "HintPrintMakeAHardcopyOfThe"},
    {25264, 110, "HintMathSetupMathSignal"},
    {25375, 110, "HintZoomZoomInToASpecific"},
    {25486, 110, "HintSelectTheFirstCornerOfThe"},
    {25597, 110, "HintSelectTheOppositeCornerOfThe"},
    {25708, 110, "HintInterpolationToggleInterpolation"},
    {25819, 110, "HintEnvelopeModeSwitchEnvelopeModeOn"},
    {25930, 110, "HintAutoSetupTheScopeWillSetup"},
    {26041, 110, "HintNoCompletePeriodFound"},
    {26152, 110, "HintComment"},
    {26263, 110, "HintCommentAddACommentLabel"},
    {26374, 110, "HintHorViewResetHorizontalViewGain"},
    {26485, 110, "HintStartStartTransientRecording"},
    {26596, 110, "HintStopStopTransientRecording"},
    {26707, 110, "HintMissedSamplesMissedASampleWhile"},
    {26818, 110, "HintEraseEraseTheTransientRecorderScreen"},
    {26929, 110, "HintWindowSelectAWindowFunctionTo"},
    {27040, 110, "HintAveragingStatistics"},
    {27151, 110, "HintAveragingAverageANumberOfMeasurements"},
    {27262, 110, "HintFrequencyAxis"},
    {27373, 110, "HintHarmonicDistortionDetermineTheTotalHarmonic"},
    {27484, 110, "HintDFTPerformADiscreteFourierTransform"},
    {27595, 110, "HintTheCurrentlySetWindowFunction"},
    {27706, 110, "HintClippedIfLitAnInputSignal"},
    {27817, 110, "HintPrintWriteTheMeasuredValuesTo"},
    {27928, 110, "HintSaveWriteTheMeasuredValuesTo"},
    {28039, 110, "DBm"},
    {28150, 110, "Blank"},
    {28261, 110, "ChannelSensitivity"},
    {28372, 110, "LO"},
    {28483, 110, "HI"},
    {28594, 110, "PASS"},
    {28705, 110, "FAIL"},
    {28816, 110, "Dashes"},
    {28927, 110, "Page"},
    {29038, 110, "TimeBetweenMeasurements"},
    {29149, 110, "MeasuringDisplay"},
    {29260, 110, "DisplayMeasurementDisplay"},
    {29371, 110, "RELON"},
    {29482, 110, "ImpendanceDisplay"},
    {29593, 110, "LowValueDisplay"},
    {29704, 110, "HighValueDisplay"},
    {29815, 110, "Date"},
    {29926, 110, "Time"},
    {30037, 110, "Display"},
    {30148, 110, "PaperOrientationWillBeSetTo"},
    {30259, 110, "WritingMeasurementsToPrinter"},
    {30370, 110, "WritingMeasurementsToDisk"},
    {30481, 110, "TypeUnitsOfMeasureMax"},
    {30592, 110, "Characters"},
    {30703, 110, "TypeHysteresisInPercentageOfPrevious"},
    {30814, 110, "TypeTimeBetweenMeasurementsInSeconds"},
    {30925, 110, "TypeResistanceInOhm"},
    {31036, 110, "TypeTheRelativeValue"},
    {31147, 110, "TypeTheLowValue"},
    {31258, 110, "TypeTheHighValue"},
    {31369, 110, "TypeTheStringToPlaceAbove"},
    {31480, 110, "Save31480"},
    {31591, 110, "Measurement31591"},
    {31702, 110, "Hysteresis"},
    {31813, 110, "UnitsPerMeasurementUnit"},
    {31924, 110, "UnitsOfMeasure"},
    {32035, 110, "SetImpendanceValue"},
    {32146, 110, "SetRelativeValue"},
    {32257, 110, "RelativeMeasuring"},
    {32368, 110, "SetLowValue"},
    {32479, 110, "SetHighValue"},
    {32590, 110, "DisplayMeasuredValue"},
    {32701, 110, "NumbersPrecision"},
    {32812, 110, "ShowDisplay"},
    {32923, 110, "ShowBarGraph"},
    {33034, 110, "Save33034"},
    {33145, 110, "ResetMinAndMaxValuesOf"},
    {33256, 110, "DisplaySettings"},
    {33367, 110, "HighSound"},
    {33478, 110, "LowSound"},
    {33589, 110, "PassSound"},
    {33700, 110, "FailSound"},
    {33811, 110, "SoundSettings"},
    {33922, 110, "Channel"},
    {34033, 110, "ChannelSettings"},
    {34144, 110, "InputRange"},
    {34255, 110, "Coupling"},
    {34366, 110, "MeasureChannel"},
    {34477, 110, "SoundDevice"},
    {34588, 110, "ResetMinAndMaxValues"},
    {34699, 110, "CURSORREADOUT"},
    {34810, 110, "CursorReadout"},
    {34921, 110, "Overflow"},
    {35032, 110, "Disabled"},
    {35143, 110, "VUs"},
    {35254, 110, "LetterC"},
    {35365, 110, "Measurement35365"},
    {35476, 110, "Value"},
    {35587, 110, "Unit"},
    {35698, 110, "ProgramSettings"},
    {35809, 110, "ActiveInstrumentsAtStartup"},
    {35920, 110, "LoadSettings"},
    {36031, 110, "SaveSettings"},
    {36142, 110, "InstrumentTaskbarAlwaysOnTop"},
    {36253, 110, "HintSetFilesSetSetAllFiles"},
    {36364, 110, "Device"},
    {36475, 110, "HardwareAddress"},
    {36586, 110, "InstrumentResolution"},
    {36697, 110, "Bits"},
    {36808, 110, "CalibrationDate"},
    {36919, 110, "SerialNumber"},
    {37030, 50, "Information"},
    {37081, 50, "Error"},
    {37132, 60, "ErrorWritingToDiskDiskFull37132"},
    {37193, 50, "Common"},
    {37244, 50, "DateAndTime"},
    {37295, 50, "Hardware"},
    {37346, 50, "DutyCycle"},
    {37397, 50, "ActiveInstruments"},
    {37448, 50, "DateStyle"},
    {37499, 50, "TimeStyle"},
    {37550, 50, "Normal"},
    {37601, 50, "Inverted"},
    {37652, 50, "DCHardwareOffset"},
    {37703, 50, "Clear"},
    {37754, 50, "ChangeFilename"},
    {37805, 50, "InstrumentSettingsFile"},
    {37856, 50, "CalibrationSettings"},
    {37907, 50, "Help"},
    {37958, 50, "SaveValues"},
    {38009, 50, "LoadValues"},
    {38060, 50, "Apply38060"},
    {38111, 50, "CheckCal"},
    {38162, 50, "CalibrationHasFailed"},
    {38213, 50, "Ch38213"},
    {38264, 50, "Gain"},
    {38315, 50, "Offset"},
    {38366, 50, "MixedMeasuremode"},
    {38417, 80, "SelectFileWithCalibrationValues"},
    {38498, 80, "ErrorWritingToDiskDiskFull38498"},
    {38579, 80, "ErrorReadingData"},
    {38660, 80, "FileNotFound"},
    {38741, 80, "HintCalibrationFilesCalAllFiles"},
    {38822, 80, "CAL"},
    {38903, 90, "TypeAFilenameToSaveCalibration"},
    {38994, 90, "WrongCalibrationFileValuesAreNot"},
    {39085, 60, "AdjustCalValues"},
    {39146, 60, "RestoreFactoryCal"},
    {39207, 60, "UseCalFile"},
    {39268, 60, "ChangeCalFile"},
    {39329, 60, "Reserved39329"},
    {39390, 60, "NumberOfPostSamplesTakenToo"},
    {39451, 30, "Gain1"},
    {39482, 30, "Gain2"},
    {39513, 30, "Gain3"},
    {39544, 30, "Gain4"},
    {39575, 30, "Gain5"},
    {39606, 30, "Gain6"},
    {39637, 30, "Gain7"},
    {39668, 30, "Gain8"},
    {39699, 30, "Gain9"},
    {39730, 30, "Gain10"},
    {39761, 30, "Offset1"},
    {39792, 30, "Offset2"},
    {39823, 30, "Offset3"},
    {39854, 30, "Offset4"},
    {39885, 30, "Offset5"},
    {39916, 30, "Offset6"},
    {39947, 30, "Offset7"},
    {39978, 30, "Offset8"},
    {40009, 30, "Offset9"},
    {40040, 30, "Offset10"},
    {40071, 15, "SoundNone"},
    {40087, 15, "Sound100Hz"},
    {40103, 15, "Sound200Hz"},
    {40119, 15, "Sound500Hz"},
    {40135, 15, "Sound1kHz"},
    {40151, 15, "Sound2kHz"},
    {40167, 15, "Sound5kHz"},
    {40183, 15, "Sound10kHz"},
    {40199, 40, "PCSpeaker"},
    {40240, 40, "WavDevice"},
    {40281, 40, "GeneralMIDIDevice"},
    {40322, 25, "FunctionGenerator"},
    {40348, 25, "Sine"},
    {40374, 25, "Triangle"},
    {40400, 25, "Square"},
    {40426, 25, "DC40426"},
    {40452, 25, "WhiteNoise"},
    {40478, 25, "File"},
    {40504, 25, "Sweep"},
    {40530, 25, "Symmetry"},
    {40556, 25, "DCOffset"},
    {40582, 25, "Polarity"},
    {40608, 25, "Presets"},
    {40634, 25, "BurstMode"},
    {40660, 25, "Mid"},
    {40686, 25, "Output40686"},
    {40712, 40, "ClickToOpenExtendedSettingsPane"},
    {40753, 65, "SweepGeneratorSettings"},
    {40819, 65, "FullyControlledBySpectrumAnalyzer"},
    {40885, 65, "Manual"},
    {40951, 65, "StartFrequency"},
    {41017, 65, "StopFrequency"},
    {41083, 65, "FrequencyStep"},
    {41149, 65, "FrequencyStepRelatedToSpectrumLength"},
    {41215, 65, "TimeFrequencyStep"},
    {41281, 65, "ConvertingFromDOSDataFile"},
    {41347, 65, "ConvertingFromVRKDataFile"},
    {41413, 65, "RestoringInstrumentSettings"},
    {41479, 65, "InstrumentSettingsRestored"},
    {41545, 11, "Confirm"},
    {41557, 255, "ThisRemovesAllMemosFromThe"},
    {41813, 10, "LongMonthNames[0]"},
    {41824, 10, "LongMonthNames[1]"},
    {41835, 10, "LongMonthNames[2]"},
    {41846, 10, "LongMonthNames[3]"},
    {41857, 10, "LongMonthNames[4]"},
    {41868, 10, "LongMonthNames[5]"},
    {41879, 10, "LongMonthNames[6]"},
    {41890, 10, "LongMonthNames[7]"},
    {41901, 10, "LongMonthNames[8]"},
    {41912, 10, "LongMonthNames[9]"},
    {41923, 10, "LongMonthNames[10]"},
    {41934, 10, "LongMonthNames[11]"},
    {41945, 8, "ShortMonthNames[0]"},
    {41954, 8, "ShortMonthNames[1]"},
    {41963, 8, "ShortMonthNames[2]"},
    {41972, 8, "ShortMonthNames[3]"},
    {41981, 8, "ShortMonthNames[4]"},
    {41990, 8, "ShortMonthNames[5]"},
    {41999, 8, "ShortMonthNames[6]"},
    {42008, 8, "ShortMonthNames[7]"},
    {42017, 8, "ShortMonthNames[8]"},
    {42026, 8, "ShortMonthNames[9]"},
    {42035, 8, "ShortMonthNames[10]"},
    {42044, 8, "ShortMonthNames[11]"},
    {42053, 11, "LongDayNames[0]"},
    {42065, 11, "LongDayNames[1]"},
    {42077, 11, "LongDayNames[2]"},
    {42089, 11, "LongDayNames[3]"},
    {42101, 11, "LongDayNames[4]"},
    {42113, 11, "LongDayNames[5]"},
    {42125, 11, "LongDayNames[6]"},
    {42137, 4, "ShortDayNames[0]"},
    {42142, 4, "ShortDayNames[1]"},
    {42147, 4, "ShortDayNames[2]"},
    {42152, 4, "ShortDayNames[3]"},
    {42157, 4, "ShortDayNames[4]"},
    {42162, 4, "ShortDayNames[5]"},
    {42167, 4, "ShortDayNames[6]"},
    {42172, 50, "Password"},
    {42223, 50, "ChangeThePassword"},
    {42274, 50, "PasswordRequired"},
    {42325, 50, "EnterThePassword"},
    {42376, 50, "EnterCurrentPassword"},
    {42427, 50, "EnterNewPassword"},
    {42478, 50, "ConfirmNewPassword"},
    {42529, 50, "Apply42529"},
    {42580, 255, "ChangeTheCurrentProgramSettingsPassword"},
    {42836, 40, "ChTriggerLevelAndHysteresis"},
    {42877, 28, "AutoTriggerLevel"},
    {42906, 61, "AtPercentageBetweenMinValueAnd"},
    {42968, 67, "AtPercentageBetweenAverageLevelAndMaxValueOfTheSignal"},
    {43036, 67, "AtPercentageBetweenAverageLevelAndMinValueOfTheSignal"},
    {43104, 16, "TriggerLevel"},
    {43121, 66, "AtPercentageOfSignalSize"},
    {43188, 66, "AtPercentageOfFullScreenValue"},
    {43255, 50, "SaveWaveformAsImage"},
    {43306, 135, "ThisOptionSavesTheScreenOf"},
    {43442, 187, "ThisOptionMakesAPrintOutToFileInLowResolutionThe"},
    {43630, 190, "ThisOptionMakesAPrintOutToFileInMediumResolutionThe"},
    {43821, 189, "ThisOptionMakesAPrintOutToFileInHighResolutionThe"},
    {44011, 29, "SaveTheImageInColour"},
    {44041, 36, "SaveTheImageInGrayScale"},
    {44078, 192, "ALosslessCompressedImageFormatWidely"},
    {44271, 133, "ALosslessUncompressedImageFormatWidely"},
    {44405, 255, "ALossyCompressedImageFormatSpecifically"},
    {44661, 16, "TypeOfImage"},
    {44678, 35, "ScreenDumpOfActiveInstrument"},
    {44714, 39, "HardcopyToImageLowResolution"},
    {44754, 41, "HardcopyToImageMediumResolution"},
    {44796, 39, "HardcopyToImageHighResolution"},
    {44836, 15, "ColourSetting"},
    {44852, 6, "Colour"},
    {44859, 12, "Grayscale"},
    {44872, 15, "FileFormat"},
    {44888, 32, "GraphicInterchangeFormatGIF"},
    {44921, 12, "BitmapBMP"},
    {44934, 38, "JointPhotographicExpertsGroupJPG"},
};
