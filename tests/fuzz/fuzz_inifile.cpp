// The INI class on any bytes: every section and key is read in every form,
// a text is written back and must come back as written.
#include <string>

#include "FuzzSupport.h"
#include "shared/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const std::string path = FuzzFile("fuzz.ini", data, size);
  try {
    TIniFile ini(path);
    for (const std::string &s : ini.ReadSections())
      for (const std::string &k : ini.ReadSection(s)) {
        (void)ini.ReadString(s, k, "");
        (void)ini.ReadInteger(s, k, 0);
        (void)ini.ReadFloat(s, k, 0);
        (void)ini.ReadBool(s, k, false);
      }
    const std::string text(reinterpret_cast<const char *>(data), size < 40 ? size : 40);
    ini.WriteText("Fuzz", "Text", text);
    ini.UpdateFile();
    const TIniFile back(path);
    std::string expect = text;
    for (char &c : expect)
      if (c == '\r' || c == '\n') c = ' ';
    if (back.ReadString("Fuzz", "Text", "") != expect && expect.find('\0') == std::string::npos) __builtin_trap();
  } catch (const EIniFileError &) {
  }
  return 0;
}
