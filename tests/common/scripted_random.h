#pragma once

// A random source for tests: answers the given indexes in turn and records how many alternatives each
// choice had.
#include "text/random_source.h"

#include <functional>
#include <vector>

class ScriptedRandom : public gridora::text::RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> answers) : answers_(std::move(answers)) {}
    int below(int n) override {
        asked.push_back(n);
        const int a = next_ < answers_.size() ? answers_[next_++] : 0;
        return a < n ? a : 0;
    }
    std::vector<int> asked;

private:
    std::vector<int> answers_;
    size_t next_ = 0;
};

// A random source that fails when asked, as a broken operator would: `fail` throws.
class FailingRandom : public gridora::text::RandomSource {
public:
    explicit FailingRandom(std::function<void()> fail) : fail_(std::move(fail)) {}
    int below(int) override {
        fail_();
        return 0;
    }

private:
    std::function<void()> fail_;
};
