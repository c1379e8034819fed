// "Quorel.ini" read into the application settings and written back.
#include "FuzzSupport.h"
#include "shared/AppSet.h"
#include "shared/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const std::string path = FuzzFile("Quorel.ini", data, size);
  TApplicationSettings a;
  try {
    (void)a.LoadFromIniFile(path);
    a.SaveToIniFile(FuzzDir() + "back.ini");
  } catch (const EIniFileError &) {
  }
  return 0;
}
