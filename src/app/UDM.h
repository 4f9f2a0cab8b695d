#pragma once

// The data module moved below the windows; this name stays for code written before.
#include "data/UDM.h"
