#pragma once

#include "db/Database.h"
#include "db/Transaction.h"

// The data module: the one connection and the one transaction of the whole run.
class TDM
{
public:
    TDM() : Trans(BD) {}

    Database BD;
    Transaction Trans;
};

// Set by whoever creates the data module (the program at start, tests per case).
extern TDM *DM;
