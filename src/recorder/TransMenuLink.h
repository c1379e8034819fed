// The recorder's side of the menu model: the window as the shared menu
// procedures see it (IMenuTrans), its menu bar and horizontal popup shown
// from the model, and the measure-speed dialog the Time base menu opens.
#pragma once

#include <QObject>
#include <memory>

#include "menus/MenuHost.h"
#include "menus/MenuSet.h"

class QMenu;
class TMainWindow;
class TMenuContext;
class TQtMenuAdapter;
class TTrans;
struct TTransMenus;

class TTransMenuLink : public QObject, public IMenuTrans {
 public:
  TTransMenuLink(TTrans &trans, TMainWindow &main);
  ~TTransMenuLink() override;

  // Into the main window's menu context, once at the window's creation.
  void Attach();
  TMenuContext *Context() const { return ctx_; }
  TTransMenus *Model() const;
  // The bar made from the built main menu; then refreshed from the model.
  void BuildMenuBar();
  void RefreshMenuBar();
  QMenu *HorizontalMenu() const { return horizontal_; }
  // The oscilloscope's popups that the recorder's controls borrow, told
  // which of the recorder's controls they opened on.
  void BorrowScopePopups();
  // The view buttons' popup, given at the first activation.
  void SetViewPopups();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
 public:

  // ---- IMenuTrans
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
  void HoldCursors() override;
  void ReleaseCursors() override;
  void SetCursorLeftSample(int32_t s) override;
  void SetCursorRightSample(int32_t s) override;
  void SetCursorVolts(Extended left, Extended right) override;
  void StartButtonClick() override;
  void StopButtonClick() override;
  void ShowRecordStart() override;
  void DrawChannels() override;
  void DrawReferences() override;
  void FormResize() override;
  void FullViewButtonClick(int ch, int tag) override;
  void SetInterpolationButton(bool down, int tag) override;
  void SetShowRiseTime(bool on) override;
  void ScrollBarReportChange() override;
  void SetTransCaption() override;
  void SetValuesWindowCaption(const std::string &caption) override;

 private:
  TTrans &trans_;
  TMainWindow &main_;
  TMenuContext *ctx_ = nullptr;
  std::unique_ptr<TQtMenuAdapter> adapter_;
  QMenu *horizontal_ = nullptr;
  bool barBuilt_ = false;
};
