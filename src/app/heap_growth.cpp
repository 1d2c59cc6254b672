#include "app/heap_growth.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gridora::app {

namespace {

#if defined(__GLIBC__)
// A heap of a thread's arena is at most 64 MB: with this padding it is made usable when it is made.
constexpr int kWidePad = 64 << 20;
// The allocator's own default, restored when the last scope ends. (Setting the padding also stops the
// allocator from moving the size from which it maps blocks on their own; it stays where it has got to.)
constexpr int kDefaultPad = 128 << 10;
#endif

std::mutex scopesMutex;
int openScopes = 0;

} // namespace

WideHeapGrowth::WideHeapGrowth() {
    const std::lock_guard lock(scopesMutex);
    if (openScopes++ > 0)
        return;
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, kWidePad);
#endif
}

WideHeapGrowth::~WideHeapGrowth() {
    const std::lock_guard lock(scopesMutex);
    if (--openScopes > 0)
        return;
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, kDefaultPad);
#endif
}

} // namespace gridora::app
