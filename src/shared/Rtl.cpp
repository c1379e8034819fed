#include "shared/Rtl.h"
#include "shared/GlobalTypes.h"
