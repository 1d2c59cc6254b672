/*
 * Recognises file and image extensions in paths, bare extension texts and web addresses. Texts are
 * lower-cased before they are compared with fixed lists, and an empty result stands for "not
 * recognised". The path lookup relies on the general list, while the address lookup has its own
 * image list and works on the raw tail after a dot.
 */
#include "web/file_extensions.h"

#include "text/string_core.h"

#include <QSet>

namespace gridora::web {

using namespace Qt::StringLiterals;

using text::ClearStringTails;
using text::lowerCaseUnits;

bool IsItFileExtension(QStringView Str) {
    static const QSet<QString> kKnown = {
        u"zip"_s, u"rar"_s,  u"exe"_s,  u"mp3"_s,  u"mpeg"_s, u"rtf"_s,  u"png"_s,  u"jpg"_s,
        u"doc"_s, u"txt"_s,  u"xls"_s,  u"avi"_s,  u"mkv"_s,  u"apk"_s,  u"oxps"_s, u"pdf"_s,
        u"mp4"_s, u"part"_s, u"flac"_s, u"vcf"_s,  u"3ga"_s,  u"mov"_s,  u"jpeg"_s, u"gif"_s,
        u"bmp"_s, u"psd"_s,  u"tif"_s,  u"tiff"_s, u"swf"_s,  u"reg"_s,  u"msi"_s,  u"mds"_s,
        u"mdx"_s, u"max"_s,  u"m4v"_s,  u"jar"_s,  u"iso"_s,  u"ipa"_s,  u"ini"_s,  u"dll"_s,
        u"flv"_s, u"djvu"_s, u"bat"_s,  u"csv"_s,  u"cr2"_s,  u"docx"_s, u"webp"_s,
    };
    // Every entry in kKnown has 3 or 4 characters, so a longer or shorter addition would need
    // these bounds widened.
    if (Str.size() < 3 || Str.size() > 4)
        return false;
    return kKnown.contains(lowerCaseUnits(Str));
}

QString GETEXTFromFilePath(QStringView Str) {
    QString s = Str.toString();
    s.replace(u'/', u'\\');
    if (s.endsWith(u'\\'))
        return {};
    // Without a separator lastIndexOf gives -1, so mid(0) takes the whole text. Searching the dot
    // in the name alone keeps "a.zip\readme" from yielding a folder's extension.
    const QStringView name = QStringView(s).mid(s.lastIndexOf(u'\\') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    const QString ext = lowerCaseUnits(ClearStringTails(name.mid(dot + 1)));
    return IsItFileExtension(ext) ? ext : QString();
}

QString NormaliseFExtension(QStringView ext) {
    QString s = lowerCaseUnits(ClearStringTails(ext));
    if (s.startsWith(u'.'))
        s.remove(0, 1);
    // Measured after the dot is gone: ".jpeg" counts as 4. A second leading dot fails the
    // character check below.
    if (s.size() > 5)
        return {};
    for (const QChar c : s)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return {};
    return s;
}

bool IsItImageExtension(QStringView ext) {
    QString s = NormaliseFExtension(ext);
    if (s == u"jpeg")
        s = QStringLiteral("jpg");
    return s == u"jpg" || s == u"png" || s == u"gif" || s == u"tiff" || s == u"bmp" || s == u"webp";
}

namespace {

// The image extension after the last "." of s, lower-cased, or an empty text; `dot` gets its place.
QString imageExtensionAtEnd(QStringView s, qsizetype& dot) {
    dot = s.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    const QStringView tail = s.mid(dot + 1);
    if (tail.size() != 3 && tail.size() != 4)
        return {};
    const QString ext = lowerCaseUnits(tail);
    static const QSet<QString> kImage = {u"jpg"_s, u"jpeg"_s, u"png"_s, u"tiff"_s,
                                         u"gif"_s, u"bmp"_s,  u"webp"_s};
    return kImage.contains(ext) ? ext : QString();
}

} // namespace

QString GETIMGExtFromURL(QStringView URLStr, bool CutMode) {
    QStringView s = ClearStringTails(URLStr);
    // "h/a.jpg?v=1.2" fails first on "2", then yields "jpg" from "h/a.jpg", or "h/a" with CutMode.
    for (int pass = 0; pass < 2; ++pass) {
        qsizetype dot = -1;
        const QString ext = imageExtensionAtEnd(s, dot);
        if (!ext.isEmpty())
            return CutMode ? s.left(dot).toString() : ext;
        const qsizetype query = s.indexOf(u'?');
        if (pass > 0 || query < 0)
            break;
        s = s.left(query);
    }
    // By now s has lost its query, if it had one.
    return CutMode ? s.toString() : QString();
}

} // namespace gridora::web
