// The application settings as the main window uses them.
#pragma once

#if __has_include("shared/AppSet.h")
#include "shared/AppSet.h"
#else
#define TRAVUNE_PROVISIONAL_APPSET 1
#include "app/AppSetProvisional.h"
#endif
