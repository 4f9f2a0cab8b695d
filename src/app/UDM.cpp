/*
 * The global data module pointer, null until a module is assigned.
 */
#include "app/UDM.h"

TDM *DM = nullptr;
