// TMenuStrings: generated from MenuStrings.fields by travune_recordgen; do not edit.
#pragma once

#include <cstddef>

#include "shared/Rtl.h"
#include "texts/TextField.h"

#pragma pack(push, 1)
struct TMenuStrings {
  ShortString<4> Separator;  // 0
  ShortString<4> Ellipsis;  // 5
  ShortString<19> Ohm;  // 10
  ShortString<19> MilliAmpere;  // 30
  ShortString<19> KeyCtrlP;  // 50
  ShortString<19> KeyF3F4;  // 70
  ShortString<19> KeyF5F6;  // 90
  ShortString<19> KeyF7F8;  // 110
  ShortString<19> KeyF11F12;  // 130
  ShortString<19> KeyA;  // 150
  ShortString<19> KeyD;  // 170
  ShortString<19> KeyE;  // 190
  ShortString<19> KeyI;  // 210
  ShortString<19> KeyL;  // 230
  ShortString<19> KeyO;  // 250
  ShortString<19> KeyS;  // 270
  ShortString<19> KeyShiftA;  // 290
  ShortString<19> KeyShiftD;  // 310
  ShortString<19> KeyShiftI;  // 330
  ShortString<19> KeyShiftL;  // 350
  ShortString<19> KeyShiftF5F6;  // 370
  ShortString<19> KeyCtrlF5F6;  // 390
  ShortString<19> KeyShiftCtrlF5F6;  // 410
  ShortString<19> KeyCtrlA;  // 430
  ShortString<19> KeyCtrlD;  // 450
  ShortString<19> KeyCtrlI;  // 470
  ShortString<19> KeyCtrlL;  // 490
  ShortString<19> KeyShiftCtrlA;  // 510
  ShortString<19> KeyShiftCtrlD;  // 530
  ShortString<19> KeyShiftCtrlI;  // 550
  ShortString<19> KeyShiftCtrlL;  // 570
  ShortString<35> EnvelopeMode;  // 590
  ShortString<35> ResetEnvelopeAfter;  // 626
  ShortString<35> Infinite;  // 662
  ShortString<35> UserDefinedNumberOf;  // 698
  ShortString<35> Measurement;  // 734
  ShortString<35> Measurements;  // 770
  ShortString<35> On;  // 806
  ShortString<35> Off842;  // 842
  ShortString<35> MeasureMaxValues;  // 878
  ShortString<35> File;  // 914
  ShortString<35> Measure;  // 950
  ShortString<35> Ch986;  // 986
  ShortString<35> TimeBase1022;  // 1022
  ShortString<35> FrequencyAxis;  // 1058
  ShortString<35> Trigger1094;  // 1094
  ShortString<35> Cursors1130;  // 1130
  ShortString<35> Math1166;  // 1166
  ShortString<35> References;  // 1202
  ShortString<35> Settings;  // 1238
  ShortString<35> Help;  // 1274
  ShortString<50> SaveInstrumentSetting;  // 1310
  ShortString<50> RestoreInstrumentSetting;  // 1361
  ShortString<35> DataFileType;  // 1412
  ShortString<35> ASCII;  // 1448
  ShortString<35> Binary;  // 1484
  ShortString<35> WaveformReadMethod;  // 1520
  ShortString<75> OnlyReadCurrentDisplayedSignals;  // 1556
  ShortString<75> ReadAllSignalsAvailableInFile;  // 1632
  ShortString<50> WriteWaveformToDisk;  // 1708
  ShortString<50> ReadWaveformFromDisk;  // 1759
  ShortString<35> Print;  // 1810
  ShortString<35> SaveImage;  // 1846
  ShortString<45> ShowInstrumentTaskBar;  // 1882
  ShortString<35> Exit;  // 1928
  ShortString<35> None;  // 1964
  ShortString<35> Ch2000;  // 2000
  ShortString<35> Ch1AndCh2;  // 2036
  ShortString<35> XYMode;  // 2072
  ShortString<35> StartContinuousMeasuring;  // 2108
  ShortString<35> StopContinuousMeasuring;  // 2144
  ShortString<35> PerformASingleMeasurement;  // 2180
  ShortString<35> AutoSetup;  // 2216
  ShortString<50> AutoDisk;  // 2252
  ShortString<35> AutoStart;  // 2303
  ShortString<35> ScrollMode;  // 2339
  ShortString<35> ScanMode;  // 2375
  ShortString<35> RollMode;  // 2411
  ShortString<35> IsolateHarmonics;  // 2447
  ShortString<35> Sensitivity;  // 2483
  ShortString<35> Autoranging;  // 2519
  ShortString<35> SignalCoupling;  // 2555
  ShortString<35> CouplingAC;  // 2591
  ShortString<35> CouplingDC;  // 2627
  ShortString<35> DCHardwareOffset;  // 2663
  ShortString<35> SoftwareGain;  // 2699
  ShortString<35> SoftwareOffset;  // 2735
  ShortString<35> Invert;  // 2771
  ShortString<35> InvertOn;  // 2807
  ShortString<35> InvertOff;  // 2843
  ShortString<35> UnitsOfMeasure;  // 2879
  ShortString<35> Volt;  // 2915
  ShortString<35> Ampere;  // 2951
  ShortString<35> DegreeC;  // 2987
  ShortString<35> DegreeF;  // 3023
  ShortString<35> Watt;  // 3059
  ShortString<35> Percent;  // 3095
  ShortString<35> Meter;  // 3131
  ShortString<35> Kilogram;  // 3167
  ShortString<35> Newton;  // 3203
  ShortString<35> Coulomb;  // 3239
  ShortString<35> Bar;  // 3275
  ShortString<35> Hertz;  // 3311
  ShortString<35> UnitsGain;  // 3347
  ShortString<35> UnitsOffset;  // 3383
  ShortString<50> MouseSensitivityVerticalAxis;  // 3419
  ShortString<35> StepsPerDivision;  // 3470
  ShortString<35> AxisType3506;  // 3506
  ShortString<35> Linear3542;  // 3542
  ShortString<35> Logarithmic3578;  // 3578
  ShortString<35> ShowTheSignal;  // 3614
  ShortString<35> SampleFrequency;  // 3650
  ShortString<35> FrequencyRange;  // 3686
  ShortString<35> RecordLength;  // 3722
  ShortString<35> PreTriggerValue;  // 3758
  ShortString<50> RecordViewOffset;  // 3794
  ShortString<50> RecordViewGain;  // 3845
  ShortString<35> AxisType3896;  // 3896
  ShortString<35> Linear3932;  // 3932
  ShortString<35> Logarithmic3968;  // 3968
  ShortString<35> OctaveBands;  // 4004
  ShortString<35> ThirdOctaveBands;  // 4040
  ShortString<35> Steps100PerScreen;  // 4076
  ShortString<35> Steps20PerScreen;  // 4112
  ShortString<35> Steps10PerScreen;  // 4148
  ShortString<35> Steps4PerScreen;  // 4184
  ShortString<35> Source;  // 4220
  ShortString<35> External;  // 4256
  ShortString<35> DigitalExternal;  // 4292
  ShortString<35> AnalogExternal;  // 4328
  ShortString<35> Ch1ANDCh2;  // 4364
  ShortString<35> Ch1ORCh2;  // 4400
  ShortString<35> Ch1XORCh2;  // 4436
  ShortString<35> PXIExternal;  // 4472
  ShortString<35> GeneratorBurstStart;  // 4508
  ShortString<35> GeneratorBurstNewPeriod;  // 4544
  ShortString<35> GeneratorBurstEnd;  // 4580
  ShortString<35> Mode;  // 4616
  ShortString<35> RisingSlope;  // 4652
  ShortString<35> FallingSlope;  // 4688
  ShortString<35> InsideWindow;  // 4724
  ShortString<35> OutsideWindow;  // 4760
  ShortString<35> TVLine;  // 4796
  ShortString<35> TVFrameOdd;  // 4832
  ShortString<35> TVFrameEven;  // 4868
  ShortString<35> NetTrigger;  // 4904
  ShortString<35> Glitch;  // 4940
  ShortString<35> LevelCh;  // 4976
  ShortString<35> HysteresisCh;  // 5012
  ShortString<35> TimeOut;  // 5048
  ShortString<35> DipTriggerTime;  // 5084
  ShortString<35> NoCursors;  // 5120
  ShortString<35> LargeCursors;  // 5156
  ShortString<35> SmallCursors;  // 5192
  ShortString<35> NoMath;  // 5228
  ShortString<35> MathCh1PlusCh2;  // 5264
  ShortString<35> MathCh1MinusCh2;  // 5300
  ShortString<35> MathCh2MinusCh1;  // 5336
  ShortString<35> MathCh1TimesCh2;  // 5372
  ShortString<35> MathCh1DivCh2;  // 5408
  ShortString<35> MathCh2DivCh1;  // 5444
  ShortString<50> CopyLiveToRefs;  // 5480
  ShortString<35> DisplayRef;  // 5531
  ShortString<35> UpdateComment;  // 5567
  ShortString<35> ScaleReferences;  // 5603
  ShortString<50> ShowReferencesWhileMeasuring;  // 5639
  ShortString<35> StartMeasuring;  // 5690
  ShortString<35> StopMeasuring;  // 5726
  ShortString<35> SamplingSpeed;  // 5762
  ShortString<35> Interpolation;  // 5798
  ShortString<35> Off5834;  // 5834
  ShortString<35> Linear5870;  // 5870
  ShortString<35> Quadratical;  // 5906
  ShortString<35> Contents;  // 5942
  ShortString<35> About;  // 5978
  ShortString<37> UseSimpleInterface;  // 6014
  ShortString<35> DisplayColors;  // 6052
  ShortString<35> Ch6088;  // 6088
  ShortString<35> Ref;  // 6124
  ShortString<35> Math6160;  // 6160
  ShortString<35> Grid;  // 6196
  ShortString<35> Background;  // 6232
  ShortString<35> TimeBase6268;  // 6268
  ShortString<35> Trigger6304;  // 6304
  ShortString<35> Cursors6340;  // 6340
  ShortString<35> Directories;  // 6376
  ShortString<35> MeasurementData;  // 6412
  ShortString<50> InstrumentSettings6448;  // 6448
  ShortString<35> Language;  // 6499
  ShortString<35> English;  // 6535
  ShortString<35> Russian;  // 6571
  ShortString<35> Nederlands;  // 6607
  ShortString<35> Francais;  // 6643
  ShortString<35> Espanol;  // 6679
  ShortString<35> Italiano;  // 6715
  ShortString<35> Danish;  // 6751
  ShortString<35> Norwegian;  // 6787
  ShortString<35> Deutsch;  // 6823
  ShortString<35> Bahasa;  // 6859
  ShortString<35> Japanese;  // 6895
  ShortString<35> Chinese;  // 6931
  ShortString<35> Yugoslavian;  // 6967
  ShortString<35> Czech;  // 7003
  ShortString<35> DefaultText;  // 7039
  ShortString<35> Comment;  // 7075
  ShortString<35> SearchHardware;  // 7111
  ShortString<35> HardwareIOAddress;  // 7147
  ShortString<35> Calibrate;  // 7183
  ShortString<35> RiseTimeIndicators;  // 7219
  ShortString<35> FFTWindowFunction;  // 7255
  ShortString<35> PerformAveragingOf;  // 7291
  ShortString<60> VerticalLogAxisRange;  // 7327
  ShortString<60> ClippedConformHardwareSpecs;  // 7388
  ShortString<40> NotClipped;  // 7449
  ShortString<40> HorizontalAxisType;  // 7490
  ShortString<40> SampleTimes;  // 7531
  ShortString<40> DateTime;  // 7572
  ShortString<45> MaxNumberOfHarmonicsToUse;  // 7613
  ShortString<40> ShowTHDValueIn;  // 7659
  ShortString<40> AddACommentLabel;  // 7700
  ShortString<75> MouseSensitivityPreTriggerPositionAdjustment;  // 7741
  ShortString<30> CommentText;  // 7817
  ShortString<30> CommentShape;  // 7848
  ShortString<30> Rectangle;  // 7879
  ShortString<30> RoundedRectangle;  // 7910
  ShortString<30> Ellipse;  // 7941
  ShortString<30> DrawArrow;  // 7972
  ShortString<30> ArrowPointShape;  // 8003
  ShortString<30> NoPoint;  // 8034
  ShortString<30> Arrow;  // 8065
  ShortString<30> Square;  // 8096
  ShortString<30> Circle;  // 8127
  ShortString<30> Triangle;  // 8158
  ShortString<30> CommentColors;  // 8189
  ShortString<30> DeleteComment;  // 8220
  ShortString<50> UndoLastZoom;  // 8251
  ShortString<50> RemoveAllComments;  // 8302
  ShortString<20> TrueRMS;  // 8353
  ShortString<20> PeakPeak;  // 8374
  ShortString<20> Mean;  // 8395
  ShortString<20> Maximum;  // 8416
  ShortString<20> Minimum;  // 8437
  ShortString<20> DBm;  // 8458
  ShortString<20> Power;  // 8479
  ShortString<20> Crest;  // 8500
  ShortString<20> Frequency;  // 8521
  ShortString<20> DutyCycle;  // 8542
  ShortString<20> MomentValue;  // 8563
  ShortString<20> Ch1;  // 8584
  ShortString<20> Ch2;  // 8605
  ShortString<20> Ch3;  // 8626
  ShortString<20> Ch4;  // 8647
  ShortString<20> Ch1TimesCh2;  // 8668
  ShortString<20> Ch1DivCh2;  // 8689
  ShortString<20> Ch2DivCh1;  // 8710
  ShortString<20> Ch1MinusCh2;  // 8731
  ShortString<20> Ch2MinusCh1;  // 8752
  ShortString<20> Ch1PlusCh2;  // 8773
  ShortString<20> CompareAboveHi;  // 8794
  ShortString<20> CompareBelowLo;  // 8815
  ShortString<20> CompareInside;  // 8836
  ShortString<20> CompareOutside;  // 8857
  ShortString<20> Max;  // 8878
  ShortString<20> Min;  // 8899
  ShortString<20> Log1Over2;  // 8920
  ShortString<20> Log2Over1;  // 8941
  ShortString<30> Freq10Hz;  // 8962
  ShortString<30> Freq20Hz;  // 8993
  ShortString<30> Freq100Hz;  // 9024
  ShortString<30> Freq200Hz;  // 9055
  ShortString<30> Freq1kHz;  // 9086
  ShortString<30> Freq2kHz;  // 9117
  ShortString<30> Freq10kHz;  // 9148
  ShortString<30> Freq20kHz;  // 9179
  ShortString<30> Freq100kHz;  // 9210
  ShortString<30> Freq200kHz;  // 9241
  ShortString<30> Freq1MHz;  // 9272
  ShortString<30> Freq2MHz;  // 9303
  ShortString<30> ScopeFreq;  // 9334
  ShortString<30> AutoFreq;  // 9365
  ShortString<15> Digits0;  // 9396
  ShortString<15> Digits1;  // 9412
  ShortString<15> Digits2;  // 9428
  ShortString<15> Digits3;  // 9444
  ShortString<15> Digits4;  // 9460
  ShortString<15> Digits5;  // 9476
  ShortString<15> DigitsAuto;  // 9492
  ShortString<50> Voltmeter;  // 9508
  ShortString<50> Acquisition;  // 9559
  ShortString<50> Hysteresis;  // 9610
  ShortString<50> Time9661;  // 9661
  ShortString<50> WriteData;  // 9712
  ShortString<50> Disk;  // 9763
  ShortString<50> Printer;  // 9814
  ShortString<50> Displays;  // 9865
  ShortString<50> Sounds;  // 9916
  ShortString<50> Channels;  // 9967
  ShortString<50> FastMeasuring;  // 10018
  ShortString<50> MeanValues;  // 10069
  ShortString<50> VoltmeterMeasurements;  // 10120
  ShortString<50> Time10171;  // 10171
  ShortString<50> RiseTimeLeft;  // 10222
  ShortString<50> RiseTimeRight;  // 10273
  ShortString<50> SampleTimeLeft;  // 10324
  ShortString<50> SampleTimeRight;  // 10375
  ShortString<50> SampleTimeDiff;  // 10426
  ShortString<50> FrequencyLeft;  // 10477
  ShortString<50> FrequencyRight;  // 10528
  ShortString<50> FrequencyDiff;  // 10579
  ShortString<50> CalculateDistortion;  // 10630
  ShortString<50> CursorFrequency;  // 10681
  ShortString<50> SlewRate;  // 10732
  ShortString<50> SlewRateLeft;  // 10783
  ShortString<50> SlewRateRight;  // 10834
  ShortString<50> Voltage;  // 10885
  ShortString<50> VoltageLeft;  // 10936
  ShortString<50> VoltageRight;  // 10987
  ShortString<50> VoltageDiff;  // 11038
  ShortString<50> PhaseDifference;  // 11089
  ShortString<50> Degrees;  // 11140
  ShortString<50> Radials;  // 11191
  ShortString<50> CosPhi;  // 11242
  ShortString<50> XVoltageLeft;  // 11293
  ShortString<50> XVoltageRight;  // 11344
  ShortString<50> XVoltageDifference;  // 11395
  ShortString<50> YVoltageUpper;  // 11446
  ShortString<50> YVoltageLower;  // 11497
  ShortString<50> YVoltageDifference;  // 11548
  ShortString<50> AutoCorrectPoints;  // 11599
  ShortString<50> AutoTrackingCursors;  // 11650
  ShortString<50> CalculateValues;  // 11701
  ShortString<50> ShowMeasurementName;  // 11752
  ShortString<50> ShowMeasuredValue;  // 11803
  ShortString<50> ShowMeasurementUnit;  // 11854
  ShortString<50> DisplayFont;  // 11905
  ShortString<50> Specials;  // 11956
  ShortString<50> RealPower;  // 12007
  ShortString<50> TotalPower;  // 12058
  ShortString<50> W;  // 12109
  ShortString<50> InstrumentSettings12160;  // 12160
  ShortString<50> OscilloscopeData;  // 12211
  ShortString<50> VoltmeterData;  // 12262
  ShortString<50> TransientRecorderData;  // 12313
  ShortString<50> SpectrumAnalyserData;  // 12364
  ShortString<25> IgnitionMeasurements;  // 12415
  ShortString<25> Primary;  // 12441
  ShortString<25> Secundary;  // 12467
  ShortString<25> DIS;  // 12493
};
#pragma pack(pop)

