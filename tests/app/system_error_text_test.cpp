#include "app/system_error_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

using namespace gridora::app;

namespace {

TEST(SystemErrorText, TheNumbersAWriterMeetsAreRussian) {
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
    EXPECT_TRUE(systemErrorText(0).isEmpty());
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

    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QFile under(dir.filePath("plain/under.csv"));
    ASSERT_FALSE(under.open(QIODevice::WriteOnly));
    EXPECT_EQ(fileErrorText(under, FileAccess::Writing), QStringLiteral("часть пути не является папкой"));
}

} // namespace
