/*
 * Supplies random numbers from one generator per thread, built on first use, unless a scope has
 * installed another source. The replacement pointer is thread-local too, so other threads are
 * unaffected.
 */
#include "text/random_source.h"

#include <chrono>

namespace gridora::text {

int SeededRandom::below(int n) {
    if (n <= 1)
        return 0;
    std::uniform_int_distribution<int> pick(0, n - 1);
    return pick(engine_);
}

namespace {

thread_local RandomSource* replacement = nullptr;

} // namespace

RandomSource& systemRandom() {
    if (replacement)
        return *replacement;
    thread_local SeededRandom random([] {
        std::random_device device;
        const auto now =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return (static_cast<std::uint64_t>(device()) << 32) ^ now;
    }());
    return random;
}

ScopedSystemRandom::ScopedSystemRandom(RandomSource& source) : previous_(replacement) {
    replacement = &source;
}

ScopedSystemRandom::~ScopedSystemRandom() {
    // Restores the outer scope's source, so scopes must end in reverse order of creation.
    replacement = previous_;
}

} // namespace gridora::text
