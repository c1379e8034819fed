#include "files/FileTexts.h"

#include "files/DateTimeParts.h"

using namespace tfiles;

const TFileTexts &DefaultFileTexts() {
  static const TFileTexts texts = [] {
    TFileTexts t;
    const auto months = t.LongMonthNames;
    t.FormatMeasureMoment = [months](double moment) {
      const TDateTimeParts p = DecodeDateTimeParts(moment);
      return "Measurement performed at: " + months[static_cast<std::size_t>(p.Month - 1)] + " " +
             std::to_string(p.Day) + ", " + std::to_string(p.Year) + " at " + PadDigits(p.Hour, 2) +
             ":" + PadDigits(p.Minute, 2) + ":" + PadDigits(p.Second, 2);
    };
    return t;
  }();
  return texts;
}

std::string TextWithArgs(std::string text, std::initializer_list<std::string> args) {
  int n = 1;
  for (const std::string &arg : args) {
    const std::string mark = "%" + std::to_string(n++);
    if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), arg);
  }
  return text;
}
