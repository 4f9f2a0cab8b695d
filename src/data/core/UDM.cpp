/*
 * Defines the global data-module pointer, null until its creator sets it.
 */
#include "data/core/UDM.h"

TDM *DM = nullptr;
