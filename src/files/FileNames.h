// File-name rules of the data and settings files: companion names, lookup of
// companions written on other systems, and checks on names from outside.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shared/Rtl.h"  // SameText

// Named apart from the run-time library helpers of the shared layer.
namespace tfiles {

// The name with its extension (from the last '.' after the last '/') replaced
// by ext, which carries its own leading '.'; a name without one gets ext added.
std::string ChangeFileExt(std::string_view name, std::string_view ext);

std::string ExtractFileDir(std::string_view name);   // without the trailing '/'; "" for none
std::string ExtractFileName(std::string_view name);  // after the last '/'
// After the last '/' or '\\': names stored by other systems carry backslashes.
std::string ExtractForeignFileName(std::string_view name);
std::string IncludeTrailingPathDelimiter(std::string_view dir);

bool ContainsText(std::string_view text, std::string_view part);   // ASCII case-insensitive

bool FileExists(const std::string &name);  // a regular file (or a link to one)
bool DirectoryExists(const std::string &name);

// The exact name when it exists, else the first entry of the same directory
// whose name equals its file-name part without regard to case.
std::optional<std::string> FindFileNoCase(const std::string &name);

// The file exists and must not be overwritten: no write permission bit set or
// not writable by this process.
bool IsReadOnlyFile(const std::string &name);

// A single name component: not empty, no '/', no NUL, not "." or "..".
bool IsPlainFileNameComponent(std::string_view name);

}  // namespace tfiles
