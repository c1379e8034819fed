// Image files of a drawn page or a window: BMP through Qt, JPEG through
// libjpeg-turbo, GIF through giflib (256 colours). Every writer builds the
// file in memory and writes it through a temporary renamed over the target.
#pragma once

#include <QImage>
#include <QRgb>
#include <string>

#include "shared/FileFault.h"

// (77 R + 150 G + 29 B) >> 8 on all three components.
QRgb ColorToGray(QRgb c);
// Every pixel replaced by its grey.
QImage GrayImage(const QImage &image);

enum class TImageFileType { Gif, Bmp, Jpeg };

// A name the export may write: not empty, not "." or "..", none of * ? / \ " < > | :.
bool ValidImageFileName(const QString &name);
// The name with its extension changed to the type's (".gif", ".bmp", ".jpg").
QString WithImageExtension(const QString &name, TImageFileType type);

// Each returns false on failure (encoder or file), leaving the target
// unchanged; why then tells the cause (a full disk: the system's ENOSPC).
bool WriteBmpImage(const QImage &image, const std::string &file, bool colour, TFileFault *why = nullptr);
// Quality 90, not progressive; greyscale output by the encoder when colour is off.
bool WriteJpegImage(const QImage &image, const std::string &file, bool colour, TFileFault *why = nullptr);
// Exact palette when the image has at most 256 colours, else a fixed
// 252-colour palette with Floyd-Steinberg dithering.
bool WriteGifImage(const QImage &image, const std::string &file, bool colour, TFileFault *why = nullptr);
// The writer chosen by the extension (bmp, jpg, gif, case ignored); false for another.
bool WriteImageByExtension(const QImage &image, const std::string &file, bool colour, TFileFault *why = nullptr);
