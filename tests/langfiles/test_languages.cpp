// Loads every translated language file the way the program does and checks each field
// against the English file: it decodes in the language's code page, fits its field (a cut
// never splits a character), is a translation wherever the English is a word, and the
// fields a language does not write stay zero.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <iconv.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>
#include <cwctype>

#include "TestSupport.h"
#include "langfiles/LangExports.h"
#include "langfiles/LangTable.h"
#include "texts/TOwnStrings.h"

namespace {

// Converts between encodings; nothing when the input is invalid or incomplete.
bool Convert(const std::string &to, const std::string &from, const std::string &in, std::string &out) {
  // iconv_open takes the target encoding first and the source second, which is why this function
  // lists its parameters in the same order. An unknown encoding name gives iconv_t(-1), not null.
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == iconv_t(-1)) return false;
  // Four output bytes per input byte, plus 8 so that empty input still has a buffer. Should the
  // room run out all the same, iconv returns -1 and the caller gets false, not a shortened text.
  out.assign(in.size() * 4 + 8, '\0');
  char *ip = const_cast<char *>(in.data());
  char *op = out.data();
  std::size_t il = in.size(), ol = out.size();
  // iconv returns -1 for an invalid sequence and also for one that breaks off at the end of the
  // input. A character cut in half is therefore reported as a failure, and the tests below rely on
  // that to notice a badly cut field.
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != std::size_t(-1) && il == 0;
  iconv_close(cd);
  // iconv has counted ol down to the bytes left unused, so the difference is what it wrote. With 3
  // input bytes the buffer is 20 long; if 14 are left, the result has 6.
  out.resize(out.size() - ol);
  return ok;
}

// UTF-8 text cut to 'capacity' bytes of the code page, whole characters only.
std::string CutEncoded(const std::string &utf8, const std::string &codePage, std::size_t capacity) {
  // Works through the UTF-8 text one character at a time: a lead byte plus the following bytes of
  // the form 10xxxxxx. Each is encoded separately and appended whole or not at all. In CP932 with
  // capacity 4, "A" and two kana take 1 + 2 bytes; the second kana would make 5, so the result is
  // 3 bytes long.
  std::string result;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    std::string one;
    // A character the code page lacks ends the text here just as a full field does; the caller
    // gets the part before it and no error. Stopping at the first character that does not fit,
    // without trying shorter ones after it, keeps the result a true prefix.
    if (!Convert(codePage, "UTF-8", utf8.substr(i, n), one) || result.size() + one.size() > capacity) break;
    result += one;
    i += n;
  }
  return result;
}

// Holds an open language file together with copies of its texts. The records are byte vectors, not
// the record types, so that the tests can address fields by offset and look at individual bytes.
struct Loaded {
  void *handle = nullptr;
  std::string name;  // what RetrieveDLLName wrote, with the bytes around it checked
  std::vector<unsigned char> app, menu, own;
  ~Loaded() {
    if (handle) dlclose(handle);
  }
};

// Loads a language file into zero-filled records, as the program does.
void Load(const std::string &file, Loaded &l) {
  // The ASSERT macros need a function returning void and leave just this function, so callers wrap
  // the call in ASSERT_NO_FATAL_FAILURE. The handle goes into l at once, so its destructor closes
  // the file even when a later check fails.
  const std::string path = BinDirFile(file);
  l.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(l.handle, nullptr) << dlerror();
  auto name = reinterpret_cast<TRetrieveDLLName>(dlsym(l.handle, kRetrieveDLLNameExport));
  auto app = reinterpret_cast<TCopyAppStringsToRecord>(dlsym(l.handle, kCopyAppStringsExport));
  auto menu = reinterpret_cast<TCopyMenuStringsToRecord>(dlsym(l.handle, kCopyMenuStringsExport));
  auto own = reinterpret_cast<TCopyOwnStringsToRecord>(dlsym(l.handle, kCopyOwnStringsExport));
  ASSERT_TRUE(name && app && menu && own) << file;
  unsigned char buffer[20];
  // The name record takes 12 bytes, a length byte and up to 11 characters, and is placed at bytes
  // 4 to 15 of the 20. The four bytes on either side keep the 0xAA pattern unless the export
  // writes outside its record.
  std::memset(buffer, 0xAA, sizeof buffer);
  ASSERT_TRUE(name(reinterpret_cast<ShortString<11> *>(buffer + 4)));
  for (std::size_t i = 0; i < sizeof buffer; ++i)
    if (i < 4 || i >= 16) {
      ASSERT_EQ(buffer[i], 0xAA) << file << " RetrieveDLLName wrote byte " << i;
    }
  // buffer[4] is the length byte of the short string, and its characters start at buffer[5]. The
  // bytes are checked first, so the name is taken from a record known to have stayed in its place.
  l.name.assign(reinterpret_cast<const char *>(buffer + 5), buffer[4]);
  // The zeros matter: a field the language file leaves alone then reads as length 0, and the test
  // can tell it from a written one by finding all its bytes still zero.
  l.app.assign(sizeof(TAppStrings), 0);
  l.menu.assign(sizeof(TMenuStrings), 0);
  ASSERT_TRUE(app(reinterpret_cast<TAppStrings *>(l.app.data())));
  ASSERT_TRUE(menu(reinterpret_cast<TMenuStrings *>(l.menu.data())));
  l.own.assign(sizeof(TOwnStrings), 0);
  ASSERT_TRUE(own(reinterpret_cast<TOwnStrings *>(l.own.data())));
}

