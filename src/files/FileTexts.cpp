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
