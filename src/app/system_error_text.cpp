#include "app/system_error_text.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace gridora::app {

namespace {

// The numbers the program explains, in the order their own texts are compared.
constexpr std::initializer_list<int> kExplained = {
    ENOSPC,  EFBIG,        EACCES, EPERM,  EROFS, EIO,    EISDIR, ENOENT,
    ENOTDIR, ENAMETOOLONG, EMFILE, ENFILE, EBUSY, EEXIST, EINVAL, ENOMEM,
#ifdef EDQUOT
    EDQUOT,
#endif
#ifdef ETXTBSY
    ETXTBSY,
#endif
};

bool hasCyrillic(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    return false;
}

// The number whose system text `text` is, or 0.
int numberOfSystemText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    for (int number : kExplained)
        if (QString::fromLocal8Bit(std::strerror(number)).compare(trimmed, Qt::CaseInsensitive) == 0)
            return number;
    return 0;
}

QString fileErrorKindText(QFileDevice::FileError error) {
    switch (error) {
    case QFileDevice::ReadError:
        return QStringLiteral("ошибка чтения файла");
    case QFileDevice::WriteError:
        return QStringLiteral("ошибка записи файла");
    case QFileDevice::ResourceError:
        return QStringLiteral("системе не хватило ресурсов (места на диске или памяти)");
    case QFileDevice::OpenError:
        return QStringLiteral("файл не удалось открыть");
    case QFileDevice::PermissionsError:
        return QStringLiteral("нет прав на доступ к файлу");
    case QFileDevice::RenameError:
        return QStringLiteral("файл не удалось переименовать");
    case QFileDevice::RemoveError:
        return QStringLiteral("файл не удалось удалить");
    case QFileDevice::ResizeError:
        return QStringLiteral("не удалось изменить размер файла");
    case QFileDevice::CopyError:
        return QStringLiteral("файл не удалось скопировать");
    case QFileDevice::PositionError:
        return QStringLiteral("ошибка позиционирования в файле");
    default:
        return QStringLiteral("ошибка работы с файлом");
    }
}

} // namespace

QString systemErrorText(int systemError, FileAccess access) {
    switch (systemError) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("кончилось место на диске");
    case EFBIG:
        return QStringLiteral("файл слишком большой");
    case EACCES:
    case EPERM:
        return access == FileAccess::Writing ? QStringLiteral("нет прав на запись в файл или папку")
                                             : QStringLiteral("нет прав на чтение файла");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EIO:
        return access == FileAccess::Writing ? QStringLiteral("ошибка ввода-вывода диска")
                                             : QStringLiteral("ошибка чтения с диска");
    case EISDIR:
        return QStringLiteral("на месте файла находится папка");
    case ENOENT:
        return QStringLiteral("файл или папка не найдены");
    case ENOTDIR:
        return QStringLiteral("часть пути не является папкой");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return QStringLiteral("файл занят другой программой");
    case EEXIST:
        return QStringLiteral("файл уже существует");
    case EINVAL:
        return QStringLiteral("недопустимое имя файла");
    case ENOMEM:
        return QStringLiteral("не хватило памяти");
    default:
        return {};
    }
}

QString russianSystemErrorText(int systemError, const QString& systemText, const QString& general,
                               FileAccess access) {
    QString text = systemErrorText(systemError, access);
    if (!text.isEmpty())
        return text;
    text = systemErrorText(numberOfSystemText(systemText), access);
    if (!text.isEmpty())
        return text;
    const QString own = systemText.trimmed();
    if (own.isEmpty())
        return general;
    if (hasCyrillic(own))
        return own;
    return general + QStringLiteral(" (") + own + u')';
}

QString fileErrorText(const QFileDevice& file, FileAccess access, int systemError) {
    return russianSystemErrorText(systemError, file.errorString(), fileErrorKindText(file.error()), access);
}

} // namespace gridora::app
