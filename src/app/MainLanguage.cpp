// Binding the language file: which files lie in the program directory, the
// chosen one checked by its own name, the records filled from it.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QFileInfo>
#include <QTimer>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "app/AppGlobals.h"
#include "app/AppHint.h"
#include "app/LangText.h"
#include "app/LanguageLibrary.h"
#include "app/AppHosts.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/ProgramSettings.h"
#include "app/QtTranslations.h"
#include "app/TextInfoDlg.h"
#include "shared/Global.h"
#include "texts/TAppStrings.h"
#include "texts/TMenuStrings.h"
#include "langfiles/LangData.h"
#include "texts/TextRecords.h"

// The records the language files fill are the program's own, byte for byte.
static_assert(AppStringsSize == kAppStringsSize && MenuStringsSize == kMenuStringsSize);

// The English table's own texts (travune_english_own), for a language file without them.
extern "C" const unsigned char EnglishOwnTexts[];
extern const std::size_t kEnglishOwnTextsSize;

namespace {

// Writes the English text of field f (en holds it in the English code page) into record
// in the code page of lang; left as it is when the text cannot be encoded or does not fit.
void CopyEnglishField(uint8_t *record, const uint8_t *en, const TextFieldInfo &f, TLanguage lang) {
  QStringDecoder from(LanguageCodePageName(lEnglish));
  QStringEncoder to(LanguageCodePageName(lang));
  const QString text = from.decode(QByteArrayView(en + f.offset + 1, std::min<int>(en[f.offset], f.capacity)));
  const QByteArray bytes = to.encode(text);
  if (to.hasError() || bytes.size() > f.capacity) return;
  record[f.offset] = uint8_t(bytes.size());
  std::memcpy(record + f.offset + 1, bytes.constData(), size_t(bytes.size()));
}

}  // namespace

void FillOwnTextsInEnglish(TOwnStrings &record, TLanguage lang) {
  std::vector<uint8_t> en(sizeof record, 0);
  LangFieldList list;
  if (SplitLangOwnTexts(EnglishOwnTexts, kEnglishOwnTextsSize, en.size(), list,
                        [](std::size_t, std::size_t) { return true; }))
    WriteLangFields(list, en.data());
  for (const TextFieldInfo &f : kOwnStringsFields) CopyEnglishField(reinterpret_cast<uint8_t *>(&record), en.data(), f, lang);
}

uint16_t LanguageNumberToMask(int code) {
  switch (code) {
    case 1: return 1;
    case 31: return 2;
    case 49: return 4;
    case 33: return 8;
    case 39: return 16;
    case 34: return 32;
    case 7: return 64;
    case 86: return 128;
    case 81: return 256;
    case 385: return 512;
    case 420: return 1024;
    case 45: return 2048;
    case 47: return 4096;
    case 62: return 8192;
    default: return 1;
  }
}

void TMainWindow::ScanLanguageFiles() {
  NumberOfChannels = Hardware->nChannels;
  AvailableLanguages = 0;
  QDir dir(QString::fromStdString(ProgramDir));
  const auto entries = dir.entryInfoList({"lexi*.dll"}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo &fi : entries) {
    if (fi.isDir()) continue;
    const QString name = fi.fileName();
    // Only names that match the pattern exactly ("lexi" in any case).
    if (!name.startsWith("lexi", Qt::CaseSensitive) || !name.endsWith(".dll", Qt::CaseSensitive)) continue;
    const QString digits = name.mid(4, 3);
    bool number = digits.size() == 3;
    for (QChar c : digits) number = number && c >= '0' && c <= '9';
    if (!number) continue;
    AvailableLanguages |= LanguageNumberToMask(digits.toInt());
  }
  StartupLog.push_back("languages " + std::to_string(AvailableLanguages));
}

bool TMainWindow::LoadLanguageLibrary(int bit, const std::string &fileName, const std::string &missingQuestion,
                                      const std::string &wrongQuestion, std::string &question) {
  if ((AvailableLanguages & bit) == 0) {
    question = missingQuestion;
    return false;
  }
  // A file that is no language file of this program counts as one whose name differs.
  auto library = TLanguageLibrary::Open(ProgramDir, fileName);
  if (library && SameText(library->RetrieveDLLName(), fileName)) {
    LanguageLibrary = std::move(library);
    return true;
  }
  question = wrongQuestion;
  return false;
}