inline constexpr std::size_t kMenuStringsSize = 12519;
inline constexpr std::size_t kMenuStringsFieldCount = 348;

static_assert(sizeof(TMenuStrings) == 12519);
static_assert(alignof(TMenuStrings) == 1);
static_assert(offsetof(TMenuStrings, Separator) == 0);
static_assert(offsetof(TMenuStrings, Ellipsis) == 5);
static_assert(offsetof(TMenuStrings, Ohm) == 10);
static_assert(offsetof(TMenuStrings, MilliAmpere) == 30);
static_assert(offsetof(TMenuStrings, KeyCtrlP) == 50);
static_assert(offsetof(TMenuStrings, KeyF3F4) == 70);
static_assert(offsetof(TMenuStrings, KeyF5F6) == 90);
static_assert(offsetof(TMenuStrings, KeyF7F8) == 110);
static_assert(offsetof(TMenuStrings, KeyF11F12) == 130);
static_assert(offsetof(TMenuStrings, KeyA) == 150);
static_assert(offsetof(TMenuStrings, KeyD) == 170);
static_assert(offsetof(TMenuStrings, KeyE) == 190);
static_assert(offsetof(TMenuStrings, KeyI) == 210);
static_assert(offsetof(TMenuStrings, KeyL) == 230);
static_assert(offsetof(TMenuStrings, KeyO) == 250);
static_assert(offsetof(TMenuStrings, KeyS) == 270);
static_assert(offsetof(TMenuStrings, KeyShiftA) == 290);
static_assert(offsetof(TMenuStrings, KeyShiftD) == 310);
static_assert(offsetof(TMenuStrings, KeyShiftI) == 330);
static_assert(offsetof(TMenuStrings, KeyShiftL) == 350);
static_assert(offsetof(TMenuStrings, KeyShiftF5F6) == 370);
static_assert(offsetof(TMenuStrings, KeyCtrlF5F6) == 390);
static_assert(offsetof(TMenuStrings, KeyShiftCtrlF5F6) == 410);
static_assert(offsetof(TMenuStrings, KeyCtrlA) == 430);
static_assert(offsetof(TMenuStrings, KeyCtrlD) == 450);
static_assert(offsetof(TMenuStrings, KeyCtrlI) == 470);
static_assert(offsetof(TMenuStrings, KeyCtrlL) == 490);
static_assert(offsetof(TMenuStrings, KeyShiftCtrlA) == 510);
static_assert(offsetof(TMenuStrings, KeyShiftCtrlD) == 530);
static_assert(offsetof(TMenuStrings, KeyShiftCtrlI) == 550);
static_assert(offsetof(TMenuStrings, KeyShiftCtrlL) == 570);
static_assert(offsetof(TMenuStrings, EnvelopeMode) == 590);
static_assert(offsetof(TMenuStrings, ResetEnvelopeAfter) == 626);
static_assert(offsetof(TMenuStrings, Infinite) == 662);
static_assert(offsetof(TMenuStrings, UserDefinedNumberOf) == 698);
static_assert(offsetof(TMenuStrings, Measurement) == 734);
static_assert(offsetof(TMenuStrings, Measurements) == 770);
static_assert(offsetof(TMenuStrings, On) == 806);
static_assert(offsetof(TMenuStrings, Off842) == 842);
static_assert(offsetof(TMenuStrings, MeasureMaxValues) == 878);
static_assert(offsetof(TMenuStrings, File) == 914);
static_assert(offsetof(TMenuStrings, Measure) == 950);
static_assert(offsetof(TMenuStrings, Ch986) == 986);
static_assert(offsetof(TMenuStrings, TimeBase1022) == 1022);
static_assert(offsetof(TMenuStrings, FrequencyAxis) == 1058);
static_assert(offsetof(TMenuStrings, Trigger1094) == 1094);
static_assert(offsetof(TMenuStrings, Cursors1130) == 1130);
static_assert(offsetof(TMenuStrings, Math1166) == 1166);
static_assert(offsetof(TMenuStrings, References) == 1202);
static_assert(offsetof(TMenuStrings, Settings) == 1238);
static_assert(offsetof(TMenuStrings, Help) == 1274);
static_assert(offsetof(TMenuStrings, SaveInstrumentSetting) == 1310);
static_assert(offsetof(TMenuStrings, RestoreInstrumentSetting) == 1361);
static_assert(offsetof(TMenuStrings, DataFileType) == 1412);
static_assert(offsetof(TMenuStrings, ASCII) == 1448);
static_assert(offsetof(TMenuStrings, Binary) == 1484);
static_assert(offsetof(TMenuStrings, WaveformReadMethod) == 1520);
static_assert(offsetof(TMenuStrings, OnlyReadCurrentDisplayedSignals) == 1556);
static_assert(offsetof(TMenuStrings, ReadAllSignalsAvailableInFile) == 1632);
static_assert(offsetof(TMenuStrings, WriteWaveformToDisk) == 1708);
static_assert(offsetof(TMenuStrings, ReadWaveformFromDisk) == 1759);
static_assert(offsetof(TMenuStrings, Print) == 1810);
static_assert(offsetof(TMenuStrings, SaveImage) == 1846);
static_assert(offsetof(TMenuStrings, ShowInstrumentTaskBar) == 1882);
static_assert(offsetof(TMenuStrings, Exit) == 1928);
static_assert(offsetof(TMenuStrings, None) == 1964);
static_assert(offsetof(TMenuStrings, Ch2000) == 2000);
static_assert(offsetof(TMenuStrings, Ch1AndCh2) == 2036);
static_assert(offsetof(TMenuStrings, XYMode) == 2072);
static_assert(offsetof(TMenuStrings, StartContinuousMeasuring) == 2108);
static_assert(offsetof(TMenuStrings, StopContinuousMeasuring) == 2144);
static_assert(offsetof(TMenuStrings, PerformASingleMeasurement) == 2180);
static_assert(offsetof(TMenuStrings, AutoSetup) == 2216);
static_assert(offsetof(TMenuStrings, AutoDisk) == 2252);
static_assert(offsetof(TMenuStrings, AutoStart) == 2303);
static_assert(offsetof(TMenuStrings, ScrollMode) == 2339);
static_assert(offsetof(TMenuStrings, ScanMode) == 2375);
static_assert(offsetof(TMenuStrings, RollMode) == 2411);
static_assert(offsetof(TMenuStrings, IsolateHarmonics) == 2447);
static_assert(offsetof(TMenuStrings, Sensitivity) == 2483);
static_assert(offsetof(TMenuStrings, Autoranging) == 2519);
static_assert(offsetof(TMenuStrings, SignalCoupling) == 2555);
static_assert(offsetof(TMenuStrings, CouplingAC) == 2591);
static_assert(offsetof(TMenuStrings, CouplingDC) == 2627);
static_assert(offsetof(TMenuStrings, DCHardwareOffset) == 2663);
static_assert(offsetof(TMenuStrings, SoftwareGain) == 2699);
static_assert(offsetof(TMenuStrings, SoftwareOffset) == 2735);
static_assert(offsetof(TMenuStrings, Invert) == 2771);
static_assert(offsetof(TMenuStrings, InvertOn) == 2807);
static_assert(offsetof(TMenuStrings, InvertOff) == 2843);
static_assert(offsetof(TMenuStrings, UnitsOfMeasure) == 2879);
static_assert(offsetof(TMenuStrings, Volt) == 2915);
static_assert(offsetof(TMenuStrings, Ampere) == 2951);
static_assert(offsetof(TMenuStrings, DegreeC) == 2987);
static_assert(offsetof(TMenuStrings, DegreeF) == 3023);
static_assert(offsetof(TMenuStrings, Watt) == 3059);
static_assert(offsetof(TMenuStrings, Percent) == 3095);
static_assert(offsetof(TMenuStrings, Meter) == 3131);
static_assert(offsetof(TMenuStrings, Kilogram) == 3167);
static_assert(offsetof(TMenuStrings, Newton) == 3203);
static_assert(offsetof(TMenuStrings, Coulomb) == 3239);
static_assert(offsetof(TMenuStrings, Bar) == 3275);
static_assert(offsetof(TMenuStrings, Hertz) == 3311);
static_assert(offsetof(TMenuStrings, UnitsGain) == 3347);
static_assert(offsetof(TMenuStrings, UnitsOffset) == 3383);
static_assert(offsetof(TMenuStrings, MouseSensitivityVerticalAxis) == 3419);
static_assert(offsetof(TMenuStrings, StepsPerDivision) == 3470);
static_assert(offsetof(TMenuStrings, AxisType3506) == 3506);
static_assert(offsetof(TMenuStrings, Linear3542) == 3542);
static_assert(offsetof(TMenuStrings, Logarithmic3578) == 3578);
static_assert(offsetof(TMenuStrings, ShowTheSignal) == 3614);
static_assert(offsetof(TMenuStrings, SampleFrequency) == 3650);
static_assert(offsetof(TMenuStrings, FrequencyRange) == 3686);
static_assert(offsetof(TMenuStrings, RecordLength) == 3722);
static_assert(offsetof(TMenuStrings, PreTriggerValue) == 3758);
static_assert(offsetof(TMenuStrings, RecordViewOffset) == 3794);
static_assert(offsetof(TMenuStrings, RecordViewGain) == 3845);
static_assert(offsetof(TMenuStrings, AxisType3896) == 3896);
static_assert(offsetof(TMenuStrings, Linear3932) == 3932);
static_assert(offsetof(TMenuStrings, Logarithmic3968) == 3968);
static_assert(offsetof(TMenuStrings, OctaveBands) == 4004);
static_assert(offsetof(TMenuStrings, ThirdOctaveBands) == 4040);
static_assert(offsetof(TMenuStrings, Steps100PerScreen) == 4076);
static_assert(offsetof(TMenuStrings, Steps20PerScreen) == 4112);
static_assert(offsetof(TMenuStrings, Steps10PerScreen) == 4148);
static_assert(offsetof(TMenuStrings, Steps4PerScreen) == 4184);
static_assert(offsetof(TMenuStrings, Source) == 4220);
static_assert(offsetof(TMenuStrings, External) == 4256);
static_assert(offsetof(TMenuStrings, DigitalExternal) == 4292);
static_assert(offsetof(TMenuStrings, AnalogExternal) == 4328);
static_assert(offsetof(TMenuStrings, Ch1ANDCh2) == 4364);
static_assert(offsetof(TMenuStrings, Ch1ORCh2) == 4400);
static_assert(offsetof(TMenuStrings, Ch1XORCh2) == 4436);
static_assert(offsetof(TMenuStrings, PXIExternal) == 4472);
static_assert(offsetof(TMenuStrings, GeneratorBurstStart) == 4508);
static_assert(offsetof(TMenuStrings, GeneratorBurstNewPeriod) == 4544);
static_assert(offsetof(TMenuStrings, GeneratorBurstEnd) == 4580);
static_assert(offsetof(TMenuStrings, Mode) == 4616);
static_assert(offsetof(TMenuStrings, RisingSlope) == 4652);
static_assert(offsetof(TMenuStrings, FallingSlope) == 4688);
static_assert(offsetof(TMenuStrings, InsideWindow) == 4724);
static_assert(offsetof(TMenuStrings, OutsideWindow) == 4760);
static_assert(offsetof(TMenuStrings, TVLine) == 4796);
static_assert(offsetof(TMenuStrings, TVFrameOdd) == 4832);
static_assert(offsetof(TMenuStrings, TVFrameEven) == 4868);
static_assert(offsetof(TMenuStrings, NetTrigger) == 4904);
static_assert(offsetof(TMenuStrings, Glitch) == 4940);
static_assert(offsetof(TMenuStrings, LevelCh) == 4976);
static_assert(offsetof(TMenuStrings, HysteresisCh) == 5012);
static_assert(offsetof(TMenuStrings, TimeOut) == 5048);
static_assert(offsetof(TMenuStrings, DipTriggerTime) == 5084);
static_assert(offsetof(TMenuStrings, NoCursors) == 5120);
static_assert(offsetof(TMenuStrings, LargeCursors) == 5156);
static_assert(offsetof(TMenuStrings, SmallCursors) == 5192);
static_assert(offsetof(TMenuStrings, NoMath) == 5228);
static_assert(offsetof(TMenuStrings, MathCh1PlusCh2) == 5264);
static_assert(offsetof(TMenuStrings, MathCh1MinusCh2) == 5300);
static_assert(offsetof(TMenuStrings, MathCh2MinusCh1) == 5336);
static_assert(offsetof(TMenuStrings, MathCh1TimesCh2) == 5372);
static_assert(offsetof(TMenuStrings, MathCh1DivCh2) == 5408);
static_assert(offsetof(TMenuStrings, MathCh2DivCh1) == 5444);
static_assert(offsetof(TMenuStrings, CopyLiveToRefs) == 5480);
static_assert(offsetof(TMenuStrings, DisplayRef) == 5531);
static_assert(offsetof(TMenuStrings, UpdateComment) == 5567);
static_assert(offsetof(TMenuStrings, ScaleReferences) == 5603);
static_assert(offsetof(TMenuStrings, ShowReferencesWhileMeasuring) == 5639);
static_assert(offsetof(TMenuStrings, StartMeasuring) == 5690);
static_assert(offsetof(TMenuStrings, StopMeasuring) == 5726);
static_assert(offsetof(TMenuStrings, SamplingSpeed) == 5762);
static_assert(offsetof(TMenuStrings, Interpolation) == 5798);
static_assert(offsetof(TMenuStrings, Off5834) == 5834);
static_assert(offsetof(TMenuStrings, Linear5870) == 5870);
static_assert(offsetof(TMenuStrings, Quadratical) == 5906);
static_assert(offsetof(TMenuStrings, Contents) == 5942);
static_assert(offsetof(TMenuStrings, About) == 5978);
static_assert(offsetof(TMenuStrings, UseSimpleInterface) == 6014);
static_assert(offsetof(TMenuStrings, DisplayColors) == 6052);
static_assert(offsetof(TMenuStrings, Ch6088) == 6088);
static_assert(offsetof(TMenuStrings, Ref) == 6124);
static_assert(offsetof(TMenuStrings, Math6160) == 6160);
static_assert(offsetof(TMenuStrings, Grid) == 6196);
static_assert(offsetof(TMenuStrings, Background) == 6232);
static_assert(offsetof(TMenuStrings, TimeBase6268) == 6268);
static_assert(offsetof(TMenuStrings, Trigger6304) == 6304);
static_assert(offsetof(TMenuStrings, Cursors6340) == 6340);
static_assert(offsetof(TMenuStrings, Directories) == 6376);
static_assert(offsetof(TMenuStrings, MeasurementData) == 6412);
static_assert(offsetof(TMenuStrings, InstrumentSettings6448) == 6448);
static_assert(offsetof(TMenuStrings, Language) == 6499);
static_assert(offsetof(TMenuStrings, English) == 6535);
static_assert(offsetof(TMenuStrings, Russian) == 6571);
static_assert(offsetof(TMenuStrings, Nederlands) == 6607);
static_assert(offsetof(TMenuStrings, Francais) == 6643);
static_assert(offsetof(TMenuStrings, Espanol) == 6679);
static_assert(offsetof(TMenuStrings, Italiano) == 6715);
static_assert(offsetof(TMenuStrings, Danish) == 6751);
static_assert(offsetof(TMenuStrings, Norwegian) == 6787);
static_assert(offsetof(TMenuStrings, Deutsch) == 6823);
static_assert(offsetof(TMenuStrings, Bahasa) == 6859);
static_assert(offsetof(TMenuStrings, Japanese) == 6895);
static_assert(offsetof(TMenuStrings, Chinese) == 6931);
static_assert(offsetof(TMenuStrings, Yugoslavian) == 6967);
static_assert(offsetof(TMenuStrings, Czech) == 7003);
static_assert(offsetof(TMenuStrings, DefaultText) == 7039);
static_assert(offsetof(TMenuStrings, Comment) == 7075);
static_assert(offsetof(TMenuStrings, SearchHardware) == 7111);
static_assert(offsetof(TMenuStrings, HardwareIOAddress) == 7147);
static_assert(offsetof(TMenuStrings, Calibrate) == 7183);
static_assert(offsetof(TMenuStrings, RiseTimeIndicators) == 7219);
static_assert(offsetof(TMenuStrings, FFTWindowFunction) == 7255);
static_assert(offsetof(TMenuStrings, PerformAveragingOf) == 7291);
static_assert(offsetof(TMenuStrings, VerticalLogAxisRange) == 7327);
static_assert(offsetof(TMenuStrings, ClippedConformHardwareSpecs) == 7388);
static_assert(offsetof(TMenuStrings, NotClipped) == 7449);
static_assert(offsetof(TMenuStrings, HorizontalAxisType) == 7490);
static_assert(offsetof(TMenuStrings, SampleTimes) == 7531);
static_assert(offsetof(TMenuStrings, DateTime) == 7572);
static_assert(offsetof(TMenuStrings, MaxNumberOfHarmonicsToUse) == 7613);
static_assert(offsetof(TMenuStrings, ShowTHDValueIn) == 7659);
static_assert(offsetof(TMenuStrings, AddACommentLabel) == 7700);
static_assert(offsetof(TMenuStrings, MouseSensitivityPreTriggerPositionAdjustment) == 7741);
static_assert(offsetof(TMenuStrings, CommentText) == 7817);
static_assert(offsetof(TMenuStrings, CommentShape) == 7848);
static_assert(offsetof(TMenuStrings, Rectangle) == 7879);
static_assert(offsetof(TMenuStrings, RoundedRectangle) == 7910);
static_assert(offsetof(TMenuStrings, Ellipse) == 7941);
static_assert(offsetof(TMenuStrings, DrawArrow) == 7972);
static_assert(offsetof(TMenuStrings, ArrowPointShape) == 8003);
static_assert(offsetof(TMenuStrings, NoPoint) == 8034);
static_assert(offsetof(TMenuStrings, Arrow) == 8065);
static_assert(offsetof(TMenuStrings, Square) == 8096);
static_assert(offsetof(TMenuStrings, Circle) == 8127);
static_assert(offsetof(TMenuStrings, Triangle) == 8158);
static_assert(offsetof(TMenuStrings, CommentColors) == 8189);
static_assert(offsetof(TMenuStrings, DeleteComment) == 8220);
static_assert(offsetof(TMenuStrings, UndoLastZoom) == 8251);
static_assert(offsetof(TMenuStrings, RemoveAllComments) == 8302);
static_assert(offsetof(TMenuStrings, TrueRMS) == 8353);
static_assert(offsetof(TMenuStrings, PeakPeak) == 8374);
static_assert(offsetof(TMenuStrings, Mean) == 8395);
static_assert(offsetof(TMenuStrings, Maximum) == 8416);
static_assert(offsetof(TMenuStrings, Minimum) == 8437);
static_assert(offsetof(TMenuStrings, DBm) == 8458);
static_assert(offsetof(TMenuStrings, Power) == 8479);
static_assert(offsetof(TMenuStrings, Crest) == 8500);
static_assert(offsetof(TMenuStrings, Frequency) == 8521);
static_assert(offsetof(TMenuStrings, DutyCycle) == 8542);
static_assert(offsetof(TMenuStrings, MomentValue) == 8563);
static_assert(offsetof(TMenuStrings, Ch1) == 8584);
static_assert(offsetof(TMenuStrings, Ch2) == 8605);
static_assert(offsetof(TMenuStrings, Ch3) == 8626);
static_assert(offsetof(TMenuStrings, Ch4) == 8647);
static_assert(offsetof(TMenuStrings, Ch1TimesCh2) == 8668);
static_assert(offsetof(TMenuStrings, Ch1DivCh2) == 8689);
static_assert(offsetof(TMenuStrings, Ch2DivCh1) == 8710);
static_assert(offsetof(TMenuStrings, Ch1MinusCh2) == 8731);
static_assert(offsetof(TMenuStrings, Ch2MinusCh1) == 8752);
static_assert(offsetof(TMenuStrings, Ch1PlusCh2) == 8773);
static_assert(offsetof(TMenuStrings, CompareAboveHi) == 8794);
static_assert(offsetof(TMenuStrings, CompareBelowLo) == 8815);
static_assert(offsetof(TMenuStrings, CompareInside) == 8836);
static_assert(offsetof(TMenuStrings, CompareOutside) == 8857);
static_assert(offsetof(TMenuStrings, Max) == 8878);
static_assert(offsetof(TMenuStrings, Min) == 8899);
static_assert(offsetof(TMenuStrings, Log1Over2) == 8920);
static_assert(offsetof(TMenuStrings, Log2Over1) == 8941);
static_assert(offsetof(TMenuStrings, Freq10Hz) == 8962);
static_assert(offsetof(TMenuStrings, Freq20Hz) == 8993);
static_assert(offsetof(TMenuStrings, Freq100Hz) == 9024);
static_assert(offsetof(TMenuStrings, Freq200Hz) == 9055);
static_assert(offsetof(TMenuStrings, Freq1kHz) == 9086);
static_assert(offsetof(TMenuStrings, Freq2kHz) == 9117);
static_assert(offsetof(TMenuStrings, Freq10kHz) == 9148);
static_assert(offsetof(TMenuStrings, Freq20kHz) == 9179);
static_assert(offsetof(TMenuStrings, Freq100kHz) == 9210);
static_assert(offsetof(TMenuStrings, Freq200kHz) == 9241);
static_assert(offsetof(TMenuStrings, Freq1MHz) == 9272);
static_assert(offsetof(TMenuStrings, Freq2MHz) == 9303);
static_assert(offsetof(TMenuStrings, ScopeFreq) == 9334);
static_assert(offsetof(TMenuStrings, AutoFreq) == 9365);
static_assert(offsetof(TMenuStrings, Digits0) == 9396);
static_assert(offsetof(TMenuStrings, Digits1) == 9412);
static_assert(offsetof(TMenuStrings, Digits2) == 9428);
static_assert(offsetof(TMenuStrings, Digits3) == 9444);
static_assert(offsetof(TMenuStrings, Digits4) == 9460);
static_assert(offsetof(TMenuStrings, Digits5) == 9476);
static_assert(offsetof(TMenuStrings, DigitsAuto) == 9492);
static_assert(offsetof(TMenuStrings, Voltmeter) == 9508);
static_assert(offsetof(TMenuStrings, Acquisition) == 9559);
static_assert(offsetof(TMenuStrings, Hysteresis) == 9610);
static_assert(offsetof(TMenuStrings, Time9661) == 9661);
static_assert(offsetof(TMenuStrings, WriteData) == 9712);
static_assert(offsetof(TMenuStrings, Disk) == 9763);
static_assert(offsetof(TMenuStrings, Printer) == 9814);
static_assert(offsetof(TMenuStrings, Displays) == 9865);
static_assert(offsetof(TMenuStrings, Sounds) == 9916);
static_assert(offsetof(TMenuStrings, Channels) == 9967);
static_assert(offsetof(TMenuStrings, FastMeasuring) == 10018);
static_assert(offsetof(TMenuStrings, MeanValues) == 10069);
static_assert(offsetof(TMenuStrings, VoltmeterMeasurements) == 10120);
static_assert(offsetof(TMenuStrings, Time10171) == 10171);
static_assert(offsetof(TMenuStrings, RiseTimeLeft) == 10222);
static_assert(offsetof(TMenuStrings, RiseTimeRight) == 10273);
static_assert(offsetof(TMenuStrings, SampleTimeLeft) == 10324);
static_assert(offsetof(TMenuStrings, SampleTimeRight) == 10375);
static_assert(offsetof(TMenuStrings, SampleTimeDiff) == 10426);
static_assert(offsetof(TMenuStrings, FrequencyLeft) == 10477);
static_assert(offsetof(TMenuStrings, FrequencyRight) == 10528);
static_assert(offsetof(TMenuStrings, FrequencyDiff) == 10579);
static_assert(offsetof(TMenuStrings, CalculateDistortion) == 10630);
static_assert(offsetof(TMenuStrings, CursorFrequency) == 10681);
static_assert(offsetof(TMenuStrings, SlewRate) == 10732);
static_assert(offsetof(TMenuStrings, SlewRateLeft) == 10783);
static_assert(offsetof(TMenuStrings, SlewRateRight) == 10834);
static_assert(offsetof(TMenuStrings, Voltage) == 10885);
static_assert(offsetof(TMenuStrings, VoltageLeft) == 10936);
static_assert(offsetof(TMenuStrings, VoltageRight) == 10987);
static_assert(offsetof(TMenuStrings, VoltageDiff) == 11038);
static_assert(offsetof(TMenuStrings, PhaseDifference) == 11089);
static_assert(offsetof(TMenuStrings, Degrees) == 11140);
static_assert(offsetof(TMenuStrings, Radials) == 11191);
static_assert(offsetof(TMenuStrings, CosPhi) == 11242);
static_assert(offsetof(TMenuStrings, XVoltageLeft) == 11293);
static_assert(offsetof(TMenuStrings, XVoltageRight) == 11344);
static_assert(offsetof(TMenuStrings, XVoltageDifference) == 11395);
static_assert(offsetof(TMenuStrings, YVoltageUpper) == 11446);
static_assert(offsetof(TMenuStrings, YVoltageLower) == 11497);
static_assert(offsetof(TMenuStrings, YVoltageDifference) == 11548);
static_assert(offsetof(TMenuStrings, AutoCorrectPoints) == 11599);
static_assert(offsetof(TMenuStrings, AutoTrackingCursors) == 11650);
static_assert(offsetof(TMenuStrings, CalculateValues) == 11701);
static_assert(offsetof(TMenuStrings, ShowMeasurementName) == 11752);
static_assert(offsetof(TMenuStrings, ShowMeasuredValue) == 11803);
static_assert(offsetof(TMenuStrings, ShowMeasurementUnit) == 11854);
static_assert(offsetof(TMenuStrings, DisplayFont) == 11905);
static_assert(offsetof(TMenuStrings, Specials) == 11956);
static_assert(offsetof(TMenuStrings, RealPower) == 12007);
static_assert(offsetof(TMenuStrings, TotalPower) == 12058);
static_assert(offsetof(TMenuStrings, W) == 12109);
static_assert(offsetof(TMenuStrings, InstrumentSettings12160) == 12160);
static_assert(offsetof(TMenuStrings, OscilloscopeData) == 12211);
static_assert(offsetof(TMenuStrings, VoltmeterData) == 12262);
static_assert(offsetof(TMenuStrings, TransientRecorderData) == 12313);
static_assert(offsetof(TMenuStrings, SpectrumAnalyserData) == 12364);
static_assert(offsetof(TMenuStrings, IgnitionMeasurements) == 12415);
static_assert(offsetof(TMenuStrings, Primary) == 12441);
static_assert(offsetof(TMenuStrings, Secundary) == 12467);
static_assert(offsetof(TMenuStrings, DIS) == 12493);

