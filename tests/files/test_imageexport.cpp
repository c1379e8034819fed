// Image export: every file type in colour and grey read back by Qt's own
// readers, the grey weights, names and the dialog's choices.
#include <gtest/gtest.h>
#include <cstring>

#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <filesystem>

#include "FilesTestUtil.h"
#include "HardcopyFixture.h"
#include "QtTestApp.h"
#include "files/print/HardcopyPage.h"
#include "files/print/ImageWriters.h"
#include "files/ui/SaveImageDlg.h"

namespace {

// A few flat colours (an exact palette for GIF) in blocks large enough for JPEG.
QImage Blocks(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 160, 0), qRgb(20, 40, 250), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 120, 30)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, colours[(x / 32 + 3 * (y / 32)) % 6]);
  return img;
}

int Grey(QRgb c) { return (77 * qRed(c) + 150 * qGreen(c) + 29 * qBlue(c)) >> 8; }

int MaxDiff(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

}  // namespace

TEST(ImageExport, EveryTypeInColourAndGreyReadsBack) {
  EnsureQApp();
  TScratchDir dir;
  THardcopyFixture f;
  // The page at the three sizes and a window-sized block image (the screen copy's path).
  std::vector<QImage> images;
  for (int s = 1; s <= 3; ++s) {
    QImage page(kHardcopyImageWidth[s], kHardcopyImageHeight[s], QImage::Format_RGB32);
    page.fill(Qt::white);
    f.app.SetColorHardcopy(true);
    THardcopyView v = f.View(1, 2, 30000, 0);
    v.ColorHardcopy = true;
    v.TraceColors[1] = 0x0000ff;  // red, as a TColor
    DrawHardcopyOnImage(page, v, s);
    images.push_back(page);
  }
  images.push_back(Blocks(320, 192));
  for (const QImage &src : images)
    for (TImageFileType type : {TImageFileType::Gif, TImageFileType::Bmp, TImageFileType::Jpeg})
      for (bool colour : {true, false}) {
        const std::string name = WithImageExtension(QString::fromStdString(dir.Path() + "/img"), type).toStdString();
        ASSERT_TRUE(WriteImageByExtension(src, name, colour));
        QImageReader reader(QString::fromStdString(name));
        const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
        SCOPED_TRACE(testing::Message() << name << " colour " << colour << " " << src.width());
        ASSERT_EQ(back.size(), src.size());
        const bool lossy = type == TImageFileType::Jpeg;
        int worst = 0;
        for (int y = 0; y < src.height(); y += 7)
          for (int x = 0; x < src.width(); x += 5) {
            const QRgb want = colour ? src.pixel(x, y) : qRgb(Grey(src.pixel(x, y)), Grey(src.pixel(x, y)), Grey(src.pixel(x, y)));
            const QRgb got = back.pixel(x, y);
            if (!colour) {
              EXPECT_TRUE(qRed(got) == qGreen(got) && qGreen(got) == qBlue(got));
            }
            // Blocks away from edges for the lossy encoder.
            if (lossy && src.width() == 320 && (x % 32 < 6 || x % 32 > 26 || y % 32 < 6 || y % 32 > 26)) continue;
            if (lossy && src.width() != 320) continue;
            worst = std::max(worst, MaxDiff(want, got));
          }
        EXPECT_LE(worst, lossy ? 12 : 0);
      }
}

TEST(ImageExport, GifOfManyColoursIsDitheredTo256) {
  EnsureQApp();
  TScratchDir dir;
  QImage ramp(256, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 256; ++x) ramp.setPixel(x, y, qRgb(x, y * 4, 255 - x));
  const std::string name = dir.Path() + "/ramp.gif";
  ASSERT_TRUE(WriteGifImage(ramp, name, true));
  const QImage back(QString::fromStdString(name));
  ASSERT_EQ(back.size(), ramp.size());
  EXPECT_LE(back.colorCount(), 256);
  // The average over a block keeps the colour though single pixels are dithered.
  long sum = 0, want = 0;
  for (int y = 16; y < 32; ++y)
    for (int x = 100; x < 132; ++x) {
      sum += qRed(back.pixel(x, y));
      want += x;
    }
  EXPECT_NEAR(double(sum) / 512, double(want) / 512, 4);
}

