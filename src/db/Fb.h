#pragma once

// Internal to the database layer: the client's interfaces and the one place that turns
// a failed call into FbError.
#include <firebird/Interface.h>

#include <QString>
#include <utility>

namespace Fb {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();
// The status every call of this thread passes; it throws Firebird::FbException on error.
Firebird::ThrowStatusWrapper *st();

[[noreturn]] void raise(const Firebird::IStatus *status);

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

}
