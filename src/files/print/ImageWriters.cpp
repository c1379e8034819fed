/*
 * Encodes a picture as BMP, JPEG or GIF in memory and passes the finished bytes to Save, the one
 * step here that touches the disk. WriteImageByExtension picks a writer from the file name, and
 * each writer first converts the picture to the pixel format its encoder reads. Encoder errors and
 * file errors both end in Fail, which fills the caller's fault if one was given and returns false.
 */
#include "files/print/ImageWriters.h"

#include <QBuffer>
#include <QFileInfo>
#include <cstdio>
#include <jpeglib.h>
#include <gif_lib.h>

#include <algorithm>
#include <csetjmp>
#include <unordered_map>
#include <vector>

#include "files/AtomicFile.h"

QRgb ColorToGray(QRgb c) {
  // The weights add up to 256, so white stays 255 after the shift and no clamp is needed.
  const int v = (77 * qRed(c) + 150 * qGreen(c) + 29 * qBlue(c)) >> 8;
  return qRgb(v, v, v);
}

QImage GrayImage(const QImage &image) {
  QImage g = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < g.height(); ++y) {
    // scanLine detaches shared pixel data, so the caller's picture keeps its colours even if it
    // already was RGB32.
    auto *line = reinterpret_cast<QRgb *>(g.scanLine(y));
    for (int x = 0; x < g.width(); ++x) line[x] = ColorToGray(line[x]);
  }
  return g;
}

bool ValidImageFileName(const QString &name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (QChar c : name)
    if (QStringLiteral("*?/\\\"<>|:").contains(c)) return false;
  return true;
}

QString WithImageExtension(const QString &name, TImageFileType type) {
  const QString ext = type == TImageFileType::Bmp ? QStringLiteral(".bmp") : type == TImageFileType::Jpeg ? QStringLiteral(".jpg") : QStringLiteral(".gif");
  const QFileInfo fi(name);
  // Just the part after the last dot is replaced: "scan.1.bmp" becomes "scan.1.jpg" for a JPEG,
  // while "scan" simply gains ".jpg".
  const QString base = fi.suffix().isEmpty() ? name : name.left(name.size() - fi.suffix().size() - 1);
  return base + ext;
}

static bool Fail(TFileFault *why, TFileFault cause) {
  if (why) *why = std::move(cause);
  return false;
}

// The image type's encoder failed; library: its own text, if it gave one.
static bool EncoderFailed(TFileFault *why, const char *type, std::string library = {}) {
  TFileFault f = TFileFault::Of(TFileFaultCode::EncoderFailed);
  f.Detail = type;
  f.Library = std::move(library);
  return Fail(why, std::move(f));
}

static bool Save(const std::string &file, std::string_view data, TFileFault *why) {
  try {
    WriteFileAtomically(file, data);
    return true;
  } catch (const EFileError &e) {
    // The cause alone: the caller names the file.
    return Fail(why, e.Fault());
  }
}

bool WriteBmpImage(const QImage &image, const std::string &file, bool colour, TFileFault *why) {
  const QImage img = colour ? image.convertToFormat(QImage::Format_RGB32) : GrayImage(image);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  if (!img.save(&buf, "BMP")) return EncoderFailed(why, "BMP");
  return Save(file, std::string_view(bytes.constData(), size_t(bytes.size())), why);
}

namespace {
// mgr must stay the first member, because JpegFail casts the library's pointer to it back to the
// whole struct.
struct TJpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
// libjpeg requires that error_exit never returns, and its default ends the process; the jump lands
// in WriteJpegImage instead.
void JpegFail(j_common_ptr c) { std::longjmp(reinterpret_cast<TJpegError *>(c->err)->jump, 1); }
}  // namespace

bool WriteJpegImage(const QImage &image, const std::string &file, bool colour, TFileFault *why) {
  const QImage img = image.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct c{};
  TJpegError err{};
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  unsigned char *out = nullptr;
  unsigned long size = 0;
  // Returns 0 on the first pass; a library error further down comes back here with 1. Create no
  // object with a destructor between here and the end of compression, as the jump would skip it.
  if (setjmp(err.jump)) {
    char message[JMSG_LENGTH_MAX];
    (*c.err->format_message)(reinterpret_cast<j_common_ptr>(&c), message);
    jpeg_destroy_compress(&c);
    free(out);
    return EncoderFailed(why, "JPEG", message);
  }
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(img.width());
  c.image_height = JDIMENSION(img.height());
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space and overwrite the other parameters, so they come after
  // the input description and before quality, colour space and DCT method.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  // The input rows stay RGB; the encoder derives the single grey channel itself.
  if (!colour) jpeg_set_colorspace(&c, JCS_GRAYSCALE);
  c.dct_method = JDCT_ISLOW;  // best quality
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(img.constScanLine(int(c.next_scanline)));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // out and size are final once compression has finished. The library allocated the buffer with
  // malloc, so it is freed here whether or not Save succeeded.
  const bool ok = Save(file, std::string_view(reinterpret_cast<const char *>(out), size), why);
  free(out);
  return ok;
}

