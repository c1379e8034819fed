// A comment memo whose position and pointer extent are kept as real numbers,
// so that repeated rescaling does not pile up rounding.
#pragma once

#include "controls/CommentMemo.h"
#include "shared/Rtl.h"

class TSampleCommentMemo : public TCommentMemo {
  Q_OBJECT
 public:
  explicit TSampleCommentMemo(QObject *owner = nullptr) : TCommentMemo(owner) {}

  Extended PreciseShapeLeft() const { return FPreciseLeft; }
  void SetPreciseShapeLeft(Extended x);
  Extended PreciseShapeTop() const { return FPreciseTop; }
  void SetPreciseShapeTop(Extended x);
  Extended PreciseLineWidth() const { return FPreciseLineWidth; }
  void SetPreciseLineWidth(Extended x);
  Extended PreciseLineHeight() const { return FPreciseLineHeight; }
  void SetPreciseLineHeight(Extended x);

  void SetShapeLeft(int v) override;
  void SetShapeTop(int v) override;
  void SetLineWidth(int v) override;
  void SetLineHeight(int v) override;
  void CopyFrom(const TCommentMemo &source) override;
  bool ReadCompactFromIni(const TIniFile &ini, const std::string &section) override;

 private:
  void PreciseFromIntegers();
  Extended FPreciseLeft = 0, FPreciseTop = 0, FPreciseLineWidth = 0, FPreciseLineHeight = 0;
};
