// The About box: instrument name, version, rights notice, the maker's web
// and e-mail addresses, the address lines (the dealer's "dealer.nfo" beside
// the program, else our own) and a slide show of the instrument pictures
// that dissolve into one another. Made, shown modally and released by the
// Help menus of the instrument windows.
#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QUrl;

namespace AboutText {
// Largest "dealer.nfo" read; a longer one is not the dealer's address.
inline constexpr int64_t MaxDealerFileSize = 16 * 1024;
// The lines of "dealer.nfo"; false when it is missing, unreadable or too
// large (the built-in lines stand then).
bool ReadDealerLines(const std::string &fileName, std::vector<std::string> &lines);
std::vector<std::string> BuiltInAddressLines();
// The link target of the web-address text: http(s) and mailto only (a bare
// host name is taken as http); empty when the text is not such an address.
QString LinkTarget(const QString &text);
}  // namespace AboutText

// The hidden six-key sequence: the maker's name typed in the box.
class THiddenSequence {
 public:
  static constexpr std::array<int, 6> Keys = {'Q', 'U', 'O', 'R', 'E', 'L'};
  // True when key completes the sequence (which then starts again).
  bool Feed(int key);
  uint8_t KeyState = 1;  // 1..6: the position of the next expected key
};

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  // hasFunctionGenerator: six pictures, else five; programDir holds "dealer.nfo".
  TAboutBox(const QString &instrumentName, bool hasFunctionGenerator, const std::string &programDir,
            QWidget *owner = nullptr);
  ~TAboutBox() override;

  QFrame *Bevel1 = nullptr;
  QLabel *ProgramIcon = nullptr;
  QLabel *ProductName = nullptr, *Version = nullptr, *NoticeLabel = nullptr, *Comments = nullptr, *WebSite = nullptr,
         *Email = nullptr;
  QPlainTextEdit *Memo1 = nullptr;
  QPushButton *OKButton = nullptr;
  QTimer *NextImageTimer = nullptr, *DissolveTimer = nullptr;

  uint8_t PictureCount = 5;
  uint8_t PictureIndex = 1;
  std::array<std::string, 7> PictureNames;  // 1..6
  uint8_t DissolveStep = 0;
  bool DissolveDone = true;
  THiddenSequence Sequence;
  // What the box shows now and the picture coming in.
  QImage Shown, LogoImage;

  void NextImageTimerTimer();
  void DissolveTimerTimer();
  void OKButtonClick();
  void WebSiteClick();
  // Opens a link; replaceable in tests.
  std::function<bool(const QUrl &)> OpenUrl;

 protected:
  void keyPressEvent(QKeyEvent *e) override;
  void done(int r) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  static constexpr int kDrawnWidth = 441, kDrawnHeight = 252;
  void FillAddressLines();
  void FitAddressLines();
  // The bevel and the button after the box's height changed.
  void PlaceFrame();
  void ShowMakerBranding();
  void ShowPicture();
  std::string programDir_;
};
