#pragma once

// The session values moved below the windows; this name stays for code written before.
#include "data/Sessao.h"
