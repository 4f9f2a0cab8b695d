#pragma once

// Internal to the database layer: the input message of a statement. Each parameter's
// place in it is read once, at the prepare; a value is then written at that cached
// offset in the statement's own type. A value that type cannot take as it is travels
// in its own type in a message of ours (the metadata rebuilt), for the server to
// convert, and goes back to the statement's type when a later value allows it.
#include "db/Fb.h"
#include "db/FbTypes.h"
#include "db/NativeBinding.h"
#include "db/Value.h"

#include <QByteArray>
#include <QStringList>
#include <QVarLengthArray>
#include <QVector>
#include <optional>

class InputMessage
{
public:
    // Each name once, with its places in the statement.
    struct Parameter
    {
        QString name;   // lower case
        QVarLengthArray<int, 2> positions;
    };

    // The statement's description (taken over) and the names in the order of their
    // places; every parameter starts null.
    void describe(Firebird::IMessageMetadata *meta, const QStringList &order);
    void clear();

    Firebird::IMessageMetadata *metadata() const { return m_adjusted ? m_adjusted.get() : m_described.get(); }
    char *buffer() { return m_buffer.data(); }

    const QVector<Parameter> &parameters() const { return m_parameters; }
    // Setters usually come in the statement's order, so the search starts after the
    // last name found.
    const Parameter *find(const QString &name);
    // The next find() starts from the first name again.
    void rewind() { m_nextParameter = 0; }

    template <typename T>
    void bind(const Parameter &param, const T &v, const QString &name);
    void bindNull(const Parameter &param);
    void bindValue(const Parameter &param, const Value &v, const QString &name);
    // Whether every place of the parameter can take v (natively or converted).
    bool fits(const Parameter &param, const Value &v) const;
    // What the parameter holds now (its first place).
    Value boundValue(const Parameter &param) const;

private:
    struct Slot
    {
        unsigned offset = 0, nullOffset = 0;
        std::optional<FbTypes::Kind> kind;   // set: travels in this type, holding value
        unsigned length = 0;                 // text capacity for Kind::Text
        Value value;
    };

    void setNull(const Slot &s, bool null);
    void layout(Firebird::IMessageMetadata *meta, const QByteArray &old);
    void rebuild();
    void rebuildMessage();
    void writeConverted(const Slot &s);
    void bindConverted(int i, const Value &v, const QString &name);
    void backToNative(int i);

    QVector<Parameter> m_parameters;
    int m_nextParameter = 0;
    // The message we send: the statement's own description, unless some parameter
    // travels in its value's type (Slot::kind), which takes a message of our own.
    QVector<FbTypes::Described> m_types;
    Fb::Owned<Firebird::IMessageMetadata> m_described;
    Fb::Owned<Firebird::IMessageMetadata> m_adjusted;
    QVector<Slot> m_slots;
    QByteArray m_buffer;
};

inline void InputMessage::setNull(const Slot &s, bool null)
{
    const short indicator = null ? -1 : 0;
    std::memcpy(m_buffer.data() + s.nullOffset, &indicator, 2);
}

template <typename T>
void InputMessage::bind(const Parameter &param, const T &v, const QString &name)
{
    for (const int i : param.positions) {
        Slot &s = m_slots[i];
        if (!s.kind) {
            char *buf = m_buffer.data();
            if (FbTypes::Native{m_types[i], buf + s.offset, name}(v)) {
                const short null = 0;
                std::memcpy(buf + s.nullOffset, &null, 2);
            } else {
                bindConverted(i, Value(v), name);
            }
            continue;
        }
        // It travelled converted: back to the statement's own type when this value
        // allows it (checked on the side, the slot holds another type).
        QByteArray scratch(int(m_types[i].length) + 2, '\0');
        if (FbTypes::Native{m_types[i], scratch.data(), name}(v)) {
            backToNative(i);
            FbTypes::Native{m_types[i], m_buffer.data() + m_slots[i].offset, name}(v);
            setNull(m_slots[i], false);
        } else {
            bindConverted(i, Value(v), name);
        }
    }
}
