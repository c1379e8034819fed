// The instrument driver as the main window uses it.
#pragma once

#include "driver/KV520.h"
