// Where the program finds its own files and keeps "Quorel.ini".
#pragma once

#include <string>

#include "shared/FileFault.h"

namespace ProgramPaths {

// Directory of the executable with a trailing '/': language files, tone
// files, help and "dealer.nfo" live here.
std::string ProgramDir();

// Directory that holds "Quorel.ini" (trailing '/'): the program directory when
// it is writable, otherwise $XDG_CONFIG_HOME/travune/ when that is a folder of
// this user's, else .config/travune/ in the home the program lock is in
// (OutsideMessages::HomeFolder), created on demand.
std::string ConfigDir();

// Why the settings are not where XDG_CONFIG_HOME names (it cannot be looked
// at), in words for the start's message; empty when there is no such cause.
std::string ConfigNote();
// A folder this user owns, or a missing one the user may make: the only
// kind advice may name.
bool MayOwn(const std::string &folder);

// Full name of the program INI file: where "Quorel.ini" is a link the user
// made (a dotfiles folder), the file it leads to, read and written through.
std::string IniFileName();
// The file a link at name leads to when the link is this user's, its file a
// regular file of this user's, and only this user can change the folders on
// the way to either; else name itself (whose readers and writers refuse a
// link, saying so).
std::string ThroughOwnLink(const std::string &name);

// Why a folder could not be made: the folder that is the cause (one that
// refuses a new folder in it, or something not a folder on the way) and the
// system's reason; no fault when it stands.
struct TFolderProblem {
  std::string Folder;
  TFileFault Fault;
};
TFolderProblem MakeFolder(const std::string &dir);
// The same for the folder of "Quorel.ini", as it stands now.
TFolderProblem ConfigDirProblem();

// Tests run the program logic against directories of their own.
void OverrideProgramDir(const std::string &dir);
void OverrideConfigDir(const std::string &dir);
void ClearOverrides();

}  // namespace ProgramPaths
