// The Settings and Help menus of the trace windows.
#pragma once

#include <string>

#include "menus/MenuItem.h"

class TMenuContext;

void HandleSettingsMenu(TMenuContext &ctx, TMenuItem &sender);
void HandleHelpMenu(TMenuContext &ctx, TMenuItem &sender);
// The name of a loaded data file with its extension replaced by "." + ext.
std::string ReplaceExtension(const std::string &fileName, const std::string &ext);
