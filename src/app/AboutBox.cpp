/*
 * Lays out and runs a fixed-size dialog with a picture, text labels and an address memo. The
 * constructor builds the widgets, then fills them through ShowMakerBranding, which the hidden key
 * sequence can call again later. Two timers take turns: NextImageTimer loads the next picture into
 * LogoImage, then DissolveTimer copies it into Shown a few columns at a time and starts
 * NextImageTimer again. The address comes from a dealer file or, failing that, from built-in
 * lines, and the box grows to fit it.
 */
#include "app/AboutBox.h"

#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <cstdio>

#include "app/AboutPictures.h"
#include "app/AppGlobals.h"
#include "app/LangText.h"
#include "shared/Global.h"
#include "shared/RegularFile.h"

namespace AboutText {

// Lines end in CR, LF or CR LF, and empty lines in between are kept. When the result is false,
// lines is left as it was; only rfFailed is reported on stderr, other refusals are silent.
bool ReadDealerLines(const std::string &fileName, std::vector<std::string> &lines) {
  // Only a regular file of a sane size: a FIFO of that name must not hang the box.
  std::string data;
  TFileFault why;
  const auto status = RegularFile::Read(fileName, static_cast<std::uint64_t>(MaxDealerFileSize), data, &why);
  if (status == RegularFile::rfFailed)
    std::fprintf(stderr, "travune: %s ignored: %s\n", fileName.c_str(), EnglishText(why).c_str());
  if (status != RegularFile::rfOk) return false;
  lines.clear();
  std::string line;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // Text after the last line end still counts, while a final line end adds no empty line.
  if (!line.empty()) lines.push_back(line);
  return true;
}

std::vector<std::string> BuiltInAddressLines() {
  return {"Quorel Engineering", "Meetlaan 12", "1234 AB  Meetstad", "The Netherlands", "Tel. +31 (0)10 123 45 67",
          "Fax +31 (0)10 123 45 68"};
}

QString LinkTarget(const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  QUrl url(t, QUrl::StrictMode);
  // A bare address gets its scheme; an address with one keeps it.
  if (url.isValid() && url.scheme().isEmpty())
    url = QUrl(t.contains('@') ? "mailto:" + t : "http://" + t, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto")) return {};
  // http and https need a host and mailto needs a path, so a scheme with nothing behind it gives
  // an empty result.
  if (scheme == "mailto" ? url.path().isEmpty() : url.host().isEmpty()) return {};
  return url.toString();
}

}  // namespace AboutText

// KeyState counts from 1, hence the index minus one. A wrong key sets it back to 1 and is not
// itself tried as a first key: after Q, a second Q fails and a third one starts afresh.
bool THiddenSequence::Feed(int key) {
  if (key == Keys[KeyState - 1]) {
    if (KeyState == Keys.size()) {
      KeyState = 1;
      return true;
    }
    ++KeyState;
    return false;
  }
  KeyState = 1;
  return false;
}

TAboutBox::TAboutBox(const QString &instrumentName, bool hasFunctionGenerator, const std::string &programDir,
                     QWidget *owner)
    : QDialog(owner), programDir_(programDir) {
  // FormCreate
  setFixedSize(kDrawnWidth, kDrawnHeight);
  QFont f = font();
  f.setFamily(LanguageFontName());
  setFont(f);
  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  OKButton = new QPushButton(this);
  OKButton->setDefault(true);
  ProgramIcon = new QLabel(this);
  ProgramIcon->setGeometry(16, 16, AboutPictureWidth, AboutPictureHeight);
  const int left = ProgramIcon->x() + ProgramIcon->width() + 8;
  // With the 249 pixel picture, left is 16 + 249 + 8 = 273 and the text column is 441 - 16 - 273 =
  // 152 wide.
  const int w = width() - 8 - 8 - left;
  ProductName = new QLabel(this);
  QFont bold = f;
  bold.setBold(true);
  ProductName->setFont(bold);
  Version = new QLabel(this);
  NoticeLabel = new QLabel(this);
  NoticeLabel->setWordWrap(true);
  NoticeLabel->setFont([&] {
    QFont n = f;
    n.setPointSize(std::max(6, f.pointSize() - 1));
    return n;
  }());
  Comments = new QLabel(this);
  WebSite = new QLabel(this);
  Email = new QLabel(this);
  // Each line as high as its own face draws it: a CJK face's lines are
  // taller than the Latin one's the box was drawn for.
  int y = ProgramIcon->y();
  for (QLabel *l : {ProductName, Version, NoticeLabel, Comments, WebSite, Email}) {
    const int h = (l == NoticeLabel ? 2 : 1) * l->fontMetrics().height();
    l->setGeometry(left, y, w, h);
    y += h + 1;
  }
  WebSite->setStyleSheet("color: blue; text-decoration: underline;");
  WebSite->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal of its own, so eventFilter catches the mouse release.
  WebSite->installEventFilter(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setBackgroundRole(QPalette::Button);
  Memo1->viewport()->setBackgroundRole(QPalette::Button);
  // The address is set a size below the box's own texts (11 against 12).
  QFont memoFont = f;
  memoFont.setPointSizeF(f.pointSizeF() * 11 / 12);
  Memo1->setFont(memoFont);
  Memo1->move(left, y + 1);
  Memo1->resize(w, std::max(0, ProgramIcon->y() + ProgramIcon->height() - 2 - Memo1->y()));
  PlaceFrame();
  NextImageTimer = new QTimer(this);
  NextImageTimer->setInterval(2000);
  DissolveTimer = new QTimer(this);
  DissolveTimer->setInterval(50);
  connect(NextImageTimer, &QTimer::timeout, this, [this] { NextImageTimerTimer(); });
  connect(DissolveTimer, &QTimer::timeout, this, [this] { DissolveTimerTimer(); });
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  OpenUrl = [](const QUrl &u) { return QDesktopServices::openUrl(u); };

  // FormShow
  PictureCount = hasFunctionGenerator ? 6 : 5;
  // Index 0 is a filler so that PictureIndex can count from 1; the last name is reached only when
  // PictureCount is 6.
  PictureNames = {"", "ABOUT_QUOREL", "ABOUT_SCOPE", "ABOUT_SPECTR", "ABOUT_VOLT", "ABOUT_TRANS", "ABOUT_FUNC"};
  setWindowTitle(StripAmpersands(LangText::MenuQ(5978)));
  ProductName->setText(instrumentName);
  QString version = LangText::AppQ(31);
  if (!version.isEmpty()) version[0] = version[0].toUpper();
  Version->setText(version);
  Comments->setText(LangText::AppQ(39329));
  OKButton->setText(LangText::AppQ(6765));
  ShowMakerBranding();
  NextImageTimer->start();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::ShowMakerBranding() {
  PictureNames[1] = "ABOUT_QUOREL";
  PictureIndex = 1;
  ShowPicture();
  WebSite->setText(LangText::AppQ(157));
  Email->setText(LangText::AppQ(188));
  NoticeLabel->setText(LangText::AppQ(62));
  NoticeLabel->show();
  FillAddressLines();
}

void TAboutBox::ShowPicture() {
  LogoImage = AboutPicture(PictureNames[PictureIndex]);
  // Both images are now the same picture, so a dissolve under way when the key sequence leads here
  // only copies equal columns from then on.
  Shown = LogoImage;
  ProgramIcon->setPixmap(QPixmap::fromImage(Shown));
}

void TAboutBox::FillAddressLines() {
  std::vector<std::string> lines;
  const std::string name = LangText::App(219);
  // A '/' in the name is refused, which keeps the file directly in programDir_. The two are joined
  // without a separator, so programDir_ must end in one.
  if (name.empty() || name.find('/') != std::string::npos ||
      !AboutText::ReadDealerLines(programDir_ + name, lines))
    lines = AboutText::BuiltInAddressLines();
  QStringList text;
  for (const std::string &l : lines) text << LangText::Decode(l);
  Memo1->setPlainText(text.join('\n'));
  Memo1->show();
  FitAddressLines();
}

void TAboutBox::FitAddressLines() {
  // The box grows until the address shows whole, up to the lines of a long
  // dealer file, which then scrolls; it never shrinks below its drawn size.
  // Lines are laid out as the memo lays them out, wrapped at its text width.
  constexpr int kMostLines = 8;
  const qreal margin = Memo1->document()->documentMargin();
  const qreal textWidth = Memo1->width() - Memo1->verticalScrollBar()->sizeHint().width() - 2 * margin;
  // Counts over the whole text, so the limit holds for the wrapped lines of all paragraphs
  // together.
  int lines = 0;
  qreal height = 0;
  for (const QString &text : Memo1->toPlainText().split('\n')) {
    QTextLayout layout(text, Memo1->font());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && lines < kMostLines; line = layout.createLine()) {
      line.setLineWidth(std::max<qreal>(1, textWidth));
      height += line.height();
      ++lines;
    }
    layout.endLayout();
  }
  const int needed = int(std::ceil(height + 2 * margin)) + 1;
  // The memo's height when it ends 2 pixels above the picture's lower edge. If needed is 20 more
  // than this, memo and box both gain 20 pixels; if it is less, the box keeps its drawn height.
  const int room = ProgramIcon->y() + ProgramIcon->height() - 2 - Memo1->y();
  Memo1->resize(Memo1->width(), std::max(room, needed));
  setFixedSize(kDrawnWidth, kDrawnHeight + std::max(0, needed - room));
  PlaceFrame();
}

void TAboutBox::PlaceFrame() {
  // At the drawn height of 252 the bevel ends at 209 and the button starts at 217, which leaves 8
  // pixels between them and 8 below the button.
  Bevel1->setGeometry(8, 8, width() - 16, height() - 51);
  OKButton->setGeometry((width() - 118) / 2, height() - 8 - 27, 118, 27);
}

void TAboutBox::NextImageTimerTimer() {
  NextImageTimer->stop();
  DissolveStep = 0;
  // Stays within 1 to PictureCount: with five pictures, 4 gives 4 % 5 + 1 = 5, and 5 gives 5 % 5 +
  // 1 = 1.
  PictureIndex = static_cast<uint8_t>(PictureIndex % PictureCount + 1);
  LogoImage = AboutPicture(PictureNames[PictureIndex]);
  DissolveDone = false;
  DissolveTimer->start();
}

void TAboutBox::DissolveTimerTimer() {
  // The timer would repeat by itself; stopping it here and starting it at the end counts the 50 ms
  // from the end of each pass.
  DissolveTimer->stop();
  // Every tenth column of the new picture per pass, ten passes in all.
  {
    QPainter p(&Shown);
    // Pass 0 copies columns 0, 10 and so on to 240, pass 9 copies 9, 19 and so on to 239; together
    // they cover the width of 249.
    for (int x = DissolveStep; x < Shown.width(); x += 10) p.drawImage(QPoint(x, 0), LogoImage, QRect(x, 0, 1, Shown.height()));
  }
  ProgramIcon->setPixmap(QPixmap::fromImage(Shown));
  ++DissolveStep;
  DissolveDone = DissolveStep >= 10;
  // After the tenth pass the wait for the next picture starts only while the box is visible, so a
  // closed box does not restart the show.
  if (!DissolveDone) DissolveTimer->start();
  else if (isVisible()) NextImageTimer->start();
}

void TAboutBox::OKButtonClick() {
  DissolveTimer->stop();
  DissolveDone = true;
  accept();
}

void TAboutBox::done(int r) {
  // No timer of the slide show outlives the box.
  NextImageTimer->stop();
  DissolveTimer->stop();
  DissolveDone = true;
  QDialog::done(r);
}

void TAboutBox::WebSiteClick() {
  const QString target = AboutText::LinkTarget(WebSite->text());
  // An empty label is no link and gives no warning; a text that is no usable address, or a failed
  // opening, does.
  if (WebSite->text().trimmed().isEmpty()) return;
  if (target.isEmpty() || !OpenUrl || !OpenUrl(QUrl(target)))
    QMessageBox::warning(this, windowTitle(), LangText::OwnQ(&TOwnStrings::NoBrowser));
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event) {
  if (watched == WebSite && event->type() == QEvent::MouseButtonRelease) {
    WebSiteClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::keyPressEvent(QKeyEvent *e) {
  // Qt's key codes for letters are the capital ASCII codes, so Shift makes no difference. Keys of
  // an unfinished sequence still go on to QDialog; only the completing one is kept.
  if (Sequence.Feed(e->key())) {
    ShowMakerBranding();
    return;
  }
  QDialog::keyPressEvent(e);
}
