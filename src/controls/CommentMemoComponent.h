// The memos of one screen with the mapping between screen pixels and signal
// coordinates (samples across, volts up); a change of the mapping moves every
// memo so that it stays on the same piece of signal.
#pragma once

#include <QObject>
#include <string>

#include "controls/CommentMemoList.h"
#include "shared/Rtl.h"

class TCommentMemoComponent : public QObject {
  Q_OBJECT
 public:
  explicit TCommentMemoComponent(QObject *owner = nullptr);

  int HorizontalOffset() const { return FHorOffset; }
  void SetHorizontalOffset(int v);
  Extended HorizontalGain() const { return FHorGain; }
  void SetHorizontalGain(Extended v);
  Extended VerticalOffset() const { return FVertOffset; }
  void SetVerticalOffset(Extended v);
  Extended VerticalGain() const { return FVertGain; }
  void SetVerticalGain(Extended v);
  int TotalSamples() const { return FTotalSamples; }
  void SetTotalSamples(int v);
  Extended Sensitivity() const { return FSensitivity; }
  void SetSensitivity(Extended v);
  int ScreenHeight() const { return FScreenHeight; }
  void SetScreenHeight(int v);
  int ScreenWidth() const { return FScreenWidth; }
  void SetScreenWidth(int v);

  TSampleCommentMemo *AddMemo(QObject *owner);
  void DeleteMemo(int i) { FList.Delete(i); }
  TSampleCommentMemo *Memos(int i) const { return FList.Items(i); }
  int MemoCount() const { return FList.Count(); }
  void Clear();

  // Writes the screen section and one section per memo (prefix + index).
  // Throws EIniFileError when the file cannot be written.
  void SaveToIniFile(const std::string &screenSection, const std::string &fileName,
                     const std::string &memoPrefix);
  // The same into a file being built in memory.
  void SaveToIniFile(const std::string &screenSection, TIniFile &ini, const std::string &memoPrefix);
  // Replaces the memos by those of the file, each a copy of the template
  // first, rescaled from the saved layer size to the current one.
  void LoadFromIniFile(const std::string &screenSection, const std::string &fileName,
                       const TCommentMemo *memoTemplate, QObject *owner, const std::string &memoPrefix);
  // The same from a file already read.
  void LoadFromIniFile(const std::string &screenSection, const TIniFile &ini, const TCommentMemo *memoTemplate,
                       QObject *owner, const std::string &memoPrefix);

 private:
  void RescaleHorizontal();
  void RescaleVertical();

  int FHorOffset = -1, FPrevHorOffset = -1;
  Extended FHorGain = -1, FPrevHorGain = -1;
  Extended FVertOffset = -100000000, FPrevVertOffset = -100000000;
  Extended FVertGain = -1, FPrevVertGain = -1;
  int FTotalSamples = -1, FPrevTotalSamples = -1;
  Extended FSensitivity = -1, FPrevSensitivity = -1;
  int FScreenHeight = -1, FPrevScreenHeight = -1;
  int FScreenWidth = -1, FPrevScreenWidth = -1;
  TCommentMemoList FList;
};
