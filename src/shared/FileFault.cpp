#include "shared/FileFault.h"

#include <clocale>
#include <cstring>

namespace {

// The system's text in the C locale: the application object switches the C
// library to the user's, whose messages would reach the peers in his language.
std::string SystemEnglish(int err) {
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return c ? ::strerror_l(err, c) : std::strerror(err);
}

}  // namespace

std::string EnglishText(const TFileFault &f, const std::string &file) {
  switch (f.Code) {
    case TFileFaultCode::None: return {};
    case TFileFaultCode::System: return SystemEnglish(f.Errno);
    case TFileFaultCode::NotRegular: return "not a regular file";
    case TFileFaultCode::TooLarge:
      return "too large (" + std::to_string(f.Size) + " bytes; a file of this kind holds at most " + std::to_string(f.Max) + ")";
    case TFileFaultCode::GrewTooLarge:
      return "too large (a file of this kind holds at most " + std::to_string(f.Max) + " bytes)";
    case TFileFaultCode::ReadOnly: return file + " is read only";
    case TFileFaultCode::EncoderFailed:
      return "the " + f.Detail + " encoder failed" + (f.Library.empty() ? std::string() : ": " + f.Library);
    case TFileFaultCode::NoImageType: return "no image type (bmp, jpg, gif) has that extension";
    case TFileFaultCode::Link: return "a symbolic link: nothing is read or written through it (the link and its file stay as they are)";
  }
  return {};
}