bool TMainWindow::LoadLanguageFile() {
  if (AvailableLanguages == 0) {
    if (StartupTimer) StartupTimer->stop();
    ShowError(QStringLiteral("The language DLLs are missing. De taal DLLs ontbreken"));
    return false;
  }
  TLanguage lang = asApplicationSetting->lAppLanguage();
  if (lang <= lFirstLanguage || lang >= lLastLanguage) lang = lEnglish;
  auto attempt = [this](TLanguage l, std::string &question) {
    return LoadLanguageLibrary(LanguageBits[l], std::string(LanguageDllNames[l]),
                               std::string(LanguageDllMissingTexts[l]), std::string(LanguageDllWrongTexts[l]),
                               question);
  };
  std::string question;
  if (!attempt(lang, question)) {
    MessageBeep();
    // The question is in the language itself, in its own code page.
    if (!AskYesNo(QString::fromLatin1(question.data(), qsizetype(question.size())))) return false;
    bool loaded = false;
    for (TLanguage fallback : {lEnglish, lNederlands, lDeutsch}) {
      std::string q;
      if (attempt(fallback, q)) {
        loaded = true;
        asApplicationSetting->SetAppLanguage(fallback);
        break;
      }
    }
    if (!loaded) return false;
  } else if (asApplicationSetting->lAppLanguage() != lang) {
    // No language word named one: English was loaded, and the settings, the
    // language list and the INI file written at exit say so.
    asApplicationSetting->SetAppLanguage(lang);
  }
  // A field the language does not write reads as an empty text.
  std::memset(AppStrings, 0, AppStringsSize);
  std::memset(MenuStrings, 0, MenuStringsSize);
  LanguageLibrary->CopyAppStringsToRecord(AppStrings);
  LanguageLibrary->CopyMenuStringsToRecord(MenuStrings);
  *OwnStrings = TOwnStrings();
  FillOwnTextsInEnglish(*OwnStrings, asApplicationSetting->lAppLanguage());
  LanguageLibrary->CopyOwnStringsToRecord(OwnStrings);
  SetProgramLanguage(asApplicationSetting->lAppLanguage());
  LoadQtTranslations(asApplicationSetting->lAppLanguage());
  FillUnwrittenFieldsFromEnglish();
  CopyDateNames();
  MicroSign.assign(AppText(7385).substr(0, 2));
  TextsLanguage = asApplicationSetting->lAppLanguage();
  if (Hosts) Hosts->LanguageLoaded();
  StartupLog.push_back("language loaded");
  return true;
}

void TMainWindow::FillUnwrittenFieldsFromEnglish() {
  const TLanguage lang = asApplicationSetting->lAppLanguage();
  if (lang == lEnglish || !LanguageLibrary || (AvailableLanguages & LanguageBits[lEnglish]) == 0) return;
  // Filled a second time over bytes the language cannot mean: a field whose
  // length byte is still that filler was not written.
  std::vector<uint8_t> probeApp(AppStringsSize, 0xFF), probeMenu(MenuStringsSize, 0xFF);
  LanguageLibrary->CopyAppStringsToRecord(probeApp.data());
  LanguageLibrary->CopyMenuStringsToRecord(probeMenu.data());
  const auto english = TLanguageLibrary::Open(ProgramDir, std::string(LanguageDllNames[lEnglish]));
  if (!english) return;
  std::vector<uint8_t> enApp(AppStringsSize, 0), enMenu(MenuStringsSize, 0);
  english->CopyAppStringsToRecord(enApp.data());
  english->CopyMenuStringsToRecord(enMenu.data());
  auto fill = [lang](uint8_t *record, const std::vector<uint8_t> &probe, const std::vector<uint8_t> &en,
                     std::span<const TextFieldInfo> fields) {
    for (const TextFieldInfo &f : fields) {
      if (probe[f.offset] != 0xFF || record[f.offset] != 0 || en[f.offset] == 0) continue;
      CopyEnglishField(record, en.data(), f, lang);
    }
  };
  fill(AppStrings, probeApp, enApp, kAppStringsFields);
  fill(MenuStrings, probeMenu, enMenu, kMenuStringsFields);
}