// A field is a length byte at its offset followed by the characters, still in the language's code
// page. The length is taken as it stands, so the caller compares it with the field's capacity
// first where that is in question.
std::string Field(const std::vector<unsigned char> &rec, std::size_t offset) {
  return std::string(reinterpret_cast<const char *>(&rec[offset + 1]), rec[offset]);
}

using Key = std::pair<int, uint16_t>;  // record (trAppStrings, trMenuStrings, trOwnStrings), offset
// The loops below run over record kinds as plain numbers, which also index table.texts; these
// short names let them compare that number and keep the offset lists readable.
constexpr int A = trAppStrings, M = trMenuStrings, O = trOwnStrings;

// Fields that read the same in every language, and why.
const std::map<Key, const char *> kSameEverywhere = {
    {{A, 0}, "maker's name"}, {{A, 62}, "maker's notice"}, {{A, 157}, "web address"},
    {{A, 188}, "e-mail address"}, {{A, 219}, "file name"}, {{A, 5420}, "file extension"},
    {{A, 5424}, "file extension"}, {{A, 5428}, "file extension"}, {{A, 5432}, "file extension"},
    {{A, 6442}, "record kind word in data files"}, {{A, 6451}, "record kind word in data files"},
    {{A, 6460}, "record kind word in data files"}, {{A, 34699}, "section name in settings files"}, {{A, 6469}, "unit"}, {{A, 6473}, "unit"},
    {{A, 6477}, "unit"}, {{A, 6481}, "unit"}, {{A, 6485}, "unit"}, {{A, 6493}, "unit"},
    {{A, 6497}, "unit"}, {{A, 6501}, "unit"}, {{A, 6505}, "unit"}, {{A, 6509}, "unit"},
    {{A, 6513}, "unit"}, {{A, 6517}, "unit"}, {{A, 6548}, "unit"}, {{A, 6579}, "unit"},
    {{A, 6610}, "unit"}, {{A, 6641}, "coupling as marked on the instrument"},
    {{A, 6672}, "coupling as marked on the instrument"}, {{A, 7137}, "reference label as on screen"}, {{A, 7416}, "SI prefix"}, {{A, 7447}, "SI prefix"},
    {{A, 7540}, "channel label as on the instrument's inputs"}, {{A, 7837}, "port name"},
    {{A, 7948}, "port name"}, {{A, 8059}, "port name"}, {{A, 8170}, "port name"},
    {{A, 11611}, "channel label as on the instrument's inputs"}, {{A, 28039}, "unit"},
    {{A, 35143}, "unit"}, {{A, 35254}, "symbol"}, {{A, 38213}, "channel label as on the instrument's inputs"},
    {{A, 38822}, "file extension"}, {{A, 40087}, "frequency"}, {{A, 40103}, "frequency"},
    {{A, 40119}, "frequency"}, {{A, 40135}, "frequency"}, {{A, 40151}, "frequency"},
    {{A, 40167}, "frequency"}, {{A, 40183}, "frequency"}, {{A, 44888}, "name of the file format"},
    {{A, 44921}, "name of the file format"}, {{A, 44934}, "name of the file format"},
    {{M, 10}, "unit"}, {{M, 30}, "unit"}, {{M, 986}, "channel label as on the instrument's inputs"},
    {{M, 1448}, "name of the file format"}, {{M, 2000}, "channel label as on the instrument's inputs"},
    {{M, 5264}, "channel expression"}, {{M, 5300}, "channel expression"}, {{M, 5336}, "channel expression"},
    {{M, 5372}, "channel expression"}, {{M, 5408}, "channel expression"}, {{M, 5444}, "channel expression"},
    {{M, 6088}, "channel label as on the instrument's inputs"}, {{M, 6124}, "reference label as on screen"},
    {{M, 8458}, "unit"}, {{M, 8584}, "channel label"}, {{M, 8605}, "channel label"},
    {{M, 8626}, "channel label"}, {{M, 8647}, "channel label"}, {{M, 8668}, "channel expression"},
    {{M, 8689}, "channel expression"}, {{M, 8710}, "channel expression"}, {{M, 8731}, "channel expression"},
    {{M, 8752}, "channel expression"}, {{M, 8773}, "channel expression"}, {{M, 8920}, "formula"},
    {{M, 8941}, "formula"}, {{M, 8962}, "frequency"}, {{M, 8993}, "frequency"}, {{M, 9024}, "frequency"},
    {{M, 9055}, "frequency"}, {{M, 9086}, "frequency"}, {{M, 9117}, "frequency"}, {{M, 9148}, "frequency"},
    {{M, 9179}, "frequency"}, {{M, 9210}, "frequency"}, {{M, 9241}, "frequency"}, {{M, 9272}, "frequency"},
    {{M, 9303}, "frequency"}, {{M, 11242}, "formula"}, {{M, 12109}, "unit"}, {{M, 2915}, "unit's name"},
    {{M, 2951}, "unit's name"}, {{M, 3059}, "unit's name"}, {{M, 3167}, "unit's name"}, {{M, 3203}, "unit's name"},
    {{M, 3239}, "unit's name"}, {{M, 3275}, "unit's name"}, {{M, 3311}, "unit's name"}, {{M, 3131}, "unit's name"},
    {{A, 16606}, "window named after its inventor"}, {{A, 16717}, "window named after its inventor"},
    {{A, 16828}, "window named after its inventor"}, {{A, 16939}, "window named after its inventor"},
    {{A, 17050}, "window named after its inventor"}, {{A, 17161}, "window named after its inventor"},
    {{A, 17272}, "window named after its inventor"},
    {{M, 6859}, "the language's own name"}, {{M, 70}, "key names"}, {{M, 90}, "key names"},
    {{M, 110}, "key names"}, {{M, 130}, "key names"}, {{M, 150}, "key name"}, {{M, 170}, "key name"},
    {{M, 190}, "key name"}, {{M, 210}, "key name"}, {{M, 230}, "key name"}, {{M, 250}, "key name"},
    {{M, 270}, "key name"}, {{A, 136}, "help file's name"}, {{A, 7664}, "logic operator"},
    {{M, 4364}, "logic operator"}, {{M, 4400}, "logic operator"}, {{M, 4436}, "logic operator"},
    {{M, 12493}, "abbreviation of the ignition system's kind"}, {{A, 40426}, "waveform as marked on the instrument"},
};

