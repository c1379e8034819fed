// Every sentence the program shows comes from the language texts. A scan of the sources
// for English sentences written straight into what reaches the user (message boxes,
// questions, info lines, labels, buttons, hints, QStringLiteral), and for reasons made in
// a lower layer and carried up into a box (an exception's what(), a reason handed back
// through an out-parameter or a failure helper): each one found must be listed below with
// why it may stay. A new one belongs in the own record
// (src/texts/README.md, "Adding a sentence the program shows").
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace {

// The fixed English of the answers to `--send` peers and of the logs; a box takes the own texts.
constexpr const char *kPeersEnglish = "the peers' and the logs' fixed English; boxes take the own texts";

// The file chooser's words are the toolkit's own, looked up in its catalog of
// the program's language as its own file dialog's are.
constexpr const char *kToolkitWords = "the toolkit's words, translated by its catalog for the program's language";

// Literals that may stay, by file and text, each with its reason.
struct TAllowed {
  const char *file;
  const char *text;
  const char *why;
};
const TAllowed kAllowed[] = {
    {"src/app/AboutPictures.cpp", "measuring instruments", "lettering of the About box's instrument pictures"},
    {"src/app/AboutPictures.cpp", "Spectrum analyser", "lettering of the About box's instrument pictures"},
    {"src/app/AboutPictures.cpp", "Transient recorder", "lettering of the About box's instrument pictures"},
    {"src/app/AboutPictures.cpp", "Function generator", "lettering of the About box's instrument pictures"},
    {"src/app/AppGlobals.cpp", "Noto Sans CJK SC", "font name"},
    {"src/app/AppGlobals.cpp", "Noto Sans CJK JP", "font name"},
    {"src/app/AppGlobals.cpp", "Liberation Sans", "font name"},
    {"src/files/print/HardcopyPage.cpp", "Liberation Sans", "font name"},
    {"src/files/print/ThdPrintout.h", "Liberation Sans", "font name"},
    {"src/driver/ui/SetupIOAddressDlg.cpp", "color: red", "style sheet"},
    {"src/app/IntroScreen.cpp", ", Rotterdam, The Netherlands", "the maker's address"},
    {"src/app/MainLanguage.cpp", "The language DLLs are missing. De taal DLLs ontbreken",
     "said when no language file can be read, in two languages"},
    {"src/controls/MemoColorDlg.cpp", "Comment memo", "design text, replaced by the language's when captioned"},
    {"src/controls/MemoColorDlg.cpp", "Comment Memo", "design text, replaced by the language's when captioned"},
    {"src/controls/MemoColorDlg.h", "Comment color selection", "design text, replaced by the language's when captioned"},
    {"src/controls/MemoColorDlg.h", "Select colors for the comment", "design text, replaced by the language's when captioned"},
    {"src/controls/MemoColorDlg.h", "Use the left mouse button for the foreground color",
     "design text, replaced by the language's when captioned"},
    {"src/controls/MemoColorDlg.h", "Use the right mouse button for the background color",
     "design text, replaced by the language's when captioned"},
    {"src/driver/ui/CalibrationDialog.cpp", "Calibration settings", "design text, replaced by the language's when captioned"},
    {"src/driver/ui/CalibrationDialog.cpp", "Load values", "design text, replaced by the language's when captioned"},
    {"src/driver/ui/CalibrationDialog.cpp", "Save values", "design text, replaced by the language's when captioned"},
    {"src/driver/ui/CalibrationDialog.cpp", "Check cal.", "design text, replaced by the language's when captioned"},
    {"src/generator/FuncGenLayout.cpp", "Function generator", "design text, replaced by the language's when captioned"},
    {"src/controls/NumberEdit.h", "Not valid", "a published property's value, never shown"},
    {"src/files/ui/AutoDiskDlg.cpp", "Compact files", "a check box that is never shown"},
    {"src/controls/FileChooserDialog.cpp", "Look in:", kToolkitWords},
    {"src/controls/FileChooserDialog.cpp", "Parent Directory", kToolkitWords},
    {"src/controls/FileChooserDialog.cpp", "Files of type:", kToolkitWords},
    {"src/controls/FileChooserDialog.cpp", "%1\\nFile not found.\\nPlease verify the correct file name was given.",
     kToolkitWords},
    {"src/controls/FileChooserDialog.cpp", "%1\\nDirectory not found.\\nPlease verify the correct directory name was given.",
     kToolkitWords},
    {"src/scope/ScopeEvents.cpp", "External clock", "fixed English caption of the design in every language"},
    {"src/scope/ScopeEvents.cpp", "Internal clock", "fixed English caption of the design in every language"},
    {"src/scope/ExtTriggerDialog.cpp", "PXI trigger inputs", "fixed English caption of the design in every language"},
    // Returned, not shown: names and lines for developers.
    {"src/shared/Global.cpp", "Noto Sans CJK SC", "font name"},
    {"src/shared/Global.cpp", "Noto Sans CJK JP", "font name"},
    {"src/shared/Global.cpp", "Liberation Sans", "font name"},
    {"src/shared/Global.cpp", "Noto Sans Mono CJK JP", "font name"},
    {"src/shared/Global.cpp", "Liberation Mono", "font name"},
    {"src/app/OutsideServer.cpp", "messages from outside are not received: ", "a line on stderr"},
    {"src/app/OutsideMessages.cpp", "your home folder ", "a line on stderr"},
    {"src/app/OutsideMessages.cpp", " cannot be used (", "a line on stderr"},
    {"src/app/OutsideMessages.cpp", "it takes no files", "a line on stderr"},
    {"src/app/OutsideMessages.cpp", "); the program runs from ", "a line on stderr"},
    {"src/app/OutsideServer.cpp", "; trying again", "a line on stderr"},
    {"src/app/CrashReport.cpp", "SIGSEGV (invalid memory access)", "the crash report, for the developers"},
    {"src/app/CrashReport.cpp", "SIGBUS (bus error)", "the crash report, for the developers"},
    {"src/app/CrashReport.cpp", "SIGFPE (arithmetic error)", "the crash report, for the developers"},
    {"src/app/CrashReport.cpp", "SIGILL (illegal instruction)", "the crash report, for the developers"},
    {"src/app/CrashReport.cpp", "fatal signal", "the crash report, for the developers"},
    {"src/files/FileTexts.cpp", "Measurement performed at: ", "the English default, replaced by the language's pattern"},
    {"src/files/SetSwitch.cpp", "it is cut short, damaged or of another version; nothing it may name is touched",
     "a save journal's reason, a line on stderr"},
    {"src/files/SetSwitch.cpp", "it names ", "a save journal's reason, a line on stderr"},
    {"src/files/SetSwitch.cpp", ", which is no file of a save of ", "a save journal's reason, a line on stderr"},
    {"src/files/SetSwitch.cpp", "it is not in the form of a save of ", "a save journal's reason, a line on stderr"},
    {"src/voltmeter/VoltSettingsFile.cpp", "Voltmeter display ", "an INI section's name"},
    {"src/shared/FileFault.cpp", "not a regular file", kPeersEnglish},
    {"src/shared/FileFault.cpp", "too large (", kPeersEnglish},
    {"src/shared/FileFault.cpp", " bytes; a file of this kind holds at most ", kPeersEnglish},
    {"src/shared/FileFault.cpp", "too large (a file of this kind holds at most ", kPeersEnglish},
    {"src/shared/FileFault.cpp", " encoder failed", kPeersEnglish},
    {"src/shared/FileFault.cpp", "no image type (bmp, jpg, gif) has that extension", kPeersEnglish},
    {"src/shared/FileFault.cpp", "a symbolic link: nothing is read or written through it (the link and its file stay as they are)",
     kPeersEnglish},
};

// Calls whose arguments reach the user.
const std::regex kShownCall(
    R"(\b(QMessageBox::\w+|ShowMessage|ShowError|AskYesNo|AskRetry|AddLine|setText|setPlaceholderText|setToolTip|)"
    R"(setWindowTitle|SetProblem|message|QLabel|QStringLiteral|tr|SetCaption|addItem|setTitle|QPushButton|QCheckBox|)"
    R"(QGroupBox|QAction|addAction|addMenu|InfoShow|Info)\s*\()");
// A reason returned as a literal, which a caller may join onto a translated sentence.
const std::regex kReturnedText(R"(\breturn\s+")");
// Reasons made in a lower layer and carried up into a box: an exception's what(), a
// reason handed back through an out-parameter or a failure helper, a reason stored.
const std::regex kThrown(R"(\bthrow\s+\w+(::\w+)*\s*\()");
const std::regex kReasonCall(R"(\b(Fail|refuse|Refuse|Refused)\s*\()");
const std::regex kReasonStored(
    R"(([;{})]\s*\*\s*\w+|\b\w*(why|Why|reason|Reason|error|Error|message|Message|cause|Cause|problem|Problem)\w*)\s*\+?=(?!=)\s*)");

// Files whose reasons never reach a box as they are, each with why.
struct TReasonFile {
  const char *file;
  const char *why;
};
constexpr const char *kProgramFault = "a fault of the program's own (an index or value no input reaches), for the developers";
const TReasonFile kReasonFiles[] = {
    {"src/shared/Global.cpp", "a text that is no date: its callers catch it and say so in their own words"},
    {"src/shared/Rtl.cpp", "a text that is no number or date: its callers catch it and say so in their own words"},
    {"src/shared/Rtl.h", kProgramFault},
    {"src/shared/Settings.cpp", kProgramFault},
    {"src/shared/KeyTable.cpp", kProgramFault},
    {"src/shared/IniFile.cpp", "what() for the logs; a box words the fault it carries (ShownText, ShownQ)"},
    {"src/menus/MenuItem.cpp", kProgramFault},
    {"src/menus/MenuCaptions.cpp", kProgramFault},
    {"src/driver/KV520Eeprom.cpp", kProgramFault},
    {"src/driver/KV520Registers.cpp", kProgramFault},
    {"src/driver/KV520.cpp", kProgramFault},
    {"src/controls/CompleteDisplay.cpp", kProgramFault},
    {"src/controls/SizableScrollBar.cpp", kProgramFault},
    {"src/controls/GraphDisplay.cpp", kProgramFault},
    {"src/controls/ZoomBox.cpp", kProgramFault},
    {"src/files/DatWriter.cpp", kProgramFault},
    {"src/platform/SimSignals.cpp", "the simulated instrument's settings, a line on stderr"},
    {"src/driver/ui/CalibrationDialog.h", "English defaults, replaced by the language's texts"},
    {"src/files/FileTexts.h", "English defaults, replaced by the language's texts"},
    {"src/driver/CalFile.cpp", "never shown: its caller shows the language's text"},
    {"src/scope/ValuesWindowSettings.cpp", "never shown: the reader refuses the file as a whole"},
    {"src/app/LanguageLibrary.cpp", "a language file that cannot be read, a line on stderr"},
    {"src/app/OutsideMessages.cpp", "the peers' protocol and lines on stderr"},
    {"src/app/OutsideServer.cpp", "the peers' protocol and lines on stderr"},
    {"src/app/OutsideClient.cpp", "the peers' protocol and lines on stderr"},
    {"src/app/ProgramLock.cpp", "reasons for lines on stderr, before any window"},
    {"src/app/CrashReport.cpp", "the crash report, for the developers"},
    {"src/files/SetSwitch.cpp", "a save journal's reason, a line on stderr"},
};
// A named text constant, such as a table of sentences a call shows by name later:
// tables of captions are the design's, so only whole sentences count there.
const std::regex kTextConstant(R"(\b(const|constexpr)\s+char\s*(\*\s*(const\s+)?\w+|\w+)(\s*\[\w*\])?\s*=)");
// Four words or more ending as a sentence does.
const std::regex kSentence(R"([A-Za-z]{2,}( +[^ ]+){3,}[.!?]\s*$)");
// Two words of letters: a sentence or a caption, not a key, a unit or a format.
const std::regex kWords(R"([A-Za-z]{2,}[^"]*? [A-Za-z]{2,})");

