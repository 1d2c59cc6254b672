#include "app/desktop_hand_over.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gridora::app {

const QStringList& documentExtensions() {
    static const QStringList kExtensions = {// images
                                            "jpg", "jpeg", "jpe", "png", "gif", "webp", "bmp", "tif", "tiff",
                                            "svg", "avif", "heic", "ico", "psd", "cr2", "djvu",
                                            // pages and documents
                                            "htm", "html", "xhtml", "pdf", "oxps", "doc", "docx", "xls",
                                            "xlsx", "odt", "ods", "odp", "ppt", "pptx", "rtf",
                                            // text
                                            "txt", "csv", "tsv", "xml", "json", "md", "log",
                                            // archives and media
                                            "zip", "rar", "7z", "gz", "tgz", "bz2", "xz", "tar", "mp3",
                                            "mpeg", "mp4", "avi", "mkv", "mov", "flac", "m4v", "flv", "webm",
                                            "3ga"};
    return kExtensions;
}

const QStringList& programExtensions() {
    static const QStringList kExtensions = {
        "desktop", "sh",   "bash", "zsh",  "csh",         "ksh",     "run",    "appimage", "flatpakref",
        "snap",    "deb",  "rpm",  "exe",  "com",         "bat",     "cmd",    "msi",      "scr",
        "pif",     "cpl",  "hta",  "vbs",  "vbe",         "js",      "jse",    "wsf",      "wsh",
        "ps1",     "psm1", "reg",  "lnk",  "inf",         "jar",     "apk",    "py",       "pyw",
        "pl",      "rb",   "php",  "so",   "dll",         "ko",      "elf",    "swf",      "msc",
        "scf",     "url",  "app",  "tool", "application", "command", "action", "workflow"};
    return kExtensions;
}

const QStringList& dataOrProgramExtensions() {
    static const QStringList kExtensions = {"bin"};
    return kExtensions;
}

bool isFileNameExtension(const QString& lowerExtension) {
    static const QStringList kSiteZones = {"com", "app", "pl", "so"};
    return documentExtensions().contains(lowerExtension) ||
           dataOrProgramExtensions().contains(lowerExtension) ||
           (programExtensions().contains(lowerExtension) && !kSiteZones.contains(lowerExtension));
}

