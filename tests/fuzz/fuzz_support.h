#pragma once

// What every fuzz target shares. A target is a function over one input that checks what must hold for
// every input with FUZZ_CHECK. Built with libFuzzer (GRIDORA_FUZZ) it becomes the fuzzer's entry point and
// a failed check aborts, so the fuzzer keeps the input; built into the normal tests (GRIDORA_FUZZ_REPLAY)
// it is registered under its name, and the replay test runs it over the inputs kept in corpus/<name>/,
// where a failed check is a test failure.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using FuzzTarget = int (*)(const uint8_t* data, size_t size);

#if defined(GRIDORA_FUZZ_REPLAY)
#include <gtest/gtest.h>
#include <map>
#include <string>

inline std::map<std::string, FuzzTarget>& fuzzTargets() {
    static std::map<std::string, FuzzTarget> targets;
    return targets;
}
struct FuzzTargetRegistration {
    FuzzTargetRegistration(const char* name, FuzzTarget target) { fuzzTargets()[name] = target; }
};
#define GRIDORA_FUZZ_TARGET(name, function)                                                                  \
    static const FuzzTargetRegistration fuzzRegistration_##name(#name, function);
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ADD_FAILURE_AT(__FILE__, __LINE__) << "fuzz check failed: " #condition;                          \
            return 0;                                                                                        \
        }                                                                                                    \
    } while (false)
#else
#define GRIDORA_FUZZ_TARGET(name, function)                                                                  \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                                \
        return function(data, size);                                                                         \
    }
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);         \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
#endif

// Whether a message is written in Russian: it holds a lowercase Cyrillic letter.
inline bool russian(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x0430 && c.unicode() <= 0x044F)
            return true;
    return false;
}

// Takes bytes off the front of an input: small choices first, then the rest as text.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // A byte, or 0 when the input is used up.
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // One of `count` choices.
    int choice(int count) { return count > 0 ? byte() % count : 0; }
    // The bytes up to the next `stop` byte (which is skipped), or the rest.
    QByteArray until(char stop) {
        const size_t start = pos_;
        while (pos_ < size_ && data_[pos_] != uint8_t(stop))
            ++pos_;
        QByteArray out(reinterpret_cast<const char*>(data_ + start), qsizetype(pos_ - start));
        if (pos_ < size_)
            ++pos_;
        return out;
    }
    // Everything not taken yet.
    QByteArray rest() {
        QByteArray out(reinterpret_cast<const char*>(data_ + pos_), qsizetype(size_ - pos_));
        pos_ = size_;
        return out;
    }
    bool atEnd() const { return pos_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A row's cells without the empty ones at its end, which a table does not tell from absent ones.
inline QStringList withoutTrailingBlanks(QStringList cells) {
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells;
}