namespace {
int GifWrite(GifFileType *gif, const GifByteType *data, int n) {
  // UserData is the string given to EGifOpen; returning fewer than n bytes would count as a write
  // error.
  static_cast<std::string *>(gif->UserData)->append(reinterpret_cast<const char *>(data), size_t(n));
  return n;
}

// Pixel indices into a palette of at most 256 colours.
void Palette(const QImage &img, std::vector<QRgb> &pal, std::vector<GifByteType> &idx) {
  const int w = img.width(), h = img.height();
  idx.resize(size_t(w) * size_t(h));
  std::unordered_map<QRgb, int> map;
  bool exact = true;
  for (int y = 0; y < h && exact; ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      // Alpha is forced to opaque so that pixels differing only in that byte share one palette
      // entry.
      const QRgb c = line[x] | 0xff000000u;
      auto it = map.find(c);
      if (it == map.end()) {
        // A 257th colour ends the exact attempt; the dithering below then refills both palette and
        // indices.
        if (map.size() == 256) {
          exact = false;
          break;
        }
        it = map.emplace(c, int(pal.size())).first;
        pal.push_back(c);
      }
      idx[size_t(y) * size_t(w) + size_t(x)] = GifByteType(it->second);
    }
  }
  if (exact) return;
  // 6 x 7 x 6 levels, with the error spread to the neighbours.
  pal.clear();
  // This nesting order fixes the index formula used below, (r * 7 + g) * 6 + b, whose highest
  // value is 251.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b) pal.push_back(qRgb(r * 51, g * 255 / 6, b * 51));
  // Two rows of error, current and next, swapped by the parity of y. Each has a spare column on
  // either side, so spreading to x - 1 and x + 1 needs no edge test.
  std::vector<float> err(size_t(w + 2) * 2 * 3, 0.f);
  auto E = [&](int row, int x, int ch) -> float & { return err[(size_t(row & 1) * size_t(w + 2) + size_t(x + 1)) * 3 + size_t(ch)]; };
  for (int y = 0; y < h; ++y) {
    // The next row's slot still holds the errors of row y - 1 and must be cleared before this row
    // adds to it.
    for (int x = -1; x <= w; ++x)
      for (int ch = 0; ch < 3; ++ch) E(y + 1, x, ch) = 0;
    const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      // Added error can push a component outside 0..255; the clamp keeps the level numbers, and so
      // the index, inside the palette.
      const float want[3] = {std::clamp(qRed(line[x]) + E(y, x, 0), 0.f, 255.f),
                             std::clamp(qGreen(line[x]) + E(y, x, 1), 0.f, 255.f),
                             std::clamp(qBlue(line[x]) + E(y, x, 2), 0.f, 255.f)};
      // Rounds to the nearest level: red 130 gives 130 / 51 + 0.5 = 3.05, so level 3, which is
      // 153. The error of -23 is then shared out, about -10 of it to the right neighbour.
      const int r = int(want[0] / 51 + 0.5f), g = int(want[1] * 6 / 255 + 0.5f), b = int(want[2] / 51 + 0.5f);
      const int i = (r * 7 + g) * 6 + b;
      idx[size_t(y) * size_t(w) + size_t(x)] = GifByteType(i);
      const float got[3] = {float(qRed(pal[size_t(i)])), float(qGreen(pal[size_t(i)])), float(qBlue(pal[size_t(i)]))};
      for (int ch = 0; ch < 3; ++ch) {
        const float e = want[ch] - got[ch];
        E(y, x + 1, ch) += e * 7 / 16;
        E(y + 1, x - 1, ch) += e * 3 / 16;
        E(y + 1, x, ch) += e * 5 / 16;
        E(y + 1, x + 1, ch) += e * 1 / 16;
      }
    }
  }
}
}  // namespace

bool WriteGifImage(const QImage &image, const std::string &file, bool colour, TFileFault *why) {
  const QImage img = colour ? image.convertToFormat(QImage::Format_RGB32) : GrayImage(image);
  std::vector<QRgb> pal;
  std::vector<GifByteType> idx;
  Palette(img, pal, idx);
  // GIF colour tables hold a power of two entries: 252 colours take 8 bits, 5 take 3 bits with
  // three entries left black, and a single colour still takes 1 bit.
  int bits = 1;
  while ((1 << bits) < int(pal.size())) ++bits;
  std::vector<GifColorType> colours(size_t(1) << bits);
  for (size_t i = 0; i < pal.size(); ++i)
    colours[i] = {GifByteType(qRed(pal[i])), GifByteType(qGreen(pal[i])), GifByteType(qBlue(pal[i]))};
  std::string out;
  int error = 0;
  GifFileType *gif = EGifOpen(&out, GifWrite, &error);
  if (!gif) return EncoderFailed(why, "GIF", GifErrorString(error));
  ColorMapObject *map = GifMakeMapObject(1 << bits, colours.data());
  // The null map in the image descriptor makes the image use the screen's global table.
  bool ok = map && EGifPutScreenDesc(gif, img.width(), img.height(), bits, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, img.width(), img.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < img.height(); ++y)
    ok = EGifPutLine(gif, idx.data() + size_t(y) * size_t(img.width()), img.width()) == GIF_OK;
  if (map) GifFreeMapObject(map);
  // Closing also runs after a failure, to release gif. It writes the GIF trailer too, so out is
  // complete only from here on.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  if (!ok) return EncoderFailed(why, "GIF");
  return Save(file, out, why);
}

bool WriteImageByExtension(const QImage &image, const std::string &file, bool colour, TFileFault *why) {
  const QString ext = QFileInfo(QString::fromStdString(file)).suffix().toLower();
  if (ext.contains(QLatin1String("bmp"))) return WriteBmpImage(image, file, colour, why);
  if (ext.contains(QLatin1String("jpg"))) return WriteJpegImage(image, file, colour, why);
  if (ext.contains(QLatin1String("gif"))) return WriteGifImage(image, file, colour, why);
  return Fail(why, TFileFault::Of(TFileFaultCode::NoImageType));
}