// One language as the test expects it. The lists are checked in both directions: an unwritten
// field must be absent from the table and zero in the record, and a field under "same" must really
// read as the English one. An outdated entry fails the test as a missing one does.
struct Language {
  const char *file;      // "lexiNNN.dll"
  const char *codePage;  // iconv name
  const char *helpFile;
  std::vector<Key> unwritten;
  bool latinOnly;  // only ASCII letters plus the copyright, degree and micro signs
  // Fields the same as English because the language uses the same word or name.
  std::map<Key, const char *> same;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Language. Without it a failing test would show the parameter as a dump of raw bytes.
void PrintTo(const Language &l, std::ostream *os) { *os << l.file; }

std::vector<Key> Unwritten(int record, std::initializer_list<uint16_t> offsets) {
  std::vector<Key> keys;
  for (uint16_t o : offsets) keys.push_back({record, o});
  return keys;
}

// The same word in the language.
std::map<Key, const char *> Same(const char *reason, std::initializer_list<Key> keys, std::map<Key, const char *> m = {}) {
  // insert leaves a key that is already present alone, so a reason given in m wins over the
  // general one. Taking m by value lets calls be nested: for Japanese the inner call supplies the
  // display indicators and the outer one adds the abbreviations.
  for (const Key &k : keys) m.insert({k, reason});
  return m;
}

// Key hints with Ctrl and Shift as printed on the keyboards of the language's country.
std::map<Key, const char *> LatinKeys(std::map<Key, const char *> m) {
  // Sixteen menu texts. The key hints at offsets 70 to 270 are not among them because
  // kSameEverywhere already covers them for all languages.
  for (uint16_t o : {50, 290, 310, 330, 350, 370, 390, 410, 430, 450, 470, 490, 510, 530, 550, 570})
    m.insert({{M, o}, "Ctrl and Shift as on the keyboard"});
  return m;
}

// Key hints that keep only Ctrl as on the keyboard; Shift has the language's own name.
std::map<Key, const char *> CtrlKeys(std::map<Key, const char *> m) {
  // Six of the sixteen offsets in LatinKeys. The other ten are left out on purpose: if one of them
  // still read as in English, the test would report it as having no reason.
  for (uint16_t o : {50, 390, 430, 450, 470, 490}) m.insert({{M, o}, "Ctrl as on the keyboard"});
  return m;
}

const std::vector<Language> &AllLanguages() {
  // Built on the first call and shared afterwards. Both the parametrised suite and the export test
  // take their files from this list, so a language added here is covered by both; the export
  // test's count of 11, these ten plus English, has to go up with it.
  static const std::vector<Language> languages = {
      {"lexi007.dll", "CP1251", "Lexi007.HLP", {}, false,
       LatinKeys({})},
      {"lexi420.dll", "CP1250", "Lexi001.HLP", {}, false,
       LatinKeys(Same("the same word in Czech",
                      {{A, 6703}, {A, 6920}, {A, 6951}, {A, 37295}, {A, 38315}, {A, 39761}, {A, 39792}, {A, 39823},
                       {A, 39854}, {A, 39885}, {A, 39916}, {A, 39947}, {A, 39978}, {A, 40009}, {A, 40040},
                       {M, 8416}, {M, 8437}, {M, 8878}, {M, 8899}, {M, 9492}, {M, 9763}, {A, 40556}},
                      {{{A, 7571}, "abbreviation used in Czech"}, {{A, 18715}, "abbreviation used in Czech"},
                       {{A, 19381}, "abbreviation used in Czech"}}))},
      {"lexi081.dll", "CP932", "Lexi081.HLP", {{M, 7003}}, false,
       LatinKeys(Same("abbreviation used in Japanese", {{A, 18715}, {A, 19381}},
                      Same("display indicator as on Japanese instruments", {{A, 28372}, {A, 28483}})))},
      {"lexi031.dll", "CP1252", "Lexi031.HLP", {}, false,
       LatinKeys(Same("the same word in Dutch",
                      {{A, 3175}, {A, 6703}, {A, 6920}, {A, 6951}, {A, 7013}, {A, 12055}, {A, 12388},
                       {A, 17383}, {A, 18493}, {A, 30037}, {A, 36697}, {A, 37295}, {A, 37907}, {A, 38315},
                       {A, 39761}, {A, 39792}, {A, 39823}, {A, 39854}, {A, 39885}, {A, 39916}, {A, 39947}, {A, 39978},
                       {A, 40009}, {A, 40040}, {A, 40504}, {M, 1094}, {M, 1130}, {M, 1274}, {M, 4940},
                       {M, 6304}, {M, 6340}, {M, 8353}, {M, 8416}, {M, 8437}, {M, 8878}, {M, 8899}, {M, 9492},
                       {M, 9508}, {M, 9814}, {M, 9865}, {M, 10732}},
                      {{{A, 7571}, "abbreviation used in Dutch"}, {{A, 18715}, "abbreviation used in Dutch"},
                       {{A, 19381}, "abbreviation used in Dutch"}, {{M, 6607}, "the language's own name"}}))},
      {"lexi033.dll", "CP1252", "Lexi001.HLP", {}, false,
       CtrlKeys(Same("the same word in French",
            {{A, 31}, {A, 627}, {A, 873}, {A, 6703}, {A, 7075}, {A, 18493}, {A, 28927}, {A, 29815}, {A, 36697},
             {A, 37030}, {A, 37550}, {A, 38264}, {A, 38315}, {A, 39451}, {A, 39482}, {A, 39513}, {A, 39761},
             {A, 39792}, {A, 39823}, {A, 39854}, {A, 39885}, {A, 39916}, {A, 39947}, {A, 39978}, {A, 40009},
             {A, 40040}, {A, 40374}, {M, 4220}, {M, 4616}, {M, 4940}, {M, 5798}, {M, 7879}, {M, 7941},
             {M, 8158}, {M, 8416}, {M, 8437}, {M, 8878}, {M, 8899}, {M, 9492}, {M, 9559}},
            {{{A, 7571}, "abbreviation used in French"}, {{M, 6643}, "the language's own name"},
             {{O, uint16_t(offsetof(TOwnStrings, PrintPageNumber))}, "the same word in French"}}))},
      {"lexi034.dll", "CP1252", "Lexi001.HLP", {}, false,
       CtrlKeys(Same("the same word in Spanish",
                      {{A, 6703}, {A, 36697}, {A, 37081}, {A, 37295}, {A, 37550}, {A, 38315}, {A, 39761}, {A, 39792},
                       {A, 39823}, {A, 39854}, {A, 39885}, {A, 39916}, {A, 39947}, {A, 39978}, {A, 40009}, {A, 40040},
                       {A, 40885}, {M, 4940}, {M, 6715}, {M, 9492}},
                      {{{A, 7571}, "abbreviation used in Spanish"}, {{A, 18715}, "abbreviation used in Spanish"},
                       {{A, 19381}, "abbreviation used in Spanish"}, {{M, 6679}, "the language's own name"}}))},
      {"lexi039.dll", "CP1252", "Lexi039.HLP", {}, false,
       LatinKeys(Same("the same word in Italian",
                      {{A, 6703}, {A, 30037}, {A, 37295}, {A, 37346}, {A, 38315}, {A, 39761}, {A, 39792}, {A, 39823},
                       {A, 39854}, {A, 39885}, {A, 39916}, {A, 39947}, {A, 39978}, {A, 40009}, {A, 40040}, {A, 40478},
                       {A, 40504}, {A, 42172}, {M, 914}, {M, 4940}, {M, 6304}, {M, 8542}, {M, 8878}, {M, 8899},
                       {M, 9492}, {M, 10732}},
                      {{{A, 18715}, "abbreviation used in Italian"}, {{A, 19381}, "abbreviation used in Italian"},
                       {{M, 6715}, "the language's own name"}}))},
      {"lexi385.dll", "CP1252", "Lexi001.HLP",
       Unwritten(A, {21823, 21934, 22045, 22156, 25708, 42172, 42223, 42274, 42325, 42376, 42427, 42478, 42529, 42580}),
       true,
       LatinKeys(Same("the same word in Yugoslavian",
                      {{A, 6703}, {M, 3167}, {M, 8437}, {M, 8899}, {M, 9492}, {M, 9763}},
                      {{{A, 18715}, "abbreviation used in Yugoslavian"}, {{A, 19381}, "abbreviation used in Yugoslavian"}}))},
      {"lexi049.dll", "CP1252", "Lexi001.HLP", {{M, 2339}}, false,
       Same("the same word in German",
            {{A, 873}, {A, 3175}, {A, 6703}, {A, 6920}, {A, 18493}, {A, 37030}, {A, 37295}, {A, 37550}, {A, 38315},
             {A, 39761}, {A, 39792}, {A, 39823}, {A, 39854}, {A, 39885}, {A, 39916}, {A, 39947}, {A, 39978},
             {A, 40009}, {A, 40040}, {A, 41846}, {A, 41890}, {A, 41901}, {A, 41923}, {A, 41945}, {A, 41954},
             {A, 41972}, {A, 41990}, {A, 41999}, {A, 42008}, {A, 42017}, {A, 42035}, {M, 3542}, {M, 3932},
             {M, 4940}, {M, 5798}, {M, 5870}, {M, 6304}, {M, 7941}, {M, 8416}, {M, 8437}, {M, 8878}, {M, 8899},
             {M, 9492}, {M, 9508}},
            {{{A, 7571}, "abbreviation used in German"}, {{A, 18715}, "abbreviation used in German"},
             {{A, 19381}, "abbreviation used in German"}, {{A, 28372}, "display indicator as on German instruments"},
             {{A, 28483}, "display indicator as on German instruments"},
             {{M, 8857}, "display indicators as on German instruments"}, {{M, 6823}, "the language's own name"}})},
      {"lexi086.dll", "CP936", "Lexi001.HLP", {}, false,
       LatinKeys(Same("abbreviation used in Chinese", {{A, 18715}, {A, 19381}}))},
  };
  return languages;
}

// Menu items that share a menu; their '&' letters must differ ("#" is replaced by a digit).
const std::vector<std::vector<uint16_t>> kMenus = {
    {914, 950, 986, 1022, 1058, 1094, 1130, 1166, 1202, 1238, 1274},
    {1310, 1361, 1412, 1520, 1708, 1759, 1810, 1928},
    {1448, 1484},
    {1556, 1632},
    {2000, 2036, 2108, 2180, 2216, 2252, 2339},
    {2000, 2036, 2144, 2180, 2216, 2252, 2339},
    {2375, 2411},
    {2483, 2519, 2555, 2663, 2699, 2735, 2771, 2879, 3347, 3383, 3419},
    {2591, 2627},
    {2807, 2843},
    {3650, 3722, 3758, 3794, 3845, 7741},
    {3686, 3722},
    {4076, 4112, 4148, 4184},
    {4220, 4616, 4976, 5012, 5048, 5084},
    {4256, 4364, 4400, 4436},
    {4652, 4688, 4724, 4760, 4796, 4832, 4868},
    {5120, 5156, 5192},
    {5480, 5531, 5567, 5603, 5639},
    {5942, 5978},
    {9559, 9610, 9661, 9712, 9865, 9916, 9967, 10018, 10069},
    {9763, 9814},
    {914, 950, 9559, 1238, 1274},                 // the voltmeter's menu bar
    {9967, 9865, 9916, 3686, 10018, 10069},       // the voltmeter's Settings menu
};

// Lower-case UTF-8 of the character after '&', empty for none.
std::string AcceleratorOf(const std::string &utf8) {
  // The result is compared as a whole string, so an accelerator may be any character, not just an
  // ASCII letter. A text without '&', or with '&' as its last byte, has none.
  const std::size_t amp = utf8.find('&');
  if (amp == std::string::npos || amp + 1 >= utf8.size()) return "";
  std::size_t n = 1;
  while (amp + 1 + n < utf8.size() && (static_cast<unsigned char>(utf8[amp + 1 + n]) & 0xC0) == 0x80) ++n;
  std::string c = utf8.substr(amp + 1, n);
  std::wstring w(4, L'\0');
  // mbstowcs decodes by the LC_CTYPE locale, which SetUpTestSuite sets to UTF-8; under the default
  // "C" locale a letter outside ASCII would not be decoded as one character. The count it returns
  // shrinks w from 4 to the characters really there.
  w.resize(std::mbstowcs(w.data(), c.c_str(), w.size()));
  // Upper and lower case choose the same menu item, so "&File" and "Pro&file" must count as a
  // clash: both give "f". Going through wide characters makes this work for accented and Cyrillic
  // letters too.
  for (wchar_t &x : w) x = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(x)));
  std::string back(16, '\0');
  back.resize(std::wcstombs(back.data(), w.c_str(), back.size()));
  return back;
}

