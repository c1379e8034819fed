// The application settings as the main window uses them.
#pragma once

#include "shared/AppSet.h"
