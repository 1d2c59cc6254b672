// Replays every input kept in corpus/<target>/ (the seeds and each input a fuzzing run found) through its
// target, so that what was once found stays mended in the normal test run.
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(FuzzRegressions, EveryKeptInputPassesItsTarget) {
    ASSERT_FALSE(fuzzTargets().empty());
    for (const auto& [name, target] : fuzzTargets()) {
        const QDir folder(QStringLiteral(GRIDORA_FUZZ_CORPUS_DIR "/") + QString::fromStdString(name));
        const QStringList files = folder.entryList(QDir::Files, QDir::Name);
        EXPECT_FALSE(files.isEmpty()) << "no kept inputs for " << name;
        for (const QString& file : files) {
            SCOPED_TRACE(name + "/" + file.toStdString());
            QFile input(folder.filePath(file));
            ASSERT_TRUE(input.open(QIODevice::ReadOnly));
            const QByteArray bytes = input.readAll();
            target(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        }
    }
}

} // namespace
