/*
 * Turns a failed file operation into a reason in Russian, trying the most exact source first. The
 * error number is looked up, then the error text is compared with the system's own texts, then
 * matched against a table of Qt's English messages, where a reason carried inside the message goes
 * through the same steps again. A text none of these knows is shown as it stands if it has
 * Cyrillic letters, else in brackets after a general phrase.
 */
#include "app/system_error_text.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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
    // strerror() answers in the language the C library is set to, so the comparison is made at run
    // time rather than against fixed English strings. When two numbers share one text, the earlier
    // in kExplained wins.
    for (int number : kExplained)
        if (QString::fromLocal8Bit(std::strerror(number)).compare(trimmed, Qt::CaseInsensitive) == 0)
            return number;
    return 0;
}

// Qt's own English texts of failed file operations (QFile, QSaveFile, the file engine), which reach the
// user when Qt's Russian translation is not installed. `reason` is the number of the text's part that
// holds the system's reason (0: none); `notWritable` that of the name of a file Qt found not writable
// without saying why (0: none), for the system to be asked.
struct QtFileText {
    // Capture groups are counted by position, not by the digit after the percent sign, so %1 has
    // to stand before %2 for `reason` to point at the right part.
    const char* english;
    const char* russian;
    int reason;
    int notWritable;
};

// A row with an empty Russian text makes the caller's general phrase stand in. The row's index is
// also the index of its pattern.
constexpr QtFileText kQtFileTexts[] = {
    {"Existing file %1 is not writable", "существующий файл недоступен для записи", 0, 1},
    {"Filename refers to a directory", "на месте файла находится папка", 0, 0},
    {"Cannot create %1 for output: %2", "не удалось создать файл", 2, 0},
    {"Cannot open %1 for input", "не удалось открыть файл для чтения", 0, 0},
    {"Cannot open for output: %1", "не удалось открыть файл для записи", 1, 0},
    {"Cannot open destination file: %1", "не удалось открыть файл, в который идёт копия", 1, 0},
    {"Failure to write block: %1", "ошибка записи", 1, 0},
    {"Error while renaming: %1", "файл не удалось переименовать", 1, 0},
    {"Unable to restore from %1: %2", "не удалось вернуть файл из копии", 2, 0},
    {"Cannot remove source file", "не удалось удалить исходный файл", 0, 0},
    {"Cannot remove source file: %1", "не удалось удалить исходный файл", 1, 0},
    {"Destination file exists", "файл назначения уже существует", 0, 0},
    {"Destination file is the same file.", "файл назначения совпадает с исходным", 0, 0},
    {"Source file does not exist.", "исходный файл не найден", 0, 0},
    {"Will not rename sequential file using block copy", "файл не удалось переименовать", 0, 0},
    {"No file engine available", "файл недоступен", 0, 0},
    {"No file engine available or engine does not support UnMapExtension", "файл недоступен", 0, 0},
    {"Writing canceled by application", "запись отменена", 0, 0},
    {"device not open", "файл не открыт", 0, 0},
    {"file to open is a directory", "на месте файла находится папка", 0, 0},
    {"Unknown error", "", 0, 0},
};

const QList<QRegularExpression>& qtFileTextPatterns() {
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> made;
        for (const QtFileText& text : kQtFileTexts) {
            // The parts between "%1" and "%2" as they stand (a space may be missing: the text comes
            // trimmed), those two as any text.
            static const QRegularExpression argument(QStringLiteral("%[12]"));
            // "Cannot create %1 for output: %2" splits into "Cannot create ", " for output: " and
            // an empty last part; that empty part is what keeps the second group at the end when
            // the parts are joined.
            QStringList parts = QString::fromLatin1(text.english).split(argument);
            // Escaping comes first: it puts a backslash before a space, and that pair is then
            // replaced by an optional space. In the other order the question mark would be escaped
            // and matched literally.
            for (QString& part : parts)
                part = QRegularExpression::escape(part).replace(QLatin1String("\\ "), QLatin1String(" ?"));
            const QString pattern = parts.join(QLatin1String("(.*)"));
            // Anchoring keeps "Cannot remove source file" from matching the longer text that goes
            // on with a reason. The dot matches line breaks too, since a name or a reason may
            // contain them.
            made.append(QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                           QRegularExpression::DotMatchesEverythingOption));
        }
        return made;
    }();
    return patterns;
}

// Why the existing file `path` cannot be written, as the system says (no rights, a read-only disk), or 0.
int whyNotWritable(const QString& path) {
#ifdef Q_OS_UNIX
    // Only three refusals count: for a missing file access() fails with ENOENT and the result is
    // 0, as it is on systems other than Unix.
    errno = 0;
    if (!path.isEmpty() && ::access(QFile::encodeName(path).constData(), W_OK) != 0 &&
        (errno == EROFS || errno == EACCES || errno == EPERM))
        return errno;
#else
    Q_UNUSED(path);
#endif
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

// An empty result tells russianSystemErrorText to try its next source. A number added here also
// belongs in kExplained, or it is recognised by number but not by its text.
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

// With number 0 and "Cannot open for output: No space left on device" on an English system, the
// first two lookups find nothing, the Qt pattern captures "No space left on device", and the
// second pass finds ENOSPC by that text and returns the full disk phrase.
QString russianSystemErrorText(int systemError, const QString& systemText, const QString& general,
                               FileAccess access) {
    QString text = systemErrorText(systemError, access);
    if (!text.isEmpty())
        return text;
    text = systemErrorText(numberOfSystemText(systemText), access);
    if (!text.isEmpty())
        return text;
    const QString own = systemText.trimmed();
    // One of Qt's English texts: its Russian, or the system's reason it carries explained in turn.
    for (qsizetype i = 0; i < qtFileTextPatterns().size(); ++i) {
        const QRegularExpressionMatch match = qtFileTextPatterns()[i].match(own);
        if (!match.hasMatch())
            continue;
        const QtFileText& qt = kQtFileTexts[i];
        const QString russian = QString::fromUtf8(qt.russian);
        if (qt.notWritable) {
            text = systemErrorText(whyNotWritable(match.captured(qt.notWritable)), access);
            if (!text.isEmpty())
                return text;
        }
        // The captured reason is shorter than the text it came from, so the recursion ends. The
        // number is passed as 0 because it has been tried already. The row's Russian text becomes
        // the general phrase: an empty reason gives that phrase alone, an unknown one without
        // Cyrillic letters follows it in brackets.
        if (qt.reason)
            return russianSystemErrorText(0, match.captured(qt.reason), russian.isEmpty() ? general : russian,
                                          access);
        return russian.isEmpty() ? general : russian;
    }
    if (own.isEmpty())
        return general;
    if (hasCyrillic(own))
        return own;
    return general + QStringLiteral(" (") + own + u')';
}

// The kind and text of the error are read from the device at this moment, so the call has to come
// before another operation on `file` changes them.
QString fileErrorText(const QFileDevice& file, FileAccess access, int systemError) {
    return russianSystemErrorText(systemError, file.errorString(), fileErrorKindText(file.error()), access);
}

} // namespace gridora::app
