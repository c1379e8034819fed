// Language files read as data: any bytes are refused or give fields that lie
// within the text records (the two fixed ones and the program's own).
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/LanguageLibrary.h"
#include "texts/TextRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const auto lib = TLanguageLibrary::FromBytes(std::string(reinterpret_cast<const char *>(data), size));
  if (!lib) return 0;
  if (lib->RetrieveDLLName().size() > 11) std::abort();
  std::vector<unsigned char> app(kAppStringsSize), menu(kMenuStringsSize);
  lib->CopyAppStringsToRecord(app.data());
  lib->CopyMenuStringsToRecord(menu.data());
  std::vector<unsigned char> own(kOwnStringsSize);
  lib->CopyOwnStringsToRecord(own.data());
  return 0;
}