TEST(ImageExport, NamesAndFailures) {
  for (const char *bad : {"", ".", "..", "a*b", "a/b", "x:y", "q?", "<a>", "a|b", "a\"b", "a\\b"})
    EXPECT_FALSE(ValidImageFileName(QString::fromLatin1(bad))) << bad;
  EXPECT_TRUE(ValidImageFileName(QStringLiteral("scope 1.bmp")));
  // A ".bmp" name with GIF chosen is written as ".gif".
  EXPECT_EQ(WithImageExtension(QStringLiteral("/d/wave.bmp"), TImageFileType::Gif), QStringLiteral("/d/wave.gif"));
  EXPECT_EQ(WithImageExtension(QStringLiteral("/d/wave"), TImageFileType::Jpeg), QStringLiteral("/d/wave.jpg"));
  EnsureQApp();
  TScratchDir dir;
  const QImage img = Blocks(64, 64);
  // An unknown extension and an unwritable place fail, say why and leave nothing behind.
  TFileFault why;
  EXPECT_FALSE(WriteImageByExtension(img, dir.Path() + "/x.png", true, &why));
  EXPECT_EQ(EnglishText(why), "no image type (bmp, jpg, gif) has that extension");
  for (const char *name : {"/missing/x.bmp", "/missing/x.jpg", "/missing/x.gif"}) {
    why = {};
    EXPECT_FALSE(WriteImageByExtension(img, dir.Path() + name, true, &why)) << name;
    EXPECT_EQ(EnglishText(why), "No such file or directory") << name;
  }
  EXPECT_TRUE(DirEntries(dir.Path()).empty());
}

TEST(ImageExport, VoltmeterOffersOnlyTheScreenCopy) {
  EnsureQApp();
  TSaveImageTexts t;
  TSaveImageDlg volt(2, t, std::string());
  EXPECT_NE(volt.TypeItems[0], nullptr);
  EXPECT_EQ(volt.TypeItems[1], nullptr);
  EXPECT_EQ(volt.SizeCode(), 0);
  TSaveImageDlg scope(1, t, std::string());
  for (QRadioButton *b : scope.TypeItems) EXPECT_NE(b, nullptr);
  scope.TypeItems[1]->click();
  EXPECT_EQ(scope.SizeCode(), 3);
  scope.TypeItems[3]->click();
  EXPECT_EQ(scope.SizeCode(), 1);
  // The first name shown ("*.gif") keeps Continue disabled.
  EXPECT_FALSE(scope.CheckFileName());
}

// A name that is a folder (or a link to one) is refused at once, before the
// question whether to replace it; the dialog stays open.
TEST(ImageExport, AFolderOfTheNameIsRefusedBeforeTheOverwriteQuestion) {
  EnsureQApp();
  TScratchDir dir;
  std::filesystem::create_directories(dir.Path() + "/shots/wave.gif");
  std::filesystem::create_directory_symlink("wave.gif", dir.Path() + "/shots/link.gif");
  TSaveImageTexts t;
  t.WriteError = QStringLiteral("Fehler beim Schreiben der Datei %1: %2");
  TSaveImageDlg dlg(1, t, dir.Path() + "/shots");
  int asked = 0;
  std::vector<std::string> errors;
  dlg.ConfirmOverwrite = [&](const QString &) { return ++asked, true; };
  dlg.ShowError = [&](const QString &m) { errors.push_back(m.toStdString()); };
  for (const char *name : {"wave", "link"}) {
    dlg.Edit1->setText(QString::fromLatin1(name));
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Rejected) << name;
  }
  EXPECT_EQ(asked, 0);
  const std::string shots = dir.Path() + "/shots/";
  // The system's own text, in the locale's language, set apart from the German sentence.
  const std::string system = std::string("(") + std::strerror(EISDIR) + ")";
  EXPECT_EQ(errors, (std::vector<std::string>{"Fehler beim Schreiben der Datei " + shots + "wave.gif: " + system,
                                              "Fehler beim Schreiben der Datei " + shots + "link.gif: " + system}));
}

TEST(ImageExport, DialogOpensAtItsFolderAndTakesTypedNames) {
  EnsureQApp();
  TScratchDir dir;
  std::filesystem::create_directories(dir.Path() + "/shots/old");
  std::filesystem::create_directories(dir.Path() + "/other");
  const QString shots = QString::fromStdString(dir.Path() + "/shots");
  TSaveImageTexts t;
  TSaveImageDlg dlg(1, t, shots.toStdString());
  // Opened at the folder, unfolded down to it.
  const QModelIndex at = dlg.DirectoryListBox1->currentIndex();
  ASSERT_TRUE(at.isValid());
  EXPECT_EQ(dlg.Directory(), shots.toStdString());
  for (QModelIndex p = at; p.isValid(); p = p.parent()) EXPECT_TRUE(dlg.DirectoryListBox1->isExpanded(p)) << p.data().toString().toStdString();
  // A bare name goes to the folder shown; a path typed is taken as it is.
  struct Case {
    std::string typed;
    bool ok;
    std::string file;
  };
  const Case cases[] = {
      {"wave", true, dir.Path() + "/shots/wave.gif"},
      {dir.Path() + "/other/wave.bmp", true, dir.Path() + "/other/wave.gif"},
      {"old/wave", true, dir.Path() + "/shots/old/wave.gif"},
      {dir.Path() + "/missing/wave", false, ""},
      {dir.Path() + "/other/", false, ""},
      {dir.Path() + "/other/a*b", false, ""},
  };
  for (const Case &c : cases) {
    dlg.Edit1->setText(QString::fromStdString(c.typed));
    EXPECT_EQ(dlg.OKBtn->isEnabled(), c.ok) << c.typed;
    if (c.ok) {
      EXPECT_EQ(dlg.FileName(), c.file);
    }
  }
}
