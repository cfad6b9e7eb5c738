#pragma once

// An allocator whose growth leaves the new elements as the memory held
// them: for buffers that are sized and then written at once, where
// clearing each element first (a type with member initialisers is
// cleared element by element) costs about as much as the writing.

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace fw {

template <class T> struct CUnclearedAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = CUnclearedAllocator<U>;
    };
    CUnclearedAllocator() = default;
    template <class U> CUnclearedAllocator(const CUnclearedAllocator<U>&) noexcept {}

    // A type copied and destroyed trivially comes into being with its
    // storage; any other is default-initialised as usual.
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        if constexpr (!(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>))
            ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A> void construct(U* p, A&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
};

} // namespace fw
