#pragma once

#include "app/notifier.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Shared bits of the benchmarks: the data file named by an environment variable, and memory readings.
namespace bench {

inline QString dataFile(const char* envName) {
    return QString::fromLocal8Bit(qgetenv(envName));
}

inline QByteArray readWholeFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A field of /proc/self/status in bytes (VmRSS now, VmHWM the peak so far).
inline double procStatusBytes(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':')
            kb = std::atof(line + n + 1);
    std::fclose(f);
    return kb * 1024;
}

// The row count of a generated table: GRIDORA_BENCH_ROWS when set, else `fallback`.
inline int rowCountFromEnv(int fallback = 1000000) {
    const char* env = std::getenv("GRIDORA_BENCH_ROWS");
    return env ? std::max(1, std::atoi(env)) : fallback;
}

// Answers every message with OK and shows nothing.
class SilentNotifier final : public gridora::app::Notifier {
public:
    gridora::app::MessageAnswer show(const QString&, gridora::app::MessageKind,
                                     gridora::app::MessageButtons) override {
        return gridora::app::MessageAnswer::Ok;
    }
};

// Shows nothing but writes every message to standard error, for the one-operation timing programs whose
// failure should say why.
class EchoingNotifier final : public gridora::app::Notifier {
public:
    gridora::app::MessageAnswer show(const QString& text, gridora::app::MessageKind,
                                     gridora::app::MessageButtons) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return gridora::app::MessageAnswer::Ok;
    }
};

} // namespace bench
