// Reading the language text records by the byte offset of a field's length
// byte, as every window cites its texts, and the program's own texts by name
// (Own(&TOwnStrings::Field)). The records keep the bytes of the language's
// code page; Q variants decode them for display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <QString>

#include "shared/GlobalTypes.h"
#include "texts/TOwnStrings.h"

namespace LangText {

// The main window binds its records here once they are allocated.
void Bind(const void *appStrings, size_t appSize, const void *menuStrings, size_t menuSize);
void BindOwn(const TOwnStrings *ownStrings);
void SetLanguage(TLanguage language);
TLanguage Language();

// The field's text; empty when no record is bound or the offset is outside.
// A length byte that would run past the record end is cut at the end.
std::string App(size_t offset);
std::string Menu(size_t offset);
QString AppQ(size_t offset);
QString MenuQ(size_t offset);

// Field text of any record in memory.
std::string Field(const void *record, size_t size, size_t offset);

// Bytes of the current language's code page to text, and back.
QString Decode(std::string_view bytes);
// A text from a file (a channel's units, a comment) as shown: decoded, its
// control bytes escaped.
QString DecodeShown(std::string_view bytes);
std::string Encode(const QString &text);

// A text of the program's own record, e.g. OwnQ(&TOwnStrings::NoWaveformLoaded); a
// text with "%1" takes its values with QString::arg. Empty when no record is bound.
const TOwnStrings *OwnRecord();
template <size_t N>
std::string Own(ShortString<N> TOwnStrings::*field) {
  const TOwnStrings *r = OwnRecord();
  return r ? (r->*field).str() : std::string();
}
template <size_t N>
QString OwnQ(ShortString<N> TOwnStrings::*field) { return Decode(Own(field)); }

}  // namespace LangText
