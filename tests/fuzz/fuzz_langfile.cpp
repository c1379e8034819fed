// Language files read as data: any bytes are refused or give fields that lie
// within the two text records.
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
  return 0;
}
