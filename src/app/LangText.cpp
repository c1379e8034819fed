/*
 * Turns fields of the bound text records into strings. App and Menu cut a length-prefixed field
 * out of a record through Field, and the Q variants decode it by the language last given to
 * SetLanguage. The records are not copied, so they must outlive their binding, and records and
 * language have to be changed together.
 */
#include "app/LangText.h"

#include <QStringConverter>
#include <QStringEncoder>

#include "shared/Global.h"

namespace {
const uint8_t *gApp = nullptr;
size_t gAppSize = 0;
const uint8_t *gMenu = nullptr;
size_t gMenuSize = 0;
const TOwnStrings *gOwn = nullptr;
TLanguage gLanguage = lEnglish;
}  // namespace

namespace LangText {

void Bind(const void *appStrings, size_t appSize, const void *menuStrings, size_t menuSize) {
  gApp = static_cast<const uint8_t *>(appStrings);
  // A null record counts as size 0, whatever size was passed.
  gAppSize = appStrings ? appSize : 0;
  gMenu = static_cast<const uint8_t *>(menuStrings);
  gMenuSize = menuStrings ? menuSize : 0;
}

void BindOwn(const TOwnStrings *ownStrings) { gOwn = ownStrings; }
const TOwnStrings *OwnRecord() { return gOwn; }

void SetLanguage(TLanguage language) { gLanguage = language; }
TLanguage Language() { return gLanguage; }

std::string Field(const void *record, size_t size, size_t offset) {
  if (!record || offset >= size) return {};
  const uint8_t *p = static_cast<const uint8_t *>(record) + offset;
  size_t len = p[0];
  // With size 10, offset 6 and a length byte of 9, the text is cut to 10 - 6 - 1 = 3 bytes.
  if (offset + 1 + len > size) len = size - offset - 1;
  return std::string(reinterpret_cast<const char *>(p + 1), len);
}

std::string App(size_t offset) { return Field(gApp, gAppSize, offset); }
std::string Menu(size_t offset) { return Field(gMenu, gMenuSize, offset); }
QString AppQ(size_t offset) { return Decode(App(offset)); }
QString MenuQ(size_t offset) { return Decode(Menu(offset)); }

QString Decode(std::string_view bytes) { return DecodeLanguageBytes(gLanguage, bytes); }
QString DecodeShown(std::string_view bytes) { return Decode(EscapeControlBytes(bytes)); }

std::string Encode(const QString &text) {
  QStringEncoder enc(LanguageCodePageName(gLanguage));
  // Without an encoder for the code page, Latin-1 is used.
  if (!enc.isValid()) return text.toLatin1().toStdString();
  QByteArray b = enc.encode(text);
  return b.toStdString();
}

}  // namespace LangText