// Looks for ASCII letters only and is asked about the English text. Numbers, signs and blanks have
// nothing to translate, so a field made of them may equal the English one without a listed reason.
bool HasLetter(const std::string &s) {
  for (char c : s)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

class Languages : public ::testing::TestWithParam<Language> {
 protected:
  // Runs once before the suite's first test. Only LC_CTYPE is changed, which is what AcceleratorOf
  // needs; number formatting stays as it was.
  static void SetUpTestSuite() { std::setlocale(LC_CTYPE, "C.UTF-8"); }
};

}  // namespace

// Compares two independent routes to the same text: the table, joined and cut here with iconv, and
// the record filled by the built language file. The English file is loaded beside it to show which
// texts were left untranslated.
TEST_P(Languages, EveryFieldDecodesFitsAndIsTranslated) {
  const Language &lang = GetParam();
  const std::string base = std::string(lang.file).substr(0, 7);
  const LangTable table = ReadLangTable(SourceDirFile("src/langfiles/" + base + ".txt"), lang.codePage);
  // The message is put together only when the check fails, so front() is not called on the empty
  // error list of a good table.
  ASSERT_TRUE(table.ok()) << table.errors.front();
  Loaded en, l;
  ASSERT_NO_FATAL_FAILURE(Load("lexi001.dll", en));
  ASSERT_NO_FATAL_FAILURE(Load(lang.file, l));
  EXPECT_EQ(l.name, lang.file);

  // Each field's expected text, computed from the table in UTF-8 and cut character by character.
  std::map<Key, std::string> expectedUtf8;
  // Kept apart from expectedUtf8 because looking up a missing key there with [] adds an empty
  // entry, which would make an unwritten field look written.
  std::set<Key> written;
  for (int r = 0; r < kTextRecordKinds; ++r)
    for (const LangTableText &t : table.texts[r]) {
      std::string utf8;
      ASSERT_TRUE(Convert("UTF-8", lang.codePage, t.text, utf8));
      // A line such as 590 "Envelope mode" + 190 appends the text of field 190 in the same record.
      // The source's expected text must exist by now, which holds because a source has to stand on
      // an earlier line; a missing one would quietly add nothing here.
      for (uint16_t s : t.sources) utf8 += expectedUtf8[{r, s}];
      std::string cut;
      // The capacity counts bytes of the code page, so the cut is made in that encoding and the
      // result turned back into UTF-8 for comparison. The cut text is also what later fields
      // append.
      ASSERT_TRUE(Convert("UTF-8", lang.codePage, CutEncoded(utf8, lang.codePage, t.field->capacity), cut));
      expectedUtf8[{r, t.field->offset}] = cut;
      written.insert({r, t.field->offset});
    }

  const std::set<Key> unwritten(lang.unwritten.begin(), lang.unwritten.end());
  std::vector<std::string> sameList;
  for (int r = 0; r < kTextRecordKinds; ++r) {
    // Both references point at the same kind of record, so one offset finds the translated text in
    // rec and its English counterpart in enRec.
    const auto &rec = r == A ? l.app : r == M ? l.menu : l.own;
    const auto &enRec = r == A ? en.app : r == M ? en.menu : en.own;
    const std::span<const TextFieldInfo> fields = r == A   ? std::span<const TextFieldInfo>(kAppStringsFields)
                                                  : r == M ? std::span<const TextFieldInfo>(kMenuStringsFields)
                                                           : std::span<const TextFieldInfo>(kOwnStringsFields);
    for (const TextFieldInfo &f : fields) {
      const Key key{r, f.offset};
      const std::string label =
          std::string(lang.file) + (r == A ? " app " : r == M ? " menu " : " own ") + std::to_string(f.offset);
      if (unwritten.count(key)) {
        // A field listed as unwritten that gains a text in the table fails here, which keeps the
        // language's list up to date.
        EXPECT_FALSE(written.count(key)) << label << " must stay unwritten";
        // An unwritten field reads as English; a piece that the program joins
        // to the language's own words (English text starting or ending with a
        // blank) would put English inside a sentence of the language.
        const std::string en = Field(enRec, f.offset);
        EXPECT_FALSE(!en.empty() && (en.front() == ' ' || en.back() == ' '))
            << label << " is a piece of a joined caption and may not stay unwritten: \"" << en << "\"";
        // The bound is inclusive because a field takes capacity + 1 bytes: for a capacity of 40,
        // the length byte and 40 characters. Checking them all also finds characters written
        // behind a length of zero.
        for (std::size_t b = f.offset; b <= f.offset + f.capacity; ++b) ASSERT_EQ(rec[b], 0) << label;
        continue;
      }
      ASSERT_TRUE(written.count(key)) << label << " is not written";
      // This has to stop the test before Field is called: a length above the capacity would make
      // Field read on into the neighbouring fields.
      ASSERT_LE(rec[f.offset], f.capacity) << label;
      const std::string bytes = Field(rec, f.offset);
      // The program's own sentences have no English fallback in a translated file.
      if (r == O) EXPECT_FALSE(bytes.empty()) << label << " is empty";
      std::string utf8;
      // Fails when a double-byte character was split at the end of the field, since the lone first
      // byte is incomplete input for iconv.
      ASSERT_TRUE(Convert("UTF-8", lang.codePage, bytes, utf8)) << label << " does not decode";
      EXPECT_EQ(utf8, expectedUtf8[key]) << label;
      if (lang.latinOnly)
        for (unsigned char c : bytes) {
          EXPECT_TRUE(c < 0x80 || c == 0xA9 || c == 0xB0 || c == 0xB5) << label;
        }

      std::string english;
      ASSERT_TRUE(Convert("UTF-8", "CP1252", Field(enRec, f.offset), english));
      // The program splits hints and file filters at the first '|' byte: in a double-byte
      // code page no character before it may end in that byte.
      if (english.find('|') != std::string::npos && utf8.find('|') != std::string::npos) {
        // The first '|' byte must lie right behind the encoded text before the real '|': after
        // three two-byte characters, at position 6. If one of them ended in that byte, find would
        // stop sooner. 255 is the longest a short string can be, so nothing is cut.
        EXPECT_EQ(bytes.find('|'), CutEncoded(utf8.substr(0, utf8.find('|')), lang.codePage, 255).size())
            << label << " has a character whose second byte is '|'";
      }
      const auto global = kSameEverywhere.find(key);
      const auto own = lang.same.find(key);
      if (utf8 == english && HasLetter(english)) {
        // The language's own reason is preferred to the general one. Entries of kSameEverywhere
        // merely permit a match, so a language may still translate such a field.
        const char *reason = own != lang.same.end() ? own->second : global != kSameEverywhere.end() ? global->second : nullptr;
        EXPECT_NE(reason, nullptr) << label << " is left in English: \"" << utf8 << "\"";
        sameList.push_back(label + " \"" + utf8 + "\": " + (reason ? reason : "NO REASON"));
      } else if (own != lang.same.end()) {
        // Also reached when the two texts are equal but the English has no ASCII letter, so such
        // fields do not belong in a language's "same" list.
        ADD_FAILURE() << label << " is listed as the same as English but reads \"" << utf8 << "\"";
      }
    }
  }
  // Printed for a reader to look through; the checks themselves are done above.
  std::cout << lang.file << ": " << sameList.size() << " fields the same as English:\n";
  for (const std::string &s : sameList) std::cout << "  " << s << "\n";

  // The fixed texts. Names in the files the program writes (extensions, the
  // record kind words, the cursor readouts' sections) are the same bytes in
  // every language, so a file reads the same whatever language wrote it.
  for (uint16_t named : {5420, 5424, 5428, 5432, 6442, 6451, 6460, 34699})
    EXPECT_EQ(Field(l.app, named), Field(en.app, named)) << lang.file << " app " << named;
  EXPECT_EQ(Field(l.app, 0), "Quorel");
  // This notice may be worded differently in each language, so only the name inside it is
  // required.
  EXPECT_NE(Field(l.app, 62).find("Quorel"), std::string::npos);
  // The application record repeats the file's own name, which must agree with what RetrieveDLLName
  // gave.
  EXPECT_EQ(Field(l.app, 115), lang.file);
  EXPECT_EQ(Field(l.app, 136), lang.helpFile);
  EXPECT_EQ(Field(l.app, 157), Field(en.app, 157));
  EXPECT_EQ(Field(l.app, 188), Field(en.app, 188));
  const std::string micro = expectedUtf8[{A, 7385}];
  // Unicode has two such characters, the micro sign and the Greek letter mu, and the code pages
  // differ in which one they hold, so either is accepted.
  EXPECT_TRUE(micro == "\u00B5" || micro == "\u03BC") << micro;

  // '&' letters differ within each menu.
  for (const auto &menu : kMenus) {
    // Started afresh for each menu, since the same letter may be used again in another one.
    std::map<std::string, uint16_t> seen;
    for (uint16_t o : menu) {
      const std::string a = AcceleratorOf(expectedUtf8[{M, o}]);
      // A field the language leaves unwritten, such as 2339 in German, has no expected text and so
      // no accelerator. "#" is skipped because the program puts a digit in its place.
      if (a.empty() || a == "#") continue;
      // On a clash insert changes nothing and returns the entry already there, so the message can
      // name both menu items.
      const auto [it, fresh] = seen.insert({a, o});
      EXPECT_TRUE(fresh) << lang.file << " menu " << o << " and " << it->second << " share the accelerator " << a;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Translations, Languages, ::testing::ValuesIn(AllLanguages()),
                         [](const ::testing::TestParamInfo<Language> &info) {
                           // Test names may not contain a dot, so the extension is dropped:
                           // "lexi007.dll" becomes "lexi007".
                           return std::string(info.param.file).substr(0, 7);
                         });

// A caller of the language files' interface allocates the records at the sizes that
// interface fixes (44,973 and 12,519 bytes, the name 12) and the own record at its size:
// no export of any file writes past them. The sanitizing build checks the exact
// allocations; a guarded copy shows it in every build.
TEST(LanguageFiles, ExportsWriteWithinRecordsOfTheInterfaceSizes) {
  std::vector<std::string> files{"lexi001.dll"};
  for (const Language &l : AllLanguages()) files.push_back(l.file);
  ASSERT_EQ(files.size(), 11u);
  // The sizes are written out and not taken with sizeof, so a record type that grew by mistake
  // would show up here as a write past the end.
  constexpr std::size_t kApp = 44973, kMenu = 12519, kName = 12, kGuard = 256;
  // The order is that of the cases in call below; the loop uses the same index for both, so they
  // have to be changed together.
  const std::size_t sizes[4] = {kName, kApp, kMenu, sizeof(TOwnStrings)};
  for (const std::string &file : files) {
    SCOPED_TRACE(file);
    void *h = dlopen(BinDirFile(file).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    // Each export called through its own type, on a record of the given size.
    auto call = [h](int e, unsigned char *record) {
      switch (e) {
        case 0: return reinterpret_cast<TRetrieveDLLName>(dlsym(h, kRetrieveDLLNameExport))(
                           reinterpret_cast<ShortString<11> *>(record));
        case 1: return reinterpret_cast<TCopyAppStringsToRecord>(dlsym(h, kCopyAppStringsExport))(
                           reinterpret_cast<TAppStrings *>(record));
        case 2: return reinterpret_cast<TCopyMenuStringsToRecord>(dlsym(h, kCopyMenuStringsExport))(
                           reinterpret_cast<TMenuStrings *>(record));
        default: return reinterpret_cast<TCopyOwnStringsToRecord>(dlsym(h, kCopyOwnStringsExport))(
                            reinterpret_cast<TOwnStrings *>(record));
      }
    };
    // Done before the first call, so that an absent export is reported by name and not called
    // through a null pointer.
    for (const char *name : {kRetrieveDLLNameExport, kCopyAppStringsExport, kCopyMenuStringsExport, kCopyOwnStringsExport})
      ASSERT_NE(dlsym(h, name), nullptr) << name;
    for (int e = 0; e < 4; ++e) {
      SCOPED_TRACE(e);
      const auto exact = std::make_unique<unsigned char[]>(sizes[e]);
      ASSERT_TRUE(call(e, exact.get()));
      // The second run has 256 pattern bytes behind the record: for the name 268 bytes in all, of
      // which 12 to 267 must still be 0xA5. This record starts filled with the pattern, not with
      // zeros, so the exports are also run on a buffer with old contents.
      std::vector<unsigned char> guarded(sizes[e] + kGuard, 0xA5);
      ASSERT_TRUE(call(e, guarded.data()));
      for (std::size_t i = sizes[e]; i < guarded.size(); ++i) ASSERT_EQ(guarded[i], 0xA5) << "byte " << i;
    }
    dlclose(h);
  }
}
