#pragma once

// Internal to the database layer: the client's interfaces and the one place that turns
// a failed call into FbError.
#include "db/FbOwned.h"

#include <firebird/Interface.h>

#include <QString>
#include <memory>
#include <utility>

namespace Fb {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();
// The status every call of this thread passes; it throws Firebird::FbException on error.
Firebird::ThrowStatusWrapper *st();

[[noreturn]] void raise(const Firebird::IStatus *status);
// The client's own "string right truncation" error, for a text the layer refuses to
// send because no message could carry it.
[[noreturn]] void raiseTruncation(unsigned expected, unsigned actual);

// Runs f, turning the client's exception into FbError.
template <typename F>
decltype(auto) guard(F &&f)
{
    try {
        return std::forward<F>(f)();
    } catch (const Firebird::FbException &e) {
        raise(e.getStatus());
    }
}

// Ends an owned object with the call that frees it when it succeeds (close, detach,
// rollback); when that call fails, the object is released all the same and the error
// goes on.
template <typename T, typename F>
void end(Owned<T> &p, F &&call)
{
    if (!p)
        return;
    T *raw = p.release();
    try {
        guard([&] { call(raw); });
    } catch (...) {
        raw->release();
        throw;
    }
}

// The same where the object's end is already decided (its transaction is ending): a
// refusal to close changes nothing, the object is let go either way.
template <typename T, typename F>
void endQuietly(Owned<T> &p, F &&call) noexcept
{
    if (!p)
        return;
    T *raw = p.release();
    try {
        call(raw);
    } catch (...) {
        raw->release();
    }
}

}
