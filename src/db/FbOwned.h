#pragma once

// Owners for the client's objects, so that a call that throws midway leaks nothing.
// Light enough for the layer's public headers: the client's interfaces are needed only
// where an owner lets go, in the layer's own sources.
#include <memory>

namespace Firebird {
class IXpbBuilder;
}

namespace Fb {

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

}
