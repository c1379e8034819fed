// The published click handlers a menu item can be bound to. A clone keeps its
// master's handler, so one handler serves every copy of an item and tells the
// copies apart by identity.
#pragma once

#include <cstdint>

enum THandlerId : uint8_t {
  hNone,
  // TScope
  hMainMenuItemClick,
  hFileMenuItemClick,
  hFileTypeMenuItemClick,
  hFileReadModeMenuItemClick,
  hMeasureMenuItemClick,
  hEnvelopeMenuItemClick,
  hEnvelopeModeMenuItemClick,
  hEnvelopeNumberMenuItemClick,
  hChannelAdjustMenuItemClick,
  hSensitivityMenuClick,
  hCouplingMenuClick,
  hInvertMenuClick,
  hUnitsMenuClick,
  hMouseSensMenuItemClick,
  hVertViewMenuItemClick,
  hHorViewMenuItemClick,
  hHorizontalMenuClick,
  hHorMouseSensMenuItemClick,
  hSamplFreqMenuItemClick,
  hRecLenMenuItemClick,
  hPreTrigMenuItemClick,
  hTrigMenuItemClick,
  hTrigSourceMenuItemClick,
  hTrigModeMenuItemClick,
  hCursorMenuItemClick,
  hMathMenuItemClick,
  hReferenceMenuItemClick,
  hAverageMenuClick,
  hSettingsMenuItemClick,
  hHelpMenuItemClick,
  hFileExportClick,
  hRemoveAllMemosClick,
  // TTrans
  hTransRecLenMenuItemClick,
  hTransScrollMenuItemClick,
  hTransHorAxisTypeMenuClick,
  // TSpectrum
  hSpectrumTHDMenuItemClick,
  hSpectrumAverageMenuClick,
  hSpectrumTHDPresentMenuItemClick,
  hSpectrumAxisTypeMenuClick,
  hSpectrumHorAxisTypeMenuClick,
  hSpectrumLogRangeMenuClick,
  hSpectrumInterpolationMenuClick,
  // TVoltMeter
  hVoltInputRangePopupClicked,
  hVoltCouplingSpeedButtonClick,
  hVoltChModeClick,
  hVoltResetMinMaxBtnClick,
  hVoltDisplaySettingsClick,
  hVoltMeasurementChangeClick,
  hVoltDisplayValueChangeClicked,
  hVoltUnitsOfMeasureChangeClick,
  hVoltNumbersPrecisionChangedClick,
  hVoltFileMenuItemClick,
  hHandlerCount
};