// Every field in order of offset.
inline constexpr TextFieldInfo kMenuStringsFields[348] = {
    {0, 4, "Separator"},
    {5, 4, "Ellipsis"},
    {10, 19, "Ohm"},
    {30, 19, "MilliAmpere"},
    {50, 19, "KeyCtrlP"},
    {70, 19, "KeyF3F4"},
    {90, 19, "KeyF5F6"},
    {110, 19, "KeyF7F8"},
    {130, 19, "KeyF11F12"},
    {150, 19, "KeyA"},
    {170, 19, "KeyD"},
    {190, 19, "KeyE"},
    {210, 19, "KeyI"},
    {230, 19, "KeyL"},
    {250, 19, "KeyO"},
    {270, 19, "KeyS"},
    {290, 19, "KeyShiftA"},
    {310, 19, "KeyShiftD"},
    {330, 19, "KeyShiftI"},
    {350, 19, "KeyShiftL"},
    {370, 19, "KeyShiftF5F6"},
    {390, 19, "KeyCtrlF5F6"},
    {410, 19, "KeyShiftCtrlF5F6"},
    {430, 19, "KeyCtrlA"},
    {450, 19, "KeyCtrlD"},
    {470, 19, "KeyCtrlI"},
    {490, 19, "KeyCtrlL"},
    {510, 19, "KeyShiftCtrlA"},
    {530, 19, "KeyShiftCtrlD"},
    {550, 19, "KeyShiftCtrlI"},
    {570, 19, "KeyShiftCtrlL"},
    {590, 35, "EnvelopeMode"},
    {626, 35, "ResetEnvelopeAfter"},
    {662, 35, "Infinite"},
    {698, 35, "UserDefinedNumberOf"},
    {734, 35, "Measurement"},
    {770, 35, "Measurements"},
    {806, 35, "On"},
    {842, 35, "Off842"},
    {878, 35, "MeasureMaxValues"},
    {914, 35, "File"},
    {950, 35, "Measure"},
    {986, 35, "Ch986"},
    {1022, 35, "TimeBase1022"},
    {1058, 35, "FrequencyAxis"},
    {1094, 35, "Trigger1094"},
    {1130, 35, "Cursors1130"},
    {1166, 35, "Math1166"},
    {1202, 35, "References"},
    {1238, 35, "Settings"},
    {1274, 35, "Help"},
    {1310, 50, "SaveInstrumentSetting"},
    {1361, 50, "RestoreInstrumentSetting"},
    {1412, 35, "DataFileType"},
    {1448, 35, "ASCII"},
    {1484, 35, "Binary"},
    {1520, 35, "WaveformReadMethod"},
    {1556, 75, "OnlyReadCurrentDisplayedSignals"},
    {1632, 75, "ReadAllSignalsAvailableInFile"},
    {1708, 50, "WriteWaveformToDisk"},
    {1759, 50, "ReadWaveformFromDisk"},
    {1810, 35, "Print"},
    {1846, 35, "SaveImage"},
    {1882, 45, "ShowInstrumentTaskBar"},
    {1928, 35, "Exit"},
    {1964, 35, "None"},
    {2000, 35, "Ch2000"},
    {2036, 35, "Ch1AndCh2"},
    {2072, 35, "XYMode"},
    {2108, 35, "StartContinuousMeasuring"},
    {2144, 35, "StopContinuousMeasuring"},
    {2180, 35, "PerformASingleMeasurement"},
    {2216, 35, "AutoSetup"},
    {2252, 50, "AutoDisk"},
    {2303, 35, "AutoStart"},
    {2339, 35, "ScrollMode"},
    {2375, 35, "ScanMode"},
    {2411, 35, "RollMode"},
    {2447, 35, "IsolateHarmonics"},
    {2483, 35, "Sensitivity"},
    {2519, 35, "Autoranging"},
    {2555, 35, "SignalCoupling"},
    {2591, 35, "CouplingAC"},
    {2627, 35, "CouplingDC"},
    {2663, 35, "DCHardwareOffset"},
    {2699, 35, "SoftwareGain"},
    {2735, 35, "SoftwareOffset"},
    {2771, 35, "Invert"},
    {2807, 35, "InvertOn"},
    {2843, 35, "InvertOff"},
    {2879, 35, "UnitsOfMeasure"},
    {2915, 35, "Volt"},
    {2951, 35, "Ampere"},
    {2987, 35, "DegreeC"},
    {3023, 35, "DegreeF"},
    {3059, 35, "Watt"},
    {3095, 35, "Percent"},
    {3131, 35, "Meter"},
    {3167, 35, "Kilogram"},
    {3203, 35, "Newton"},
    {3239, 35, "Coulomb"},
    {3275, 35, "Bar"},
    {3311, 35, "Hertz"},
    {3347, 35, "UnitsGain"},
    {3383, 35, "UnitsOffset"},
    {3419, 50, "MouseSensitivityVerticalAxis"},
    {3470, 35, "StepsPerDivision"},
    {3506, 35, "AxisType3506"},
    {3542, 35, "Linear3542"},
    {3578, 35, "Logarithmic3578"},
    {3614, 35, "ShowTheSignal"},
    {3650, 35, "SampleFrequency"},
    {3686, 35, "FrequencyRange"},
    {3722, 35, "RecordLength"},
    {3758, 35, "PreTriggerValue"},
    {3794, 50, "RecordViewOffset"},
    {3845, 50, "RecordViewGain"},
    {3896, 35, "AxisType3896"},
    {3932, 35, "Linear3932"},
    {3968, 35, "Logarithmic3968"},
    {4004, 35, "OctaveBands"},
    {4040, 35, "ThirdOctaveBands"},
    {4076, 35, "Steps100PerScreen"},
    {4112, 35, "Steps20PerScreen"},
    {4148, 35, "Steps10PerScreen"},
    {4184, 35, "Steps4PerScreen"},
    {4220, 35, "Source"},
    {4256, 35, "External"},
    {4292, 35, "DigitalExternal"},
    {4328, 35, "AnalogExternal"},
    {4364, 35, "Ch1ANDCh2"},
    {4400, 35, "Ch1ORCh2"},
    {4436, 35, "Ch1XORCh2"},
    {4472, 35, "PXIExternal"},
    {4508, 35, "GeneratorBurstStart"},
    {4544, 35, "GeneratorBurstNewPeriod"},
    {4580, 35, "GeneratorBurstEnd"},
    {4616, 35, "Mode"},
    {4652, 35, "RisingSlope"},
    {4688, 35, "FallingSlope"},
    {4724, 35, "InsideWindow"},
    {4760, 35, "OutsideWindow"},
    {4796, 35, "TVLine"},
    {4832, 35, "TVFrameOdd"},
    {4868, 35, "TVFrameEven"},
    {4904, 35, "NetTrigger"},
    {4940, 35, "Glitch"},
    {4976, 35, "LevelCh"},
    {5012, 35, "HysteresisCh"},
    {5048, 35, "TimeOut"},
    {5084, 35, "DipTriggerTime"},
    {5120, 35, "NoCursors"},
    {5156, 35, "LargeCursors"},
    {5192, 35, "SmallCursors"},
    {5228, 35, "NoMath"},
    {5264, 35, "MathCh1PlusCh2"},
    {5300, 35, "MathCh1MinusCh2"},
    {5336, 35, "MathCh2MinusCh1"},
    {5372, 35, "MathCh1TimesCh2"},
    {5408, 35, "MathCh1DivCh2"},
    {5444, 35, "MathCh2DivCh1"},
    {5480, 50, "CopyLiveToRefs"},
    {5531, 35, "DisplayRef"},
    {5567, 35, "UpdateComment"},
    {5603, 35, "ScaleReferences"},
    {5639, 50, "ShowReferencesWhileMeasuring"},
    {5690, 35, "StartMeasuring"},
    {5726, 35, "StopMeasuring"},
    {5762, 35, "SamplingSpeed"},
    {5798, 35, "Interpolation"},
    {5834, 35, "Off5834"},
    {5870, 35, "Linear5870"},
    {5906, 35, "Quadratical"},
    {5942, 35, "Contents"},
    {5978, 35, "About"},
    {6014, 37, "UseSimpleInterface"},
    {6052, 35, "DisplayColors"},
    {6088, 35, "Ch6088"},
    {6124, 35, "Ref"},
    {6160, 35, "Math6160"},
    {6196, 35, "Grid"},
    {6232, 35, "Background"},
    {6268, 35, "TimeBase6268"},
    {6304, 35, "Trigger6304"},
    {6340, 35, "Cursors6340"},
    {6376, 35, "Directories"},
    {6412, 35, "MeasurementData"},
    {6448, 50, "InstrumentSettings6448"},
    {6499, 35, "Language"},
    {6535, 35, "English"},
    {6571, 35, "Russian"},
    {6607, 35, "Nederlands"},
    {6643, 35, "Francais"},
    {6679, 35, "Espanol"},
    {6715, 35, "Italiano"},
    {6751, 35, "Danish"},
    {6787, 35, "Norwegian"},
    {6823, 35, "Deutsch"},
    {6859, 35, "Bahasa"},
    {6895, 35, "Japanese"},
    {6931, 35, "Chinese"},
    {6967, 35, "Yugoslavian"},
    {7003, 35, "Czech"},
    {7039, 35, "DefaultText"},
    {7075, 35, "Comment"},
    {7111, 35, "SearchHardware"},
    {7147, 35, "HardwareIOAddress"},
    {7183, 35, "Calibrate"},
    {7219, 35, "RiseTimeIndicators"},
    {7255, 35, "FFTWindowFunction"},
    {7291, 35, "PerformAveragingOf"},
    {7327, 60, "VerticalLogAxisRange"},
    {7388, 60, "ClippedConformHardwareSpecs"},
    {7449, 40, "NotClipped"},
    {7490, 40, "HorizontalAxisType"},
    {7531, 40, "SampleTimes"},
    {7572, 40, "DateTime"},
    {7613, 45, "MaxNumberOfHarmonicsToUse"},
    {7659, 40, "ShowTHDValueIn"},
    {7700, 40, "AddACommentLabel"},
    {7741, 75, "MouseSensitivityPreTriggerPositionAdjustment"},
    {7817, 30, "CommentText"},
    {7848, 30, "CommentShape"},
    {7879, 30, "Rectangle"},
    {7910, 30, "RoundedRectangle"},
    {7941, 30, "Ellipse"},
    {7972, 30, "DrawArrow"},
    {8003, 30, "ArrowPointShape"},
    {8034, 30, "NoPoint"},
    {8065, 30, "Arrow"},
    {8096, 30, "Square"},
    {8127, 30, "Circle"},
    {8158, 30, "Triangle"},
    {8189, 30, "CommentColors"},
    {8220, 30, "DeleteComment"},
    {8251, 50, "UndoLastZoom"},
    {8302, 50, "RemoveAllComments"},
    {8353, 20, "TrueRMS"},
    {8374, 20, "PeakPeak"},
    {8395, 20, "Mean"},
    {8416, 20, "Maximum"},
    {8437, 20, "Minimum"},
    {8458, 20, "DBm"},
    {8479, 20, "Power"},
    {8500, 20, "Crest"},
    {8521, 20, "Frequency"},
    {8542, 20, "DutyCycle"},
    {8563, 20, "MomentValue"},
    {8584, 20, "Ch1"},
    {8605, 20, "Ch2"},
    {8626, 20, "Ch3"},
    {8647, 20, "Ch4"},
    {8668, 20, "Ch1TimesCh2"},
    {8689, 20, "Ch1DivCh2"},
    {8710, 20, "Ch2DivCh1"},
    {8731, 20, "Ch1MinusCh2"},
    {8752, 20, "Ch2MinusCh1"},
    {8773, 20, "Ch1PlusCh2"},
    {8794, 20, "CompareAboveHi"},
    {8815, 20, "CompareBelowLo"},
    {8836, 20, "CompareInside"},
    {8857, 20, "CompareOutside"},
    {8878, 20, "Max"},
    {8899, 20, "Min"},
    {8920, 20, "Log1Over2"},
    {8941, 20, "Log2Over1"},
    {8962, 30, "Freq10Hz"},
    {8993, 30, "Freq20Hz"},
    {9024, 30, "Freq100Hz"},
    {9055, 30, "Freq200Hz"},
    {9086, 30, "Freq1kHz"},
    {9117, 30, "Freq2kHz"},
    {9148, 30, "Freq10kHz"},
    {9179, 30, "Freq20kHz"},
    {9210, 30, "Freq100kHz"},
    {9241, 30, "Freq200kHz"},
    {9272, 30, "Freq1MHz"},
    {9303, 30, "Freq2MHz"},
    {9334, 30, "ScopeFreq"},
    {9365, 30, "AutoFreq"},
    {9396, 15, "Digits0"},
    {9412, 15, "Digits1"},
    {9428, 15, "Digits2"},
    {9444, 15, "Digits3"},
    {9460, 15, "Digits4"},
    {9476, 15, "Digits5"},
    {9492, 15, "DigitsAuto"},
    {9508, 50, "Voltmeter"},
    {9559, 50, "Acquisition"},
    {9610, 50, "Hysteresis"},
    {9661, 50, "Time9661"},
    {9712, 50, "WriteData"},
    {9763, 50, "Disk"},
    {9814, 50, "Printer"},
    {9865, 50, "Displays"},
    {9916, 50, "Sounds"},
    {9967, 50, "Channels"},
    {10018, 50, "FastMeasuring"},
    {10069, 50, "MeanValues"},
    {10120, 50, "VoltmeterMeasurements"},
    {10171, 50, "Time10171"},
    {10222, 50, "RiseTimeLeft"},
    {10273, 50, "RiseTimeRight"},
    {10324, 50, "SampleTimeLeft"},
    {10375, 50, "SampleTimeRight"},
    {10426, 50, "SampleTimeDiff"},
    {10477, 50, "FrequencyLeft"},
    {10528, 50, "FrequencyRight"},
    {10579, 50, "FrequencyDiff"},
    {10630, 50, "CalculateDistortion"},
    {10681, 50, "CursorFrequency"},
    {10732, 50, "SlewRate"},
    {10783, 50, "SlewRateLeft"},
    {10834, 50, "SlewRateRight"},
    {10885, 50, "Voltage"},
    {10936, 50, "VoltageLeft"},
    {10987, 50, "VoltageRight"},
    {11038, 50, "VoltageDiff"},
    {11089, 50, "PhaseDifference"},
    {11140, 50, "Degrees"},
    {11191, 50, "Radials"},
    {11242, 50, "CosPhi"},
    {11293, 50, "XVoltageLeft"},
    {11344, 50, "XVoltageRight"},
    {11395, 50, "XVoltageDifference"},
    {11446, 50, "YVoltageUpper"},
    {11497, 50, "YVoltageLower"},
    {11548, 50, "YVoltageDifference"},
    {11599, 50, "AutoCorrectPoints"},
    {11650, 50, "AutoTrackingCursors"},
    {11701, 50, "CalculateValues"},
    {11752, 50, "ShowMeasurementName"},
    {11803, 50, "ShowMeasuredValue"},
    {11854, 50, "ShowMeasurementUnit"},
    {11905, 50, "DisplayFont"},
    {11956, 50, "Specials"},
    {12007, 50, "RealPower"},
    {12058, 50, "TotalPower"},
    {12109, 50, "W"},
    {12160, 50, "InstrumentSettings12160"},
    {12211, 50, "OscilloscopeData"},
    {12262, 50, "VoltmeterData"},
    {12313, 50, "TransientRecorderData"},
    {12364, 50, "SpectrumAnalyserData"},
    {12415, 25, "IgnitionMeasurements"},
    {12441, 25, "Primary"},
    {12467, 25, "Secundary"},
    {12493, 25, "DIS"},
};
