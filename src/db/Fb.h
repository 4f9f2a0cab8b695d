#pragma once

// Internal to the database layer: the client's interfaces and the one place that turns
// a failed call into FbError.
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

// Owners for the client's objects, so that a call that throws midway leaks nothing.
struct Dispose
{
    template <typename T>
    void operator()(T *p) const { p->dispose(); }
};
struct Release
{
    template <typename T>
    void operator()(T *p) const { p->release(); }
};
template <typename T>
using Owned = std::unique_ptr<T, Release>;
using XpbBuilder = std::unique_ptr<Firebird::IXpbBuilder, Dispose>;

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
