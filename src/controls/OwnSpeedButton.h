// Tool button of the instrument windows: latches in groups by GroupIndex,
// opens its own popup menu on a right press, and stays drawn pressed when a
// down button is enabled again.
#pragma once

#include <QToolButton>

class QMenu;

class TOwnSpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TOwnSpeedButton(QWidget *parent = nullptr);

  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int g);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool b);
  bool Down() const { return FDown; }
  void SetDown(bool b);
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool b);
  QMenu *PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu *m) { FPopupMenu = m; }
  // A glyph bitmap holding numGlyphs images side by side: up, disabled.
  void SetGlyph(const QPixmap &glyph, int numGlyphs = 1);

  std::function<void(QObject *Sender)> OnClick;

 protected:
  void mousePressEvent(QMouseEvent *e) override;
  void nextCheckState() override;

 private:
  QList<TOwnSpeedButton *> Group() const;
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FDown = false;
  QMenu *FPopupMenu = nullptr;
};
