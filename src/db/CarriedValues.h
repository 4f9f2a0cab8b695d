#pragma once

// Internal to the database layer: values bound to a query survive a new text of it
// when the names match.
#include "db/InputMessage.h"

#include <QList>
#include <utility>

class CarriedValues
{
public:
    // The values the message holds now, null ones left out.
    explicit CarriedValues(const InputMessage &from);

    // Binds each value whose name the new text has. A name that now stands where its
    // value can never go (a date where a number goes, in any of its places) is left
    // null for the caller to bind afresh: decided by looking, not by trying, so that
    // whatever a binding throws reaches the caller.
    void restore(InputMessage &to) const;

private:
    QList<std::pair<QString, Value>> m_values;
};