void TMainWindow::CopyDateNames() {
  TFormatSettings &fs = FormatSettings();
  for (int i = 1; i <= 12; ++i) {
    fs.LongMonthNames[i - 1] = AppText(41802 + 11 * i);
    fs.ShortMonthNames[i - 1] = AppText(41936 + 9 * i);
  }
  for (int i = 1; i <= 7; ++i) {
    fs.LongDayNames[i - 1] = AppText(42041 + 12 * i);
    fs.ShortDayNames[i - 1] = AppText(42132 + 5 * i);
  }
}

bool TMainWindow::ChangeLanguage(TLanguage language) {
  // Units that are the language's own words follow it; a text of the user's
  // own stays.
  std::array<int, 3> unitPos{};
  std::array<std::string, 3> unitOwn;
  for (int c = 1; c <= 2; ++c) {
    unitOwn[size_t(c)] = Setting->GetUnits(c);
    unitPos[size_t(c)] = UnitTextPosition(unitOwn[size_t(c)]);
  }
  const TLanguage previous = asApplicationSetting->lAppLanguage();
  asApplicationSetting->SetAppLanguage(language);
  if (!LoadLanguageFile()) {
    // The records still hold the language in use: it stays, and the program
    // ends as Exit ends it (settings saved with that language).
    asApplicationSetting->SetAppLanguage(previous);
    ExitWhenNoDialogWaits();
    return false;
  }
  FillMenuContents();
  UpdateCaption();
  for (int c = 1; c <= 2; ++c) Setting->SetUnits(c, UnitTextAt(unitPos[size_t(c)], unitOwn[size_t(c)]));
  for (int a : {1, 2, 5, 6}) Setting->ChangedAreas[a] = true;
  if (ScopeWindow && !destroying_) {
    ScopeWindow->FillHints();
    ScopeWindow->FillMenus();
    ScopeWindow->UpdateButtons();
    if (ScopeWindow->ValuesWindow()) ScopeWindow->ValuesWindow()->FillCaptions();
  }
  if (VoltMeterWindow) VoltMeterWindow->FillTexts();
  if (TransWindow) {
    TransWindow->FillHints();
    TransWindow->FillMenus();
    TransWindow->UpdateButtons();
    if (TransWindow->ValuesWindow()) TransWindow->ValuesWindow()->FillCaptions();
  }
  if (SpectrumWindow) {
    SpectrumWindow->FillHints();
    SpectrumWindow->FillMenuContents();
    SpectrumWindow->UpdateFromSettings();
    if (SpectrumWindow->ValuesWindow()) SpectrumWindow->ValuesWindow()->FillCaptions();
  }
  if (GeneratorWindow) GeneratorWindow->FillCaptions();
  // No hint line keeps the old language: the window under the pointer says
  // that control's hint anew, whichever window is active (the program
  // settings, where the language is chosen, are), the others nothing.
  QWidget *under = QApplication::widgetAt(QCursor::pos());
  for (TInstrumentForm *w : {static_cast<TInstrumentForm *>(ScopeWindow), static_cast<TInstrumentForm *>(VoltMeterWindow),
                             static_cast<TInstrumentForm *>(TransWindow), static_cast<TInstrumentForm *>(SpectrumWindow)}) {
    if (!w || !w->Form() || destroying_) continue;
    const bool inside = under && w->Form()->isAncestorOf(under);
    w->SetHintBarText(inside ? " " + GetLongHint(TAppHint::HintOf(under)) : QString());
  }
  // The information box (a print's wait among others) says its lines anew.
  if (TextInfoDlg) TextInfoDlg->Retranslate();
  HelpFile = ProgramDir + AppText(136);
  if (HelpWindow) HelpWindow->setWindowTitle(StripAmpersands(LangText::AppQ(offsetof(TAppStrings, Help))));
  return true;
}
