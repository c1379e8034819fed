// Rules every replacement of a file follows (the INI class and the atomic
// writes of the data files): a target the user made read-only is refused,
// the temporary beside it is hidden and named after the target and this
// process, and temporaries of writers that died are removed from the
// directory on the next save there.
#pragma once

#include <string>

namespace FileReplace {

// The file exists and has no write permission bit, or this process may not
// write it. A missing file is not read-only.
bool IsReadOnly(const std::string &name);
// "<name> is read only"
std::string ReadOnlyText(const std::string &name);
// A mkstemp template beside target: "<dir>/.<name>.~tv<pid>-XXXXXX".
std::string TempTemplate(const std::string &target);
// Removes the temporaries in target's directory (of any name) left by
// processes that no longer run. Those of a switch of several files (marked
// SetMark) are left to that switch's own recovery: they may be all that is
// left of the new half of a set.
void RemoveStaleTemporaries(const std::string &target);
inline constexpr const char *SetMark = ".~tvset";

// The file a save under name replaces: name itself, or the file its chain
// of symbolic links ends at (which need not exist yet). A link is written
// through, never replaced by a plain file.
std::string ResolveLinks(const std::string &name);

}  // namespace FileReplace