// The source with comments blanked, so that their words and quotes are not read.
std::string WithoutComments(const std::string &s) {
  std::string out = s;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '"' || out[i] == '\'') {
      const char q = out[i];
      for (++i; i < out.size() && out[i] != q && out[i] != '\n'; ++i)
        if (out[i] == '\\') ++i;
    } else if (out.compare(i, 2, "//") == 0) {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    } else if (out.compare(i, 2, "/*") == 0) {
      const std::size_t end = out.find("*/", i + 2);
      for (const std::size_t stop = end == std::string::npos ? out.size() : end + 2; i < stop; ++i)
        if (out[i] != '\n') out[i] = ' ';
    }
  }
  return out;
}

// The string literals among a call's arguments, which run to its closing parenthesis,
// or (toSemicolon) those of an initialiser, which runs to its semicolon.
std::vector<std::string> ArgumentLiterals(const std::string &s, std::size_t open, bool toSemicolon = false) {
  std::vector<std::string> literals;
  int depth = 1;
  for (std::size_t i = open; i < s.size() && depth > 0 && !(toSemicolon && s[i] == ';'); ++i) {
    if (s[i] == '"') {
      std::string text;
      for (++i; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) text += s[i++];
        text += s[i];
      }
      literals.push_back(text);
    } else if (s[i] == '(') {
      ++depth;
    } else if (s[i] == ')') {
      --depth;
    }
  }
  return literals;
}

