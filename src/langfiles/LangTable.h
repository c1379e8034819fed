// A language's text table: reading the UTF-8 table kept in the repository, checking it
// against the record layouts and turning it into the language's code page. Used by the
// build-time converter and by the tests; never linked into a language file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "texts/TextField.h"

enum TTextRecordKind : uint8_t { trAppStrings, trMenuStrings, trOwnStrings };
inline constexpr int kTextRecordKinds = 3;

struct LangTableText {
  const TextFieldInfo *field = nullptr;
  std::string text;                 // literal in the code page
  std::vector<uint16_t> sources;    // fields whose current text is appended, in order
  int line = 0;                     // line in the table file
};

struct LangTable {
  std::string codePage;
  // Written fields of each record in order of offset; fields left unwritten are absent.
  std::vector<LangTableText> texts[kTextRecordKinds];
  // True for the bytes that start a double-byte character in the code page.
  std::array<bool, 256> leadBytes{};
  std::vector<std::string> errors;  // each names the file, line and field
  bool ok() const { return errors.empty(); }
};

// Parses a table; 'fileName' only labels the messages. Problems are collected in errors.
LangTable ParseLangTable(std::string_view content, const std::string &fileName, const std::string &codePage);
LangTable ReadLangTable(const std::string &path, const std::string &codePage);

// A language file's data (LangData.h): its name and the fields of both records as the
// table writes them, composed texts filled in. 'dllName' is the file's own name, exactly
// 11 characters.
std::string LangRecordsData(const LangTable &table, const std::string &dllName);
// Its own texts' data (the "[own]" section), composed the same way.
std::string LangOwnTextsData(const LangTable &table);
// C++ source that defines both data as the file's exports.
std::string GenerateLangSource(const LangTable &table, const std::string &dllName, const std::string &tableName);
// C++ source that defines the own texts' data as `symbol` (the program's English fallback).
std::string GenerateOwnTextsSource(const LangTable &table, const std::string &symbol, const std::string &tableName);
