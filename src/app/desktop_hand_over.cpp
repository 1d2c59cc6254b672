#include "app/desktop_hand_over.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
                                            "zip", "rar", "7z", "mp3", "mpeg", "mp4", "avi", "mkv", "mov",
                                            "flac", "m4v", "flv", "webm", "3ga"};
    return kExtensions;
}

const QStringList& programExtensions() {
    static const QStringList kExtensions = {
        "desktop",    "sh",   "bash", "zsh",         "csh",     "ksh",  "run", "bin",    "appimage",
        "flatpakref", "snap", "deb",  "rpm",         "exe",     "com",  "bat", "cmd",    "msi",
        "scr",        "pif",  "cpl",  "hta",         "vbs",     "vbe",  "js",  "jse",    "wsf",
        "wsh",        "ps1",  "psm1", "reg",         "lnk",     "inf",  "jar", "apk",    "py",
        "pyw",        "pl",   "rb",   "php",         "so",      "dll",  "ko",  "elf",    "swf",
        "msc",        "scf",  "url",  "application", "command", "tool", "app", "action", "workflow"};
    return kExtensions;
}

namespace {

QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// The first bytes of a program or of a desktop entry, whatever the file is called.
bool startsAsProgram(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4096);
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
    // A desktop entry: its first group, after blank lines and comments, is "[Desktop Entry]".
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.isEmpty() || t.startsWith('#'))
            continue;
        return t == "[Desktop Entry]";
    }
    return false;
}

DesktopHandOver refused(const QString& shown, const QString& reason) {
    return {DesktopHandOver::Kind::Refuse, shown, reason};
}

} // namespace

DesktopHandOver desktopHandOverOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return {DesktopHandOver::Kind::Open, url.toString(), QString()};
    if (!url.isLocalFile())
        return refused(url.toString(),
                       QStringLiteral("программа открывает только страницы http:// и https:// "
                                      "и файлы этого компьютера"));
    const QFileInfo file(url.toLocalFile());
    const QString shown = QDir::toNativeSeparators(file.absoluteFilePath());
    if (!file.exists())
        return refused(shown, QStringLiteral("файл не найден"));
    if (file.isDir())
        return {DesktopHandOver::Kind::Open, shown, QString()};
    const QStringList names = {file.fileName(), QFileInfo(file.canonicalFilePath()).fileName()};
    const QString program = QStringLiteral("это программа, сценарий или ярлык запуска программы: программа "
                                           "их не запускает");
    for (const QString& name : names)
        if (programExtensions().contains(extensionOf(name)))
            return refused(shown, program);
    if (startsAsProgram(file.canonicalFilePath()))
        return refused(shown, program);
    bool document = true;
    for (const QString& name : names)
        document = document && documentExtensions().contains(extensionOf(name));
    if (document)
        return {DesktopHandOver::Kind::Open, shown, QString()};
    // Files unpacked from archives made on Windows often carry the execute permission: a document keeps
    // its way out above, anything else with it is taken for a program.
    if (file.isExecutable())
        return refused(shown, program);
    return {DesktopHandOver::Kind::Ask, shown,
            QStringLiteral("это не документ и не картинка, и система откроет его программой, которую сама "
                           "выберет для файлов такого типа")};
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