namespace {

QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

enum class FileType { Missing, Folder, Regular, Other };

FileType fileTypeOf(const QString& path) {
#if defined(Q_OS_UNIX)
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return FileType::Missing;
    if (S_ISDIR(status.st_mode))
        return FileType::Folder;
    return S_ISREG(status.st_mode) ? FileType::Regular : FileType::Other;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return FileType::Missing;
    return info.isDir() ? FileType::Folder : info.isFile() ? FileType::Regular : FileType::Other;
#endif
}

// The first bytes of a regular file; nullopt when what is there now is no regular file. Never waits: a FIFO
// put in its place meanwhile is opened without waiting for a writer and refused.
std::optional<QByteArray> headOf(const QString& path) {
    constexpr int kHead = 4096;
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? std::nullopt : std::optional<QByteArray>(QByteArray());
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray head(kHead, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < kHead) {
        const ssize_t n = ::read(fd, head.data() + got, size_t(kHead - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    head.truncate(got);
    return head;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(kHead);
#endif
}

// The first bytes of a program or of a desktop entry, whatever the file is called.
bool startsAsProgram(const QByteArray& head) {
    if (head.startsWith("\x7f"
                        "ELF") ||
        head.startsWith("#!"))
        return true;
    if (head.startsWith("MZ") && head.size() >= 0x40) {
        const auto at = quint32(uchar(head[0x3c])) | quint32(uchar(head[0x3d])) << 8 |
                        quint32(uchar(head[0x3e])) << 16 | quint32(uchar(head[0x3f])) << 24;
        if (at + 4 <= quint32(head.size()) && head.mid(int(at), 4) == QByteArray("PE\0\0", 4))
            return true;
    }
    // A desktop entry: its first group, after a byte-order mark, blank lines and comments, is one a desktop
    // reads as an entry's ("[Desktop Entry]", "[Desktop Action x]", "[KDE Desktop Entry]", in any case);
    // lines may end in CR LF. A text whose first group is another one that names a desktop ("[Desktop
    // computers]") is no entry.
    const QByteArray text = head.startsWith("\xef\xbb\xbf") ? head.mid(3) : head;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray t = line.trimmed().toLower();
        if (t.isEmpty() || t.startsWith('#'))
            continue;
        return t.startsWith("[desktop entry]") || t.startsWith("[desktop action ") ||
               t.startsWith("[kde desktop entry]");
    }
    return false;
}

DesktopHandOver refused(const QString& shown, const QString& reason) {
    return {DesktopHandOver::Kind::Refuse, shown, reason, QString()};
}

const QString kProgramReason =
    QStringLiteral("это программа, сценарий или ярлык запуска программы: программа "
                   "их не запускает");
const QString kNotRegularReason =
    QStringLiteral("это не обычный файл, а канал, устройство или сокет: программа "
                   "открывает только обычные файлы");

} // namespace

DesktopHandOver desktopHandOverOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return {DesktopHandOver::Kind::Open, url.toString(), QString(), QString()};
    if (!url.isLocalFile())
        return refused(url.toString(),
                       QStringLiteral("программа открывает только страницы http:// и https:// "
                                      "и файлы этого компьютера"));
    const QFileInfo file(url.toLocalFile());
    const QString shown = QDir::toNativeSeparators(file.absoluteFilePath());
    // Judged and handed over as the file it is now: a link by its target.
    const QString real = file.canonicalFilePath();
    switch (real.isEmpty() ? FileType::Missing : fileTypeOf(real)) {
    case FileType::Missing:
        return refused(shown, QStringLiteral("файл не найден"));
    case FileType::Folder:
        return {DesktopHandOver::Kind::Open, shown, QString(), real};
    case FileType::Other:
        return refused(shown, kNotRegularReason);
    case FileType::Regular:
        break;
    }
    const QStringList names = {file.fileName(), QFileInfo(real).fileName()};
    for (const QString& name : names)
        if (programExtensions().contains(extensionOf(name)))
            return refused(shown, kProgramReason);
    const std::optional<QByteArray> head = headOf(real);
    if (!head)
        return refused(shown, kNotRegularReason);
    if (startsAsProgram(*head))
        return refused(shown, kProgramReason);
    bool document = true;
    for (const QString& name : names)
        document = document && documentExtensions().contains(extensionOf(name));
    if (document)
        return {DesktopHandOver::Kind::Open, shown, QString(), real};
    // Files unpacked from archives made on Windows often carry the execute permission: a document keeps
    // its way out above, anything else with it is taken for a program.
    if (QFileInfo(real).isExecutable())
        return refused(shown, kProgramReason);
    return {DesktopHandOver::Kind::Ask, shown,
            QStringLiteral("это не документ и не картинка, и система откроет его программой, которую сама "
                           "выберет для файлов такого типа"),
            real};
}

DesktopHandOver desktopHandOverConfirmed(const QUrl& url, const DesktopHandOver& agreed) {
    DesktopHandOver now = desktopHandOverOf(url);
    if (now.kind == DesktopHandOver::Kind::Refuse || agreed.kind == DesktopHandOver::Kind::Refuse)
        return now.kind == DesktopHandOver::Kind::Refuse ? now : agreed;
    const bool asked = agreed.kind == DesktopHandOver::Kind::Ask;
    if (now.kind == DesktopHandOver::Kind::Open || (asked && now.path == agreed.path)) {
        now.kind = DesktopHandOver::Kind::Open;
        return now;
    }
    return refused(now.shown, QStringLiteral("файл заменили другим, пока программа его проверяла"));
}

QUrl desktopHandOverUrl(const QUrl& url, const DesktopHandOver& handOver) {
    if (!url.isLocalFile() || handOver.path.isEmpty())
        return url;
    QUrl real = QUrl::fromLocalFile(handOver.path);
    if (url.hasFragment())
        real.setFragment(url.fragment(QUrl::FullyDecoded), QUrl::DecodedMode);
    return real;
}

QString desktopHandOverQuestion(const DesktopHandOver& handOver) {
    return QStringLiteral("Файл ") + handOver.shown + QStringLiteral(":\r\n") + handOver.reason +
           QStringLiteral(".\r\nОткрыть его?");
}

QString desktopHandOverRefusal(const DesktopHandOver& handOver) {
    return QStringLiteral("Не открыто: ") + handOver.shown + QStringLiteral(" (") + handOver.reason +
           QStringLiteral(").");
}

QString desktopOpenerFailure(int exitCode, const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const QString extension = url.isLocalFile() ? extensionOf(url.toLocalFile()) : QString();
    const bool page = scheme == u"http" || scheme == u"https" || extension == u"html" || extension == u"htm";
    switch (exitCode) {
    case 2:
        return QStringLiteral("файл не найден (xdg-open завершилась с кодом 2)");
    case 3:
        if (page)
            return QStringLiteral("в системе не настроен браузер для HTML страниц (xdg-open завершилась с "
                                  "кодом 3)");
        return QStringLiteral("в системе не настроена программа для файлов этого типа (xdg-open завершилась "
                              "с кодом 3)");
    case 4:
        return QStringLiteral("программа, которую система назначила для файлов этого типа, не открыла его "
                              "(xdg-open завершилась с кодом 4)");
    default:
        return QStringLiteral("xdg-open завершилась с кодом %1").arg(exitCode);
    }
}

QString desktopOpenFailedMessage(const QString& shown, const QString& why) {
    return QStringLiteral("Не удалось открыть ") + shown + QStringLiteral(": ") + why + u'.';
}

} // namespace gridora::app
