#pragma once

#include <cstdint>
#include <memory>
#include <random>

namespace gridora::text {

// The program's source of random choices; injected so that tests can fix the sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform integer in [0, n); 0 when n <= 1.
    virtual int below(int n) = 0;
};

// A pseudo-random generator with a given seed.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    int below(int n) override;

private:
    std::mt19937_64 engine_;
};

// A generator per thread seeded from the clock and the system's entropy, for the program itself.
RandomSource& systemRandom();

// While alive, systemRandom() on the creating thread answers from `source`: for tests of code that takes
// no source of its own (the rule engine's random choices). Scopes nest.
class ScopedSystemRandom {
public:
    explicit ScopedSystemRandom(RandomSource& source);
    ~ScopedSystemRandom();
    ScopedSystemRandom(const ScopedSystemRandom&) = delete;
    ScopedSystemRandom& operator=(const ScopedSystemRandom&) = delete;

private:
    RandomSource* previous_;
};

} // namespace gridora::text
