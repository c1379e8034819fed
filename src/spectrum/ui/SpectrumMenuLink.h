// The spectrum window as the menu procedures see it (IMenuSpectrum), its menu
// bar and popups shown from the menu model, and the window's own menu
// handlers reached through the context's foreign-click hook.
#pragma once

#include <QObject>
#include <memory>

#include "menus/MenuHost.h"

class QMenu;
class TMenuContext;
class TQtMenuAdapter;
class TSpectrum;

class TSpectrumMenuLink : public QObject, public IMenuSpectrum {
 public:
  explicit TSpectrumMenuLink(TSpectrum &spectrum);
  ~TSpectrumMenuLink() override;

  // Into the main window's menu context; once, at the window's creation.
  void Attach();
  TMenuContext *Context() const { return ctx_; }
  bool Built() const;
  // The menu bar and popups from the built model (once), then refreshed.
  void BuildMenuBar();
  void ApplyStates();
  void CaptionPopups();

 protected:
  // Notes which channel's axis or unit label opens the vertical-axis popup.
  bool eventFilter(QObject *watched, QEvent *event) override;

 public:

  // ---- IMenuSpectrum
  void SetTraceShown(int trace, bool shown) override;
  bool TraceShown(int trace) override;
  void RepaintAll() override;
  void RepaintCursors() override;
  void CommentButtonClick() override;
  int MemoCount() override;
  void ClearMemos() override;
  int ZoomStepCount() override;
  void StoreCursorValues() override;
  void UpdateFromSettings() override;
  int ValuesWindowChannel() override;
  void ShowValuesWindow() override;
  void CloseValuesWindow() override;
  int32_t CursorLeftSample() override;
  const TSettings *ShownRecord() override;
  void HoldCursors() override {}
  void ReleaseCursors() override {}
  void SetCursorLeftSample(int32_t s) override;
  void SetCursorRightSample(int32_t s) override;
  void SetCursorVolts(Extended left, Extended right) override;
  bool Showing() override;
  void NewMeasurement() override;
  void DrawSpectrum() override;
  void THDButtonClick() override;
  void ScrollBarReportChange() override;
  int32_t FFTLength() override;
  int32_t FFTLineCount() override;
  Extended LineSpacing() override;
  void RecalcFFTLength() override;
  void SetRefSpectrumPending(int r, bool pending) override;
  void RebuildDBDisplay(int signal) override;
  std::span<const TMenuItemContent> HarmonicsContents() override;

 private:
  TSpectrum &spectrum_;
  TMenuContext *ctx_ = nullptr;
  std::unique_ptr<TQtMenuAdapter> adapter_;
  bool barBuilt_ = false;
};