constexpr const char *kLiteral = ": a sentence shown from a literal; give it a field of the own record";

// Whether a call's arguments (from just after its opening parenthesis) show an
// exception's what() as it is: the English of a lower layer.
bool ShowsWhat(const std::string &s, std::size_t open) {
  int depth = 1;
  std::size_t i = open;
  for (; i < s.size() && depth > 0; ++i) {
    if (s[i] == '"') {
      for (++i; i < s.size() && s[i] != '"'; ++i)
        if (s[i] == '\\') ++i;
    } else if (s[i] == '(') {
      ++depth;
    } else if (s[i] == ')') {
      --depth;
    }
  }
  return s.substr(open, i - open).find("what()") != std::string::npos;
}

}  // namespace

TEST(ShownSentences, EverySentenceShownFromALiteralIsListedWithItsReason) {
  const std::filesystem::path root = SourceDirFile("");
  ASSERT_TRUE(std::filesystem::is_directory(root / "src")) << root;
  std::set<std::pair<std::string, std::string>> allowed;
  for (const TAllowed &a : kAllowed) allowed.insert({a.file, a.text});
  std::set<std::string> reasonFiles;
  for (const TReasonFile &r : kReasonFiles) reasonFiles.insert(r.file);
  int scanned = 0;
  std::vector<std::string> found;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(root / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string file = std::filesystem::relative(entry.path(), root).generic_string();
    // The language tables' own tools and the record layouts are not shown.
    if (file.rfind("src/langfiles/", 0) == 0 || file.rfind("src/texts/", 0) == 0) continue;
    ++scanned;
    const std::string source = WithoutComments(ReadWholeFile(entry.path()));
    // A call's arguments, or a returned expression from its first quote to its semicolon.
    auto scan = [&](const std::regex &start, std::size_t back, bool toSemicolon) {
      if ((&start == &kThrown || &start == &kReasonCall || &start == &kReasonStored) && reasonFiles.count(file)) return;
      for (auto m = std::sregex_iterator(source.begin(), source.end(), start); m != std::sregex_iterator(); ++m)
        for (const std::string &literal : ArgumentLiterals(source, std::size_t(m->position() + m->length()) - back, toSemicolon))
          if (std::regex_search(literal, kWords) && !allowed.count({file, literal}))
            found.push_back(file + ": \"" + literal + "\"" + kLiteral);
    };
    scan(kShownCall, 0, false);
    for (auto m = std::sregex_iterator(source.begin(), source.end(), kShownCall); m != std::sregex_iterator(); ++m)
      if (ShowsWhat(source, std::size_t(m->position() + m->length())))
        found.push_back(file + ": what() shown as it is; word it with ShownText or ShownQ");
    scan(kReturnedText, 1, true);
    scan(kThrown, 0, false);
    scan(kReasonCall, 0, false);
    scan(kReasonStored, 0, true);
    // A constant's sentence (pieces joined by the compiler count as one); an array's, each element.
    for (auto m = std::sregex_iterator(source.begin(), source.end(), kTextConstant); m != std::sregex_iterator(); ++m) {
      std::vector<std::string> texts = ArgumentLiterals(source, std::size_t(m->position() + m->length()), true);
      if (!(*m)[4].matched) {
        std::string joined;
        for (const std::string &piece : texts) joined += piece;
        texts = {joined};
      }
      for (const std::string &text : texts)
        if (std::regex_search(text, kSentence) && !allowed.count({file, text})) found.push_back(file + ": \"" + text + "\"" + kLiteral);
    }
  }
  EXPECT_GT(scanned, 100);
  for (const std::string &f : found)
    ADD_FAILURE() << f;
}
