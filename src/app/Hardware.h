// The instrument driver as the main window uses it.
#pragma once

#if __has_include("driver/KV520.h")
#include "driver/KV520.h"
#else
#define TRAVUNE_PROVISIONAL_DRIVER 1
#include "app/KV520Provisional.h"
#endif
