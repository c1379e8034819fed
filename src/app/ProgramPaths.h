// Where the program finds its own files and keeps "Quorel.ini".
#pragma once

#include <string>

namespace ProgramPaths {

// Directory of the executable with a trailing '/': language files, tone
// files, help and "dealer.nfo" live here.
std::string ProgramDir();

// Directory that holds "Quorel.ini" (trailing '/'): the program directory when
// it is writable, otherwise $XDG_CONFIG_HOME/travune/ (created on demand).
std::string ConfigDir();

// Full name of the program INI file.
std::string IniFileName();

// Tests run the program logic against directories of their own.
void OverrideProgramDir(const std::string &dir);
void OverrideConfigDir(const std::string &dir);
void ClearOverrides();

}  // namespace ProgramPaths
