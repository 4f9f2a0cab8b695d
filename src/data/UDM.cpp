/*
 * Holds the one global TDM pointer, which starts null until assigned.
 */
#include "data/UDM.h"

TDM *DM = nullptr;
