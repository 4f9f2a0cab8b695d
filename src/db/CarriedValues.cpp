/*
 * Saves a message's non-null bound values by name and rebinds them into a new message wherever a
 * parameter of that name can take them.
 */
#include "db/CarriedValues.h"

CarriedValues::CarriedValues(const InputMessage &from)
{
    for (const InputMessage::Parameter &p : from.parameters()) {
        Value v = from.boundValue(p);
        // Null values are not saved, so restore leaves those parameters unbound.
        if (!v.isNull())
            m_values.append({p.name, std::move(v)});
    }
}

void CarriedValues::restore(InputMessage &to) const
{
    for (const auto &[name, v] : m_values) {
        const InputMessage::Parameter *p = to.find(name);
        if (p && to.fits(*p, v))
            to.bindValue(*p, v, name);
    }
    to.rewind();
}
