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
// processes that no longer run.
void RemoveStaleTemporaries(const std::string &target);

}  // namespace FileReplace
