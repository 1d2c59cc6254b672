/*
 * Checks how failed file operations are put into Russian, from an error number, from the system's
 * own text or from Qt's English sentence. The first test feeds in known numbers and their strerror
 * texts, the others also provoke real failures in a temporary folder and pass on what QFile
 * reports. Number 0 stands for "no number known" throughout, which leaves the text as the only
 * thing to go by.
 */
#include "app/system_error_text.h"

#include "app/safe_save.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

using namespace gridora::app;

namespace {

TEST(SystemErrorText, TheNumbersAWriterMeetsAreRussian) {
    // The access is part of the key: EACCES speaks of writing to a file or folder in one case and
    // of reading a file in the other.
    const struct {
        int number;
        FileAccess access;
        const char* text;
    } cases[] = {
        {ENOSPC, FileAccess::Writing, "кончилось место на диске"},
        {EFBIG, FileAccess::Writing, "файл слишком большой"},
        {EROFS, FileAccess::Writing, "диск доступен только для чтения"},
        {EACCES, FileAccess::Writing, "нет прав на запись в файл или папку"},
        {EACCES, FileAccess::Reading, "нет прав на чтение файла"},
        {ENOENT, FileAccess::Reading, "файл или папка не найдены"},
        {ENOTDIR, FileAccess::Writing, "часть пути не является папкой"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(systemErrorText(c.number, c.access), QString::fromUtf8(c.text));
        // Where only the system's own text came through, it is recognised.
        EXPECT_EQ(russianSystemErrorText(0, QString::fromLocal8Bit(std::strerror(c.number)), "x", c.access),
                  QString::fromUtf8(c.text));
    }
    // Zero gives an empty text rather than a message, so a caller can tell that the number
    // explains nothing.
    EXPECT_TRUE(systemErrorText(0).isEmpty());
    // An unrecognised text is kept in brackets after the caller's word; with an empty text that
    // word stands alone, without empty brackets.
    EXPECT_EQ(russianSystemErrorText(0, "Something odd", QStringLiteral("ошибка")),
              QStringLiteral("ошибка (Something odd)"));
    EXPECT_EQ(russianSystemErrorText(0, "", QStringLiteral("ошибка")), QStringLiteral("ошибка"));
}

// Real failed opens, as Qt reports them, are told in Russian.
TEST(SystemErrorText, FailedOpensOfRealFilesAreToldInRussian) {
    QTemporaryDir dir;
    QFile missing(dir.filePath("missing.csv"));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(fileErrorText(missing, FileAccess::Reading), QStringLiteral("файл или папка не найдены"));

    // An ordinary file is used below as if it were a folder, which makes the system fail with
    // ENOTDIR instead of ENOENT.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QFile under(dir.filePath("plain/under.csv"));
    ASSERT_FALSE(under.open(QIODevice::WriteOnly));
    EXPECT_EQ(fileErrorText(under, FileAccess::Writing), QStringLiteral("часть пути не является папкой"));
}

// Qt's English texts of failed file operations (shown when its Russian translation is not installed) are
// told in Russian, with the system's reason they carry explained in turn; nothing English is left.
TEST(SystemErrorText, QtsEnglishFileTextsAreToldInRussian) {
    QTemporaryDir dir;
    const QString existing = dir.filePath("existing.csv");
    {
        // The inner scope closes the file, so it exists and is no longer open when the copies and
        // the rename below use its path.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Texts Qt gives for real failures here.
    QFile same(existing);
    // Copying a file onto itself is refused because the destination exists. The QFile objects stay
    // in scope because their error texts are read in the table below, and this one is used again
    // at the end.
    ASSERT_FALSE(same.copy(existing));
    QFile missing(dir.filePath("missing.csv"));
    ASSERT_FALSE(missing.copy(dir.filePath("copy.csv")));
    QFile onto(existing);
    ASSERT_FALSE(onto.rename(existing));
    // When a sentence carries a system reason that is known, the reason alone is told: "Cannot
    // create ... for output" with the EROFS text becomes the read-only message. An unknown reason,
    // such as "Stale thing", goes in brackets after a general write error, and an empty one after
    // "Error while renaming: " leaves the description of the operation.
    const struct {
        QString qt;
        const char* russian;
    } cases[] = {
        {same.errorString(), "файл назначения уже существует"},
        {missing.errorString(), "не удалось открыть файл для чтения"},
        {QStringLiteral("Source file does not exist."), "исходный файл не найден"},
        {onto.errorString(), "файл назначения совпадает с исходным"},
        {QStringLiteral("Existing file %1 is not writable").arg(dir.filePath("gone.csv")),
         "существующий файл недоступен для записи"},
        {QStringLiteral("Filename refers to a directory"), "на месте файла находится папка"},
        {QStringLiteral("Cannot create %1 for output: %2")
             .arg(existing, QString::fromLocal8Bit(strerror(EROFS))),
         "диск доступен только для чтения"},
        {QStringLiteral("Cannot open for output: %1").arg(QString::fromLocal8Bit(strerror(ENOSPC))),
         "кончилось место на диске"},
        {QStringLiteral("Failure to write block: Stale thing"), "ошибка записи (Stale thing)"},
        {QStringLiteral("Cannot open %1 for input").arg(existing), "не удалось открыть файл для чтения"},
        {QStringLiteral("Error while renaming: "), "файл не удалось переименовать"},
        {QStringLiteral("Unknown error"), "ошибка"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qt.toStdString());
        // The fallback word shows up only for "Unknown error", so a sentence that stopped being
        // recognised would fail here by showing the fallback instead of its own translation.
        EXPECT_EQ(russianSystemErrorText(0, c.qt, QStringLiteral("ошибка")), QString::fromUtf8(c.russian));
    }
    // The same through a file's own error, as writers report it.
    EXPECT_EQ(fileErrorText(same, FileAccess::Writing), QStringLiteral("файл назначения уже существует"));
    EXPECT_EQ(describeWriteError(0, QStringLiteral("Existing file /x/y.csv is not writable")),
              QStringLiteral("существующий файл недоступен для записи"));
}

} // namespace
