// Build-time converter: a language's UTF-8 text table -> C++ data in its code page.
// Fails, naming each offending field, when a text cannot be encoded or does not fit.
// With --own-symbol only the table's own texts are written, under that name (the
// program's English fallback for a language file without them).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "langfiles/LangTable.h"

int main(int argc, char **argv) {
  std::string codePage, name, ownSymbol, tablePath, outPath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--codepage" && i + 1 < argc) codePage = argv[++i];
    else if (a == "--name" && i + 1 < argc) name = argv[++i];
    else if (a == "--own-symbol" && i + 1 < argc) ownSymbol = argv[++i];
    else if (tablePath.empty()) tablePath = a;
    else if (outPath.empty()) outPath = a;
    else tablePath.clear(), i = argc;
  }
  if (codePage.empty() || name.empty() == ownSymbol.empty() || tablePath.empty() || outPath.empty()) {
    std::cerr << "usage: travune_langconv --codepage CP (--name lexiNNN.dll | --own-symbol NAME) TABLE OUTPUT.cpp\n";
    return 2;
  }
  // The name is written as exactly 11 characters behind its length byte.
  if (ownSymbol.empty() && name.size() != 11) {
    std::cerr << tablePath << ": error: file name \"" << name << "\" must have 11 characters\n";
    return 1;
  }
  const LangTable table = ReadLangTable(tablePath, codePage);
  if (!table.ok()) {
    for (const std::string &e : table.errors) std::cerr << "error: " << e << "\n";
    std::cerr << tablePath << ": " << table.errors.size() << " error(s); " << (name.empty() ? outPath : name)
              << " not built\n";
    std::remove(outPath.c_str());
    return 1;
  }
  const std::string tableName = tablePath.substr(tablePath.find_last_of('/') + 1);
  const std::string source = ownSymbol.empty() ? GenerateLangSource(table, name, tableName)
                                               : GenerateOwnTextsSource(table, ownSymbol, tableName);
  const std::string temp = outPath + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary);
    if (!out || !(out << source) || !out.flush()) {
      std::cerr << outPath << ": error: cannot write\n";
      return 1;
    }
  }
  if (std::rename(temp.c_str(), outPath.c_str()) != 0) {
    std::cerr << outPath << ": error: cannot write\n";
    return 1;
  }
  return 0;
}
